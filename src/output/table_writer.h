// The table writers, one per output format (html_table_writer.cpp,
// rtf_table_writer.cpp): a table written from its records (table_records.h)
// alone, through the format's document.  The table engine fills the records
// and hands them over: the start of a table, one row record per row as it
// ends, the end; the writer reads nothing else of the engine.
#pragma once

#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/text_string.h"
#include "output/rtf_paragraphs.h"
#include "output/table_records.h"

class Context;  // context/context.h
class DocumentState;  // context/context.h
class BlockWriter;  // output/block_writer.h
class ColConfig;  // policies/tab_config.h
class FC;
class HTMLFile;
class OutputDocument;
struct TidyBuffer;  // output/html_tidy.h

namespace row_writing {

struct CellBreakMarks;  // below

// The start tag of the plain cells of a row up to its ">", kept from cell
// to cell and from row to row: a table's cells mostly share their
// alignments, and the tag is put together again only for a cell whose
// alignments differ from those it was made for (and for each cell of a
// row whose kind or minimising differs from the row's it was made in).
struct PlainStartTag {
    int alignment = -1;  // the alignments it was made for (-1: none yet)
    VerticalAlignment vAlign = VerticalAlignment::kNone;
    bool onlySpacing = false;
    bool header = false;  // the kind of row and the minimising it was made in
    bool minimise = false;
    size_t size = 0;
    char bytes[4 * 16 + 16] = {};  // four short pieces and the ">", each copied as sixteen bytes
};

}  // namespace row_writing

// The scratch texts of a table writer: refilled for every row or cell, they
// keep their room from one use to the next.  Each serves the one function
// named beside it.
struct TableWriterScratch {
    TextString plainCellMarkup;  // WritePlainCell
    row_writing::PlainStartTag plainStartTag;  // WriteHtmlRow
    TextString cellLinePiece;  // WriteCellLines (a line of a cell of several)
    TextString rowTag;  // WriteHtmlRowStart
    TextString cellText;  // WriteHtmlRow
    TextString cellMarkup;  // WriteHtmlCell
    TextString stubCell;  // WriteHtmlCell
    TextString indentCell;  // WriteHtmlCell
    TextString finishCopy;  // WriteHtmlCell (FinishHtmlCellText)
    // WriteHtmlCell (made on first use): the cell's text as the tidy passes
    // take it, with their rule lists and scratch texts.
    std::unique_ptr<TidyBuffer> tidy;
    // WriteRtfRowDefinition: the lines of the last definition put together,
    // and what it was made of (its key).
    TextString rtfDefinition;
    std::vector<long> rtfDefinitionKeptKey;
    TextString rtfLine;  // the RTF row writer's lines, where they are not gathered (RowLines)
    // WriteRtfRowParagraph: the start of the last row's paragraph, and what
    // it was made from.
    TextString rtfParagraphStart;
    RTFParagraphStart rtfParagraphStartRead;
    // While the settings of a table's rows stand (see
    // TableWriter::RowSettingsRead), the paragraph start is read by the
    // table's first row of each kind (loose or kept with the next) and kept
    // for the rows after it.
    bool rowSettingsStand = false;
    bool rtfParagraphStartKept = false;
    bool rtfParagraphStartLoose = false;
    TextString rtfCellLine;  // WriteRtfCells
    TextString rtfCellText;  // WriteRtfCells (the merged end of a row)
    TextString rtfOpening;  // WriteRtfCells
    TextString rtfClosing;  // WriteRtfCells
    // WriteRtfRow, a row of one cell: its fixed text before the cell's text
    // (the definition, the paragraph line, the cell line's opening) and
    // after it (the end of the cell's line, the row's last line), and what
    // they were made of: the pieces (found by their places) and the count
    // of definitions and paragraph starts put together until then.
    TextString rtfRowLead;
    std::array<const void*, 4> rtfRowLeadKey{};
    long rtfRowLeadMade = 0;
    TextString rtfRowTail;
    const void* rtfRowTailKey = nullptr;
    long rtfFormsMade = 0;  // definitions and paragraph starts put together

    TableWriterScratch();
    ~TableWriterScratch();
    TableWriterScratch(TableWriterScratch&&) noexcept;
    TableWriterScratch& operator=(TableWriterScratch&&) noexcept;
};

