// PreForm: the table engine of one block of an input file (a file without
// user tables is one block).  The blocks of the file (file_blocks.h) give
// it the block's lines once the whole input has been read, and
// PreForm::Process writes the block through the output document.  The
// engine's state is the sum of its stages', each declared with its records
// in a header of its own:
// - the block's lines and their counts, and the user's HTML among them
//   and the CHANGE_POLICY lines that stand among them (block_lines.h:
//   PreFormLine, BlockLines, BlockLineState, AsideLines);
// - the column stage: the column statistics and the columns, an object of
//   its own with its data private (columns.h: ColumnStage, with
//   PositionStatistics and PreFormColumn);
// - the table's decision, made before its first markup (table_decision.h:
//   DecideHeaderRows, TableDecision);
// - the cells and the rows (table_cells.h: TableCell, TableCellRow,
//   RowState);
// - the policies, the format written, the document and its table writer
//   (output_switches.h: OutputSwitches);
// - the scratch buffers of the cutting and the writers (scratch_buffers.h).
// Below, the block's kind and the analysis's verdict, and the routines of
// every stage, in the order a block goes through them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/message_classes.h"
#include "foundation/message_levels.h"
#include "foundation/source_position.h"
#include "foundation/text_string.h"
#include "output/block_records.h"
#include "output/table_writer.h"
#include "tables/block_lines.h"
#include "tables/block_messages.h"
#include "tables/columns.h"
#include "tables/delimited_fields.h"
#include "tables/output_switches.h"
#include "tables/scratch_buffers.h"
#include "tables/table_cells.h"
#include "tables/table_decision.h"

class AnalysedLine;
class BlockWriter;
class FC;
class FontSpec;
class OutputDocument;
class TabConfig;
class UserTableGrid;  // user_tables.h
class UserTableSection;  // user_tables.h

// What the text declared a block to be (its special format code): one kind
// at most.
enum class DeclaredKind {
    kNone,
    kTable,
    kCode,
    kPreformatted,
    kDiagram,
    kUserTable,  // rows and cells marked with NEW_ROW and NEW_CELL lines
    kDelimited,  // fields parted by a delimiter (a tab, a comma)
    kUnderwriter,
    kInversePyramid,
};

class PreForm : public BlockLineState, public RowState, public OutputSwitches, public EngineScratch {
public:
    TabConfig* tabConfig = nullptr;  // not owned; chosen when the block is processed

    // ---- The column stage (columns.h) ----
    ColumnStage columns;
    using FilledCells = ColumnStage::FilledCells;
    using ColumnCut = ColumnStage::ColumnCut;

    // ---- Where the block stands ----
    int leftMargin = 0;  // the block's margin in characters (cut off the layout texts by the analysis)
    int tableMargin = 0;  // points, from the table directive; 0 when none
    char delimiter = '\t';  // the field delimiter of a delimited block

    // ---- The block's kind as the text declared it (the special format code) ----
    DeclaredKind declared = DeclaredKind::kNone;
    bool Declared(DeclaredKind kind) const { return declared == kind; }
    bool commaDelimited = false;  // delimited, and read as comma-delimited (whatever its delimiter)

    // How quotes group the fields of the delimited block.
    FieldQuotes DelimiterQuotes() const {
        return Declared(DeclaredKind::kDelimited) ? QuotesOfDelimiter(delimiter, commaDelimited)
                                                  : FieldQuotes::kNone;
    }

    // ---- What the analysis found the block to be ----
    bool looksLikeTable = true;
    bool looksLikeDiagram = false;
    bool looksLikeCode = false;
    bool looksLikeMailHeader = false;
    bool canUseDefinitionList =
        false;  // two columns in a format that hangs them (see TableWriter::HangsTwoColumnBlocks)
    bool isTextBlock = false;  // a single column
    // One column of short lines, a short list: a table with a row for each
    // line (set by the analysis; table parsing reads it).
    bool isShortList = false;
    bool isSparse = false;
    bool blankSeparatedRows = false;
    // Most lines of text of the block begin and end with "|": the first and
    // last "|" of a line are borders (set by the line statistics).
    bool barFramedLines = false;
    int mergeCount = 0;  // merges of the analysis

