// The output switches: the policy set, the writers and which outputs are
// on, read by every stage that writes.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "foundation/source_position.h"
#include "foundation/text_string.h"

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
    int vAlign = 0;  // the cell's vertical alignment, 0 when the row's says it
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

// The engine's policies, writers and output switches (a stage of PreForm).
struct OutputSwitches {
    FC* policies = nullptr;  // not owned
    OutputDocument* htmlWriter = nullptr;  // not owned
    OutputDocument* rtfWriter = nullptr;  // not owned
    int htmlOutput = 1;
    int rtfOutput = 0;
    int extendedMarkupMode = 0;  // the policy set's markup mode is 1 or 2
    std::array<CellFormat, 2> defaultCellFormats;
    // The table writer of each output (made on first use for its document).
    std::shared_ptr<TableWriter> htmlTableWriter;
    std::shared_ptr<TableWriter> rtfTableWriter;
    // The row writer of each output, when another is put in place of the
    // table writer's rows (a test reads the row records so).
    RowWriter htmlRowWriter;
    RowWriter rtfRowWriter;
};
