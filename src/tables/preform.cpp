#include "tables/preform.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "context/preprocessor.h"
#include "foundation/unicode_text.h"
#include "foundation/utilities.h"
#include "output/block_writer.h"
#include "output/html_tidy.h"
#include "output/output_document.h"
#include "output/paragraphs.h"
#include "output/rtf_file.h"
#include "output/rtf_paragraphs.h"
#include "policies/fc.h"
#include "policies/tab_config.h"
#include "output/table_writer.h"

// ---------------------------------------------------------------------------
// The engine

PreForm::PreForm(FormatWriters writers, FC* set) : messages(set) {
    policies = set;
    ResetCellFormat(defaultCellFormats[0]);
    ResetCellFormat(defaultCellFormats[1]);
    // The writers of the run's one format: its output is written in no other.
    UseOutput(std::move(writers));
    // The policy set keeps no markup mode of its own yet, so the alignment
    // guess allows only the plain numeric characters (and, in any mode,
    // signed numbers).
    extendedMarkupMode = 0;
}

PreForm::PreForm(OutputDocument* writer, FC* set, AnalysedLine*) : PreForm(MakeWritersOfContext(set, writer), set) {}

PreForm::~PreForm() = default;

void PreForm::TakeLines(BlockLines blockLines, const LineMeasures& measures, PassThroughLines html,
                        PolicyLines policy) {
    lines = std::move(blockLines);
    lineCount = static_cast<int>(lines.size());
    TakeMeasures(measures);
    aside.Take(std::move(html), std::move(policy));
}

void PreForm::UseOutput(FormatWriters writers) {
    document = writers.document;
    tableWriter = std::move(writers.tables);
    blockWriter = std::move(writers.blocks);
}

void PreForm::WriteRowRecord(const RowRecord& row) {
    if (rowWriter)
        rowWriter(row, Writer().RowContext());
    else
        Writer().WriteRow(row);
}

bool PreForm::HasDocument(const char* where) {
    if (document) return true;
    TextString message("No ");
    const std::string_view name = Writer().DocumentName();
    message.AppendBytes(name.data(), static_cast<int>(name.size()));
    message.Append(" inside ");
    message.Append(where);
    Message(MessageClass::kProgramErrorSpaced, message.buffer, kLevelAlways);
    return false;
}

void PreForm::ResetCellFormat(CellFormat& format) { format = CellFormat{}; }

void PreForm::AddLine(const AnalysedLine& analysed) {
    if (analysed.lineType == kStatementChangePolicy) {
        aside.AddPolicy(PolicyLineText(analysed), lines.size());
        return;
    }
    // Columns are measured in display positions: only a line of UTF-8 text
    // with characters beyond ASCII needs them counted.
    const bool utf8Text = policies && policies->context && policies->context->documentState.utf8Text;
    const PreFormLine& line = lines.Add(analysed, utf8Text);
    lineCount = static_cast<int>(lines.size());
    LineMeasures measures = Measures();
    measures.Note(line, analysed);
    TakeMeasures(measures);
}

void PreForm::AddColumn(int start, int gapEnd, int boundary, int score) {
    AddColumn(std::make_unique<PreFormColumn>(start, gapEnd, boundary, score));
}

void PreForm::AddColumn(std::unique_ptr<PreFormColumn> column) {
    columns.Add(std::move(column));
    const SourcePosition where = lines.empty() ? SourcePosition() : lines.Origin(0);
    cellRow.Add(std::make_unique<TableCell>(policies, where, nullptr));
}

void PreForm::DropColumns() {
    columns.Clear();
    cellRow.Clear();
}

