// The column stage: the per-position statistics of the block's lines
// (PositionStatistics), the columns found in them (PreFormColumn) and what
// the detection found beside them, held by ColumnStage behind its members.
#pragma once

#include <memory>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/string_list.h"
#include "policies/alignments.h"

// One detected column.
class PreFormColumn {
public:
    // The column statistics.
    FrequencyTable alignments;
    FrequencyTable spans;
    FrequencyTable emptyCells;
    FrequencyTable alphanumericCells;
    FrequencyTable symbolicCells;
    FrequencyTable numericCells;
    int start = 0;
    int gapEnd = 0;
    int boundary = 0;  // the last character position that belongs to the column
    int score = -1;  // -1 when not computed
    // Derived values.
    int typicalAlignment = 1;
    int typicalSpan = 1;
    int isConsistent = 0;
    int isMostlyEmpty = 0;
    int isAlphanumeric = 1;
    int isSymbolic = 0;
    int isNumeric = 0;
    int hasDominantValue = 0;  // first column: one value dominates its cells (set by the column statistics)
    // Where the column's text stands, over the lines of text (rules
    // aside), from the column statistics: cells that cover this column
    // only, and cells that run on over a boundary and cover this column
    // and the one after it, or this one and the one before it (a cell of
    // three columns or more counts in the middle ones both ways).
    int ownCells = 0;
    int cellsIntoNext = 0;
    int cellsFromPrevious = 0;
    VerticalAlignment defaultVAlignment = VerticalAlignment::kNone;  // what a fresh cell of the column gets
    int width = 0;  // characters
    int rtfWidth = 0;  // twips
    int total = 0;

    PreFormColumn(int startPosition, int gapEndPosition, int boundaryPosition, int columnScore)
        : start(startPosition), gapEnd(gapEndPosition), boundary(boundaryPosition), score(columnScore) {}
};

// The per-position record of the block statistics: one per character
// position of the longest line.
class PositionStatistics {
public:
    FrequencyTable blanks;
    FrequencyTable separators;
    int isGap = 0;
    int isSeparator = 0;
    int linesCounted = 0;
    int blankCount = 0;  // lines with a blank here (or ended before it)
    int separatorCount = 0;
    int ruleMarkCount = 0;  // rule lines with a character other than a blank here
};

class BlockLines;
class FC;
class TableCellRow;
class TextString;
struct CellCut;
struct LineText;

// The column stage of the engine: the per-position statistics of the
// block's lines, the columns found in them (by their blanks and
// separators, or as a TABLE_LAYOUT places them), their statistics over the
// lines, and the merges that the analysis makes of them.  PreForm holds one
// privately (`PreForm::Columns` reads it); the other stages read the
// columns through the members below and change them only through its
// operations.
//
// Detection (Detect) reads the position statistics alone: the values it
// needs of the block come in a DetectionInput, so that it can be tried on
// lines and settings of a test's own.  The statistics (GatherStatistics)
// read the lines and the settings in a StatisticsInput, and have the lines
// cut into cells by the cell stage's routines through a LineCutter.
class ColumnStage {
public:
    using ColumnList = std::vector<std::unique_ptr<PreFormColumn>>;

    // Per line of the block, from the column statistics for table parsing:
    // how many of the line's cells hold text, and the first of them (-1:
    // none).  Kept apart from the line records, which every line of every
    // block pays for; a line the statistics have not tallied has none.
    struct FilledCells {
        int16_t count = 0;  // columns are bounded far below 2^15 (block_analysis.cpp)
        int16_t first = -1;
    };
    // The filled cells of every line of a block, each line's in as few
    // bytes as the numbers need: one (a half each) while they are below 16,
    // as in a block of a few columns, two while they are below 256, else
    // four; the list widens when a line needs more.  A line not set has
    // none.  (Every line of a large block pays for its share.)
    class FilledCellsList {
    public:
        // `lines` lines with none, made ready for a block of `columns`
        // columns.
        void Reset(size_t lines, int columns);
        size_t size() const { return lineCount; }
        FilledCells Get(size_t line) const {
            if (width == 1) [[likely]]
                return Decode(bytes[line] & kHalf, bytes[line] >> 4);
            if (width == 2) return Decode(bytes[2 * line], bytes[2 * line + 1]);
            uint16_t numbers[2];
            std::memcpy(numbers, &bytes[4 * line], sizeof numbers);
            return Decode(numbers[0], numbers[1]);
        }
        void Set(size_t line, FilledCells cells) {
            // The first cell is kept one up, so that none is 0.
            const unsigned count = static_cast<uint16_t>(cells.count);
            const unsigned first = static_cast<uint16_t>(cells.first + 1);
            if (width == 1 && (count | first) <= kHalf) [[likely]]
                bytes[line] = static_cast<uint8_t>(count | first << 4);
            else
                SetWidely(line, count, first);
        }