// What a row writer writes with.
struct RowWriterContext {
    FC* policies = nullptr;
    OutputDocument* writer = nullptr;
    TableWriterScratch& scratch;  // the table writer's
};

// The rows of each format, written from their records.
void WriteHtmlRow(const RowRecord& row, RowWriterContext& context);
void WriteRtfRow(const RowRecord& row, RowWriterContext& context);

// A table writer: the table's start, its rows and its end, in one format.
class TableWriter {
public:
    TableWriter(FC* policies, OutputDocument* document) : out{policies, document, scratch} {}
    virtual ~TableWriter() = default;
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // The table's start: in HTML its comment, its start tag and its
    // caption; in RTF its caption and the group of its rows.
    virtual void StartTable(const TableStart& table) = 0;
    // One row, from its record.
    virtual void WriteRow(const RowRecord& row) = 0;
    virtual void EndTable(const TableEnd& table) = 0;
    // After a user table and its loose text: the text around it goes on.
    virtual void WriteAfterTable(const AfterTable& after) = 0;

    // ---- What the table engine asks of the format it writes ----
    // The table engine decides nothing by the format itself: what differs
    // from one format to another in the cells it fills, it asks here.
    //
    // The break between two lines of a cell's text.
    virtual const char* CellLineBreak() const = 0;
    // The break between two lines of a definition of a definition list
    // (see HangsTwoColumnBlocks).
    virtual const char* DefinitionLineBreak() const = 0;
    // What an empty cell is given so that it is written as a cell ("" when
    // it needs nothing).
    virtual const char* EmptyCellText() const = 0;
    // Escapes a text for a cell: the characters that would read as the
    // document's markup are written as text.
    virtual void EscapeCellText(FC* set, TextString& text) const = 0;
    // Whether the document's markup is tags ("<...>") and entities, which
    // read as nothing or as a blank in a text; else it is control words
    // ("\par", "\line") and tags are text.  The writers' own question: the
    // engine asks what follows from it (CellBreaks, DrawsRulesInText ...).
    virtual bool MarksUpWithTags() const = 0;
    // How the line breaks of a cell's converted text are marked up, and how
    // such a text is read as words (row_writing::ReadCellTextAsWords).
    virtual const row_writing::CellBreakMarks& CellBreaks() const = 0;
    // Whether a rule tag of a cell (LINERULE, TU, TU2) is drawn as a rule
    // of its own in the cell's text, which makes its own line break; else
    // LINERULE is a struck tab to a right tab stop, and TU draws nothing.
    virtual bool DrawsRulesInText() const = 0;
    // What a cell's dot leaders (DOT_LEADERS) leave in its text ("" when
    // nothing stands for them).
    virtual const char* LeaderText() const = 0;
    // A text a tag gives (a HEADING tag's in a cell), put into a cell's
    // converted text: the markup characters not escaped yet are escaped.
    virtual void EscapeTagText(TextString& text) const = 0;
    // Whether a STYLE tag in a cell is carried out as in a line; else the
    // cell keeps no style and the tag is refused.
    virtual bool TakesStyleTags() const = 0;
    // Whether the user's own lines of markup (HTML_LINE, a BEGIN_HTML block)
    // go into the document as they stand; else they are left out.
    virtual bool TakesUserMarkup() const = 0;
    // Whether nothing but blanks, line breaks and the empty-cell text is
    // left of a cell's converted text (its start tag then takes no
    // horizontal alignment).
    virtual bool ShowsOnlySpacing(std::string_view text) const = 0;
    // Whether escaping a cell text (EscapeCellText) changes only the bytes
    // that would read as markup, with the Windows punctuation referred to
    // after it: a text without such bytes is left as it is; else every text
    // is escaped.
    virtual bool EscapesOnlyMarkedBytes() const = 0;
    // Whether a rule line of a table becomes a rule in a row of its own;
    // else the rule is a border of the rows around it.
    virtual bool MakesRuleRows() const = 0;
    // Whether the font changes of a cell are written as markup around its
    // text.
    virtual bool TakesFontMarkup() const = 0;
    // Whether a cell's width takes in the spacing after it, and the rows'
    // cells are placed by their right edges (the row record's `rightEdge`,
    // `ruleAbove` and `ruleBelow`); else each cell is laid out by the markup
    // around it (its spans, alignments and width attributes).
    virtual bool PlacesCellsByEdges() const = 0;
    // Whether the widths of the tables are pixels (ColConfig::GetWidth gives
    // a point 1.34 of them); else points and twips.
    virtual bool MeasuresInPixels() const = 0;
    // A column's width and the spacing after it in the format's measure
    // (see MeasuresInPixels).
    virtual int ColumnWidth(const ColConfig& column) const = 0;
    virtual int ColumnSpacing(const ColConfig& column) const = 0;
    // The spacing a cell's width takes in after the last column it spans
    // (its column's spacing where cells are placed by their edges, else 0).
    int SpacingAfterSpan(const ColConfig& last) const { return PlacesCellsByEdges() ? ColumnSpacing(last) : 0; }
    // Whether a block of two columns may be written in a hanging form (a
    // definition list; a text block whose first column is mostly empty)
    // rather than as a table.
    virtual bool HangsTwoColumnBlocks() const = 0;
    // Whether the table's column widths are fitted to the printable page
    // before its rows are written.
    virtual bool FitsTableToPage() const = 0;
    // Whether a table stands at the document's list indent level, which the
    // engine sets before the table; else its offset places it.
    virtual bool IndentsByListLevel() const = 0;
    // Whether a user table's header row that shows nothing is written (its
    // place in the header kept); else every row of a user table that shows
    // nothing is left out, with a note saying so.
    virtual bool KeepsEmptyHeaderRows() const = 0;
    // The name the program's messages give the document ("No HTMLFile ...").
    virtual std::string_view DocumentName() const = 0;
    // A text written on its own outside a table as a paragraph (of the class
    // `className` where the format has classes), escaped first.
    virtual void WriteParagraph(const TextString& text, const char* className) = 0;

