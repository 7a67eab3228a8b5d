// PreForm: the table engine of one block of an input file (a file without
// user tables is one block).  The blocks of the file (file_blocks.h) hand
// it the block's lines once the whole input has been read (TakeLines), and
// Process writes the block through the output document.  The engine's state
// is its stages', each declared in a header of its own and held privately
// (tests set up a skipped stage through EngineSetUp).  The stages: the
// lines, their counts and the lines kept aside (block_lines.h);
// the declared kind and the analysis's verdict (block_kind.h); the columns
// (columns.h); the cells and rows (table_cells.h) and the table's decision
// (table_decision.h); the user table (user_tables.h); the messages
// (block_messages.h); the policies and writers (output_switches.h); the
// scratch buffers (scratch_buffers.h).  Other code hands the engine values
// and reads the stages through the const views below; then the routines
// of every stage, in the order a block goes through them.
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
#include "tables/block_kind.h"
#include "tables/block_lines.h"
#include "tables/block_messages.h"
#include "tables/columns.h"
#include "tables/output_switches.h"
#include "tables/scratch_buffers.h"
#include "tables/table_cells.h"
#include "tables/table_decision.h"
#include "tables/user_tables.h"

class AnalysedLine;
class BlockWriter;
class FC;
class FontSpec;
class OutputDocument;
class TabConfig;

class PreForm : private BlockLineState, private RowState, private OutputSwitches, private EngineScratch {
public:
    using FilledCells = ColumnStage::FilledCells;
    using ColumnCut = ColumnStage::ColumnCut;
    using ScratchBuffers = EngineScratch::ScratchBuffers;
    using BlockOutput = ::BlockOutput;

    using CellTagPass = ::CellTagPass;
    // Sets the cell tags' pass for its lifetime, and puts the one before back.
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

    // Writes through `writers` (a null document: nothing is written).
    PreForm(FormatWriters writers, FC* set);
    // `writer` through the Context's format's writers; `directiveLine` unused.
    PreForm(OutputDocument* writer, FC* set, AnalysedLine* directiveLine);
    ~PreForm();
    PreForm(const PreForm&) = delete;
    PreForm& operator=(const PreForm&) = delete;

    // Writes through `writers` from now on (a null document: nothing).
    void UseOutput(FormatWriters writers);
    // The table writer of the engine's output, which answers what the
    // format of the output decides.
    TableWriter& Writer() const { return *tableWriter; }
    // The block writer of the engine's output: the blocks that are not tables.
    BlockWriter& Blocks() const { return *blockWriter; }
    // Whether there is a document; without one "No <document> inside `where`" is reported.
    bool HasDocument(const char* where);

    // ---- What the stages hold, as const views and values ----
    const BlockLines& Lines() const { return lines; }
    const BlockLineState& LineState() const { return *this; }
    const ColumnStage& Columns() const { return columns; }
    const RowState& Rows() const { return *this; }
    using RowState::HeaderRowCount;
    const BlockVerdict& Verdict() const { return verdict; }
    const DeclaredBlock& Kind() const { return kind; }
    bool Declared(DeclaredKind declared) const { return kind.Is(declared); }
    FieldQuotes DelimiterQuotes() const { return kind.Quotes(); }
    const BlockAside& Aside() const { return aside; }
    const BlockMessages& Messages() const { return messages; }
    const UserTableState& UserTable() const { return userTable; }
    CellTagPass TagPass() const { return cellTagPass; }
    FC* Policies() const { return policies; }
    OutputDocument* Document() const { return document; }
    TabConfig* Config() const { return tabConfig; }  // not owned; chosen by Process, null before
    int ExtendedMarkupMode() const { return extendedMarkupMode; }
    const CellFormat& DefaultCellFormat(int k) const { return defaultCellFormats[static_cast<size_t>(k)]; }
    ScratchBuffers& Scratch() const { return scratchBuffers; }  // refilled by each use (EngineScratch)