    private:
        static constexpr unsigned kHalf = 0x0F;
        std::vector<uint8_t> bytes;
        size_t lineCount = 0;
        int width = 1;  // bytes a line
        static FilledCells Decode(unsigned count, unsigned first) {
            return FilledCells{static_cast<int16_t>(count), static_cast<int16_t>(static_cast<int>(first) - 1)};
        }
        // Set in two or four bytes, the list widened first where the
        // numbers need it.
        void SetWidely(size_t line, unsigned count, unsigned first);
        // Writes the numbers of a line in two or four bytes (the width).
        void Put(size_t line, unsigned count, unsigned first);
    };
    // The cells of the data lines that span columns, from the statistics.
    struct SpanCounts {
        int extraSpans = 0;  // span - 1 summed over spanning cells
        int spanningCells = 0;  // cells spanning several columns
        int spanningLines = 0;  // data lines with a spanning cell
    };
    // The analysis stopped making columns at one of its bounds (see
    // block_analysis.cpp): the text of a line beyond the last column then
    // goes into its last cell.  `bound` is the bound reached (0: none);
    // `joinedFrom` the first character position of the text so joined when
    // the columns were detected (-1: none; a delimited line joins the fields
    // beyond the last column).
    struct ColumnCut {
        int bound = 0;
        int joinedFrom = -1;
    };
    // What detection reads of the block and its configuration.
    struct DetectionInput {
        int separation = 1;  // the least width of a gap between columns
        int longestLength = 1;  // of the block's lines, in positions
        bool sparse = false;  // sparse tables expected: a gap is judged by its share of the lines
        int countedLines = 0;  // the block's lines below its header lines
        int ruleLines = 0;  // rule lines among them
    };

    // The cuts of the block's lines into cells that the column statistics
    // take (the cell stage's: PreForm makes one over its cut routines, with
    // the cut settings read once and cells guessed from their texts).
    class LineCutter {
    public:
        // The one cut of a line of a block of one column; false when the
        // line needs the cut of CutAtColumns.
        virtual bool CutOnlyCell(int line, CellCut* cut) const = 0;
        // The cuts of a line at the columns (at most `cellLimit` above 0).
        virtual bool CutAtColumns(int line, std::vector<CellCut>* cuts, int cellLimit) const = 0;
        // The fields of a delimited line, without the cells; false when the
        // line needs the split (Split).
        virtual bool CutAtDelimiters(int line, TextString& scratch, LineText* record,
                                     std::vector<CellCut>* cuts) const = 0;
        // The line split into the engine's scratch row, which then holds it.
        virtual const TableCellRow& Split(int line) = 0;

    protected:
        ~LineCutter() = default;
    };
    // What the column statistics read of the block and its settings.
    struct StatisticsInput {
        const BlockLines* lines = nullptr;  // their cell flags are set
        int lineCount = 0;
        int headerLineCount = 0;  // leading lines that are no data lines
        int firstRuleLine = -1;
        int longestLength = 0;
        bool delimited = false;  // the fields of a delimited block, not columns
        FC* policies = nullptr;  // what a number is (not owned)
        double twipsOfN = 0;  // the width of an "n" of the table font, in twips
        double twipsOfBlank = 0;  // of a blank
        bool hangsTwoColumns = false;  // TableWriter::HangsTwoColumnBlocks
        LineCutter* cutter = nullptr;
    };