    // ---- Block processing ----
    // The block's messages, reported together when it is written.
    BlockMessages messages;

    // ---- Kept beside the block's lines (see AsideLines) ----
    // The user's HTML.
    PassThroughLines passThrough;
    // The CHANGE_POLICY lines, and how many of them have been taken (applied,
    // or handed to the table's rows, which apply them when a row ends).
    PolicyLines policyLines;
    size_t policyLinesTaken = 0;

    // ---- User-specified tables: the table being written by ParseUserTable ----
    struct UserTableState {
        int columns = 0;  // the table's column count: the most NEW_CELLs in one row
        int indentLevel = 0;  // list level (HTML) or indent level (RTF offset) of the table
        int landscape = 0;  // RTF: the table was set in a landscape section of its own
        int savedIndent = 0;  // HTML: list level of the text around the table
        int inListItem = 0;  // HTML: the table stands inside a list item
        std::vector<int> columnWidths;  // points given by COLUMN_DETAILS, per column; 0 none
        std::vector<int> columnAlignments;  // alignment given by COLUMN_DETAILS, per column; 0 none
        TextString textAfterTable;  // unplaced text written after the table
    };
    UserTableState userTable;

    // Which tags of a cell ProcessCellTags runs; the others stay in the
    // cell's text as they are.  The cells of a table found by its columns
    // run all their tags when they are written.  A user table's cells run
    // theirs as their texts are added (the columns' widths are measured on
    // what the tags write): all of them in RTF, in HTML all but the font
    // tags (FONT, COLOR, COLOUR), which change fonts from the cell's own font
    // and so run when the cell is written, inside its font markup
    // (ApplyCellFontAndLink).  Each tag runs once.
    enum class CellTagPass { kAll, kAllButFonts, kFontsOnly };
    CellTagPass cellTagPass = CellTagPass::kAll;
    // Sets the pass for its lifetime, and puts the one before back.
    class CellTagPassScope {
    public:
        CellTagPassScope(PreForm& engine, CellTagPass pass)
            : engine_(engine), saved_(std::exchange(engine.cellTagPass, pass)) {}
        ~CellTagPassScope() { engine_.cellTagPass = saved_; }
        CellTagPassScope(const CellTagPassScope&) = delete;
        CellTagPassScope& operator=(const CellTagPassScope&) = delete;

    private:
        PreForm& engine_;
        CellTagPass saved_;
    };

    // Writes through `writers` (their document may be null: nothing is
    // written), with the policies of `set`.
    PreForm(FormatWriters writers, FC* set);
    // `writer` becomes the engine's document, written through the writers
    // of the format the Context writes (MakeWritersOfContext).
    // `directiveLine` is not used (always null).
    PreForm(OutputDocument* writer, FC* set, AnalysedLine* directiveLine);
    ~PreForm();
    PreForm(const PreForm&) = delete;
    PreForm& operator=(const PreForm&) = delete;

    // Writes through `writers` from now on: their document (may be null:
    // nothing is written), their table and block writers.
    void UseOutput(FormatWriters writers);
    // The table writer of the engine's output, which answers what the
    // format of the output decides.
    TableWriter& Writer() const { return *tableWriter; }
    // The block writer of the engine's output: the blocks that are not tables.
    BlockWriter& Blocks() const { return *blockWriter; }
    // Whether the engine has a document to write; without one a program
    // error "No <document> inside `where`" is reported (preform.cpp).
    bool HasDocument(const char* where);

