// The output switches: the policy set, the format written, the document
// and its table writer, read by every stage that writes.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "foundation/source_position.h"
#include "foundation/text_string.h"
#include "policies/alignments.h"
#include "policies/output_formats.h"

class FC;
class OutputDocument;
class TableWriter;  // output/table_writer.h
struct RowRecord;  // output/table_records.h
struct RowWriterContext;  // output/table_writer.h

// A row writer: writes one row record of a table (output/table_writer.h).
using RowWriter = std::function<void(const RowRecord&, RowWriterContext&)>;

// Where an HTML cell stands in its row, and what it is there
// (PreForm::OutputHtmlCell).
struct HtmlCellPlace {
    int column = 1;  // from 1
    // The cell's vertical alignment as known before its tags run (none when
    // the row's says it), and the row's: a VALIGN tag among the cell's tags
    // gives the cell its own unless the row's is the same.
    VerticalAlignment vAlign = VerticalAlignment::kNone;
    VerticalAlignment rowVAlign = VerticalAlignment::kNone;
    bool rule = false;  // the cell holds a rule
    bool headerRow = false;
    bool headerColumn = false;
    int extraLeading = 0;  // points
};

// The format part of a cell: the texts around its content and its switches.
class CellFormat {
public:
    std::array<TextString, 5> texts;
    int span = 1;
    int alignment = 1;
    int secondAlignment = 0;
    SourcePosition position{0, 1};
};

// The engine's policies, its document and its table writer (a stage of
// PreForm).  A run writes one format: the engine's is the Context's output
// format as its files are written (kOutputHTML or kOutputRTF, see
// OutputFormatRow::writtenAs), set once when the engine is made, and so it
// holds one document and the one table writer of that format.  What the
// engine's output differs in from one format to the other it asks the
// writer (TableWriter); only the places listed in ARCHITECTURE.md ("Where a
// new format goes") read `format` itself.
struct OutputSwitches {
    FC* policies = nullptr;  // not owned
    int format = kOutputHTML;
    OutputDocument* document = nullptr;  // not owned; null when nothing is written
    int extendedMarkupMode = 0;  // the policy set's markup mode is 1 or 2
    std::array<CellFormat, 2> defaultCellFormats;
    // The table writer of `format` over `document`, made by the writer
    // factory (never null once the engine is made).
    std::shared_ptr<TableWriter> tableWriter;
    // A row writer put in place of the table writer's rows (a test reads the
    // row records so).
    RowWriter rowWriter;
};