    // ---- What is handed to the engine ----
    // A block's lines gathered beforehand, their measures and the lines aside (FileBlocks).
    void TakeLines(BlockLines blockLines, const LineMeasures& measures, PassThroughLines html, PolicyLines policy);
    void UseTableConfig(TabConfig* config) { tabConfig = config; }  // the block's (Process chooses it)
    // The block's declared kind (Process takes it from its code: SetSpecialFormat).
    void Declare(const DeclaredBlock& declared) { kind = declared; }
    // What the analysis found, for a block written without being analysed.
    void AssumeVerdict(const BlockVerdict& found) { verdict = found; }
    // The markup mode the alignment guess allows (0: plain numeric characters only).
    void UseMarkupMode(int mode) { extendedMarkupMode = mode; }
    // A row writer in place of the table writer's rows (a test reads the records so).
    void UseRowWriter(RowWriter writer) { rowWriter = std::move(writer); }
    // Hands a row record to the table writer, or to the row writer in its place.
    void WriteRowRecord(const RowRecord& row);

    // ---- Line intake (preform.cpp) ----
    // Appends one line and updates the block's measures (LineMeasures); a
    // CHANGE_POLICY line is kept beside the lines, where it stands.
    void AddLine(const AnalysedLine& line);
    // Keeps the line's text as the user's HTML, at the block's end as it stands now.
    void AddPassThroughLine(const AnalysedLine& line) { aside.AddPassThrough(PassThroughText(line), lines.size()); }
    // Appends one column (ColumnStage::Add) and a cell for it, at the first line's origin.
    void AddColumn(int start, int gapEnd, int boundary, int score);
    // The same for a column made beforehand, with its values.
    void AddColumn(std::unique_ptr<PreFormColumn> column);
    // Removes every column and its cell.
    void DropColumns();
    // Puts a cut margin back as a column of its own in front, and into the lines.
    void AddIndentColumn(int margin);
    // The columns of the configuration's TABLE_LAYOUT (backward positions reported).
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
    // Holds a text as a further line of the block's message (BlockMessages::Hold).
    void HoldMessage(std::string_view text) { messages.Hold(text); }
    // Drops the messages held (a trial's, which are not the block's).
    void ClearMessages() { messages.Clear(); }
    // A message of the class: its class word, then `text`.
    void Message(MessageClass kind, const char* text, int level) {
        Message(ClassedMessage(kind, text).buffer, level);
    }
    // Applies one CHANGE_POLICY line (its directive, then a policy line).
    void ApplyPolicyLine(std::string_view line);
    // Takes the CHANGE_POLICY lines before a line (BlockAside::TakePoliciesBefore).
    std::pair<size_t, size_t> TakePolicyLinesBefore(size_t lineIndex) { return aside.TakePoliciesBefore(lineIndex); }
    // Takes them and applies them.
    void ApplyPolicyLinesBefore(size_t lineIndex);
    // How a block is written, as its kind and the analysis decide.
    BlockOutput ChooseOutput(const TabConfig* config) const;
    // The lines up to the last line of text (0: none), found before the block
    // is written (the texts of lines written are given back as it goes).
    size_t PassThroughTextEnd() const;
    // Writes the user's HTML above (or `below`) the line before `textEnd`.
    void WritePassThroughLines(bool below, size_t textEnd);
    void WritePassThroughLine(const PassThroughLines::Line& line);

    // ---- Block analysis (block_analysis.cpp) ----
    void Analyse();
    void AnalyseLineStatistics();
    void GatherPositionStatistics();
    // Detects the columns afresh (position statistics first when there are none),
    // with a cell for each; true when it stopped at its bound (ColumnStage::Detect).
    bool DetectColumns(int separation);
    void GatherColumnStatistics();