    OutputDocument* Document() const { return out.writer; }
    FC* Policies() const { return out.policies; }
    // What the row writers write with (a test hands it to its own).
    RowWriterContext& RowContext() { return out; }
    // The settings the rows of a table read (its policies) were read again:
    // until RowSettingsEnd they stand for the rows after, which may keep
    // what they read of them.
    void RowSettingsRead() {
        scratch.rowSettingsStand = true;
        scratch.rtfParagraphStartKept = false;
    }
    void RowSettingsEnd() {
        scratch.rowSettingsStand = false;
        scratch.rtfParagraphStartKept = false;
    }

protected:
    TableWriterScratch scratch;
    RowWriterContext out;
};

class HtmlTableWriter final : public TableWriter {
public:
    using TableWriter::TableWriter;
    void StartTable(const TableStart& table) override;
    void WriteRow(const RowRecord& row) override { WriteHtmlRow(row, out); }
    void EndTable(const TableEnd& table) override;
    void WriteAfterTable(const AfterTable& after) override;
    const char* CellLineBreak() const override { return "<BR>"; }
    const char* DefinitionLineBreak() const override { return "<BR>"; }
    const char* EmptyCellText() const override { return "&nbsp;"; }
    void EscapeCellText(FC* set, TextString& text) const override;
    bool MarksUpWithTags() const override { return true; }
    const row_writing::CellBreakMarks& CellBreaks() const override;
    bool DrawsRulesInText() const override { return true; }
    const char* LeaderText() const override { return " "; }
    void EscapeTagText(TextString& text) const override;
    bool TakesStyleTags() const override { return true; }
    bool TakesUserMarkup() const override { return true; }
    bool EscapesOnlyMarkedBytes() const override { return true; }
    bool ShowsOnlySpacing(std::string_view text) const override;
    bool MakesRuleRows() const override { return true; }
    bool TakesFontMarkup() const override { return true; }
    bool PlacesCellsByEdges() const override { return false; }
    bool MeasuresInPixels() const override { return true; }
    bool HangsTwoColumnBlocks() const override { return false; }
    int ColumnWidth(const ColConfig& column) const override;
    int ColumnSpacing(const ColConfig& column) const override;
    bool FitsTableToPage() const override { return false; }
    bool IndentsByListLevel() const override { return true; }
    bool KeepsEmptyHeaderRows() const override { return true; }
    std::string_view DocumentName() const override { return "HTMLFile"; }
    void WriteParagraph(const TextString& text, const char* className) override;
};

