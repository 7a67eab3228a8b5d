// User-specified tables: tables whose rows and cells are marked with NEW_ROW
// and NEW_CELL directive lines instead of being found by column analysis.
// ParseUserTable gathers the cells of one or more tables (sections) into
// grids; each grid is placed on an occupancy map, checked, and written as
// HTML rows or RTF rows.  RTF tables too wide for the page are fitted by
// moving their left margin or by setting them in a landscape section.
#include "policies/alignments.h"
#include "context/code_locations.h"
#include "tables/user_tables.h"
#include "tables/engine_support.h"
#include "output/table_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "analysis/analysed_line.h"
#include "analysis/inline_tag_args.h"
#include "analysis/recognisers.h"
#include "context/context.h"
#include "context/keyword_tables.h"
#include "context/preprocessor.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "output/markup/colours.h"
#include "output/markup/escaping.h"
#include "output/output_document.h"
#include "output/paragraphs.h"
#include "output/rtf_file.h"
#include "policies/fc.h"
#include "policies/tab_config.h"

namespace {

using engine_support::ConfigOf;
using engine_support::IsOn;
using engine_support::Write;

constexpr int kNaturalWidthMargin = 5;  // points added to the widest text of a column

// The kinds of the lines of a user-table block.
enum class LineKind { Text, NewRow, NewCell, ColumnDetails, CellDirective, OtherDirective };

// The kinds of row that NEW_ROW opens.
enum class RowKind { None, Head, Data, Line };

// The text of a block line without its leading blanks.
TextString WithoutIndent(const PreFormLine& line) {
    const LineText text = line.Layout();
    int start = 0;
    while (start < text.length && IsBlankOrTab(text.buffer[start])) ++start;
    TextString out;
    out.AssignChars(text.buffer + start, text.length - start);
    return out;
}

// Whether `text` starts with `keyword` (any case) as a whole word.
bool StartsWithKeyword(const TextString& text, const TextString& keyword) {
    if (keyword.IsEmpty() || !text.StartsWith(keyword.buffer, 0)) return false;
    const unsigned char next = static_cast<unsigned char>(text.At(keyword.length));
    return !IsAsciiAlnum(next) && next != '_';
}

// Whether `text` starts with the directive prefix `prefix` (any case).  Every
// line of a block is asked: most are turned away by their first byte.
bool StartsWithDirectivePrefix(const TextString& text, const TextString& prefix) {
    if (prefix.IsEmpty() || text.IsEmpty() || ToUpperAscii(text.buffer[0]) != ToUpperAscii(prefix.buffer[0]))
        return false;
    return text.StartsWith(prefix.buffer, 0);
}

}  // namespace

int UserTableDirectiveOf(const FC& set, const Context& context, const TextString& text) {
    if (!StartsWithDirectivePrefix(text, set.GetText(Pol::DirectiveDelimiter))) return -1;
    for (const int slot : {kDirNewRow, kDirNewCell, kDirColumnDetails})
        if (StartsWithKeyword(text, context.directives[slot])) return slot;
    return -1;
}

namespace {

LineKind KindOf(const FC& set, const Context& context, const TextString& text) {
    if (!StartsWithDirectivePrefix(text, set.GetText(Pol::DirectiveDelimiter))) return LineKind::Text;
    switch (UserTableDirectiveOf(set, context, text)) {
        case kDirNewRow: return LineKind::NewRow;
        case kDirNewCell: return LineKind::NewCell;
        case kDirColumnDetails: return LineKind::ColumnDetails;
        default: break;
    }
    if (StartsWithKeyword(text, context.directives[kDirLineRule]) ||
        StartsWithKeyword(text, context.directives[kDirBeginUserTable]))
        return LineKind::CellDirective;
    return LineKind::OtherDirective;
}

// The row kind of a NEW_ROW line: "head", "line", or "data" (also for any
// other word and when none is given).
RowKind RowKindOf(FC& set, const TextString& text) {
    TextString arguments(text);
    if (!ParseTagArguments(set, arguments, "NEW_ROW")) return RowKind::Data;
    TextString kind;
    if (!TryGetTagString(set, arguments, 1, kind)) return RowKind::Data;
    if (kind.Matches("head", 0, 0)) return RowKind::Head;
    if (kind.Matches("line", 0, 0)) return RowKind::Line;
    return RowKind::Data;
}

// The in-line line-break tag: start delimiter, "BR", end delimiter.
TextString LineBreakTag(const FC& set) {
    TextString tag(set.GetText(Pol::StartTagDelimiter));
    tag.Append("BR");
    tag.Append(set.GetText(Pol::EndTagDelimiter));
    return tag;
}

bool EndsWithNoCase(const TextString& text, const char* tail) {
    const int n = static_cast<int>(std::char_traits<char>::length(tail));
    if (text.length < n) return false;
    for (int i = 0; i < n; ++i)
        if (ToUpperAscii(text.buffer[text.length - n + i]) != ToUpperAscii(tail[i])) return false;
    return true;
}

// Removes one line break from the end of a cell text (blanks after it
// first); true when one was there.
bool RemoveTrailingBreak(TextString& text, const row_writing::CellBreakMarks& marks) {
    text.Trim(1, " ");
    for (const std::string_view tail : marks.words) {
        if (tail.empty() || !EndsWithNoCase(text, tail.data())) continue;
        text.SubString(0, text.length - static_cast<int>(tail.size()));
        return true;
    }
    return false;
}

// The text of a cell as it is written: without the line breaks at its end,
// which would leave an empty line at the foot of the cell.
TextString OutputText(const TableCell& cell, const row_writing::CellBreakMarks& marks) {
    TextString text(cell.text);
    while (RemoveTrailingBreak(text, marks)) {
    }
    text.Trim(1, " ");
    return text;
}

// The text of a cell as it reads: in-line tags and markup removed, the line
// breaks of the output format and non-breaking spaces read as blanks.
TextString ReadableText(FC& set, const TextString& text, const row_writing::CellBreakMarks& marks) {
    TextString out(text);
    RemoveInLineTags(set, nullptr, nullptr, out, out);
    row_writing::ReadCellTextAsWords(&set, marks, out, row_writing::CellBreakReading::kBlank, true);
    out.Trim(0, " ");
    return out;
}

bool CellIsEmpty(FC& set, const TableCell& cell, const row_writing::CellBreakMarks& marks) {
    if (cell.tuMode != kCellRuleNone || cell.dotLeaders != 0 || cell.noCharacter != 0) return false;
    TextString text(cell.text);
    RemoveInLineTags(set, nullptr, "EXTRA_LEADING,FOLIO,FONT,COLOR,COLOUR,LEADING,WS", text, text);
    row_writing::ReadCellTextAsWords(&set, marks, text, row_writing::CellBreakReading::kBlank, false);
    text.Trim(0, " ");
    return text.IsEmpty();
}

// Width of a cell's text in points, from its font's character widths, size
// and width factor.
int NaturalWidth(FC& set, const TableCell& cell, const row_writing::CellBreakMarks& marks, bool bold) {
    static const FontSpec kDefaultFont;
    const FontSpec& font = cell.font ? *cell.font : kDefaultFont;
    const TextString text = ReadableText(set, cell.text, marks);
    if (text.IsEmpty()) return 0;
    const int em = SumCharWidths(text.buffer, font.proportional ? 0 : 1, bold || font.bold, font.italic, 1, 0);
    const double points = static_cast<double>(em) * font.size * font.widthFactor / 1000.0;
    return static_cast<int>(std::clamp(points + 0.5, 0.0, 1.0e6));
}

// "(" row "," column ")".
TextString Position(int row, int column) {
    TextString text("(");
    text.AppendNumber('1', row, 0);
    text.Append(",");
    text.AppendNumber('1', column, 0);
    text.Append(")");
    return text;
}

// The blocks of the Context's block list include a list item.
bool InsideListItem(const Context& context) {
    const BlockList& blocks = context.documentState.blocks;
    for (int i = 0; i < blocks.Count(); ++i)
        if (blocks.GetAt(i)->type == kBlockListItem) return true;
    return false;
}

// A text written on its own outside the table, as a paragraph of the class
// given, if any (TableWriter::WriteParagraph).  Tags are removed and the
// writer escapes the text.
void WriteLooseText(PreForm& engine, const TextString& source, const char* className) {
    FC& set = *engine.Policies();
    // The lines of the text were kept with a line-break tag each.
    TextString text(source);
    text.Replace(LineBreakTag(set).buffer, " ", 0, 0);
    RemoveInLineTags(set, nullptr, nullptr, text, text);
    text.CollapseBlanks();
    text.Trim(0, " ");
    if (text.IsEmpty() || !engine.Document()) return;
    engine.Writer().WriteParagraph(text, className);
}

}  // namespace