    // ---- Cells (table_cells.cpp) ----
    // Cuts line `lineIndex` into `row` (by columns, or by the delimiter); without
    // `noConvert` each cell is escaped and converted for output.  True when the
    // line holds more than the columns take (ColumnStage::Cut): its last cell has it.
    bool SplitLineIntoCells(TableCellRow* row, int lineIndex, int noConvert);
    // SplitLineIntoCells into the engine's scratch row, which is returned.
    const TableCellRow& SplitIntoScratchRow(int lineIndex, int noConvert = 1) {
        SplitLineIntoCells(&scratchRow, lineIndex, noConvert);
        return scratchRow;
    }
    bool SplitLineIntoCellsByColumns(TableCellRow* row, int lineIndex, int noConvert);
    bool SplitLineIntoCellsByDelimiter(TableCellRow* row, int lineIndex, int noConvert);
    // The cut of SplitLineIntoCellsByColumns without the cells (CellCut): alignments
    // guessed from the text with `force` (else a one-column cell's is its column's),
    // at most `cellLimit` cells above 0; false, no cuts, without columns or line.
    bool CutLineAtColumns(int lineIndex, int force, std::vector<CellCut>* cuts, int cellLimit = 0) const;
    // The settings every cut reads (see CutSettings).
    CutSettings ReadCutSettings() const;
    // The settings the output conversion of a cell text reads (see ConversionSettings).
    ConversionSettings ReadConversionSettings() const;
    // SplitLineIntoCellsByColumns for output of a line whose one filled cell starts
    // at `column`: only that cell is cut and converted, the others are left as they
    // were (a line with text elsewhere is split whole).
    bool SplitFilledCellForOutput(TableCellRow* row, int lineIndex, int column, const CutSettings& settings,
                                  const ConversionSettings& conversion);
    // SplitLineIntoCellsByColumns with the cut settings read beforehand.
    bool SplitLineIntoCellsByColumns(TableCellRow* row, int lineIndex, int noConvert, const CutSettings& settings);
    // The same for output, with the conversion settings read beforehand too.
    bool SplitLineIntoCellsByColumns(TableCellRow* row, int lineIndex, const CutSettings& settings,
                                     const ConversionSettings& conversion);
    // How the cut of line `lineIndex` of a block of two columns leaves its
    // cells (see TwoColumnCut).
    TwoColumnCut CutOfTwoColumns(int lineIndex, const CutSettings& settings) const;
    // CutLineAtColumns with settings read by ReadCutSettings.
    bool CutLineAtColumns(int lineIndex, int force, std::vector<CellCut>* cuts, int cellLimit,
                          const CutSettings& settings) const;
    // The one cut CutLineAtColumns makes of an ASCII line of a block of one
    // column; false, with no cut, for any other line or block.
    bool CutOnlyCell(int lineIndex, int force, const CutSettings& settings, CellCut* cut) const;
    // The cut of SplitLineIntoCellsByDelimiter for the statistics, without the
    // cells: one per field of `*record` (made in `scratch` where need be); false
    // for a line that needs the split (quotes, extra fields, a record of lines).
    bool CutLineAtDelimiters(int lineIndex, TextString& scratch, LineText* record, std::vector<CellCut>* cuts) const;
    void KeepFieldCuts(int lineIndex, const std::vector<CellCut>& cuts);  // for SplitLineIntoCellsByDelimiter
    int GetSpanWidth(const TableCell* cell, int ignoreStub, int firstColumn, int span) const;
    void CountCellLines(TableCellRow* row);
    int GuessHeaderVerticalAlignment(TableCellRow* row, int* mixed);
    int GuessRowVerticalAlignment(TableCellRow* row, int rowNumber);
    const FontSpec* LineFont(int lineIndex) const;  // the first line's outside the block

    // ---- Comma-delimited records (delimited_fields.cpp) ----
    // Marks the further lines of records: in a comma-delimited table a quoted
    // field runs over line ends to its closing quote (up to kMaxRecordLines).
    void FindRecords();
    // The raw text of the record starting at line `lineIndex`: its lines joined
    // by line feeds (a longer record than one line is made in `scratch`).
    LineText RecordRaw(int lineIndex, TextString& scratch) const;

    // ---- Table parsing (table_parsing.cpp) ----
    void ParseTable(int parseType);
    void StartTable(int parseType, int* bordered, int* hasHeader);
    void EndRow(int parseType, int lineIndex);
    void EndTable(int parseType);
    void AddCellLineBreak(int parseType, int column);
    // The line break AddCellLineBreak puts into a cell ("" for a trial).
    const char* CellLineBreak(int parseType) const;
    // Every cell of `row` fresh for line `lineIndex` (its columns' alignments, its font).
    void ResetRowForLine(TableCellRow* row, int lineIndex);