class RtfTableWriter final : public TableWriter {
public:
    using TableWriter::TableWriter;
    void StartTable(const TableStart& table) override;
    void WriteRow(const RowRecord& row) override { WriteRtfRow(row, out); }
    void EndTable(const TableEnd& table) override;
    void WriteAfterTable(const AfterTable& after) override;
    const char* CellLineBreak() const override { return "\\par "; }
    const char* DefinitionLineBreak() const override { return "\\line "; }
    const char* EmptyCellText() const override { return ""; }
    void EscapeCellText(FC* set, TextString& text) const override;
    bool MarksUpWithTags() const override { return false; }
    const row_writing::CellBreakMarks& CellBreaks() const override;
    bool DrawsRulesInText() const override { return false; }
    const char* LeaderText() const override { return ""; }
    void EscapeTagText(TextString&) const override {}
    bool TakesStyleTags() const override { return false; }
    bool TakesUserMarkup() const override { return false; }
    bool EscapesOnlyMarkedBytes() const override { return false; }
    bool ShowsOnlySpacing(std::string_view text) const override;
    bool MakesRuleRows() const override { return false; }
    bool TakesFontMarkup() const override { return false; }
    bool PlacesCellsByEdges() const override { return true; }
    bool MeasuresInPixels() const override { return false; }
    bool HangsTwoColumnBlocks() const override { return true; }
    int ColumnWidth(const ColConfig& column) const override;
    int ColumnSpacing(const ColConfig& column) const override;
    bool FitsTableToPage() const override { return true; }
    bool IndentsByListLevel() const override { return false; }
    bool KeepsEmptyHeaderRows() const override { return false; }
    std::string_view DocumentName() const override { return "RTFFile"; }
    void WriteParagraph(const TextString& text, const char* className) override;
};

// The table writer of a format (an output format code, policies/output_formats.h)
// over `document`: the writer of the format its files are written as.
std::shared_ptr<TableWriter> MakeTableWriter(int format, FC* policies, OutputDocument* document);

// The output format a Context writes (HTML without one).
int OutputFormatOfContext(const Context* context);

// The writers of one output over its document: its tables' and its other
// blocks'.  The table engine is handed them and writes through them alone.
struct FormatWriters {
    OutputDocument* document = nullptr;  // not owned; null when nothing is written
    std::shared_ptr<TableWriter> tables;
    std::shared_ptr<BlockWriter> blocks;
};
// The writers of a format (an output format code) over `document`.
FormatWriters MakeFormatWriters(int format, FC* policies, OutputDocument* document);
// The writers of the format the Context of `policies` writes (HTML without
// one) over `document`.
FormatWriters MakeWritersOfContext(FC* policies, OutputDocument* document);

// Formats the lines of an HTML cell text (html_cell_lines.cpp): trimmed
// pieces between line breaks, empty ones kept with a non-breaking space, a
// leading superscript or subscript protected.  `text` and `out` may be the
// same string.
void HTML_FormatCellLines(const TextString* text, TextString* out);
// The same, with `scratch` for the copy a text that grows is built in: the
// cell writers pass a scratch text of the engine's, which keeps its room.
void HTML_FormatCellLines(const TextString* text, TextString* out, TextString& scratch);

// The document writer of a format (HTML or RTF), with the document flags
// of the Context (`state`) set for a conversion writing it; null, with the
// flags untouched, for a format no document writer writes.
std::unique_ptr<OutputDocument> MakeDocumentWriter(int format, FC& policies, DocumentState& state);