    // ---- Line intake (preform.cpp) ----
    // Appends one line and updates the longest and shortest lengths, the
    // smallest indent and the count of mail-header lines; a CHANGE_POLICY
    // line is kept beside the lines, where it stands.
    void AddLine(const AnalysedLine& line);
    // Keeps the line's text as the user's HTML, at the block's end as it
    // stands now.
    void AddPassThroughLine(const AnalysedLine& line) { passThrough.Add(PassThroughText(line), lines.size()); }
    // Appends one column (typical alignment and span 1, alphanumeric) and a
    // cell for it, placed at the origin of the block's first line.
    void AddColumn(int start, int gapEnd, int boundary, int score);
    // The same for a column made beforehand, with its values.
    void AddColumn(std::unique_ptr<PreFormColumn> column);
    // Removes every column and its cell.
    void DropColumns();
    // Rebuilds the columns from the TABLE_LAYOUT of the table configuration;
    // positions that go backwards are reported as overlapping columns.
    void ApplyTableLayout();
    // A cell format back to its defaults.
    static void ResetCellFormat(CellFormat& format);

    // ---- Block processing (block_processing.cpp) ----
    // Classifies the block and writes it.
    void Process(int specialFormatCode);
    // Block-kind flags from a special format code.
    void SetSpecialFormat(int specialFormatCode);
    // Collects a message of the block (reported when the block is written).
    void Message(const char* text, int level);
    // A message of the class: its class word, then `text`.
    void Message(MessageClass kind, const char* text, int level) {
        Message(ClassedMessage(kind, text).buffer, level);
    }
    // Applies one CHANGE_POLICY line (its directive, then a policy line).
    void ApplyPolicyLine(std::string_view line);
    // Takes the CHANGE_POLICY lines not taken yet that stand before line
    // `lineIndex` of the block (all of them for lines.size() or more): the
    // range [first, end) of policyLines.
    std::pair<size_t, size_t> TakePolicyLinesBefore(size_t lineIndex) {
        const size_t first = policyLinesTaken;
        while (policyLinesTaken < policyLines.size() && policyLines.lines[policyLinesTaken].linesAbove <= lineIndex)
            ++policyLinesTaken;
        return {first, policyLinesTaken};
    }
    // Takes them and applies them.
    void ApplyPolicyLinesBefore(size_t lineIndex);
    // How a block is written, as its kind and the analysis decide.
    enum class BlockOutput {
        kUserTable,
        kDelimitedTable,
        kRefused,  // the underwriter kind
        kInversePyramid,
        kPreformatted,
        kCodeSample,
        kMailHeader,
        kTextBlock,
        kTable,
        kText,  // ordinary text (OutputAsNormal)
    };
    BlockOutput ChooseOutput(const TabConfig* config) const;
    // Writes the user's HTML that stands above the block's last line of
    // text (`below` false) or below it (true).
    void WritePassThroughLines(bool below);
    void WritePassThroughLine(const PassThroughLines::Line& line);

    // ---- Block analysis (block_analysis.cpp) ----
    void Analyse();
    void AnalyseLineStatistics();
    void GatherPositionStatistics();
    // Detects the columns of the block afresh (gathering the position
    // statistics first when there are none), with a cell for each; true
    // when the detection stopped at its bound (ColumnStage::Detect).
    bool DetectColumns(int separation);
    void GatherColumnStatistics();