    // ---- Table output (table_output.cpp) ----
    void OutputTableStart(int* bordered, int* hasHeader);
    // Reads `rowSettings` from the configuration and policies as they are.
    void ReadRowSettings();
    // RTF: the columns' widths fitted to the page once the header rows are known:
    // widened so that no title's word breaks, narrowed to the printable width.
    void FitRtfTableToPage();
    // RTF: the left edge of the table's rows, in twips from the margin.
    long RtfTableOffset() const;
    void OutputTableEnd();
    // RTF: the table caption, if any, as a centred paragraph in the table font,
    // before the first row of a table, a definition list or a user table.
    void OutputRtfCaption();
    // Writes the row once: the HTML cells take the row's cells' texts over.
    void OutputTableRow(int lineIndex);
    // Fills the record of the HTML cell at `place` holding `text` (its tags
    // run in place, inside the cell's font): spans, width, alignments, spacer
    // cells, laid-out extras (into `gutterOut`, `stubOut`) and the facts of its
    // finish (CellRecord::finish; the link's anchor kept in `linkOut`).
    void OutputHtmlCell(const HtmlCellPlace& place, TableCell* cell, const TextString* gutterText,
                        const TextString* stubText, TextString* text, CellRecord& record, TextString& gutterOut,
                        TextString& stubOut, TextString& linkOut);
    // 1 left, 2 centre, 3 right.
    int TableAlignment() const;
    // Whether the block has header rows (DecideHeaderRows, kept in tableDecision);
    // may move `firstRuleLine` to the rule that ends the header.
    bool DecideTableHeader();
    // What the header-row rule reads of the block and its configuration.
    HeaderRuleInput HeaderRule() const;
    // The border, cell spacing and padding of tableDecision.
    void DecideTableBorder(const TabConfig* config, bool header);
    // The HTML indent level of the block's margin (far without indents: 0, `*centre`).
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
    // Handles the tag from `tagStart` to `tagEnd` of the scratch line (mode 1: the
    // configuration is built, 2: output); 1 when consumed.  Without `done` its
    // replacement goes into the scratch line; with it (ProcessCellTags' scan) onto
    // *done, *position after the tag (0, the rest in the line, for an executor's).
    int ProcessCellTag(int mode, TableCell* cell, AnalysedLine* scratch, int* position, int tagStart, int tagEnd,
                       const TextString& tagText, int* keep, TextString* done = nullptr);
    // RunCellTagsInFont, then the font and link markup around the text
    // (row_writing::PutCellFontAndLink).
    void ApplyCellFontAndLink(TableCell* cell, TextString* text, const FontSpec* font, const SourcePosition& where,
                              int linkFlag);
    // Runs the tags of a cell's text (not empty) inside the cell's `font`,
    // behind the (unkept) markup that opens it; sets the record's `openFont`
    // and `closeFont`.  Whether the text links to the cell's anchor
    // (`linkFlag`, unless a TOCLINK tag said no).
    bool RunCellTagsInFont(TableCell* cell, TextString* text, const FontSpec* font, const SourcePosition& where,
                           int linkFlag, CellRecord& record);
    void ProcessWSTags(TableCell* cell, TextString* text);

    // ---- User-specified tables (user_tables.cpp) ----
    // Reads the block's NEW_ROW, NEW_CELL and COLUMN_DETAILS lines into tables, writes them.
    void ParseUserTable();
    // Adds a LINERULE or BEGIN_USER_TABLE line to a cell as an in-line tag.
    void AddUserTableLine(TableCell* cell, const TextString& line);
    // Escapes, converts and runs the tags of a text, and joins it to the cell's.
    void AddCellText(TableCell* cell, const TextString& text);
    // Writes one table section; the first that writes starts the table (`*started`).
    void OutputUserTable(int* started, int indentLevel, UserTableSection* section);
    // Checks a grid's cells and builds its occupancy map; 0: the grid is not written.
    int PlaceUserTableCells(UserTableGrid* grid, int isHeader);
    // The table's start at list level `listLevel` (-1: the text's stays).
    void OutputUserTableStart(int listLevel = -1);
    void OutputUserTableEnd();
    // The rows of a placed grid: one row record per row, each place of it
    // a cell record, handed to the writer.
    void OutputUserTableRows(UserTableGrid* grid, int isHeader);
    // A user table cell's facts: text (into `text`), header column, the table
    // font's size, bold and italic, alignment or gutter text (into `gutter`).
    void FillUserTableCell(const TableCell& cell, bool isHeaderColumn, CellRecord& record, TextString& text,
                           TextString& gutter);

private:
    friend struct EngineSetUp;  // tests/support/engine_fixture.h: what a skipped stage leaves
    TabConfig* tabConfig = nullptr;
    ColumnStage columns;
    DeclaredBlock kind;
    BlockVerdict verdict;
    BlockMessages messages;  // reported together when the block is written
    BlockAside aside;
    UserTableState userTable;
    CellTagPass cellTagPass = CellTagPass::kAll;
};