    // ---- The columns ----
    int Count() const { return count; }
    bool Empty() const { return count == 0; }
    const PreFormColumn& At(int k) const { return *columns[static_cast<size_t>(k)]; }
    const PreFormColumn& Last() const { return *columns.back(); }
    // The columns came from a TABLE_LAYOUT.
    bool FromLayout() const { return fromLayout; }
    // The columns came from separator characters such as "|".
    bool FromSeparators() const { return fromSeparators; }
    // The column separation of the last detection.
    int MinimumSeparation() const { return minimumSeparation; }
    const ColumnCut& Cut() const { return cut; }
    FilledCells FilledCellsOf(int line) const {
        return static_cast<size_t>(line) < filledCells.size() ? filledCells.Get(static_cast<size_t>(line))
                                                              : FilledCells{};
    }
    const SpanCounts& Spans() const { return spans; }

    // ---- The per-position statistics ----
    // Counts, per character position of the longest line (at most
    // kMaxPositions, block_analysis.cpp), the blanks, separators and rule
    // marks of the lines from `firstLine` on that are neither blank nor
    // policy lines.  Where the rows of a pipe table were laid out at their
    // own bars (pipe_rows.h), only the positions of those bars count
    // separators: a "*" or "|" of a cell's text is text, though it stand at
    // one position on every row.  The one bar of a bar line counts as the
    // blank the line analysis made of it.
    void GatherPositions(const BlockLines& lines, int firstLine, int longestLength);
    // The character positions of the bars of a block's laid-out pipe rows
    // (ascending), or none: what GatherPositions counts separators at.
    void SetLaidBars(std::vector<int> positions) { laidBars = std::move(positions); }
    void ClearPositions() { positionStatistics.clear(); }
    int PositionCount() const { return static_cast<int>(positionStatistics.size()); }
    const PositionStatistics& Position(int p) const { return *positionStatistics[static_cast<size_t>(p)]; }
    // Whether most lines of the statistics have a separator at character
    // position `position` (false where there are no statistics).
    bool IsSeparatorPosition(int position) const;

    // ---- Making the columns ----
    // Finds the columns in the position statistics, which must have been
    // gathered; true when the block would need more than
    // kMaxDetectedColumns columns (the columns made stop there and the last
    // one runs to the end of the longest line).
    bool Detect(const DetectionInput& input);
    // Appends one column (typical alignment and span 1, alphanumeric).
    void Add(int start, int gapEnd, int boundary, int score);
    // Appends a column made beforehand, with the values it holds (a column
    // whose values are known without the lines' statistics).
    void Add(std::unique_ptr<PreFormColumn> column);
    // Removes every column.
    void Clear();
    // The columns are those of a TABLE_LAYOUT.
    void MarkFromLayout() { fromLayout = true; }
    // The analysis stopped at a bound (see ColumnCut); Analyse starts afresh.
    void StopAt(const ColumnCut& reached) { cut = reached; }
    void ResetCut() { cut = ColumnCut{}; }
    // Puts a margin of `margin` positions back as a column of its own in
    // front of the others (mostly empty and consistent), moving them right;
    // the position statistics, which no longer describe the lines, go.
    void InsertIndentColumn(int margin);
    // Takes the columns out for a detection to be tried beside them; they
    // are put back by PutBack (the detection's own columns then go).
    ColumnList SetAside();
    void PutBack(ColumnList kept);
    // Whether the columns stand at the same positions with the same scores
    // as `other`.
    bool StandsAs(const ColumnList& other) const;

    // ---- The column statistics ----
    // The statistics of every column over the data lines, the filled cells
    // of every line and the columns' widths (block_analysis.cpp); the
    // scratch row is left holding the cells of the last line split.
    void GatherStatistics(const StatisticsInput& input);

    // ---- Merges and widths ----
    // Merges columns `first` to `last` into `first`; a `last` outside the
    // columns only resets the typical span of `first`.
    void Merge(int first, int last);
    // Merges the last two columns (a single column loses its dominant value).
    void MergeLastTwo();
    // The RTF width of column `k`, in twips, as the table is fitted to the page.
    void SetRtfWidth(int k, int twips) { columns[static_cast<size_t>(k)]->rtfWidth = twips; }

private:
    std::vector<std::unique_ptr<PositionStatistics>> positionStatistics;
    ColumnList columns;
    int count = 0;  // kept equal to the number of columns
    FilledCellsList filledCells;
    SpanCounts spans;
    bool fromLayout = false;
    bool fromSeparators = false;
    int minimumSeparation = 1;
    ColumnCut cut;
    std::vector<int> laidBars;
};
