// The writer factory: which table writer writes a format.
#include "output/table_writer.h"
#include "policies/output_format_table.h"

std::shared_ptr<TableWriter> MakeTableWriter(int format, FC* policies, OutputDocument* document) {
    switch (OutputFormatOf(format).writtenAs) {
        case kOutputRTF: return std::make_shared<RtfTableWriter>(policies, document);
        default: return std::make_shared<HtmlTableWriter>(policies, document);
    }
}
