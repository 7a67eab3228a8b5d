// The writer factory: the writers of a format, its document's, its
// tables' and its other blocks', and the Context's flags of the document
// being written.
#include "context/context.h"
#include "output/block_writer.h"
#include "output/html_file.h"
#include "output/rtf_file.h"
#include "output/table_writer.h"
#include "policies/output_format_table.h"

std::unique_ptr<OutputDocument> MakeDocumentWriter(int format, FC& policies, DocumentState& state) {
    std::unique_ptr<OutputDocument> writer;
    switch (format) {
        case kOutputHTML: writer = std::make_unique<HTMLFile>(); break;
        case kOutputRTF: writer = std::make_unique<RTFFile>(policies); break;
        default: return nullptr;  // no writer writes plain text or PDF
    }
    state.outputPass = 1;
    state.outputInt = 0;
    state.rtfOutput = format == kOutputRTF ? 1 : 0;
    return writer;
}

std::shared_ptr<TableWriter> MakeTableWriter(int format, FC* policies, OutputDocument* document) {
    switch (OutputFormatOf(format).writtenAs) {
        case kOutputRTF: return std::make_shared<RtfTableWriter>(policies, document);
        default: return std::make_shared<HtmlTableWriter>(policies, document);
    }
}

std::shared_ptr<BlockWriter> MakeBlockWriter(int format, FC* policies, OutputDocument* document) {
    switch (OutputFormatOf(format).writtenAs) {
        case kOutputRTF: return std::make_shared<RtfBlockWriter>(policies, document);
        default: return std::make_shared<HtmlBlockWriter>(policies, document);
    }
}