void PreForm::ApplyTableLayout() {
    DropColumns();

    const TabConfig* config = tabConfig ? tabConfig : (policies ? policies->GetDefaultTabConfig() : nullptr);
    const int layoutCount = config ? config->columnCount : 0;
    // A layout column stands at the column number it was given.
    auto positionOf = [&](int index) {
        const ColConfig* column = config->Column(index);
        return column ? column->firstColumn + 1 : 0;
    };
    for (int i = 0; i + 1 < layoutCount; ++i) {
        const int at = positionOf(i);
        AddColumn(at, at, at, -1);
    }
    AddColumn(longestLength - 1, longestLength - 1, longestLength - 1, -1);

    for (int i = 0; i + 1 < layoutCount; ++i) {
        const int before = i == 0 ? 0 : positionOf(i - 1);
        if (positionOf(i) >= before) continue;
        TextString message("TAG_ERROR: TABLE_LAYOUT columns ");
        message.AppendNumber('1', i, 0);
        message.Append(" and ");
        message.AppendNumber('1', i + 1, 0);
        message.Append(" overlap");
        if (policies) policies->ReportMessage(message.buffer, kLevelAlways);
    }
    columns.MarkFromLayout();
}

// ---------------------------------------------------------------------------
// The column stage's columns

void ColumnStage::Add(int start, int gapEnd, int boundary, int score) {
    columns.push_back(std::make_unique<PreFormColumn>(start, gapEnd, boundary, score));
    count = static_cast<int>(columns.size());
}

void ColumnStage::Add(std::unique_ptr<PreFormColumn> column) {
    columns.push_back(std::move(column));
    count = static_cast<int>(columns.size());
}

void ColumnStage::Clear() {
    columns.clear();
    count = 0;
}

void ColumnStage::InsertIndentColumn(int margin) {
    auto column = std::make_unique<PreFormColumn>(0, margin - 1, margin - 1, margin - 1);
    column->isMostlyEmpty = 1;
    column->isConsistent = 1;
    for (auto& existing : columns) {
        existing->start += margin;
        existing->gapEnd += margin;
        existing->boundary += margin;
    }
    columns.insert(columns.begin(), std::move(column));
    count = static_cast<int>(columns.size());
    positionStatistics.clear();
}

ColumnStage::ColumnList ColumnStage::SetAside() {
    ColumnList kept = std::move(columns);
    columns.clear();
    count = 0;
    return kept;
}

void ColumnStage::PutBack(ColumnList kept) {
    columns = std::move(kept);
    count = static_cast<int>(columns.size());
}

bool ColumnStage::StandsAs(const ColumnList& other) const {
    if (columns.size() != other.size()) return false;
    for (size_t k = 0; k < columns.size(); ++k) {
        const PreFormColumn& x = *columns[k];
        const PreFormColumn& y = *other[k];
        if (x.start != y.start || x.gapEnd != y.gapEnd || x.boundary != y.boundary || x.score != y.score)
            return false;
    }
    return true;
}

void ColumnStage::Merge(int first, int last) {
    if (first < 0 || first >= count) return;
    PreFormColumn& target = *columns[static_cast<size_t>(first)];
    if (last >= count || last <= first) {
        target.typicalSpan = 1;
        return;
    }
    const PreFormColumn& end = *columns[static_cast<size_t>(last)];
    target.boundary = end.boundary;
    target.gapEnd = end.gapEnd;
    target.width = end.width;
    for (int k = first + 1; k <= last; ++k) target.rtfWidth += columns[static_cast<size_t>(k)]->rtfWidth;
    const int merged = last - first;
    target.typicalSpan = target.typicalSpan - merged < 1 ? 1 : target.typicalSpan - merged;
    columns.erase(columns.begin() + first + 1, columns.begin() + last + 1);
    count = static_cast<int>(columns.size());
}

void ColumnStage::MergeLastTwo() {
    if (count <= 1) {
        if (count == 1) columns.front()->hasDominantValue = 0;
        return;
    }
    PreFormColumn& kept = *columns[static_cast<size_t>(count) - 2];
    const PreFormColumn& last = *columns[static_cast<size_t>(count) - 1];
    kept.boundary = last.boundary;
    kept.gapEnd = last.gapEnd;
    kept.width = last.width;
    kept.rtfWidth += last.rtfWidth;
    kept.typicalSpan = 1;
    columns.pop_back();
    count = static_cast<int>(columns.size());
}