// ---------------------------------------------------------------------------
// Grids

namespace {

// A cell text longer than this stays with its cell, kept whole, rather than
// being copied into the grid's texts.
constexpr int kLongCellText = 4096;
// The cells of a row handed to the writer at once: a longer row is written
// in pieces (see RowRecord::Piece).
constexpr size_t kRowPieceCells = 1024;

// Hands a row, or a piece of one, to the writer, or to the engine's row
// hook where one is set.
void WriteUserRow(PreForm& engine, const RowRecord& row) { engine.WriteRowRecord(row); }

}  // namespace

UserTableCell& UserTableGrid::Add(int row, int column, std::string_view text, int line) {
    UserTableCell& cell = cells.emplace_back();
    cell.row = row;
    cell.column = column;
    cell.line = line;
    cell.textStart = texts.size();
    cell.textLength = static_cast<int>(text.size());
    texts.append(text);
    return cell;
}

void UserTableGrid::Keep(TableCell& cell, int line, const TableCellFields& fresh) {
    UserTableCell& record = cells.emplace_back();
    record.row = cell.row;
    record.column = cell.column;
    record.span = cell.span;
    record.rowSpan = cell.rowSpan;
    record.lineCount = cell.lineCount;
    record.line = line;
    // The record holds the fields the cell's lines set; every other field
    // must be as the cell was opened, and no other text may be held.
    TableCellFields expected = fresh;
    expected.span = cell.span;
    expected.rowSpan = cell.rowSpan;
    expected.lineCount = cell.lineCount;
    expected.contentAdded = cell.contentAdded;
    expected.lineBreakCount = cell.lineBreakCount;
    expected.holdsBreak = cell.holdsBreak;
    const bool small = cell.contentAdded == static_cast<int8_t>(cell.contentAdded) &&
                       cell.holdsBreak == static_cast<int8_t>(cell.holdsBreak);
    const TableCellFields& fields = cell;
    const bool plain = small && fields == expected && cell.text.length <= kLongCellText &&
                       cell.beforeText.IsEmpty() && cell.afterText.IsEmpty() && cell.secondText.IsEmpty() &&
                       cell.formatText.IsEmpty() && cell.gutterText.IsEmpty() && cell.stubText.IsEmpty() &&
                       cell.linkAnchor.IsEmpty();
    if (plain) {
        record.alignment = static_cast<int8_t>(cell.alignment);
        record.valueKind = static_cast<int8_t>(cell.valueKind);
        record.contentAdded = static_cast<int8_t>(cell.contentAdded);
        record.isHeaderCell = static_cast<int8_t>(cell.isHeaderCell);
        record.holdsBreak = static_cast<int8_t>(cell.holdsBreak);
        record.lineBreakCount = cell.lineBreakCount;
        record.textStart = texts.size();
        record.textLength = cell.text.length;
        texts.append(cell.text.view());
        return;
    }
    record.whole = std::make_unique<TableCell>(nullptr, cell.position, cell.font);
    TableCell& whole = *record.whole;
    static_cast<TableCellFields&>(whole) = fields;
    for (TextString TableCell::*text :
         {&TableCell::beforeText, &TableCell::text, &TableCell::afterText, &TableCell::secondText,
          &TableCell::formatText, &TableCell::gutterText, &TableCell::stubText, &TableCell::linkAnchor})
        std::swap(whole.*text, cell.*text);
}

std::string_view UserTableGrid::Text(const UserTableCell& cell) const {
    if (cell.whole) return cell.whole->text.view();
    return std::string_view(texts).substr(cell.textStart, static_cast<size_t>(cell.textLength));
}

namespace {

// The cell of `record` as the cell writers and checks read it, made in
// `into` (one scratch cell serves a whole grid: its cells are read one at
// a time).
TableCell& LoadCell(const PreForm& engine, const UserTableGrid& grid, const UserTableCell& record, TableCell& into) {
    if (record.whole) {
        into = *record.whole;
        return into;
    }
    const bool placed = record.line >= 0 && static_cast<size_t>(record.line) < engine.Lines().size();
    into.Reset(placed ? engine.Lines().Position(static_cast<size_t>(record.line)) : SourcePosition(),
               placed ? engine.LineFont(record.line) : nullptr);
    into.row = record.row;
    into.column = record.column;
    into.firstRow = record.row;
    into.firstColumn = record.column;
    into.span = record.span;
    into.rowSpan = record.rowSpan;
    into.lineCount = record.lineCount;
    into.alignment = record.alignment;
    into.valueKind = record.valueKind;
    into.contentAdded = record.contentAdded;
    into.isHeaderCell = record.isHeaderCell;
    into.holdsBreak = record.holdsBreak;
    into.lineBreakCount = record.lineBreakCount;
    const std::string_view text = grid.Text(record);
    into.text.AssignChars(text.data(), static_cast<int>(text.size()));
    return into;
}

// A cell's spans, in its record and its whole cell.
void SetSpans(UserTableCell& cell, int span, int rowSpan) {
    cell.span = span;
    cell.rowSpan = rowSpan;
    if (cell.whole) {
        cell.whole->span = span;
        cell.whole->rowSpan = rowSpan;
    }
}

// A cell's alignment and the kind of value it holds.
void SetAlignment(UserTableCell& cell, int alignment, int valueKind) {
    if (cell.whole) {
        cell.whole->alignment = alignment;
        cell.whole->valueKind = valueKind;
        return;
    }
    cell.alignment = static_cast<int8_t>(alignment);
    cell.valueKind = static_cast<int8_t>(valueKind);
}

}  // namespace

int UserTableGrid::OwnerAt(int row, int column) const {
    if (row < firstRow || row > lastRow || column < 1 || column > width) return -1;
    const std::vector<Run>& row_runs = runs[static_cast<size_t>(row - firstRow)];
    auto after = std::upper_bound(row_runs.begin(), row_runs.end(), column,
                                  [](int c, const Run& run) { return c < run.first; });
    if (after == row_runs.begin()) return -1;
    const Run& run = *(after - 1);
    return column <= run.last ? run.owner : -1;
}

