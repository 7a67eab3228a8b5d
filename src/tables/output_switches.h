// The output switches: the policy set, the document and its writers,
// read by every stage that writes.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "foundation/source_position.h"
#include "foundation/text_string.h"
#include "policies/alignments.h"

class FC;
class OutputDocument;
class BlockWriter;  // output/block_writer.h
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

// The engine's policies, its document and its writers (a stage of
// PreForm).  A run writes one format, the Context's output format as its
// files are written (see OutputFormatRow::writtenAs), chosen once when the
// engine is made: the engine holds one document and the table and block
// writers the writer factory makes for that format.  What the engine's
// output differs in from one format to the other it asks the table writer
// (TableWriter); the engine itself never reads the format.
struct OutputSwitches {
    FC* policies = nullptr;  // not owned
    OutputDocument* document = nullptr;  // not owned; null when nothing is written
    int extendedMarkupMode = 0;  // the policy set's markup mode is 1 or 2
    std::array<CellFormat, 2> defaultCellFormats;
    // The table writer of the format over `document`, made by the writer
    // factory (never null once the engine is made).
    std::shared_ptr<TableWriter> tableWriter;
    // The block writer of the format over `document`: the blocks that are not
    // tables (never null once the engine is made).
    std::shared_ptr<BlockWriter> blockWriter;
    // A row writer put in place of the table writer's rows (a test reads the
    // row records so).
    RowWriter rowWriter;
};