    // ---- Cells (table_cells.cpp) ----
    // Cuts line `lineIndex` into `row` (by columns, or by the delimiter);
    // without `noConvert` each cell is escaped and converted for output.
    // True when the line holds more than the columns take (see ColumnStage::Cut):
    // the rest is in its last cell.
    bool SplitLineIntoCells(TableCellRow* row, int lineIndex, int noConvert);
    bool SplitLineIntoCellsByColumns(TableCellRow* row, int lineIndex, int noConvert);
    bool SplitLineIntoCellsByDelimiter(TableCellRow* row, int lineIndex, int noConvert);
    // The cut of SplitLineIntoCellsByColumns without the cells: one entry
    // per cell of line `lineIndex`, alignments guessed from the text when
    // `force` is set (else a cell of one column takes its column's typical
    // alignment); with a `cellLimit` above 0 the cut stops after that many
    // cells.  False, with no cuts, when there are no columns or no such line.
    bool CutLineAtColumns(int lineIndex, int force, std::vector<CellCut>* cuts, int cellLimit = 0) const;
    // The settings every cut reads (the table configuration's zero-width
    // boundaries and cell alignment, the in-line tag delimiters), read once
    // for a pass that cuts many lines while the settings cannot change.
    struct CutSettings {
        bool zeroWidth = false;
        int configured = 0;
        const TextString* open = nullptr;
        const TextString* close = nullptr;
    };
    CutSettings ReadCutSettings() const;
    // The settings the output conversion of a cell text reads (cross
    // references asked for, numbered headings expected, an empty link
    // dictionary, UTF-8 text), read once for a pass that converts many
    // lines while the settings cannot change.
    struct ConversionSettings {
        bool references = false;
        bool dotsMayBeReferences = false;
        bool dictionaryEmpty = false;
        bool utf8Text = false;
    };
    ConversionSettings ReadConversionSettings() const;
    // SplitLineIntoCellsByColumns for output of a line whose one filled cell
    // starts at `column`, for a reader of that cell's text alone: only that
    // cell's text is cut and converted, the row's other cells are left as
    // they were.  A line that holds text elsewhere is split whole.  The
    // settings are read beforehand (ReadCutSettings, ReadConversionSettings).
    bool SplitFilledCellForOutput(TableCellRow* row, int lineIndex, int column, const CutSettings& settings,
                                  const ConversionSettings& conversion);
    // SplitLineIntoCellsByColumns with the cut settings read beforehand.
    bool SplitLineIntoCellsByColumns(TableCellRow* row, int lineIndex, int noConvert, const CutSettings& settings);
    // The same for output, with the conversion settings read beforehand too.
    bool SplitLineIntoCellsByColumns(TableCellRow* row, int lineIndex, const CutSettings& settings,
                                     const ConversionSettings& conversion);
    // How the cut of line `lineIndex` of a block of two columns
    // (CutLineAtColumns) leaves its cells, read from the first boundary and
    // the bytes after it: the first cell runs on over the boundary
    // (`kSpans`), or the second cell is empty or holds text.  `kUnknown`
    // where only the cut can tell: a wide line, an in-line tag that may hold
    // the boundary, a second cell of "|" and blanks (borders?), or not two
    // columns.
    enum class TwoColumnCut { kUnknown, kSpans, kLastEmpty, kLastFilled };
    TwoColumnCut CutOfTwoColumns(int lineIndex, const CutSettings& settings) const;
    // CutLineAtColumns with settings read by ReadCutSettings.
    bool CutLineAtColumns(int lineIndex, int force, std::vector<CellCut>* cuts, int cellLimit,
                          const CutSettings& settings) const;
    // The one cut CutLineAtColumns makes of line `lineIndex` of a block of
    // one column, into `*cut`, for a line of ASCII text; false, with no cut,
    // for any other line or block.
    bool CutOnlyCell(int lineIndex, int force, const CutSettings& settings, CellCut* cut) const;
    // The cut of SplitLineIntoCellsByDelimiter for the statistics (texts
    // trimmed, alignments guessed from the texts) without the cells: one
    // entry per field, its text in `*record` (the line's raw text, which
    // may be made in `scratch`).  False, with no cuts, for a line that
    // needs the split: a field to unquote, fields beyond the last column, a
    // record of several lines, no columns or no such line.
    bool CutLineAtDelimiters(int lineIndex, TextString& scratch, LineText* record, std::vector<CellCut>* cuts) const;
    int GetSpanWidth(const TableCell* cell, int ignoreStub, int firstColumn, int span) const;
    void CountCellLines(TableCellRow* row);
    int GuessHeaderVerticalAlignment(TableCellRow* row, int* mixed);
    int GuessRowVerticalAlignment(TableCellRow* row, int rowNumber);
    // The font of block line `lineIndex` (the first line's outside the block).
    const FontSpec* LineFont(int lineIndex) const;