// ---- Shared by the table writers and the engine's cell routines ----
namespace row_writing {

inline constexpr int kLongCellLine = 131;  // longer cell lines go through the wrapping writer
// A stub-indented column reserves room at its left for the deepest indent
// of its cells: one position of 15 points per indent level, each written as
// a spacer cell in front of a cell indented that far.
inline constexpr int kIndentPositionWidth = 15;

// Appends without measuring the text again.  The cell writers run once per
// cell of a table and their scratch texts keep their room from cell to cell:
// a text with room for the piece takes it in place.
void AddGrowing(TextString& text, const char* from, int n);
inline void Add(TextString& text, std::string_view piece) {
    const int n = static_cast<int>(piece.size());
    const char* from = piece.data();
    const bool inside = from >= text.buffer && from <= text.buffer + text.capacity;
    if (n > 0 && !inside && n <= text.capacity - text.length) {
        std::memcpy(text.buffer + text.length, from, piece.size());
        text.length += n;
        text.buffer[text.length] = '\0';
        return;
    }
    AddGrowing(text, from, n);
}

// A number in decimal as AppendNumber('1', value, 0) writes it, kept in
// place (a piece of a line while the line is put together).
class DecimalText {
public:
    explicit DecimalText(int value) : end(std::to_chars(digits, digits + sizeof digits, value).ptr) {}
    std::string_view View() const { return std::string_view(digits, static_cast<size_t>(end - digits)); }

private:
    char digits[16];
    char* end;
};
inline void AddDecimal(TextString& text, int value) { Add(text, DecimalText(value).View()); }

// Position of the first `pattern` (an upper-case tag such as "<BR>") at or
// after `from`, in any letter case; npos when there is none.
size_t FindTag(std::string_view text, std::string_view pattern, size_t from);

// Writes the text of one HTML cell as lines cut after each "<BR>".  `knownPlain`: the tidy passes are known to leave the
// cell as it is (see TidyBuffer::plainAfterPasses).
void WriteCellLines(FC* set, OutputDocument* document, TextString& cell, std::string_view endTag, bool minimise,
                    TextString& line, bool knownPlain = false);

// The attributes of a cell's start tag after its name, and the ">" that
// ends it: the width (for a cell covering one visible column), the column
// and row spans, the horizontal alignment (header cells are left-aligned
// unless told otherwise; a cell holding only spacing gets none) and, for a
// data cell, the vertical alignment.  Percentage widths (`percent`) refer
// to `percentBase`.
struct CellAttributes {
    int width = 0;
    int visibleColumns = 1;
    int span = 1;
    int rowSpan = 1;
    int alignment = 0;
    VerticalAlignment vAlign = VerticalAlignment::kNone;
    bool onlySpacing = false;
    bool header = false;
};
void AppendCellAttributes(TextString& markup, const CellAttributes& cell, FC* set, bool percent, int percentBase);

// Writes a cell line the tidy passes leave as it is; the HTML file writer
// takes it without scanning it again.  `piece`: WriteCellLines' scratch.
void WritePlainCellLine(FC* set, OutputDocument* writer, TextString& line, std::string_view endTag, bool minimise,
                        TextString& piece);

// `writer` as the HTML file writer when it buffers its output, else null
// (see PlainCellOutput::buffered).
HTMLFile* BufferingHtmlFile(FC* set, OutputDocument* writer);

// Writes the cell line `start` + `text` + `end` as WritePlainCellLine would
// (a line too long for the plain writer and without a line break in `text`
// goes through WriteLine whole), put together in the buffer of a buffering
// HTML file writer: a cell that holds a whole block is not copied beside the
// buffer first.  False, and nothing written, for any other line or writer.
bool PutLongCellLineInBuffer(FC* set, OutputDocument* writer, std::string_view start, std::string_view text,
                             std::string_view end);
inline bool WriteLongCellLineInBuffer(FC* set, OutputDocument* writer, std::string_view start, std::string_view text,
                                      std::string_view end) {
    // Most cell lines are short: they are not looked at further.
    return start.size() + text.size() + end.size() > static_cast<size_t>(kLongCellLine) &&
           PutLongCellLineInBuffer(set, writer, start, text, end);
}

// What writing a plain cell needs beyond its record, the same for every
// cell of a row.
struct PlainCellOutput {
    FC* set = nullptr;
    OutputDocument* writer = nullptr;
    bool minimise = false;
    bool percent = false;  // widths as percentages of percentBase
    int percentBase = 0;
    TextString& markup;  // scratch: the cell's line
    TextString& piece;  // scratch: WriteCellLines'
    // `writer` as the HTML file writer when it buffers (HTMLFile::IsBuffered),
    // else null: its lines are put together in its buffer.
    HTMLFile* buffered = nullptr;
};
// Writes a plain cell of a table without a layout, neither a header-column
// cell of a data row nor one with gutter or stub text, holding `text`: a
// text that comes through the tags, the font and link markup, the line
// formatting and the tidy passes unchanged, so that the cell is written as
// its start tag (from the cell's width, spans and HTML alignments), its
// text and its end tag.
void WritePlainCell(const PlainCellOutput& out, const CellRecord& cell, std::string_view text, bool header);

// The table font (face, size and style) in place of a paragraph style's
// font; its font is null without a Context.
RTFFontOverride TableFontOverride(const FC* policies);

// The line breaks of a cell's converted text as its format marks them up
// (`controlWords`: RTF's control words, else HTML's tags): where the engine
// cuts a cell into its lines, counts them and takes a break off its end.
struct CellBreakMarks {
    // A break with what parts it from the next line ("\\par " and "\\line";
    // "<BR>"); an empty place holds none.
    std::array<std::string_view, 2> breaks;
    // The marks as words of their own ("\\par" and "\\line"; "<BR>").
    std::array<std::string_view, 2> words;
    bool caseBlind = false;  // read in any letter case (tags)
    bool controlWords = false;  // the text's markup is control words, else tags
};
const CellBreakMarks& CellBreakMarksOf(bool controlWords);
// The marks of a cell text read without a writer to ask: tags.
inline const CellBreakMarks& CellBreakMarksWithoutWriter() { return CellBreakMarksOf(false); }

// The rules a cell of a table rule row or a drawn rule line holds in place
// of its text (where the format makes rule rows): a rule row's, a rule row's
// standing above another rule line (heavier), a line drawn in a cell's text.
enum class CellRule { kRowRule, kHeavyRowRule, kDrawnLine };
const char* RuleCellText(CellRule rule);
// Whether a cell's converted text holds a rule (a rule tag's or a rule
// cell's).
bool HoldsRule(std::string_view text);

// How the line breaks of a converted cell text are read when the text is
// measured or told empty: taken out, or read as blanks.
enum class CellBreakReading { kRemoved, kBlank };
// A cell's text as converted for its format (its markup `controlWords`, else
// tags), read as the words it shows: the format's line breaks (and RTF's
// paragraph marks) read as `breaks` says, HTML's non-breaking blanks as
// blanks and, with `removeMarkup`, HTML's other tags taken out (with the
// policies of `set`; none without).  Blanks are left where they stand.
void ReadCellTextAsWords(FC* set, bool controlWords, TextString& text, CellBreakReading breaks, bool removeMarkup);
// Takes the line breaks out of a text marked up with tags and reads its
// non-breaking blanks as blanks, as a cell is read when it is told empty
// (the text of an empty cell holds nothing); a text of control words is
// left as it is.
void TakeOutSpacingMarks(const CellBreakMarks& marks, TextString& text);
inline void ReadCellTextAsWords(FC* set, const CellBreakMarks& marks, TextString& text, CellBreakReading breaks,
                                bool removeMarkup) {
    ReadCellTextAsWords(set, marks.controlWords, text, breaks, removeMarkup);
}

// Whether `text` is the mark the cell splitter gives an empty cell of a
// document marked up with tags (the HTML writer's EmptyCellText), in any
// letter case: such a cell has no text of the line.
inline constexpr size_t kEmptyCellMarkLength = 6;
bool IsEmptyCellMark(std::string_view text);

// The spans some rule sets' texts mark that are no words of a cell
// ("<R...>", "<!--...>"), taken out of `text` (an unclosed one is left).
void TakeOutMarkedSpans(TextString& text);

// A cell's font and link put around its converted text, from the facts of
// `cell` (openFont, closeFont, link): the font opened in front of the text,
// the font its tags left current closed after it, and the link around both.
void PutCellFontAndLink(FC* policies, const CellRecord& cell, TextString& text);

// The finish of an HTML cell's converted text, from the facts of `cell`
// (see CellRecord::finish): the extra leading's line breaks, the font and
// the link, the mark of a cell that shows nothing, the formatted lines.
// `scratch`: HTML_FormatCellLines'.
void FinishHtmlCellText(FC* policies, const CellRecord& cell, TextString& text, TextString& scratch);

// Writes a table's caption as a centred paragraph in the table font, kept
// with what follows (nothing for an empty caption).
void WriteRtfCaption(FC* policies, OutputDocument* writer, const TextString& caption);

}  // namespace row_writing