bool ParseUserColumnWidth(const TextString& source, int* points) {
    TextString text(source);
    text.Trim(0, " ");
    int i = 0;
    bool digits = false, point = false;
    while (i < text.length) {
        const char c = text.buffer[i];
        if (IsAsciiDigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!digits) return false;
    const double value = std::strtod(std::string(text.buffer, static_cast<size_t>(i)).c_str(), nullptr);
    while (i < text.length && IsBlankOrTab(text.buffer[i])) ++i;
    TextString unit;
    unit.AssignChars(text.buffer + i, text.length - i);
    double factor = 0.0;
    if (unit.IsEmpty() || unit.Matches("pt", 0, 0) || unit.Matches("pts", 0, 0))
        factor = 1.0;
    else if (unit.Matches("in", 0, 0) || unit.Matches("ins", 0, 0))
        factor = 72.0;
    else if (unit.Matches("cm", 0, 0))
        factor = 28.346456692913385;
    else
        return false;
    const double result = value * factor;
    if (!std::isfinite(result) || result > 1.0e6) return false;
    if (points) *points = static_cast<int>(std::lround(result));
    return true;
}

// ---------------------------------------------------------------------------
// Parsing the block

namespace {

// The lines of a user-table block with their kinds: each line's text is
// read where the block keeps it, without its indent, when it is asked for.
struct BlockTexts {
    const PreForm* engine = nullptr;
    std::vector<LineKind> kinds;

    int Count() const { return static_cast<int>(kinds.size()); }
    TextString Text(int i) const { return WithoutIndent(*engine->Lines()[static_cast<size_t>(i)]); }
    LineKind Kind(int i) const { return kinds[static_cast<size_t>(i)]; }
};

BlockTexts ReadBlockTexts(const PreForm& engine, const FC& set, const Context& context) {
    BlockTexts block;
    block.engine = &engine;
    block.kinds.reserve(engine.Lines().size());
    for (const PreFormLine* line : engine.Lines()) block.kinds.push_back(KindOf(set, context, WithoutIndent(*line)));
    return block;
}

// What the first pass finds: the column count (the most cells in one row),
// the number of sections, and whether any column is described.
struct BlockShape {
    int columns = 0;
    int sectionCount = 0;
    bool hasDetails = false;
    // The cells of each section: of its head rows, of its data rows.
    std::vector<std::array<size_t, 2>> sectionCells;
};

// First pass.
BlockShape MeasureBlock(FC& set, const BlockTexts& block) {
    BlockShape shape;
    int cellsInRow = 0;
    RowKind rowKind = RowKind::None;
    for (int i = 0; i < block.Count(); ++i) {
        switch (block.Kind(i)) {
            case LineKind::NewRow: {
                const RowKind kind = RowKindOf(set, block.Text(i));
                if (rowKind == RowKind::None || (kind == RowKind::Head && rowKind != RowKind::Head)) {
                    ++shape.sectionCount;
                    shape.sectionCells.push_back({0, 0});
                }
                rowKind = kind;
                cellsInRow = 0;
                if (kind == RowKind::Line) ++shape.sectionCells.back()[1];  // its rule
                break;
            }
            case LineKind::NewCell:
                if (rowKind == RowKind::Head || rowKind == RowKind::Data) {
                    shape.columns = std::max(shape.columns, ++cellsInRow);
                    ++shape.sectionCells.back()[rowKind == RowKind::Head ? 0 : 1];
                }
                break;
            case LineKind::ColumnDetails: shape.hasDetails = true; break;
            default: break;
        }
    }
    return shape;
}

// Second pass: the column descriptions, into the table configuration and
// the user-table state.
void ReadColumnDetails(PreForm& engine, UserTableState& table, FC& set, TabConfig& config, const BlockTexts& block,
                       int columns) {
    for (int i = 0; i < block.Count(); ++i) {
        if (block.Kind(i) != LineKind::ColumnDetails) continue;
        TextString arguments(block.Text(i));
        if (!ParseTagArguments(set, arguments, "COLUMN_DETAILS")) continue;  // the parser has reported it
        int column = 0;
        if (!TryGetTagInteger(set, arguments, 1, column) || column < 1 || column > columns) {
            TextString message("No such column in COLUMN_DETAILS - ");
            message.Append(block.Text(i));
            engine.Message(MessageClass::kTagError, message.buffer, kLevelAlways);
            continue;
        }
        ColConfig* layout = config.Column(column - 1);
        TextString value;
        int alignment = 0;
        if (TryGetTagString(set, arguments, 4, value) && TryGetTagAlignment(set, arguments, 4, alignment) &&
            alignment > 0) {
            layout->alignment = alignment;
            table.columnAlignments[static_cast<size_t>(column - 1)] = alignment;
        }
        if (TryGetTagString(set, arguments, 5, value)) {
            int points = 0;
            if (ParseUserColumnWidth(value, &points)) {
                layout->width = points;
                table.columnWidths[static_cast<size_t>(column - 1)] = points;
            } else {
                engine.Message(MessageClass::kTagError, "Unable to read column width", kLevelAlways);
            }
        }
    }
}

// Third pass: the cells, gathered line by line into sections (tables),
// each with a header grid and a data grid.
class CellGatherer {
public:
    CellGatherer(PreForm& owner, FC& policySet, const BlockShape& blockShape)
        : engine(owner),
          set(policySet),
          shape(blockShape),
          columns(blockShape.columns),
          lineBreak(LineBreakTag(policySet)) {
        sections.reserve(static_cast<size_t>(std::max(shape.sectionCount, 1)));
    }

    void Gather(const BlockTexts& block) {
        for (int i = 0; i < block.Count(); ++i) {
            // A CHANGE_POLICY line applies from where it stands.
            engine.ApplyPolicyLinesBefore(static_cast<size_t>(i));
            const TextString text = block.Text(i);
            switch (block.Kind(i)) {
                case LineKind::NewRow: NewRow(i, text); break;
                case LineKind::NewCell: NewCell(i); break;
                case LineKind::ColumnDetails: break;
                case LineKind::OtherDirective: OtherDirective(text); break;
                case LineKind::Text: Content(text, false); break;
                case LineKind::CellDirective: Content(text, true); break;
            }
        }
        CloseCell();
        engine.ApplyPolicyLinesBefore(static_cast<size_t>(block.Count()));
        // The grids keep their texts while the table is written: without
        // the room their growth left.
        for (const std::unique_ptr<UserTableSection>& each : sections) {
            each->header.texts.shrink_to_fit();
            each->data.texts.shrink_to_fit();
        }
    }

    std::vector<std::unique_ptr<UserTableSection>> sections;

private:
    void NewSection() {
        sections.push_back(std::make_unique<UserTableSection>());
        section = sections.back().get();
        // Room for the section's cells at once.
        const size_t index = sections.size() - 1;
        if (index < shape.sectionCells.size()) {
            section->header.cells.reserve(shape.sectionCells[index][0]);
            section->data.cells.reserve(shape.sectionCells[index][1]);
        }
    }

    // The cell read next, at (row, column) of `grid`, begun on line `i`.
    void OpenCell(UserTableGrid& grid, int i, int column) {
        CloseCell();
        open.Reset(engine.Lines().Position(static_cast<size_t>(i)), engine.LineFont(i));
        open.row = row;
        open.column = column;
        open.firstRow = row;
        open.firstColumn = column;
        openGrid = &grid;
        openLine = i;
        cell = &open;
    }

    // The cell read so far goes to its grid.
    void CloseCell() {
        if (openGrid) openGrid->Keep(open, openLine, fresh);
        openGrid = nullptr;
        cell = nullptr;
    }

    void NewRow(int i, const TextString& text) {
        CloseCell();
        const RowKind kind = RowKindOf(set, text);
        if (rowKind == RowKind::None || (kind == RowKind::Head && rowKind != RowKind::Head)) {
            // A new table: its rows count from 1.  The text met before the
            // first row stays with the first table.
            if (!section || sectionHasRows) NewSection();
            sectionHasRows = true;
            row = 1;
        } else {
            ++row;
        }
        rowKind = kind;
        cellNumber = 0;
        if (kind == RowKind::Line) {
            OpenCell(section->data, i, 1);
            fresh = open;
            open.text = "-------";
            open.span = std::max(columns, 1);
            open.lineCount = 1;
            open.contentAdded = 1;
            CloseCell();
        }
    }

    void NewCell(int i) {
        if (section && (rowKind == RowKind::Head || rowKind == RowKind::Data)) {
            OpenCell(rowKind == RowKind::Head ? section->header : section->data, i, ++cellNumber);
            open.isHeaderCell = rowKind == RowKind::Head ? 1 : 0;
            fresh = open;
        } else {
            CloseCell();
            engine.Message(MessageClass::kTagError, "Can't place NEW_CELL tag here", kLevelAlways);
        }
    }

    void OtherDirective(const TextString& text) {
        TextString message("Ignoring directive in user table - ");
        message.Append(text);
        engine.Message(MessageClass::kTagError, message.buffer, kLevelAlways);
    }

    // A line of text, or a LINERULE or BEGIN_USER_TABLE line, for the open
    // cell; with no cell open it is kept as the section's unplaced text.
    void Content(const TextString& text, bool directive) {
        if (cell) {
            TextString content(text);
            content.Trim(0, " ");
            if (directive) {
                engine.AddUserTableLine(cell, content);
            } else {
                engine.AddCellText(cell, content);
                cell->contentAdded = 1;
            }
            engine.AddCellText(cell, lineBreak);
            ++cell->lineCount;
            return;
        }
        TextString unplaced(text);
        unplaced.CollapseBlanks();
        unplaced.Trim(0, " ");
        // A blank line between cells holds nothing to place.
        if (unplaced.IsEmpty()) return;
        TextString message("No NEW_CELL definition for \"");
        message.Append(text);
        message.Append("\"");
        engine.Message(MessageClass::kTagError, message.buffer, kLevelAlways);
        if (!section) NewSection();
        section->unplacedText.Append(unplaced);
        section->unplacedText.Append(lineBreak);
    }

    PreForm& engine;
    FC& set;
    const BlockShape& shape;
    const int columns;
    const TextString lineBreak;
    UserTableSection* section = nullptr;
    bool sectionHasRows = false;
    // The cell being read: one scratch cell serves every cell in turn.
    TableCell open{nullptr, SourcePosition(), nullptr};
    TableCellFields fresh;  // what the open cell held when it was opened
    UserTableGrid* openGrid = nullptr;  // its grid; null when none is open
    int openLine = -1;
    TableCell* cell = nullptr;  // the open cell, or null
    int row = 0;
    int cellNumber = 0;
    RowKind rowKind = RowKind::None;
};

}  // namespace

void PreForm::ParseUserTable() {
    if (!policies || !policies->context) return;
    FC& set = *policies;
    Context& context = *set.context;
    if (!HasDocument("ParseUserTable")) return;
    TabConfig* config = ConfigOf(*this);
    if (!config) return;
    // The policy set's default configuration serves every later table: what
    // this table lays out in it is given back at the end.
    std::unique_ptr<TabConfig> saved;
    if (config == set.GetDefaultTabConfig()) saved = std::make_unique<TabConfig>(*config);

    context.RegisterDirectiveKeywords(&set);
    int indentLevel = 0;
    if (Writer().IndentsByListLevel()) {
        int position = config->indentPosition;
        if (position < 0) position = smallestIndent >= 0 && smallestIndent < 80 ? smallestIndent : 0;
        indentLevel = set.GetIndentLevel(position);
    }

    const BlockTexts block = ReadBlockTexts(*this, set, context);
    const BlockShape shape = MeasureBlock(set, block);

    // The columns, and the user-table state of a fresh table.
    const int columns = shape.columns;
    userTable.columns = columns;
    config->SetColumnCount(columns, nullptr);
    // The columns are the configuration's: the engine's column records and
    // row of cells, which a table found by its columns fills, stay empty.
    DropColumns();
    userTable.columnWidths.assign(static_cast<size_t>(columns), 0);
    userTable.columnAlignments.assign(static_cast<size_t>(columns), 0);
    userTable.textAfterTable.MakeEmpty();
    userTable.landscape = 0;

    if (shape.hasDetails) ReadColumnDetails(*this, userTable, set, *config, block, columns);
    CellGatherer gatherer(*this, set, shape);
    gatherer.Gather(block);

    // Writing: each section, then the end of the table.
    int started = 0;
    for (const std::unique_ptr<UserTableSection>& each : gatherer.sections)
        OutputUserTable(&started, indentLevel, each.get());
    if (started) {
        OutputUserTableEnd();
    } else if (!userTable.textAfterTable.IsEmpty()) {
        WriteLooseText(*this, userTable.textAfterTable, nullptr);
        userTable.textAfterTable.MakeEmpty();
    }
    if (saved) *config = *saved;
}

void PreForm::AddUserTableLine(TableCell* cell, const TextString& line) {
    if (!policies) return;
    if (!cell) {
        TextString message("No cell definition for \"");
        message.Append(line);
        message.Append("\"");
        Message(MessageClass::kProgramError, message.buffer, kLevelAlways);
        return;
    }
    FC& set = *policies;
    // A directive drawn in the text makes its own break (a rule), so the
    // break after the line before goes.
    if (Writer().DrawsRulesInText()) RemoveTrailingBreak(cell->text, Writer().CellBreaks());
    cell->contentAdded = 1;

    const TextString& start = set.GetText(Pol::StartTagDelimiter);
    const TextString& prefix = set.GetText(Pol::DirectiveDelimiter);
    int cut = line.length;
    if (!start.IsEmpty()) line.Find(0, start.buffer, &cut, 1);
    if (cut < 0) cut = line.length;
    TextString directive;
    directive.AssignChars(line.buffer, cut);
    if (!prefix.IsEmpty() && directive.StartsWith(prefix.buffer, 0))
        directive.SubString(prefix.length, directive.length - prefix.length);
    directive.Trim(0, " ");
    TextString tag(start);
    tag.Append(directive);
    tag.Append(set.GetText(Pol::EndTagDelimiter));
    AddCellText(cell, tag);

    if (cut < line.length) {
        Message(MessageClass::kWarning, "Inline tags found on directive line", kLevelAlways);
        TextString rest;
        rest.AssignChars(line.buffer + cut, line.length - cut);
        AddCellText(cell, rest);
    }
}

void PreForm::AddCellText(TableCell* cell, const TextString& text) {
    if (!cell || !policies) return;
    FC& set = *policies;
    Context* context = set.context;
    const TableWriter& writer = Writer();

    TextString converted(text);
    writer.EscapeCellText(&set, converted);
    if (context) {
        const TabConfig* config = ConfigOf(*this);
        const int references = config && config->GetInt(TabPol::ConvertXRefs) ? 1 : 0;
        const int savedLocation = context->trackers.codeLocation;
        context->trackers.codeLocation = kWritingOutput;
        AnalysedLine scratch;
        scratch.SetText(converted.buffer);
        scratch.position = cell->position;
        scratch.originPosition = cell->position;
        context->trackers.output.position = cell->position;
        scratch.ConvertForOutput(set, nullptr, 1, references, 1, 0, 1, 1);
        converted.AssignChars(scratch.buffer, scratch.length);
        context->ForgetLine(&scratch);
        // The tags act as the tags of any table cell: what they take from
        // the input is written as text, and one that means nothing in a cell
        // is reported.  Where font changes are written as markup around a
        // cell's text, the font tags wait for the cell's font (see
        // CellTagPass).
        const CellTagPassScope pass(*this, writer.TakesFontMarkup() ? CellTagPass::kAllButFonts : CellTagPass::kAll);
        ProcessCellTags(cell, &converted, cell->position);
        context->trackers.codeLocation = savedLocation;
    }
    if (converted.IsEmpty()) return;
    // Texts are joined with a blank; after a line break none is needed.
    const std::string_view lineBreak = writer.CellBreaks().words[0];
    if (!cell->text.IsEmpty() && !EndsWithNoCase(cell->text, writer.CellLineBreak()) &&
        !EndsWithNoCase(cell->text, " ") && !converted.StartsWith(lineBreak.data(), 0))
        cell->text.AppendChar(' ');
    cell->text.Append(converted);
}

// ---------------------------------------------------------------------------
// Writing one section

namespace {

// The page of the RTF document: its size and margins.
struct PageGeometry {
    int width = 0, height = 0, top = 0, bottom = 0, left = 0, right = 0;
};

PageGeometry ReadPageGeometry(FC& set) {
    PageGeometry page;
    RTF_GetPaperSize(&set, &page.width, &page.height);
    RTF_GetMargins(&set, &page.top, &page.bottom, &page.left, &page.right);
    return page;
}

// 1. The natural width of each column not given one: its widest text.
void SetNaturalWidths(const PreForm& engine, FC& set, TabConfig& config, const UserTableSection& section,
                      const row_writing::CellBreakMarks& marks) {
    const int tableColumns = config.columnCount;
    const std::vector<int>& givenWidths = engine.UserTable().columnWidths;
    std::vector<int> widest(static_cast<size_t>(tableColumns), 0);
    TableCell scratch(&set, SourcePosition(), nullptr);
    for (const UserTableGrid* grid : {&section.header, &section.data}) {
        for (const UserTableCell& cell : grid->cells) {
            if (cell.span > 1 || cell.column < 1 || cell.column > tableColumns) continue;
            int& w = widest[static_cast<size_t>(cell.column - 1)];
            w = std::max(w,
                         NaturalWidth(set, LoadCell(engine, *grid, cell, scratch), marks, grid == &section.header));
        }
    }
    for (int c = 0; c < tableColumns; ++c) {
        const int given = c < static_cast<int>(givenWidths.size()) ? givenWidths[static_cast<size_t>(c)] : 0;
        config.Column(c)->width = given > 0 ? given : widest[static_cast<size_t>(c)] + kNaturalWidthMargin;
    }
}

// 2. RTF page fitting, once per table: a table wider than the page between
// its margins moves its left margin, or is set in a landscape section of its
// own.
void FitUserTableToPage(PreForm& engine, UserTableState& table, FC& set, const TabConfig& config,
                        const PageGeometry& page) {
    const int tableColumns = config.columnCount;
    long width = table.tableMargin != 0
                     ? std::max(static_cast<long>(table.tableMargin) * 20, static_cast<long>(108 - page.left))
                     : static_cast<long>(table.indentLevel) * 360 - 108;
    for (int c = 0; c < tableColumns; ++c) width += static_cast<long>(engine.GetSpanWidth(nullptr, 1, c, 1)) * 20;
    if (width <= page.width - page.left - page.right) return;
    MessageClass kind = MessageClass::kWarning;
    const char* message = nullptr;
    long against = page.width;
    if (width < page.width) {
        table.tableMargin += static_cast<int>((page.width - 2L * page.left - width) / 40);
        message = "Adjusting margin to fit table";
    } else if (IsOn(&set, Pol::UseLandscapeMode)) {
        table.tableMargin = 108 - page.left;
        kind = MessageClass::kError;
        message = "Table won't fit, even in Landscape.  Choose a smaller table font";
    } else {
        table.landscape = 1;
        if (width < page.height - page.left) {
            message = "Setting table in Landscape mode";
            against = page.height - page.left;
        } else if (width < page.height) {
            table.tableMargin +=
                static_cast<int>((static_cast<long>(page.height) - page.left - page.right - width) / 40);
            message = "Switch to Landscape and adjusting margin to fit table";
            against = page.height;
        } else {
            table.tableMargin = 108 - page.left;
            kind = MessageClass::kError;
            message = "Table won't fit, even in Landscape.  Choose a smaller table font";
            against = page.height;
        }
    }
    engine.Message(kind, message, kLevelAlways);
    const std::string console =
        "Total page width = " + std::to_string(width) + " cf. " + std::to_string(against) + "\n";
    std::fwrite(console.data(), 1, console.size(), stderr);
}

// 4. The table start: HTML keeps the indent of the text around the table
// and writes the table tag; RTF opens the landscape section, if the table
// needs one, and the table's group.
void StartUserTable(PreForm& engine, UserTableState& table, FC& set, int indentLevel) {
    if (!engine.Document()) return;
    if (engine.Writer().IndentsByListLevel()) {
        Context* context = set.context;
        table.savedIndent = context ? context->documentState.currentIndentLevel : 0;
        table.inListItem = context && InsideListItem(*context) ? 1 : 0;
        engine.OutputUserTableStart(indentLevel);
    } else {
        const TabConfig* config = ConfigOf(engine);
        TableStart start;
        start.source = TableSource::kTagged;
        start.caption = config && config->IsSet(TabPol::Caption) ? &config->GetText(TabPol::Caption) : nullptr;
        // Only a table fitted to the page is set in a landscape section.
        start.landscape = table.landscape != 0;
        engine.Writer().StartTable(start);
    }
}

// 5. The alignment of each cell: its column's given alignment, else right
// for a number and left for anything else.
void SetCellAlignments(const PreForm& engine, FC& set, UserTableSection& section,
                       const row_writing::CellBreakMarks& marks) {
    const std::vector<int>& givenAlignments = engine.UserTable().columnAlignments;
    TextString text;
    for (UserTableGrid* grid : {&section.header, &section.data}) {
        for (UserTableCell& cell : grid->cells) {
            const int c = cell.column - 1;
            const int given =
                c >= 0 && c < static_cast<int>(givenAlignments.size()) ? givenAlignments[static_cast<size_t>(c)] : 0;
            const int valueKind = cell.whole ? cell.whole->valueKind : cell.valueKind;
            if (given > 0) {
                SetAlignment(cell, given, valueKind);
            } else {
                const std::string_view own = grid->Text(cell);
                text.AssignChars(own.data(), static_cast<int>(own.size()));
                const int kind = ClassifyDataValue(&set, 1, ReadableText(set, text, marks));
                SetAlignment(cell, kind == 2 ? 3 : 1, kind);
            }
        }
    }
}

}  // namespace

void PreForm::OutputUserTable(int* started, int indentLevel, UserTableSection* section) {
    if (!policies || !started || !section) return;
    FC& set = *policies;
    TabConfig* config = ConfigOf(*this);
    if (!config) return;
    const row_writing::CellBreakMarks& marks = Writer().CellBreaks();
    UserTableGrid& header = section->header;
    UserTableGrid& data = section->data;
    userTable.indentLevel = indentLevel;

    const bool placedHeader = !header.cells.empty() && PlaceUserTableCells(&header, 1);
    const bool placedData = !data.cells.empty() && PlaceUserTableCells(&data, 0);
    if (!placedHeader && !placedData) {
        // Nothing of this section is written; its loose text goes after the
        // table.
        if (!section->unplacedText.IsEmpty()) {
            userTable.textAfterTable.Append(section->unplacedText);
            if (*started) Message(MessageClass::kInfo, "Moving unplaced text to end to table", kLevelAlways);
            section->unplacedText.MakeEmpty();
        }
        return;
    }

    // 1. The natural widths of the columns.
    SetNaturalWidths(*this, set, *config, *section, marks);

    // 2. RTF page fitting, once per table.
    const PageGeometry page = ReadPageGeometry(set);
    if (document && Writer().FitsTableToPage() && !*started)
        FitUserTableToPage(*this, userTable, set, *config, page);

    // 3. Text met where no cell was open.
    if (!section->unplacedText.IsEmpty()) {
        if (*started) {
            userTable.textAfterTable.Append(section->unplacedText);
            Message(MessageClass::kInfo, "Moving unplaced text to end to table", kLevelAlways);
        } else {
            WriteLooseText(*this, section->unplacedText, "pretable");
        }
        section->unplacedText.MakeEmpty();
    }

    // 4. The table start.
    if (!*started) {
        StartUserTable(*this, userTable, set, indentLevel);
        *started = 1;
    }

    // 5. Alignments, the table's vertical alignment, then the rows.
    SetCellAlignments(*this, set, *section, marks);
    // Rows whose cells all hold one line sit in the middle; a cell of
    // several lines makes the table's rows start at the top.
    config->defaultVAlignment = 3;
    for (const UserTableCell& cell : data.cells)
        if (cell.lineCount > 1) config->defaultVAlignment = 1;

    struct Part {
        UserTableGrid* grid;
        int isHeader;
        bool placed;
    };
    for (const Part& part : {Part{&header, 1, placedHeader}, Part{&data, 0, placedData}}) {
        if (!part.placed || !document) continue;
        std::fill(part.grid->written.begin(), part.grid->written.end(), 0);
        OutputUserTableRows(part.grid, part.isHeader);
        for (size_t k = 0; k < part.grid->cells.size(); ++k) {
            if (part.grid->written[k]) continue;
            const UserTableCell& cell = part.grid->cells[k];
            TextString message("Failed to output cell at ");
            message.Append(Position(cell.row, cell.column));
            message.Append(" \"");
            const std::string_view text = part.grid->Text(cell);
            message.AppendBytes(text.data(), static_cast<int>(text.size()));
            message.Append("\"");
            Message(MessageClass::kProgramError, message.buffer, kLevelAlways);
        }
    }
}

int PreForm::PlaceUserTableCells(UserTableGrid* grid, int /*isHeader: both grids are placed alike*/) {
    if (!policies || !grid) return 0;
    FC& set = *policies;
    const row_writing::CellBreakMarks& marks = Writer().CellBreaks();
    std::vector<UserTableCell>& cells = grid->cells;
    grid->runs.clear();
    grid->rowCells.clear();
    grid->written.clear();
    grid->firstRow = 0;
    grid->lastRow = -1;
    grid->width = 0;
    if (cells.empty()) return 0;

    // Rows and columns count from 1: a cell before them cannot be placed and
    // is dropped before its numbers are used as positions.
    int smallest = cells.front().row;
    for (const UserTableCell& cell : cells) smallest = std::min(smallest, cell.row);
    if (smallest < 1) {
        TextString message("Negative row numbers ");
        message.AppendNumber('1', smallest, 0);
        message.Append(":0 will be discarded!!");
        Message(MessageClass::kWarning, message.buffer, kLevelAlways);
    }
    for (const UserTableCell& cell : cells) {
        if (cell.row < 1 || cell.column >= 1) continue;
        TextString message("Column number ");
        message.AppendNumber('1', cell.column, 0);
        message.Append(" in row ");
        message.AppendNumber('1', cell.row, 0);
        message.Append(" will be discarded");
        Message(MessageClass::kWarning, message.buffer, kLevelAlways);
    }
    std::erase_if(cells, [](const UserTableCell& cell) { return cell.row < 1 || cell.column < 1; });
    if (cells.empty()) return 0;

    bool allEmpty = true;
    TableCell scratch(&set, SourcePosition(), nullptr);
    for (const UserTableCell& cell : cells)
        if (!CellIsEmpty(set, LoadCell(*this, *grid, cell, scratch), marks)) allEmpty = false;
    if (allEmpty) {
        TextString message("Empty data section detected - discarding (");
        message.AppendNumber('1', static_cast<int>(cells.size()), 0);
        message.Append(" cells)");
        Message(MessageClass::kWarning, message.buffer, kLevelAlways);
        return 0;
    }

    int first = cells.front().row, last = first;
    for (const UserTableCell& cell : cells) {
        first = std::min(first, cell.row);
        last = std::max(last, cell.row);
    }
    // Spans end at the edges of the table.
    const int tableColumns = std::max(userTable.columns, 0);
    int used = 0;
    for (UserTableCell& cell : cells) {
        int columnSpan = std::max(cell.span, 1);
        int rowSpan = std::max(cell.rowSpan, 1);
        // A span reaching past the table is cut back to its edge.
        auto clip = [&](int& span, int first, int edge, const char* what) {
            if (span <= 1 || first + span - 1 <= edge) return;
            const int clipped = std::max(1, edge - first + 1);
            TextString message("Cell ");
            message.Append(Position(cell.row, cell.column));
            message.Append(what);
            message.AppendNumber('1', clipped, 0);
            Message(MessageClass::kWarning, message.buffer, kLevelAlways);
            span = clipped;
        };
        clip(columnSpan, cell.column, tableColumns, " spans past the last column - column span cut to ");
        clip(rowSpan, cell.row, last, " spans past the last row - row span cut to ");
        if (columnSpan != cell.span || rowSpan != cell.rowSpan) SetSpans(cell, columnSpan, rowSpan);
        used = std::max(used, cell.column + cell.span - 1);
    }
    if (used < tableColumns) {
        TextString message("Only found data for ");
        message.AppendNumber('1', used, 0);
        message.Append(" of the expected ");
        message.AppendNumber('1', tableColumns, 0);
        message.Append(" columns");
        Message(MessageClass::kWarning, message.buffer, kLevelAlways);
    }

    // The occupancy map, wide enough for the table and for every cell.  A
    // position keeps the first cell that claims it; a later cell takes the
    // free positions of its area only.
    grid->firstRow = first;
    grid->lastRow = last;
    grid->width = std::max(tableColumns, used);
    const size_t rows = static_cast<size_t>(last - first) + 1;
    grid->runs.assign(rows, {});
    grid->rowCells.assign(rows, {});
    grid->written.assign(cells.size(), 0);
    // Cells in reading order: by row, then by column.  The cells of a table
    // read from its lines are in that order already, and are not copied to
    // be sorted.
    auto before = [](const UserTableCell& a, const UserTableCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    if (!std::is_sorted(cells.begin(), cells.end(), before)) std::stable_sort(cells.begin(), cells.end(), before);
    // Room for each row's cells and runs at once: a cell starts in one row
    // and covers a run in each row it spans (more only where cells clash).
    {
        std::vector<size_t> starting(rows, 0), covering(rows, 0);
        for (const UserTableCell& cell : cells) {
            ++starting[static_cast<size_t>(cell.row - first)];
            for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) ++covering[static_cast<size_t>(r - first)];
        }
        for (size_t r = 0; r < rows; ++r) {
            grid->rowCells[r].reserve(starting[r]);
            grid->runs[r].reserve(covering[r]);
        }
    }
    for (size_t k = 0; k < cells.size(); ++k) {
        const UserTableCell& cell = cells[k];
        grid->rowCells[static_cast<size_t>(cell.row - first)].push_back(static_cast<int>(k));
        bool clash = false;
        const int end = cell.column + cell.span - 1;
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
            std::vector<UserTableGrid::Run>& row = grid->runs[static_cast<size_t>(r - first)];
            // The runs of the row that meet the cell's columns, and the free
            // gaps between them.
            auto at = std::lower_bound(row.begin(), row.end(), cell.column,
                                       [](const UserTableGrid::Run& run, int c) { return run.last < c; });
            std::vector<UserTableGrid::Run> free;
            int c = cell.column;
            for (auto it = at; it != row.end() && it->first <= end; ++it) {
                if (!clash) {
                    clash = true;
                    TextString message("Data overlap at cell ");
                    message.Append(Position(r, std::max(c, it->first)));
                    Message(MessageClass::kError, message.buffer, kLevelAlways);
                }
                if (c < it->first) free.push_back({c, it->first - 1, static_cast<int>(k)});
                c = it->last + 1;
            }
            if (c <= end) free.push_back({c, end, static_cast<int>(k)});
            for (const UserTableGrid::Run& run : free) {
                auto place = std::lower_bound(row.begin(), row.end(), run.first,
                                              [](const UserTableGrid::Run& each, int f) { return each.first < f; });
                row.insert(place, run);
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The start of the table and its rows

void PreForm::OutputUserTableStart(int listLevel) {
    if (!policies || !document) return;
    FC& set = *policies;
    TabConfig* config = ConfigOf(*this);
    TableStart start;
    start.source = TableSource::kTagged;
    start.listLevel = listLevel;
    if (!config) {
        start.commentOnly = true;
        Writer().StartTable(start);
        return;
    }

    start.alignment = TableAlignment();
    TextString& tag = start.width;

    // Width: the columns' widths and spacings, or the width the layout
    // specifies.
    if (config->GetInt(TabPol::AddTableWidth)) {
        long sum = config->extraWidth;
        for (int c = 0; c < config->columnCount; ++c) {
            const ColConfig* column = config->Column(c);
            if (column && !column->hidden) sum += column->HtmlWidth() + column->HtmlSpacing();
        }
        sum = std::clamp(sum, 0L, 1L << 30);
        config->totalWidth = static_cast<int>(sum);
        if (config->specifiedWidth > 0 && config->widthIsPercent) {
            tag.Append(" WIDTH=\"");
            tag.AppendNumber('1', config->specifiedWidth, 0);
            tag.Append("%\"");
        } else {
            long width = sum;
            if (config->specifiedWidth > 0) {
                if (config->specifiedWidth < sum) {
                    TextString message("Specified Table width ");
                    message.AppendNumber('1', config->specifiedWidth, 0);
                    message.Append(" is less than the sum of column widths ");
                    message.AppendNumber('1', static_cast<int>(sum), 0);
                    Message(MessageClass::kWarning, message.buffer, kLevelAlways);
                }
                width = config->specifiedWidth;
            }
            tag.Append(" WIDTH=");
            if (config->GetInt(TabPol::UsePercentageWidths) && width <= 810) {
                TextString percent;
                FormatPercentWidth(&set, static_cast<int>(width), &percent, 800);
                tag.Append(percent);
            } else {
                tag.AppendNumber('1', static_cast<int>(width), 0);
            }
        }
    } else {
        engine_support::AppendTableWidth(tag, *config);
    }

    const int border = config->IsSet(TabPol::BorderSize) ? config->GetInt(TabPol::BorderSize) : 0;
    start.borderSize = border > 0 ? border : 0;
    start.cellSpacing = config->IsSet(TabPol::CellSpacing) ? std::max(0, config->GetInt(TabPol::CellSpacing)) : 0;
    start.cellPadding =
        config->IsSet(TabPol::CellPadding) ? std::max(0, config->GetInt(TabPol::CellPadding)) : (border > 0 ? 4 : 0);
    engine_support::AppendTableColours(start.colours, *config, &set);
    start.caption = config->IsSet(TabPol::Caption) ? &config->GetText(TabPol::Caption) : nullptr;
    Writer().StartTable(start);
}

namespace {

// A place of a user table's row: the cell written there (its index in the
// grid; -1 for a place without a cell of its own), its first column (from
// 1) and the columns it covers, its merge with the cell above, whether a
// cell written before it covers it, and its right edge in points from the
// row's left edge.
struct UserRowPlace {
    int owner = -1;
    int column = 1;
    int span = 1;
    CellRecord::Merge merge = CellRecord::Merge::kNone;
    bool covered = false;
    long edge = 0;
};

// Calls `visit` with each place of row `r` of a placed grid, in column
// order: a gap between cells is an empty place per column, so that the
// cells after it keep their columns.  The places are walked, not kept: a
// row may have very many.
template <typename Visit>
void ForEachRowPlace(const UserTableGrid& grid, int r, Visit visit) {
    int p = 1;
    for (const UserTableGrid::Run& run : grid.runs[static_cast<size_t>(r - grid.firstRow)]) {
        for (; p < run.first; ++p) visit(UserRowPlace{-1, p, 1});
        p = run.last + 1;
        const UserTableCell& owner = grid.cells[static_cast<size_t>(run.owner)];
        const int span = run.last - run.first + 1;
        if (owner.column != run.first)  // the rest of a cell another cell cut into
            visit(UserRowPlace{-1, run.first, span, CellRecord::Merge::kNone, true});
        else if (owner.row < r)
            visit(UserRowPlace{-1, run.first, span, CellRecord::Merge::kContinued, true});
        else
            visit(UserRowPlace{run.owner, run.first, span,
                               owner.rowSpan > 1 ? CellRecord::Merge::kFirst : CellRecord::Merge::kNone});
    }
}

// The place's facts of its record.
void PutPlace(const UserRowPlace& place, CellRecord& record) {
    record.column = place.column - 1;
    record.span = place.span;
    record.merge = place.merge;
    record.noText = place.owner < 0;
    record.covered = place.covered;
    record.edge = place.edge;
}

}  // namespace

void PreForm::OutputUserTableRows(UserTableGrid* grid, int isHeader) {
    if (!policies || !grid || !document) return;
    TableWriter& writer = Writer();
    // Where the writer takes font markup, a cell's font tags run as its
    // record is filled, inside the cell's font (OutputHtmlCell): they were
    // left when its text was read.  Elsewhere every tag ran then.
    const bool tagsRunInFont = writer.TakesFontMarkup();
    const CellTagPassScope pass(*this, tagsRunInFont ? CellTagPass::kFontsOnly : cellTagPass);
    FC& set = *policies;
    const TabConfig* config = ConfigOf(*this);
    const int headerColumns = config ? config->GetInt(TabPol::HeaderCols) : 0;
    const bool winHelp = IsOn(&set, Pol::MakeWindowsHelpSource);
    const row_writing::CellBreakMarks& marks = writer.CellBreaks();
    std::vector<UserTableCell>& cells = grid->cells;
    TableCell scratch(&set, SourcePosition(), nullptr);
    auto load = [&](int k) -> TableCell& { return LoadCell(*this, *grid, cells[static_cast<size_t>(k)], scratch); };
    RowRecord& row = scratchBuffers.rowRecord;
    std::vector<TextString>& texts = scratchBuffers.cellTexts;
    std::vector<TextString>& gutters = scratchBuffers.cellGutters;
    std::vector<TextString>& stubs = scratchBuffers.cellStubs;
    std::vector<TextString>& links = scratchBuffers.cellLinks;

    // The table's vertical alignment of its cells: a header row's at the
    // bottom; a data row's by the table's code (top is the cells' default).
    const int code = config ? config->defaultVAlignment : 1;
    const VerticalAlignment tableVAlignment = isHeader    ? VerticalAlignment::kBottom
                                              : code == 0 ? VerticalAlignment::kTop
                                                          : VerticalAlignmentOfCode(code);

    for (int r = grid->firstRow; r <= grid->lastRow; ++r) {
        const std::vector<int>& starting = grid->rowCells[static_cast<size_t>(r - grid->firstRow)];
        const bool holdsCells = !grid->runs[static_cast<size_t>(r - grid->firstRow)].empty();
        bool empty = true;
        for (int k : starting)
            if (!CellIsEmpty(set, load(k), marks)) empty = false;
        if (empty && !(isHeader && holdsCells && writer.KeepsEmptyHeaderRows())) {
            if (!writer.KeepsEmptyHeaderRows()) {
                TextString message("Discarding empty ");
                message.Append(isHeader ? "header row No." : "data row No.");
                message.AppendNumber('1', r, 0);
                Message(MessageClass::kInfo, message.buffer, kLevelBlockNote);
            }
            for (int k : starting) grid->written[static_cast<size_t>(k)] = 1;
            continue;
        }

        // The row: its place, how it keeps with the next, its class or
        // colour and its vertical alignment.
        row = RowRecord();
        row.userTable = true;
        row.headerRow = isHeader != 0;
        row.winHelp = winHelp;
        row.loose = (!isHeader && r == grid->lastRow) || lineCount >= kLooseTableLines || winHelp;
        row.tableMargin = userTable.tableMargin;
        row.indentLevel = userTable.indentLevel;
        row.rtfVAlignment = tableVAlignment == VerticalAlignment::kTop ? VerticalAlignment::kNone : tableVAlignment;
        row.percentWidths = config && config->GetInt(TabPol::UsePercentageWidths);
        row.percentBase = engine_support::PercentBase(config);
        // The row's vertical alignment, which its cells' own are compared with
        // (a centred row's is the cells' default, not written).
        VerticalAlignment rowAlignment = tableVAlignment;
        if (isHeader) {
            row.vAlignment = VerticalAlignment::kBottom;
            dataRowCount = 0;
        } else {
            ++dataRowCount;
            const bool odd = dataRowCount % 2 == 1;
            if (config && config->GetInt(TabPol::ColourDataRows)) {
                if (!IsOn(&set, Pol::SuppressAllColourMarkup))
                    row.colour = &config->GetText(odd ? TabPol::OddRowColour : TabPol::EvenRowColour);
            } else if (set.GetInt(Pol::HTMLVersion) > 1 && IsOn(&set, Pol::LabelStyleClasses)) {
                row.rowClass = odd ? RowRecord::RowClass::kOdd : RowRecord::RowClass::kEven;
            }
            if (config && config->rowsCarryVAlign) {
                for (int k : starting) {
                    const VerticalAlignment own = load(k).vAlignment;
                    if (own != VerticalAlignment::kNone) {
                        rowAlignment = own;
                        break;
                    }
                }
            }
            if (rowAlignment == VerticalAlignment::kNone) {
                TextString message("Vertical alignment code ");
                message.AppendNumber('1', code, 0);
                Message(MessageClass::kUnsupportedCase, message.buffer, kLevelAlways);
            } else if (rowAlignment != VerticalAlignment::kCentre) {
                row.vAlignment = rowAlignment;
            }
        }

        // The row's places, each with its right edge as the places are
        // walked: the widths of the columns it covers added up from the
        // row's left edge.
        size_t count = 0;
        ForEachRowPlace(*grid, r, [&](const UserRowPlace&) { ++count; });
        long running = 0;
        auto placeEdge = [&](UserRowPlace& place) {
            const UserTableCell* owner = place.owner >= 0 ? &cells[static_cast<size_t>(place.owner)] : nullptr;
            running += GetSpanWidth(owner ? owner->whole.get() : nullptr, 1, place.column - 1, place.span);
            place.edge = running;
        };
        const size_t most = std::min(count, kRowPieceCells);
        if (texts.size() < most) {
            texts.resize(most);
            gutters.resize(most);
            stubs.resize(most);
            links.resize(most);
        }

        // A place's record: its cell's text and the facts of the cell,
        // finished in the cell's font where its font tags run there.
        const TextString none;
        auto fill = [&](const UserRowPlace& place, CellRecord& record, size_t at) {
            PutPlace(place, record);
            if (place.covered) return;
            HtmlCellPlace finish;
            finish.column = place.column;
            finish.headerRow = isHeader != 0;
            finish.headerColumn = place.column - 1 < headerColumns;
            TextString& text = texts[at];
            if (place.owner < 0) {
                // An empty cell, in the table's font.
                if (!tagsRunInFont) return;
                TableCell filler(&set, SourcePosition(), LineFont(0));
                filler.row = r;
                filler.column = place.column;
                text.MakeEmpty();
                OutputHtmlCell(finish, &filler, &none, &none, &text, record, gutters[at], stubs[at], links[at]);
                return;
            }
            TableCell* cell = &load(place.owner);
            if (place.span < cell->span) {
                TextString message("Cell overlap detected at ");
                message.Append(Position(r, place.column + place.span));
                Message(MessageClass::kError, message.buffer, kLevelAlways);
            }
            text = OutputText(*cell, marks);
            FillUserTableCell(*cell, finish.headerColumn, record, text, gutters[at]);
            if (tagsRunInFont) {
                finish.rule = row_writing::HoldsRule(text.view());
                if (!finish.rule && cell->lineCount == 1 && text.length > 3 && IsRuleLine(text.buffer)) {
                    text = row_writing::RuleCellText(row_writing::CellRule::kDrawnLine);
                    finish.rule = true;
                }
                finish.vAlign = cell->vAlignment == rowAlignment ? VerticalAlignment::kNone : cell->vAlignment;
                finish.rowVAlign = rowAlignment;
                finish.extraLeading = cell->leading;
                const int fullSpan = cell->span;
                cell->span = place.span;
                OutputHtmlCell(finish, cell, &cell->gutterText, &cell->stubText, &text, record, gutters[at],
                               stubs[at], links[at]);
                cell->span = fullSpan;
            }
            grid->written[static_cast<size_t>(place.owner)] = 1;
        };
        // A cell whose place another cell took.
        auto reportTakenPlaces = [&] {
            for (int k : starting) {
                const UserTableCell& cell = cells[static_cast<size_t>(k)];
                if (grid->OwnerAt(r, cell.column) == k) continue;
                TextString message("Cell overlap detected at ");
                message.Append(Position(r, cell.column));
                Message(MessageClass::kError, message.buffer, kLevelAlways);
                grid->written[static_cast<size_t>(k)] = 1;
            }
        };

        // A row of many places goes to the writer in pieces, so that the
        // records of all of them are not held at once: its definition (the
        // places' edges and merges), then its cells.
        bool firstPiece = true;
        auto writePiece = [&](RowRecord::Piece piece, bool lastPiece) {
            row.piece = piece;
            row.firstPiece = firstPiece;
            row.lastPiece = lastPiece;
            WriteUserRow(*this, row);
            for (const CellRecord& cell : row.cells)
                if (cell.text) GiveBackLargeRoom(*cell.text);
            row.cells.clear();
            firstPiece = false;
        };
        row.cells.reserve(most);
        if (count <= kRowPieceCells) {
            ForEachRowPlace(*grid, r, [&](UserRowPlace place) {
                placeEdge(place);
                const size_t at = row.cells.size();
                fill(place, row.cells.emplace_back(), at);
            });
            reportTakenPlaces();
            writePiece(RowRecord::Piece::kWhole, true);
            continue;
        }
        ForEachRowPlace(*grid, r, [&](UserRowPlace place) {
            if (row.cells.size() == kRowPieceCells) writePiece(RowRecord::Piece::kDefinition, false);
            placeEdge(place);
            PutPlace(place, row.cells.emplace_back());
        });
        writePiece(RowRecord::Piece::kDefinition, true);
        firstPiece = true;
        running = 0;
        ForEachRowPlace(*grid, r, [&](UserRowPlace place) {
            if (row.cells.size() == kRowPieceCells) writePiece(RowRecord::Piece::kCells, false);
            placeEdge(place);
            const size_t at = row.cells.size();
            fill(place, row.cells.emplace_back(), at);
        });
        reportTakenPlaces();
        writePiece(RowRecord::Piece::kCells, true);
    }
}

void PreForm::FillUserTableCell(const TableCell& cell, bool isHeaderColumn, CellRecord& record, TextString& text,
                                TextString& gutter) {
    const TabConfig* config = ConfigOf(*this);
    const FontSpec* tableFont = LineFont(0);
    record.fontSize = tableFont ? tableFont->size : 10;
    record.bold = tableFont && tableFont->bold;
    record.headerColumn = isHeaderColumn;
    record.italic = tableFont && tableFont->italic;
    record.text = &text;
    const ColConfig* layout = config ? config->Column(cell.column - 1) : nullptr;
    if (!cell.gutterText.IsEmpty()) {
        // The gutter text ends where the next column's offset starts, in
        // front of the text.
        const ColConfig* next = config ? config->Column(cell.column) : nullptr;
        const int nextOffset = std::max(next ? next->GetOffset(1) : 0, 10);
        record.gutterEnd = GetSpanWidth(&cell, 1, cell.column - 1, cell.span) - nextOffset;
        gutter = cell.gutterText;
        record.gutter = &gutter;
    } else {
        // The cell's own alignment already holds the column's COLUMN_DETAILS
        // alignment where one was given, else the one its content suggests
        // (the column record alone would make every cell without details
        // left-aligned).
        int alignment = config ? config->GetInt(TabPol::CellAlignment) : 0;
        if (alignment == kAlignmentNone) alignment = cell.alignment;
        if (alignment == kAlignmentNone && layout) alignment = layout->alignment;
        record.alignment = alignment;
    }
}

// ---------------------------------------------------------------------------
// The end of the table

void PreForm::OutputUserTableEnd() {
    if (!policies) return;
    TableEnd end;
    end.source = TableSource::kTagged;
    end.alignment = TableAlignment();
    if (document) Writer().EndTable(end);

    if (!userTable.textAfterTable.IsEmpty()) {
        WriteLooseText(*this, userTable.textAfterTable, nullptr);
        userTable.textAfterTable.MakeEmpty();
    }

    if (document) {
        // The text around the table goes on at its own list level, inside
        // its list item; a landscape section the table was set in ends.
        AfterTable after;
        if (Writer().IndentsByListLevel()) {
            after.listLevel = userTable.savedIndent;
            after.inListItem = userTable.inListItem != 0;
        }
        after.landscape = userTable.landscape != 0;
        Writer().WriteAfterTable(after);
        userTable.landscape = 0;
    }
}