    // ---- Comma-delimited records (delimited_fields.cpp) ----
    // Marks the further lines of the block's records: in a comma-delimited
    // table a field that begins with a quote runs over line ends until its
    // closing quote (see kMaxRecordLines for the bound).
    void FindRecords();
    // The raw text of the record that starts at line `lineIndex`: its lines
    // joined by line feeds (a line feed stands in the record for the line
    // end inside a field).  A record of one line is the line's raw text
    // (see PreFormLine::Raw); a longer one is made in `scratch`.
    LineText RecordRaw(int lineIndex, TextString& scratch) const;

    // ---- Table parsing (table_parsing.cpp) ----
    void ParseTable(int parseType);
    void StartTable(int parseType, int* bordered, int* hasHeader);
    void EndRow(int parseType, int lineIndex);
    void EndTable(int parseType);
    void AddCellLineBreak(int parseType, int column);
    // The line break AddCellLineBreak puts into a cell of a table of this
    // parse type ("" for a trial).
    const char* CellLineBreak(int parseType) const;
    // Every cell of `row` empty, line count 0, span 1, the column's default
    // alignments and the font of line `lineIndex`.
    void ResetRowForLine(TableCellRow* row, int lineIndex);

    // ---- Table output (table_output.cpp) ----
    void OutputTableStart(int* bordered, int* hasHeader);
    // Reads `rowSettings` from the configuration and policies as they are.
    void ReadRowSettings();
    // RTF: the columns' widths in twips for the page, once the header rows
    // are known: widened where the page has room so that no title's word is
    // broken, narrowed when the table is wider than the printable width so
    // that it fits, as far as it can.
    void FitRtfTableToPage();
    // RTF: the left edge of the table's rows, in twips from the margin.
    long RtfTableOffset() const;
    void OutputTableEnd();
    // RTF: the table caption ("Default TABLE caption"), when there is one, as
    // a centred paragraph in the table font; written before the first row of
    // a table, a definition list or a user table.
    void OutputRtfCaption();
    // Writes the row once: the HTML cells take their texts over from the
    // row's cells (a cell may hold a whole block) and leave them empty.
    void OutputTableRow(int lineIndex);
    // Fills the record of one HTML cell standing at `place`, holding `text`
    // (its tags carried out in place, inside the cell's font): how it is
    // written, its spans, width, alignments, spacer cells and laid-out
    // extras (the gutter and stub texts formatted into `gutterOut` and
    // `stubOut`), and the facts of its finish (CellRecord::finish: extra
    // leading, font, link, the anchor kept in `linkOut`, whether it shows
    // nothing).
    void OutputHtmlCell(const HtmlCellPlace& place, TableCell* cell, const TextString* gutterText,
                        const TextString* stubText, TextString* text, CellRecord& record, TextString& gutterOut,
                        TextString& stubOut, TextString& linkOut);
    // 1 left, 2 centre, 3 right.
    int TableAlignment() const;
    // Whether the block has header rows, from the header-rows policy and the
    // rule lines (DecideHeaderRows, kept in tableDecision); may move
    // `firstRuleLine` to the rule that ends the header.
    bool DecideTableHeader();
    // What the header-row rule reads of the block and its configuration.
    HeaderRuleInput HeaderRule() const;
    // The border, cell spacing and padding of tableDecision.
    void DecideTableBorder(const TabConfig* config, bool header);
    // The HTML indent level of a block at `leftMargin`; a block indented far
    // without indent positions gets level 0 and `*centre` set.
    int TableIndentLevel(int* centre) const;

    // ---- Other block output (other_block_output.cpp) ----
    void OutputCodeSample();
    void OutputPreformatted();
    void OutputAsNormal();
    void OutputMailHeader();
    void OutputTextBlock();
    void OutputInversePyramid();
    void StartDefinitionList(int* bordered, int* hasHeader);
    // A definition list's record for its writer.
    BlockRecord DefinitionListBlock() const;
    void OutputDefinitionRow(int lineIndex);
    void EndDefinitionList();
    void MergeColumns(int first, int last);
    void MergeLastTwoColumns();

    // ---- Cell tags (cell_tags.cpp) ----
    void ProcessCellTags(TableCell* cell, TextString* text, const SourcePosition& where);
    // Handles the tag between `tagStart` and `tagEnd` (inclusive) of the
    // scratch line's text; mode 1 while the configuration is built, mode 2
    // for output.  Returns 1 when the tag was consumed.  Without `done` the
    // tag's replacement is written into the scratch line.  With it (the
    // one-pass scan of ProcessCellTags) the replacement, or the kept tag, is
    // appended to *done and *position is set after the tag; a tag run by its
    // executor leaves *done holding everything up to where the scan goes on
    // and the scratch line the rest, with *position 0.
    int ProcessCellTag(int mode, TableCell* cell, AnalysedLine* scratch, int* position, int tagStart, int tagEnd,
                       const TextString& tagText, int* keep, TextString* done = nullptr);
    // Carries out the tags of a cell's text (not empty) inside the cell's
    // font, and puts the font and link markup around it (see
    // RunCellTagsInFont and row_writing::PutCellFontAndLink).
    void ApplyCellFontAndLink(TableCell* cell, TextString* text, const FontSpec* font, const SourcePosition& where,
                              int linkFlag);
    // Carries out the tags of a cell's text (not empty) inside the cell's
    // font `font`, where font markup may go around the cell: the tags run
    // behind the markup that opens the font, which is not kept, and change
    // fonts from it.  Sets the record's `openFont` and `closeFont`; whether
    // the text links to the cell's anchor (with `linkFlag`, unless a TOCLINK
    // tag said no).
    bool RunCellTagsInFont(TableCell* cell, TextString* text, const FontSpec* font, const SourcePosition& where,
                           int linkFlag, CellRecord& record);
    void ProcessWSTags(TableCell* cell, TextString* text);

    // ---- User-specified tables (user_tables.cpp) ----
    // Reads the NEW_ROW, NEW_CELL and COLUMN_DETAILS lines of the block into
    // its tables and writes them.
    void ParseUserTable();
    // Adds a LINERULE or BEGIN_USER_TABLE line to a cell as an in-line tag.
    void AddUserTableLine(TableCell* cell, const TextString& line);
    // Escapes and converts a text for output, runs its in-line tags and
    // joins it to the cell's text.
    void AddCellText(TableCell* cell, const TextString& text);
    // Writes one table section; the first that writes anything starts the
    // table and sets `*started`.
    void OutputUserTable(int* started, int indentLevel, UserTableSection* section);
    // Checks the cells of a grid and builds its occupancy map; 0 when the
    // grid is not to be written.
    int PlaceUserTableCells(UserTableGrid* grid, int isHeader);
    // The table's start; `listLevel`: the list level the table stands at
    // (-1: the text's stays).
    void OutputUserTableStart(int listLevel = -1);
    void OutputUserTableEnd();
    // The rows of a placed grid: one row record per row, each place of it
    // a cell record, handed to the writer.
    void OutputUserTableRows(UserTableGrid* grid, int isHeader);
    // The facts of a user table's cell in its record: its text (`text`, as
    // converted), whether it stands in a header column, the table font's
    // size, bold and italic, and its alignment or its gutter text (into
    // `gutter`) and where that ends.
    void FillUserTableCell(const TableCell& cell, bool isHeaderColumn, CellRecord& record, TextString& text,
                           TextString& gutter);
};
