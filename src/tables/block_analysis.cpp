// Block analysis: what a collected block is and where its columns are.
//
// The analysis works on the layout texts of the block's lines.  It cuts the
// common margin, classifies the lines (blank, rule, code-like), gathers per
// character position how often a blank or a separator stands there, finds
// the column boundaries from those counts, and then refines the columns by
// merging until the column statistics stop asking for it.  The columns and
// their statistics are the column stage's (columns.h: ColumnStage, whose
// detection, position statistics and column statistics are defined here);
// the rest of its results are flags on the engine that block processing
// uses to choose a writer.
//
// Bounds that keep pathological input linear:
// - per-position statistics cover at most kMaxPositions character positions;
//   text beyond them belongs to the last column;
// - column detection makes at most kMaxDetectedColumns columns; a block that
//   would need more is not treated as a table (it may still be a diagram);
// - a delimited block has at most kMaxDelimitedColumns columns; the last one
//   holds the rest of a longer line, and table parsing says so once per
//   table (see ColumnStage::Cut, which also notes where the text beyond
//   the detected columns begins);
// - the merging loop runs at most kMaxMergeSweeps sweeps (each sweep gathers
//   the column statistics of every line once).
//
// A block of one column is no table, with two exceptions: a heading, a
// rule and one value; and a list of short values (IsShortList: at least
// kShortListLeastLines lines of text, none wider than kShortListWidest
// positions after the margin, no blank line), which is a table with a row
// for each line, however many lines it has.
#include <algorithm>
#include <array>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/byte_scan.h"
#include "analysis/analysed_line.h"
#include "analysis/recognisers.h"
#include "context/context.h"
#include "context/statement_codes.h"
#include "foundation/fonts.h"
#include "foundation/unicode_text.h"
#include "policies/fc.h"
#include "policies/tab_config.h"
#include "tables/delimited_fields.h"
#include "tables/preform.h"
#include "tables/engine_support.h"
#include "tables/pipe_rows.h"
#include "tables/rule_lines.h"

namespace {

constexpr int kMaxPositions = 4096;
constexpr int kMaxDetectedColumns = 256;
constexpr int kMaxDelimitedColumns = 1024;
constexpr int kMaxMergeSweeps = 64;
constexpr int kShortListLeastLines = 3;
constexpr int kShortListWidest = 40;
// A rule line at most this far down ends the lines that head a block (the
// phrases of their cells may span columns: ColumnTallyPass::IsHeadingLine).
constexpr int kHeadingRuleLine = 3;
// An RTF column is never wider than this many twips, so that the cell edges
// summed over the widest delimited table stay far from overflowing.
constexpr long long kMaxRtfWidth = 1000000;

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// The first byte of a text that is neither a blank nor a tab (the length
// when there is none).
int FirstNonBlank(LineText text) {
    int i = 0;
    while (i < text.length && IsBlankChar(text.buffer[i])) ++i;
    return i;
}

// Whether a line whose text begins (blanks aside) with a byte may be a rule
// line, by that byte.  A rule line holds no letter, digit or byte beyond
// ASCII (IsRuleText): a line of text, which mostly begins with one, is told
// by a look at a table rather than the rule test.
struct RuleStarts {
    bool may[256] = {};
    RuleStarts() {
        for (int c = 0; c < 0x80; ++c) may[c] = !IsAsciiAlnum(static_cast<unsigned char>(c));
    }
};
const RuleStarts kRuleStarts;

// Whether the text (of a line that is not blank) begins and ends with "|",
// blanks aside.
bool IsFramedByBars(LineText text) {
    int first = 0;
    while (first < text.length && IsBlankChar(text.buffer[first])) ++first;
    int last = text.length - 1;
    while (last > first && IsBlankChar(text.buffer[last])) --last;
    return last > first && text.buffer[first] == '|' && text.buffer[last] == '|';
}

// The most frequent value of a table and how often it occurs.  Ties go to
// the smaller value, so the result does not depend on the order in which the
// values arrived (nor on whether the table has been sorted by count).  An
// empty table gives `none` with count 0.
struct Top {
    int value;
    int count;
};

Top MostFrequent(const FrequencyTable& table, int none) {
    Top top{none, 0};
    for (int i = 0; i < table.count; ++i) {
        const FrequencyEntry* entry = table.EntryAt(i);
        if (!entry) continue;
        if (entry->occurrences > top.count || (entry->occurrences == top.count && entry->value < top.value))
            top = Top{entry->value, entry->occurrences};
    }
    return top;
}

int CountOf(const FrequencyTable& table, int value) {
    for (int i = 0; i < table.count; ++i) {
        const FrequencyEntry* entry = table.EntryAt(i);
        if (entry && entry->value == value) return entry->occurrences;
    }
    return 0;
}

const TabConfig* ConfigOf(const PreForm& engine) {
    if (engine.Config()) return engine.Config();
    return engine.Policies() ? engine.Policies()->GetDefaultTabConfig() : nullptr;
}

int TableSetting(const PreForm& engine, TabPol id) {
    const TabConfig* config = ConfigOf(engine);
    return config ? config->GetInt(id) : GetTablePolicyDefinition(id).defaultNumber;
}

int Setting(const PreForm& engine, Pol id, int fallback) {
    return engine.Policies() ? engine.Policies()->GetInt(id) : fallback;
}

int PageWidth(const PreForm& engine) {
    const int width = Setting(engine, Pol::PageWidth, 80);
    return width > 0 ? width : 80;
}

int DataLineCount(const PreForm& engine) {
    const int n = engine.LineState().lineCount - engine.LineState().headerLineCount -
                  engine.LineState().ruleLineCount - engine.LineState().blankLineCount;
    return n > 0 ? n : 0;
}

bool IsDataLine(const PreForm& engine, int index) {
    const PreFormLine& line = *engine.Lines()[static_cast<size_t>(index)];
    return index >= engine.LineState().headerLineCount && !line.isBlank && !line.isRuleLine &&
           line.lineType != kStatementChangePolicy;
}

int ClampRtfWidth(double twips) {
    if (twips <= 0) return 0;
    if (twips >= static_cast<double>(kMaxRtfWidth)) return static_cast<int>(kMaxRtfWidth);
    return static_cast<int>(std::lround(twips));
}

// The width of the widest line of a delimited cell's text (a field of a
// record holds a line feed for each line end it runs over), in display
// positions on a wide line.
int WidestLine(std::string_view whole, bool wide) {
    int widest = 0;
    for (size_t start = 0;;) {
        const size_t end = whole.find('\n', start);
        const size_t stop = end == std::string_view::npos ? whole.size() : end;
        const int bytes = static_cast<int>(stop - start);
        widest = std::max(widest, wide ? unicode::DisplayWidth(whole.data() + start, bytes) : bytes);
        if (end == std::string_view::npos) return widest;
        start = end + 1;
    }
}

// A column as the detection finds it, before it is added.
struct DetectedColumn {
    int start;
    int gapEnd;
    int boundary;
    int score;
};

// Whether every line of the statistics but the rule lines is blank at
// position p (or ends before it).
bool BlankButOnRuleLines(const PositionStatistics& at) {
    return at.blankCount + at.ruleMarkCount >= at.linesCounted;
}

// A column whose positions are blank on every line but the rule lines (a
// right-aligned first column leaves such positions in front of it, under
// a rule that runs over them) holds nothing of any row: its positions
// belong to the next column, so that no row gets an empty cell its text
// lacks.  The last column stays, and so does a block that would be left
// with a single column (the shapes of a text block are the analysis's to
// judge).
void FoldBlankColumns(const ColumnStage& stage, std::vector<DetectedColumn>& found) {
    const size_t count = found.size();
    if (count < 3) return;
    std::vector<bool> blank(count, false);
    size_t kept = count;
    int first = 0;  // the first position of the column
    for (size_t k = 0; k + 1 < count; ++k) {
        const int boundary = found[k].boundary;
        bool allBlank = true;
        for (int p = first; p <= boundary && allBlank; ++p) allBlank = BlankButOnRuleLines(stage.Position(p));
        blank[k] = allBlank;
        if (allBlank) --kept;
        first = boundary + 1;
    }
    if (kept < 2 || kept == count) return;
    std::vector<DetectedColumn> folded;
    folded.reserve(kept);
    int pendingStart = -1;  // the start of the columns folded into the next one
    for (size_t k = 0; k < count; ++k) {
        if (blank[k]) {
            if (pendingStart < 0) pendingStart = found[k].start;
            continue;
        }
        DetectedColumn column = found[k];
        if (pendingStart >= 0) column.start = pendingStart;
        pendingStart = -1;
        folded.push_back(column);
    }
    found = std::move(folded);
}

// Alphanumeric columns against symbolic ones: a block whose columns hold
// mostly symbols is a drawing.
void CheckDiagram(PreForm& engine, BlockVerdict& verdict) {
    if (!Setting(engine, Pol::LookForDiagrams, 1) || engine.Columns().FromLayout()) return;
    long long w = 0;
    long long y = 0;
    long long t = 0;
    for (int k = 0; k < engine.Columns().Count(); ++k) {
        const PreFormColumn& column = engine.Columns().At(k);
        t += column.width;
        if (column.isAlphanumeric) w += column.width;
        if (column.isSymbolic) y += column.width;
    }
    if ((w == 0 || !engine.Columns().FromSeparators()) && (w < y || 4 * w < t)) {
        engine.Message(MessageClass::kInfo, "Diagram detected", kLevelBlockNote);
        verdict.looksLikeDiagram = true;
        verdict.looksLikeTable = false;
    }
}

// Too many cells span columns for the block to be a table.
void CheckMalformed(PreForm& engine, BlockVerdict& verdict) {
    const int d = DataLineCount(engine);
    const ColumnStage::SpanCounts& spans = engine.Columns().Spans();
    const double a = d > 0 ? static_cast<double>(spans.extraSpans) / d : 0.0;
    const double b = d > 0 ? static_cast<double>(spans.spanningCells) / d : 0.0;
    bool malformed;
    if (d <= 4)
        malformed = a > 1.5 && b > 0.67;
    else if (d <= 9)
        malformed = a > 0.7 && b > 0.5;
    else if (d <= 19)
        malformed = a > 0.5 && b > 0.25;
    else
        malformed = a > 0.4 && b > 0.2;
    if (malformed && Setting(engine, Pol::LookForDiagrams, 1) && TableSetting(engine, TabPol::MergingFactor) >= 2 &&
        !engine.Columns().FromSeparators() && !engine.Columns().FromLayout()) {
        engine.Message(MessageClass::kWarning, "Mal-formed table", kLevelWarning);
        verdict.looksLikeDiagram = true;
        verdict.looksLikeTable = false;
    }
}

// Merges columns j and j + 1 (or the last two); true when the column count
// went down.
bool MergePair(PreForm& engine, int first) {
    const int before = engine.Columns().Count();
    engine.MergeColumns(first, first + 1);
    return engine.Columns().Count() < before;
}

bool MergeLastTwo(PreForm& engine) {
    const int before = engine.Columns().Count();
    engine.MergeLastTwoColumns();
    return engine.Columns().Count() < before;
}

// The line-driven merge of blank-separated rows: the first line that is not
// alone between blank lines and holds a cell spanning two columns of which
// one is not numeric merges those columns.  `*attempted` is set when it
// merges.
bool MergeSpannedColumns(PreForm& engine, BlockVerdict& verdict, bool* attempted) {
    const int n = engine.LineState().lineCount;
    for (int i = std::max(engine.LineState().headerLineCount, 0); i < n; ++i) {
        const bool blankBefore = i == 0 || engine.Lines()[static_cast<size_t>(i) - 1]->isBlank;
        const bool blankAfter = i + 1 >= n || engine.Lines()[static_cast<size_t>(i) + 1]->isBlank;
        if (blankBefore && blankAfter) continue;
        engine.SplitIntoScratchRow(i);
        const int count = engine.Columns().Count();
        for (int j = 0; j < count - 2;) {
            const TableCell* cell = engine.Rows().scratchRow.GetAt(j);
            const int span = cell && cell->span > 1 ? cell->span : 1;
            if (span >= 2 && (!engine.Columns().At(j).isNumeric || !engine.Columns().At(j + 1).isNumeric)) {
                *attempted = true;
                const bool merged = MergePair(engine, j);
                verdict.mergeCount = 0;
                return merged;
            }
            j += span;
        }
    }
    return false;
}

// A column in which no line of text has a cell of its own is no column:
// what text it holds belongs to cells that run on over one of its
// boundaries, and its other cells are blank.  It joins the neighbour those
// cells cover (the next one when they cover both), and only its own empty
// cells go.  A first column of values right-aligned under a header that
// starts further left makes one: the blanks in front of the values are a
// column that only the header's cell reaches.  Every such column is merged
// in one sweep, from the last, so that the columns left of a merge keep
// the statistics they were judged by.  True when columns were merged.
bool MergeColumnsWithoutText(PreForm& engine) {
    bool merged = false;
    for (int k = engine.Columns().Count() - 1; k >= 0 && engine.Columns().Count() > 1; --k) {
        const PreFormColumn& column = engine.Columns().At(k);
        if (column.ownCells > 0 || column.cellsIntoNext + column.cellsFromPrevious == 0) continue;
        if (column.cellsIntoNext > 0 && k + 1 < engine.Columns().Count()) {
            if (MergePair(engine, k)) merged = true;
        } else if (k > 0) {
            if (MergePair(engine, k - 1)) merged = true;
            --k;  // the column before is the merged one
        }
    }
    return merged;
}

// The merge a sweep of MergeColumnsLoop makes of a block of two columns,
// when the cuts of the lines (CutOfTwoColumns) decide it without the
// column statistics: the last column is mostly empty (DeriveColumnValues:
// more than three quarters of the data lines leave it empty), or else the
// first column's typical span is above one (more than a fifth of the data
// lines have its cell run on over the boundary).  Each data line gives
// each column one cell.
enum class TwoColumnMerge { kUnknown, kLastTwo, kPair };

TwoColumnMerge MergeOfTwoColumns(const PreForm& engine, int sparse, int factor) {
    if (engine.Columns().Count() != 2 || engine.Columns().FromSeparators() || engine.Columns().FromLayout())
        return TwoColumnMerge::kUnknown;
    int data = 0;
    for (int i = 0; i < engine.LineState().lineCount; ++i)
        if (!engine.Lines()[static_cast<size_t>(i)]->continuesRecord && IsDataLine(engine, i)) ++data;
    if (data == 0) return TwoColumnMerge::kUnknown;
    const CutSettings settings = engine.ReadCutSettings();
    int spans = 0;
    int filled = 0;
    int left = data;
    for (int i = 0; i < engine.LineState().lineCount; ++i) {
        if (engine.Lines()[static_cast<size_t>(i)]->continuesRecord || !IsDataLine(engine, i)) continue;
        --left;
        switch (engine.CutOfTwoColumns(i, settings)) {
            case TwoColumnCut::kUnknown: return TwoColumnMerge::kUnknown;
            case TwoColumnCut::kSpans: ++spans; break;
            case TwoColumnCut::kLastFilled: ++filled; break;
            case TwoColumnCut::kLastEmpty: break;
        }
        // Neither merge can come any more.
        if ((sparse || 4 * filled >= data) && (factor < 5 || 5 * (spans + left) <= data))
            return TwoColumnMerge::kUnknown;
    }
    if (!sparse && 4 * filled < data) return TwoColumnMerge::kLastTwo;
    if (factor >= 5 && 5 * spans > data) return TwoColumnMerge::kPair;
    return TwoColumnMerge::kUnknown;
}

// The merging loop: each sweep gathers the column statistics and merges
// what they ask for; the loop goes on while a sweep merged columns, for at
// most kMaxMergeSweeps sweeps.  Returns true when it gathered the
// statistics once and tried no merge (the columns are as it found them).
//
// A block of two columns whose merge the cuts decide (MergeOfTwoColumns)
// is merged before the statistics are gathered: the merge is all the sweep
// would do with them, and the next sweep gathers them afresh (so never in
// the last sweep).
bool MergeColumnsLoop(PreForm& engine, BlockVerdict& verdict) {
    const int sparse = TableSetting(engine, TabPol::ExpectSparseTables);
    const int factor = TableSetting(engine, TabPol::MergingFactor);
    bool attempted = false;
    for (int sweep = 0; sweep < kMaxMergeSweeps; ++sweep) {
        const TwoColumnMerge early =
            sweep + 1 < kMaxMergeSweeps ? MergeOfTwoColumns(engine, sparse, factor) : TwoColumnMerge::kUnknown;
        if (early != TwoColumnMerge::kUnknown) {
            attempted = true;
            if (early == TwoColumnMerge::kLastTwo)
                MergeLastTwo(engine);
            else
                MergePair(engine, 0);
            ++verdict.mergeCount;
            continue;
        }
        engine.GatherColumnStatistics();
        bool merged = false;
        const ColumnStage& columns = engine.Columns();
        if (!columns.FromSeparators() && !columns.FromLayout() && !sparse && columns.Count() >= 2 &&
            columns.Last().isMostlyEmpty) {
            attempted = true;
            merged = MergeLastTwo(engine);
            ++verdict.mergeCount;
        }
        if (factor >= 5) {
            if (!columns.FromSeparators() && !columns.FromLayout() && !merged) {
                for (int j = 0; j < columns.Count() - 1; ++j) {
                    if (columns.At(j).typicalSpan <= 1) continue;
                    attempted = true;
                    if (MergePair(engine, j)) merged = true;
                    ++verdict.mergeCount;
                }
            }
            if (!columns.FromSeparators()) {
                if (!columns.FromLayout() && !sparse && !merged) {
                    for (int j = 1; j <= columns.Count() - 3; ++j) {
                        if (!columns.At(j).isMostlyEmpty) continue;
                        attempted = true;
                        merged = MergePair(engine, j - 1);
                        verdict.mergeCount = 0;
                        break;
                    }
                }
                if (!columns.FromLayout() && verdict.blankSeparatedRows && !merged)
                    merged = MergeSpannedColumns(engine, verdict, &attempted);
            }
        }
        // Once the merges above leave the columns as they are, and unless
        // merging is turned towards never, the columns without text of
        // their own go.  (The merge counter stays: these are no poorly
        // filled columns, and the second try with a wider separation is
        // made as it would be without them.)
        if (!merged && factor >= 2 && !columns.FromSeparators() && !columns.FromLayout() &&
            !engine.Declared(DeclaredKind::kDelimited) && MergeColumnsWithoutText(engine)) {
            attempted = true;
            merged = true;
        }
        if (!merged) return sweep == 0 && !attempted;
    }
    return false;
}

// Whether a block of one column is a list of short values: at least
// kShortListLeastLines lines of text besides the rules, no line wider than
// kShortListWidest positions (the margin cut) and no blank line between two
// of them (blank lines before or after the list part nothing).  Longer lines, or paragraphs apart, are text.
bool IsShortList(const PreForm& engine) {
    int textLines = 0;
    bool started = false;  // a line that is not blank was seen
    bool gap = false;  // a blank line followed it
    for (const PreFormLine* line : engine.Lines()) {
        if (!IsTableTextLine(*line)) continue;
        if (line->isBlank) {
            gap = started;
            continue;
        }
        if (gap || line->length > kShortListWidest) return false;
        started = true;
        if (!line->isRuleLine) ++textLines;
    }
    return textLines >= kShortListLeastLines;
}

// One detection pass: columns, the kinds of block, merging and the shape
// checks.  Returns true when the pass gathered the column statistics once
// and changed neither the columns nor the lines: a pass over the same
// columns would then do exactly the same work.
bool DetectionPass(PreForm& engine, BlockVerdict& verdict, int s) {
    verdict.isShortList = false;
    const TabConfig* config = ConfigOf(engine);
    bool overflow = false;
    if (config && config->columnCount > 0) {
        engine.ApplyTableLayout();
    } else {
        overflow = engine.DetectColumns(s);
    }

    const int data = DataLineCount(engine);
    if (Setting(engine, Pol::ExpectCodeSamples, 0) && data >= 1 &&
        engine.LineState().codeLineCount * 10 > data * 7) {
        engine.Message(MessageClass::kInfo, "Code sample detected", kLevelBlockNote);
        verdict.looksLikeCode = true;
        verdict.looksLikeTable = false;
    }
    if (data >= 1 && engine.LineState().mailHeaderLineCount * 10 > data * 7) {
        engine.Message(MessageClass::kInfo, "Mail header detected", kLevelBlockNote);
        verdict.looksLikeMailHeader = true;
        verdict.looksLikeTable = false;
    }
    const int counted = engine.LineState().lineCount - engine.LineState().headerLineCount;
    if (TableSetting(engine, TabPol::BlankLineSeparated) && counted >= 1 &&
        engine.LineState().blankLineCount >= engine.LineState().ruleLineCount &&
        engine.LineState().blankLineCount * 100 > counted * 15 && engine.LineState().blankLineCount >= 3)
        verdict.blankSeparatedRows = true;

    if (overflow) {
        // Far more columns than any table has: not a table, though it may
        // be a drawing.
        engine.GatherColumnStatistics();
        verdict.looksLikeTable = false;
        CheckDiagram(engine, verdict);
        return false;
    }

    bool repeatable = true;
    if (engine.Writer().HangsTwoColumnBlocks() && engine.Columns().Count() == 2) {
        engine.GatherColumnStatistics();
        verdict.canUseDefinitionList = true;
        engine.ParseTable(kParseTrial);
        repeatable = false;
    }

    if (!MergeColumnsLoop(engine, verdict)) repeatable = false;

    if (engine.Columns().Count() == 2 && engine.Columns().At(0).isMostlyEmpty &&
        engine.Columns().At(0).isConsistent) {
        verdict.looksLikeTable = false;
        verdict.isTextBlock = true;
    } else if (engine.Columns().Count() == 1) {
        const bool headingRuleValue = engine.LineState().lineCount == 3 && engine.LineState().ruleLineCount == 1 &&
                                      engine.Lines()[1]->isRuleLine;
        if (!headingRuleValue) {
            // An indented column is a text block (below); a short list, a
            // table of one column; any other column, text.
            if (engine.LineState().smallestIndent >= PageWidth(engine) / 4)
                verdict.isTextBlock = true;
            else if (IsShortList(engine))
                verdict.isShortList = true;
            if (!verdict.isShortList) verdict.looksLikeTable = false;
            // Blank lines around a list part no rows of it.
            if (verdict.isShortList) verdict.blankSeparatedRows = false;
        }
    }

    if (verdict.isTextBlock && engine.Columns().Count() == 1) {
        // Only a margin that was cut can become the indent column; without
        // one the block is no text block (it would have no text column).
        if (verdict.leftMargin >= 1)
            engine.AddIndentColumn(verdict.leftMargin);
        else
            verdict.isTextBlock = false;
        repeatable = false;
    }
    if (verdict.isTextBlock) {
        engine.GatherColumnStatistics();
        repeatable = false;
    }

    CheckDiagram(engine, verdict);
    CheckMalformed(engine, verdict);
    return repeatable;
}

// The line statistics of PreForm::AnalyseLineStatistics (below).
template <bool kRawOnlyLines>
void CountLineStatistics(BlockLineState& block, BlockVerdict& verdict, bool countCode);

void AnalyseDelimited(PreForm& engine, BlockLineState& block, BlockVerdict& verdict, ColumnStage& columns) {
    // A delimited block keeps its lines as they are: no margin is cut.
    block.smallestIndent = 0;
    verdict.leftMargin = 0;
    block.longestLength = 1;
    block.shortestLength = 1;
    // The further lines of a record are no lines of their own: neither
    // blank nor rules, nor counted apart from their record.
    engine.FindRecords();
    CountLineStatistics<true>(block, verdict, Setting(engine, Pol::ExpectCodeSamples, 0) != 0);
    int most = 0;
    TextString rawScratch;
    for (size_t i = 0; i < engine.Lines().size(); ++i) {
        const PreFormLine& line = *engine.Lines()[i];
        if (line.lineType == kStatementChangePolicy || line.continuesRecord) continue;
        // A line whose raw text is kept as its tab runs has a field more
        // than runs when tabs delimit (and is a record of its own); one
        // that keeps its raw text alone, a field more than tabs.
        const bool bareTabs = engine.Kind().Delimiter() == '\t' && engine.DelimiterQuotes() == FieldQuotes::kNone;
        const unsigned char* runs = bareTabs ? line.TabRunsOfRaw() : nullptr;
        const int tabs = bareTabs ? line.TabsOfRawOnly() : -1;
        const int fields =
            runs        ? 1 + static_cast<int>(std::min<size_t>(TabRuns::Walk(runs).Left(), kMaxDelimitedColumns))
            : tabs >= 0 ? 1 + std::min(tabs, kMaxDelimitedColumns)
                        : CountDelimitedFields(engine.RecordRaw(static_cast<int>(i), rawScratch).view(),
                                               engine.Kind().Delimiter(), engine.DelimiterQuotes());
        most = std::max(most, fields);
    }
    if (most > kMaxDelimitedColumns) columns.StopAt(ColumnStage::ColumnCut{kMaxDelimitedColumns, -1});
    most = std::min(most, kMaxDelimitedColumns);
    engine.DropColumns();
    for (int i = 0; i < most; ++i) engine.AddColumn(-1, -1, -1, -1);
    engine.GatherColumnStatistics();
}

// Counts of the few values one column statistic takes (alignments, spans),
// kept per column while the lines are read and put into the column's
// frequency table once at the end.
class ValueCounts {
public:
    // Adds `value` `times` times.  A column's cells mostly repeat the value
    // before, which is looked at first.
    void Add(int value, int times = 1) {
        if (value == lastValue && !counts.empty()) {
            counts[last].second += times;
            return;
        }
        lastValue = value;
        for (size_t k = 0; k < counts.size(); ++k) {
            if (counts[k].first == value) {
                counts[k].second += times;
                last = k;
                return;
            }
        }
        last = counts.size();
        counts.emplace_back(value, times);
    }
    void FillTable(FrequencyTable& table) const {
        table.Clear();
        for (const auto& entry : counts) AddTimes(table, entry.first, entry.second);
    }
    // Adds `value` to the table `times` times (the table counts it as that
    // many additions).
    static void AddTimes(FrequencyTable& table, int value, int times) {
        if (times <= 0) return;
        table.Add(value);
        for (int i = 0; i < table.count; ++i) {
            FrequencyEntry* entry = table.EntryAt(i);
            if (entry && entry->value == value) {
                entry->occurrences += times - 1;
                break;
            }
        }
        table.samples += times - 1;
        table.sumOfValues += value * (times - 1);
    }

private:
    std::vector<std::pair<int, int>> counts;  // in the order the values first came
    size_t last = 0;  // the entry of the value added last
    int lastValue = 0;  // that value (while there is an entry)
};

void FillBinary(FrequencyTable& table, const std::array<int, 2>& counts) {
    table.Clear();
    ValueCounts::AddTimes(table, 0, counts[0]);
    ValueCounts::AddTimes(table, 1, counts[1]);
}

struct ColumnTally {
    ValueCounts alignments;
    ValueCounts spans;
    std::array<int, 2> empty{};
    std::array<int, 2> alphanumeric{};
    std::array<int, 2> symbolic{};
    std::array<int, 2> numeric{};
    int widest = 0;
    // Filled cells of the lines of text (see PreFormColumn::ownCells).
    int ownCells = 0;
    int cellsIntoNext = 0;
    int cellsFromPrevious = 0;
};

// What a character of a cell adds to the column statistics' counts, four
// counts of 16 bits in one word: nothing for a blank or tab; 1 to the
// letters and digits (bytes above 127 are letters of the code page), and
// for a digit 1 to the digits as well; 1 to the other characters; and 1 to
// the bytes a plain number is not made of (IsPlainNumberByte).  One addition per
// character keeps all four; a piece of at most kCountedPiece bytes cannot
// overflow them.
constexpr int kCountBits = 16;
constexpr uint64_t kCountMask = (uint64_t{1} << kCountBits) - 1;
constexpr uint64_t kCountsOther = uint64_t{1} << kCountBits;
constexpr uint64_t kCountsDigit = uint64_t{1} << (2 * kCountBits);
constexpr uint64_t kCountsNotNumber = uint64_t{1} << (3 * kCountBits);
constexpr int kCountedPiece = (1 << kCountBits) - 1;

// The bytes a plain number is made of when it starts with a digit: digits,
// ",", "-" and ".".  Such a value is a number to ClassifyDataValue under
// every rule set (all its bytes count as numeric), so the statistics need
// not ask it.
bool IsPlainNumberByte(unsigned char c) { return IsAsciiDigit(c) || c == ',' || c == '-' || c == '.'; }

struct CharacterKinds {
    uint64_t of[256] = {};
    CharacterKinds() {
        for (int c = 0; c < 256; ++c) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (IsAsciiDigit(u))
                of[c] = 1 | kCountsDigit;
            else if (IsAsciiAlnum(u) || u >= 0x80)
                of[c] = 1;
            else
                of[c] = IsBlankChar(static_cast<char>(u)) ? 0 : kCountsOther;
            if (!IsPlainNumberByte(u)) of[c] |= kCountsNotNumber;
        }
    }
};
const CharacterKinds kCharacterKinds;

// What the column statistics read from the characters of a cell text.
struct CellCounts {
    long long alphanumerics = 0;  // letters and digits
    long long digits = 0;
    long long others = 0;  // neither blanks nor letters nor digits
    bool notPlainNumber = false;  // a byte other than those of a plain number
};

// The four counts of the `end - first` (at most kCountedPiece) bytes from
// `first`, packed as CharacterKinds packs them.
// The column tally's per-line steps are forced inline (here and below): in
// whole-program runs they save about 1.5% on short lines, where the compiler
// left them out of line; the engine's other marks paid nothing and are gone.
[[gnu::always_inline]] inline uint64_t CountPiece(const unsigned char* bytes, int first, int end) {
    uint64_t counts = 0;
    int c = first;
    for (; c + 4 <= end; c += 4)
        counts += kCharacterKinds.of[bytes[c]] + kCharacterKinds.of[bytes[c + 1]] +
                  kCharacterKinds.of[bytes[c + 2]] + kCharacterKinds.of[bytes[c + 3]];
    for (; c < end; ++c) counts += kCharacterKinds.of[bytes[c]];
    return counts;
}

[[gnu::always_inline]] inline CellCounts CountCharacters(const unsigned char* bytes, int first, int end) {
    CellCounts result;
    auto add = [&](uint64_t counts) {
        result.alphanumerics += static_cast<long long>(counts & kCountMask);
        result.others += static_cast<long long>((counts >> kCountBits) & kCountMask);
        result.digits += static_cast<long long>((counts >> (2 * kCountBits)) & kCountMask);
        result.notPlainNumber = result.notPlainNumber || (counts >> (3 * kCountBits)) != 0;
    };
    if (end - first <= kCountedPiece) {  // a cell of any usual length: one piece
        add(CountPiece(bytes, first, end));
        return result;
    }
    for (int from = first; from < end;) {
        const int to = end - from > kCountedPiece ? from + kCountedPiece : end;
        add(CountPiece(bytes, from, to));
        from = to;
    }
    return result;
}

// The `n` bytes (1 to 7) at `text` as a word whose lowest byte is the first
// (as a word of eight is read on the usual processors), from two loads that
// overlap: the bytes of a short cell are not taken one by one.
uint64_t ShortWord(const char* text, int n) {
    if (n >= 4) {
        uint32_t low;
        uint32_t high;
        std::memcpy(&low, text, sizeof low);
        std::memcpy(&high, text + n - 4, sizeof high);
        return low | uint64_t{high} << (8 * (n - 4));
    }
    const auto byte = [text](int at) { return uint64_t{static_cast<unsigned char>(text[at])}; };
    return byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
}

// A 64-bit hash of a text; equal texts of the first column are counted by
// their hashes.  Eight bytes are mixed in at a time (the last few as one
// word), and the length starts the hash.
[[gnu::always_inline]] inline uint64_t HashText(const char* text, int length) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = 1469598103934665603ull ^ static_cast<uint64_t>(length);
    auto mix = [&](uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    };
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        mix(word);
    }
    if (i < length) mix(ShortWord(text + i, length - i));
    return hash;
}

// The majority vote over a sequence of values: the value held by more than
// half of them, if any, is the candidate at the end (with votes left).  Its
// count then takes a second pass over the values.
struct MajorityVote {
    uint64_t candidate = 0;
    int votes = 0;
    void Add(uint64_t value) {
        if (votes == 0) {
            candidate = value;
            votes = 1;
        } else {
            votes += value == candidate ? 1 : -1;
        }
    }
};

}  // namespace

// Puts the block's margin back as a column of its own in front of the one
// text column.
void PreForm::AddIndentColumn(int m) {
    columns.InsertIndentColumn(m);
    longestLength += m;
    shortestLength += m;
    const std::string blanks(static_cast<size_t>(m), ' ');
    for (size_t i = 0; i < lines.size(); ++i) {
        const PreFormLine* line = lines[i];
        if (line->lineType == kStatementChangePolicy) continue;
        lines.SetLayout(i, blanks + line->Layout().str());
        // The column statistics that follow count every line's cells afresh.
    }
    smallestIndent = 0;
    verdict.leftMargin = 0;
    const SourcePosition where = lines.empty() ? SourcePosition() : lines.Origin(0);
    cellRow.Add(std::make_unique<TableCell>(policies, where, nullptr));
}

void PreForm::Analyse() {
    columns.ResetCut();
    // A block the text declared to be other than a table is not analysed;
    // a delimited one only for its fields.
    switch (kind.Kind()) {
        case DeclaredKind::kNone:
        case DeclaredKind::kTable: break;
        case DeclaredKind::kDelimited: AnalyseDelimited(*this, *this, verdict, columns); return;
        case DeclaredKind::kCode:
        case DeclaredKind::kPreformatted:
        case DeclaredKind::kDiagram:
        case DeclaredKind::kUserTable:
        case DeclaredKind::kUnderwriter:
        case DeclaredKind::kInversePyramid: return;
    }

    // The common margin of the block is cut off; table output indents the
    // table by it instead.
    const int m = smallestIndent;
    verdict.leftMargin = 0;
    if (m >= 1 && m <= 79) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const PreFormLine* line = lines[i];
            if (line->lineType == kStatementChangePolicy || line->Layout().length == 0) continue;
            lines.CutLayoutFront(i, m);
        }
        longestLength -= m;
        shortestLength -= m;
        verdict.leftMargin = m;
    }
    if (longestLength < 1) longestLength = 1;
    if (shortestLength < 1) shortestLength = 1;

    AnalyseLineStatistics();
    // A pipe table whose bars wander is laid out at its own bars first; its
    // lines are classified again (a delimiter row laid out is a rule).
    columns.SetLaidBars({});
    if (!Declared(DeclaredKind::kDelimited) && verdict.barFramedLines && AlignPipeRows(*this, columns))
        AnalyseLineStatistics();
    bool anyText = false;
    for (const PreFormLine* line : lines) {
        if (!line->isBlank) {
            anyText = true;
            break;
        }
    }
    if (!anyText) {
        // Nothing to find columns in.
        DropColumns();
        verdict.looksLikeTable = false;
        return;
    }
    GatherPositionStatistics();

    // A separation the document gives itself is used as it stands: a short
    // block is not given a wider one, nor is a wider one tried.
    const TabConfig* config = ConfigOf(*this);
    const bool asGiven = config && config->separationAsGiven;
    int s = TableSetting(*this, TabPol::MinColumnSeparation);
    if (!asGiven && lineCount <= 5 && s < 2) s = 2;

    for (;;) {
        const bool repeatable = DetectionPass(*this, verdict, s);
        if (!verdict.looksLikeTable || columns.FromLayout() || asGiven) break;
        const int factor = TableSetting(*this, TabPol::MergingFactor);
        if (verdict.mergeCount != 0 || factor < 2 || columns.Count() <= 2 || s > 1) break;
        ColumnStage::ColumnList previous = columns.SetAside();
        DetectColumns(2);
        if (columns.Count() <= 1) {
            DetectColumns(1);
            // The columns are back to the first detection: their statistics
            // and the line flags must describe them.
            GatherColumnStatistics();
            break;
        }
        Message(MessageClass::kInfo, "Increasing min column separation in table to 2 spaces", kLevelAlways);
        s = 2;
        if (repeatable && columns.StandsAs(previous)) {
            // The wider separation finds the columns the pass just worked
            // on, and the pass left the block as it found it: a second pass
            // would repeat it step by step (and then end the loop, as the
            // separation is 2).  The columns keep the statistics it made.
            columns.PutBack(std::move(previous));
            break;
        }
    }
    // The two-column (definition list) form needs two columns.
    if (columns.Count() != 2) verdict.canUseDefinitionList = false;
}

namespace {

// A test of a line's layout text `text` that reads more than whether it is
// blank and its first byte of text.  `kRawOnlyLines`: `text` is the line's
// KeptText, and a line that keeps its raw text alone has its layout text
// rebuilt for the test.  (The raw text is blank where the layout text is
// and begins, blanks aside, with the same byte; a line of a delimited
// table mostly begins with a letter or a digit, and no such test is made
// of it.)
template <bool kRawOnlyLines, typename Test>
bool OnLayoutText(const PreFormLine& line, LineText text, Test test) {
    if (!kRawOnlyLines || line.LayoutKept()) return test(text);
    TextString expanded;
    return test(line.ExpandedLayout(expanded));
}

}  // namespace

// Code-like lines are counted only when code samples are expected: the
// count decides nothing else, and the test reads the whole line.
namespace {

// PreForm::AnalyseLineStatistics; `kRawOnlyLines`: of a delimited block,
// whose lines may keep their raw text alone (see OnLayoutText).
template <bool kRawOnlyLines>
void CountLineStatistics(BlockLineState& block, BlockVerdict& verdict, bool countCode) {
    block.codeLineCount = 0;
    block.blankLineCount = 0;
    block.ruleLineCount = 0;
    block.firstRuleLine = block.secondRuleLine = block.lastRuleLine = -1;
    int textLines = 0;
    int framedLines = 0;
    for (int i = 0; i < block.lineCount; ++i) {
        PreFormLine& line = *block.lines[static_cast<size_t>(i)];
        if (line.continuesRecord) {
            line.isBlank = line.isRuleLine = 0;
            continue;
        }
        // (On a delimited block, the raw text of a line that keeps it alone:
        // see OnLayoutText.)
        const LineText text = kRawOnlyLines ? line.KeptText() : line.Layout();
        const bool counted = i >= block.headerLineCount;
        const int firstText = FirstNonBlank(text);
        line.isBlank = firstText == text.length ? 1 : 0;
        line.isRuleLine = !line.isBlank && kRuleStarts.may[static_cast<unsigned char>(text.buffer[firstText])] &&
                                  OnLayoutText<kRawOnlyLines>(
                                      line, text, [](LineText layout) { return IsRuleText(layout.view()); })
                              ? 1
                              : 0;
        if (line.isBlank) {
            if (counted) ++block.blankLineCount;
            continue;
        }
        if (!line.isRuleLine && line.lineType != kStatementChangePolicy) {
            ++textLines;
            // A framed line's text begins with its bar.
            if (text.buffer[firstText] == '|' && OnLayoutText<kRawOnlyLines>(line, text, IsFramedByBars))
                ++framedLines;
        }
        if (!counted) continue;
        if (countCode &&
            OnLayoutText<kRawOnlyLines>(line, text, [](LineText layout) { return IsCodeLine(layout.view(), 1); }))
            ++block.codeLineCount;
        if (line.isRuleLine) {
            // Rule lines below the header lines are counted and remembered.
            ++block.ruleLineCount;
            if (block.firstRuleLine < 0)
                block.firstRuleLine = i;
            else if (block.secondRuleLine < 0)
                block.secondRuleLine = i;
            block.lastRuleLine = i;
        }
    }
    verdict.barFramedLines = 2 * framedLines > textLines;
}

}  // namespace

void PreForm::AnalyseLineStatistics() {
    CountLineStatistics<false>(*this, verdict, Setting(*this, Pol::ExpectCodeSamples, 0) != 0);
}

namespace {

// The counts of GatherPositionStatistics, per position of the first
// `positions`: blanks, separators, the lines that end there, and the rule
// lines' marks.
class PositionCounter {
public:
    explicit PositionCounter(int positionCount)
        : positions(positionCount),
          blanks(static_cast<size_t>(positionCount), 0),
          separators(static_cast<size_t>(positionCount), 0),
          ends(static_cast<size_t>(positionCount) + 1, 0),
          ruleMarks(static_cast<size_t>(positionCount), 0),
          recentBlanks(byte_scan::kVectorBlocks ? static_cast<size_t>(positionCount) + byte_scan::kBlock : 0, 0) {}

    // Counts the layout text of one line.
    void CountLine(const PreFormLine& line) {
        const LineText text = line.Layout();
        if (line.wide) {
            CountWideLine(text);
            ++ends[static_cast<size_t>(std::min(line.length, positions))];
            if constexpr (byte_scan::kVectorBlocks)
                if (++linesSinceFlush == kFlushLines) FlushBlanks();
            return;
        }
        const int n = std::min(text.length, positions);
        int p = 0;
        if constexpr (byte_scan::kVectorBlocks) {
            for (; p + byte_scan::kBlock <= n; p += byte_scan::kBlock) CountSixteen(text, p, p, byte_scan::kBlock);
            // The last bytes in one block too, where it can be read whole
            // (a short line is all last bytes).
            if (p < n && line.LayoutInPages() && byte_scan::BlockInPageOf(text.buffer + p)) {
                CountSixteen(text, p, p, n - p);
                p = n;
            }
            if (++linesSinceFlush == kFlushLines) FlushBlanks();
        }
        for (; p < n; ++p) {
            const unsigned char kind = kinds.of[static_cast<unsigned char>(text.buffer[p])];
            if (kind == 0) continue;
            if (kind == 1)
                ++blanks[static_cast<size_t>(p)];
            else
                CountSeparator(text, p, p);
        }
        ++ends[static_cast<size_t>(n)];
    }

    // Counts the bar of a bar line (PreFormLine, kFlagBarLine: the line
    // analysis blanked its one "|", and the layout text has it back as
    // text of its cell) as the blank it was, after CountLine counted it as
    // a separator: where such bars begin most lines, the bars of the others
    // ("||/", "|/") are no borders for that.
    void CountBarAsBlank(const PreFormLine& line) {
        const LineText text = line.Layout();
        const void* found = std::memchr(text.buffer, '|', static_cast<size_t>(text.length));
        if (!found) return;
        const int at = static_cast<int>(static_cast<const char*>(found) - text.buffer);
        const int p = line.wide ? unicode::DisplayWidth(text.buffer, at) : at;
        if (p >= positions) return;
        --separators[static_cast<size_t>(p)];
        ++blanks[static_cast<size_t>(p)];
    }

    // Counts where a rule line (ASCII only: a byte a position) has a
    // character other than a blank.
    void CountRuleMarks(const PreFormLine& line) {
        const LineText text = line.Layout();
        const int n = std::min(text.length, positions);
        for (int p = 0; p < n; ++p)
            if (kinds.of[static_cast<unsigned char>(text.buffer[p])] != 1) ++ruleMarks[static_cast<size_t>(p)];
    }

    // Keeps the separators at the positions `bars` (ascending) only.
    void KeepSeparatorsAt(const std::vector<int>& bars) {
        size_t next = 0;
        for (int p = 0; p < positions; ++p) {
            while (next < bars.size() && bars[next] < p) ++next;
            if (next == bars.size() || bars[next] != p) separators[static_cast<size_t>(p)] = 0;
        }
    }

    // The records of the positions, after the last line: `counted` lines
    // were counted.
    void Fill(std::vector<std::unique_ptr<PositionStatistics>>& records, int counted) {
        if constexpr (byte_scan::kVectorBlocks) FlushBlanks();
        records.reserve(static_cast<size_t>(positions));
        int ended = 0;
        for (int p = 0; p < positions; ++p) {
            ended += ends[static_cast<size_t>(p)];
            auto record = std::make_unique<PositionStatistics>();
            record->linesCounted = counted;
            record->blankCount = blanks[static_cast<size_t>(p)] + ended;
            record->separatorCount = separators[static_cast<size_t>(p)];
            record->ruleMarkCount = ruleMarks[static_cast<size_t>(p)];
            records.push_back(std::move(record));
        }
    }

private:
    // What a character is to the statistics: 1 blank or tab, 2 separator
    // ("*", "|"), 3 "+" (a separator directly after "-" or "=").
    struct Kinds {
        unsigned char of[256] = {};
        Kinds() {
            of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = 1;
            of[static_cast<unsigned char>('*')] = of[static_cast<unsigned char>('|')] = 2;
            of[static_cast<unsigned char>('+')] = 3;
        }
    };
    static inline const Kinds kinds;

    // The byte at `at` of the text, standing at position `p` (the same but
    // on a wide line).  The byte before a "+" is the character before it: on
    // a wide line, a byte of a character beyond ASCII is neither "-" nor "=".
    [[gnu::always_inline]] inline void CountSeparator(LineText text, int at, int p) {
        const unsigned char kind = kinds.of[static_cast<unsigned char>(text.buffer[at])];
        if (kind == 2 || (kind == 3 && at > 0 && (text.buffer[at - 1] == '-' || text.buffer[at - 1] == '=')))
            ++separators[static_cast<size_t>(p)];
    }

    // The byte counters of the blanks are added to the totals after this
    // many lines, before they can overflow.
    static constexpr int kFlushLines = 255;

    void FlushBlanks() {
        for (int p = 0; p < positions; ++p) blanks[static_cast<size_t>(p)] += recentBlanks[static_cast<size_t>(p)];
        std::fill(recentBlanks.begin(), recentBlanks.end(), 0);
        linesSinceFlush = 0;
    }

    // The first `count` of the sixteen bytes at byte `at` of the text, which
    // stand at positions p to p + 15 (all within the counters).
    [[gnu::always_inline]] inline void CountSixteen(LineText text, int at, int p, int count) {
        byte_scan::CountMatches(recentBlanks.data() + p, text.buffer + at, count, ' ', '\t');
        for (byte_scan::Mask found = byte_scan::MatchMask(text.buffer + at, '*', '|', '+') &
                                     byte_scan::FirstBits(static_cast<size_t>(count));
             found != 0; found &= found - 1) {
            const int lane = __builtin_ctz(found);
            CountSeparator(text, at + lane, p + lane);
        }
    }

    // A wide line is read character by character, each at the display
    // position it starts at; its runs of ASCII (a byte a position) sixteen
    // bytes at a time where the processor compares vectors.
    void CountWideLine(LineText text) {
        const char* const bytes = text.buffer;
        const int length = text.length;
        int p = 0;
        for (int i = 0; i < length && p < positions;) {
            if (byte_scan::kVectorBlocks && i + byte_scan::kBlock <= length && p + byte_scan::kBlock <= positions) {
                const byte_scan::Mask high = byte_scan::HighMask(bytes + i);
                const int ascii = high ? __builtin_ctz(high) : byte_scan::kBlock;
                if (ascii > 0) {
                    CountSixteen(text, i, p, ascii);
                    i += ascii;
                    p += ascii;
                    continue;
                }
            }
            if (static_cast<unsigned char>(bytes[i]) < 0x80) {
                const unsigned char kind = kinds.of[static_cast<unsigned char>(bytes[i])];
                if (kind == 1)
                    ++blanks[static_cast<size_t>(p)];
                else if (kind != 0)
                    CountSeparator(text, i, p);
                ++i;
                ++p;
                continue;
            }
            p += unicode::NextWidth(bytes, length, &i);
        }
    }

    const int positions;
    std::vector<int> blanks;
    std::vector<int> separators;
    std::vector<int> ends;
    std::vector<int> ruleMarks;
    // Byte counters, where blocks are compared as vectors; a block's worth
    // more than the positions, for the last block of a line.
    std::vector<uint8_t> recentBlanks;
    int linesSinceFlush = 0;
};

}  // namespace

// Per position: how many counted lines have a blank (or nothing) there,
// how many a separator, and how many rule lines a mark.  Positions past a
// line's end are blanks; they are counted from a histogram of line ends, so
// the work is the characters read plus the positions, not lines times
// positions.
//
// Where the processor compares vectors of bytes (SSE2), sixteen positions
// are looked at together: their blanks go into byte counters that are added
// to the totals every 255 lines, before they can overflow, and the rare
// separators are counted one by one.  The rest of each line goes through the
// byte loop.
void PreForm::GatherPositionStatistics() {
    columns.GatherPositions(lines, std::max(headerLineCount, 0), longestLength);
}

void ColumnStage::GatherPositions(const BlockLines& lines, int firstLine, int longestLength) {
    positionStatistics.clear();
    const int positions = std::min(longestLength < 1 ? 1 : longestLength, kMaxPositions);
    PositionCounter counter(positions);
    int counted = 0;
    const int lineCount = static_cast<int>(lines.size());
    for (int i = firstLine; i < lineCount; ++i) {
        const PreFormLine& line = *lines[static_cast<size_t>(i)];
        if (line.isBlank || line.lineType == kStatementChangePolicy) continue;
        ++counted;
        counter.CountLine(line);
        if (line.flags & kFlagBarLine) [[unlikely]]
            counter.CountBarAsBlank(line);
        if (line.isRuleLine) counter.CountRuleMarks(line);
    }
    if (!laidBars.empty()) counter.KeepSeparatorsAt(laidBars);
    counter.Fill(positionStatistics, counted);
}

bool ColumnStage::IsSeparatorPosition(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= positionStatistics.size()) return false;
    const PositionStatistics& at = *positionStatistics[static_cast<size_t>(position)];
    return at.linesCounted > 0 && 2 * at.separatorCount > at.linesCounted;
}

bool PreForm::DetectColumns(int separation) {
    DropColumns();
    if (columns.PositionCount() == 0) GatherPositionStatistics();
    ColumnStage::DetectionInput input;
    input.separation = separation;
    input.longestLength = longestLength;
    input.sparse = TableSetting(*this, TabPol::ExpectSparseTables) != 0;
    input.countedLines = lineCount - headerLineCount;
    input.ruleLines = ruleLineCount;
    const bool overflow = columns.Detect(input);
    const SourcePosition where = lines.empty() ? SourcePosition() : lines.Origin(0);
    for (int k = 0; k < columns.Count(); ++k) cellRow.Add(std::make_unique<TableCell>(policies, where, nullptr));
    return overflow;
}

// Gaps are runs of positions that most lines leave blank or hold a
// separator at (with sparse tables expected, a share of the lines that
// grows with the block); three runs of separators or more make the columns
// end at the separators instead.
bool ColumnStage::Detect(const DetectionInput& input) {
    Clear();
    fromSeparators = false;
    cut = ColumnCut{};
    const int s = input.separation < 1 ? 1 : input.separation;
    minimumSeparation = s;
    const int longest = input.longestLength < 1 ? 1 : input.longestLength;
    const int positions = PositionCount();
    if (positions == 0) {
        Add(0, longest - 1, longest - 1, -1);
        return false;
    }

    const bool sparse = input.sparse;
    const int blockLines = input.countedLines;
    int separatorRuns = 0;
    int previousSeparator = 0;
    for (int p = 0; p < positions; ++p) {
        PositionStatistics& at = *positionStatistics[static_cast<size_t>(p)];
        const int counted = at.linesCounted;
        // The most frequent of blank / not blank and separator / not: a tie
        // goes to "not", an empty record counts as blank.
        const int g = counted == 0 || 2 * at.blankCount > counted ? 1 : 0;
        const int f = IsSeparatorPosition(p) ? 1 : 0;
        if (f == 1 && previousSeparator == 0) ++separatorRuns;
        previousSeparator = f;
        at.isSeparator = f;
        if (sparse) {
            const int v = at.blankCount > 0 ? at.blankCount : (f == 1 ? at.separatorCount : 0);
            const int rest = counted - input.ruleLines;
            const double q = rest > 0 ? static_cast<double>(v) / rest : 0.0;
            const double needed = blockLines < 6 ? 0.5 : (blockLines >= 100 ? 0.9 : 0.8);
            at.isGap = q > needed ? 1 : 0;
        } else {
            at.isGap = (g == 1 || f == 1) ? 1 : 0;
        }
    }

    auto record = [&](int p) -> const PositionStatistics& { return *positionStatistics[static_cast<size_t>(p)]; };
    auto open = [&](int p) { return record(p).isGap == 1 || record(p).isSeparator == 1; };
    bool overflow = false;

    if (separatorRuns >= 3) {
        fromSeparators = true;
        int start = 1;
        const int last = std::min(longest - s - 1, positions - 1);
        for (int k = 1; k <= last; ++k) {
            if (!record(k).isSeparator) continue;
            if (count >= kMaxDetectedColumns - 1) {
                overflow = true;
                cut = ColumnCut{kMaxDetectedColumns, k + 1};
                break;
            }
            Add(start, k, k, record(k).separatorCount);
            start = k + 1;
        }
        Add(start, longest - 1, longest - 1, -1);
        return overflow;
    }

    // Gaps: runs of gap or separator positions.  The walk stops where the
    // next position still has a record, so that the end of every gap can be
    // seen.
    const int last = std::min(longest - s - 1, positions - 2);
    std::vector<DetectedColumn> found;
    int start = 0;
    bool firstGapSeen = false;
    int lastBoundary = -1;
    bool inGap = false;
    int gapOpen = 0;
    int bestPosition = -1;
    int bestScore = -1;
    int gapLines = 0;
    for (int p = 1; p <= last && !overflow; ++p) {
        if (!open(p)) {
            inGap = false;
            continue;
        }
        if (!inGap) {
            inGap = true;
            gapOpen = p;
            if (!firstGapSeen) {
                firstGapSeen = true;
                start = p;
            }
            bestPosition = -1;
            bestScore = -1;
            gapLines = 0;
        }
        const PositionStatistics& at = record(p);
        const int score = at.separatorCount + at.blankCount;
        if (score >= bestScore) {
            bestScore = score;
            bestPosition = p;
            gapLines = at.linesCounted;
        }
        if (open(p + 1)) continue;
        // The gap ends at p.  It counts when it is at least s positions wide.
        inGap = false;
        const int runStart = (gapOpen == 1 && open(0)) ? 0 : gapOpen;
        if (p - s + 1 < runStart) continue;
        if (gapLines < 1 || static_cast<double>(bestScore) / gapLines > 0.6) {
            if (static_cast<int>(found.size()) >= kMaxDetectedColumns - 1) {
                overflow = true;
                cut = ColumnCut{kMaxDetectedColumns, p + 1};
                break;
            }
            found.push_back(DetectedColumn{start, p, bestPosition, bestScore});
            lastBoundary = bestPosition;
            start = p + 1;
        }
    }
    found.push_back(DetectedColumn{overflow ? start : lastBoundary + 1, longest - 1, longest - 1, -1});
    if (!overflow) FoldBlankColumns(*this, found);
    for (const DetectedColumn& column : found) Add(column.start, column.gapEnd, column.boundary, column.score);
    return overflow;
}

namespace {

// What is known of a cell text that ColumnTallyPass::CountCell is given.
struct CellTextShape {
    bool trimmed = false;  // no blanks or tabs around it
    bool lineFeeds = true;  // it may hold line feeds
};

// The tallies of GatherColumnStatistics: one pass over the lines of the
// block fills the tallies of every column over the data lines and sets the
// cell flags of every line.
class ColumnTallyPass {
public:
    // The filled cells of every line go into `filled` (one per line of the
    // block), the spanning cells into `spans`.
    ColumnTallyPass(const ColumnStage::StatisticsInput& block, int columns, ColumnStage::FilledCellsList& filled,
                    ColumnStage::SpanCounts& spans)
        : input(block),
          cutter(*block.cutter),
          filledCells(filled),
          spanCounts(spans),
          count(columns),
          byColumns(!block.delimited),
          oneColumn(byColumns && count == 1),
          tallies(static_cast<size_t>(columns)),
          emptyFrom(static_cast<size_t>(columns), 0) {}

    // Tallies line `i` and sets its cell flags.
    void TallyLine(int i) {
        PreFormLine& line = *(*input.lines)[static_cast<size_t>(i)];
        ColumnStage::FilledCells filled;
        line.hasSpanningCell = 0;
        line.onlyLastCellFilled = 0;
        line.lastCellEmpty = 1;
        // A further line of a record was split with the record's first line.
        if (count == 0 || line.continuesRecord) return;
        LineTally tally{line, filled, IsDataLine(i),
                        byColumns && !line.isBlank && !line.isRuleLine && IsTableTextLine(line)};
        if (tally.data) ++dataLines;
        if (oneColumn && cutter.CutOnlyCell(i, &onlyCut)) {
            // A block of one column: the line's one cell, without a list of cuts.
            CountCell(tally, 0, 1, line.Layout().buffer + onlyCut.first, onlyCut.length, onlyCut.alignment);
        } else if (byColumns) {
            // The cuts follow each other over all the columns.
            cutter.CutAtColumns(i, &cuts, 0);
            const char* layout = line.Layout().buffer;
            if (tally.text && IsHeadingLine(i)) [[unlikely]] {
                TallyHeadingCells(tally, layout);
            } else {
                for (const CellCut& cut : cuts)
                    CountCell(tally, cut.column, cut.span, layout + cut.first, cut.length, cut.alignment);
            }
        } else {
            TallyFields(tally, i);
        }
        line.lastCellEmpty = tally.lastFilled ? 0 : 1;
        line.onlyLastCellFilled = tally.lastFilled && filled.count == 1 ? 1 : 0;
        if (tally.data && tally.spans) ++spanCounts.spanningLines;
        filledCells.Set(static_cast<size_t>(i), filled);
    }

    // Whether the first column holds one value on more than half of the
    // data lines, and on two at least: the winner of the vote is counted
    // over its filled cells on the data lines, cut again, until the count
    // decides it either way.
    bool FirstColumnHasDominantValue() {
        if (!FirstColumnVoted()) return false;
        const auto decides = [this](int most) { return most >= 2 && most * 2 > dataLines; };
        int most = 0;
        if (!byColumns) {
            for (uint64_t hash : delimitedFirstTexts)
                if (hash == firstTexts.candidate) ++most;
            return decides(most);
        }
        for (int i = 0; i < input.lineCount; ++i) {
            // Too few lines are left for the winner to reach the half.
            if (2 * (most + (input.lineCount - i)) <= dataLines) return false;
            if (!IsDataLine(i)) continue;
            const char* text = "";
            int end = 0;
            if (cutter.CutAtColumns(i, &cuts, 1) && !cuts.empty()) {
                text = (*input.lines)[static_cast<size_t>(i)]->Layout().buffer + cuts[0].first;
                end = cuts[0].length;
            }
            int first = 0;
            while (first < end && IsBlankChar(text[first])) ++first;
            while (end > first && IsBlankChar(text[end - 1])) --end;
            if (end > first && HashText(text + first, end - first) == firstTexts.candidate && decides(++most))
                return true;
        }
        return false;
    }

    // Adds the empty cells counted together (CountEmptyCells) to the
    // tallies of their columns; once, after the last line.
    void AddEmptyCells() {
        int running = 0;
        for (int k = 0; k < count; ++k) {
            running += emptyFrom[static_cast<size_t>(k)];
            if (running == 0) continue;
            ColumnTally& tally = tallies[static_cast<size_t>(k)];
            tally.spans.Add(1, running);
            tally.empty[1] += running;
        }
    }

    // The line whose split the scratch row would hold after a split of
    // every line, when it does not (-1 when it does).
    int SplitOwed() const { return splitOwed; }

    // Whether the first column's cells voted at all.
    bool FirstColumnVoted() const { return count > 0 && dataLines > 0 && firstTexts.votes > 0; }
    const ColumnTally& Tally(int k) const { return tallies[static_cast<size_t>(k)]; }

private:
    // The line being tallied: whether it is a data line, whether a cell of
    // it spans columns, and whether its last cell is filled.
    struct LineTally {
        PreFormLine& line;
        ColumnStage::FilledCells& filled;
        bool data;
        // A line of a block with columns that is written as a row of text
        // (the header lines the statistics skip too): its filled cells say
        // which columns hold text of their own.
        bool text;
        bool spans = false;
        bool lastFilled = false;
    };

    // Whether line `i` is a data line: below the header lines, neither blank
    // nor a rule nor a CHANGE_POLICY line.
    bool IsDataLine(int i) const {
        const PreFormLine& line = *(*input.lines)[static_cast<size_t>(i)];
        return i >= input.headerLineCount && !line.isBlank && !line.isRuleLine &&
               line.lineType != kStatementChangePolicy;
    }

    // Whether line `i` heads the block: the first line of text, or a line
    // above a rule under the block's first lines.
    bool IsHeadingLine(int i) {
        if (firstTextLine < 0) {
            firstTextLine = input.lineCount;
            for (int k = 0; k < input.lineCount; ++k) {
                const PreFormLine& line = *(*input.lines)[static_cast<size_t>(k)];
                if (!line.isBlank && !line.isRuleLine && IsTableTextLine(line)) {
                    firstTextLine = k;
                    break;
                }
            }
        }
        const int rule = input.firstRuleLine;
        return i == firstTextLine || (rule > 0 && rule <= kHeadingRuleLine && i < rule);
    }

    // The cells of a heading line (the cuts of the line at `layout`): a
    // phrase that a boundary parts at one of its blanks ("Number of" |
    // "items" over a column of counts) covers the columns of its pieces, as
    // a cell that runs on over the boundary would.  Which columns hold text
    // of their own is all that changes (ColumnTally::ownCells).
    void TallyHeadingCells(LineTally& tally, const char* layout) {
        int phraseStart = -1;  // the column a phrase of several cuts starts at
        for (size_t n = 0; n < cuts.size(); ++n) {
            const CellCut& cut = cuts[n];
            const bool runsOn = n + 1 < cuts.size() && PartedAtOneBlank(layout, cut, cuts[n + 1]);
            const bool inPhrase = runsOn || phraseStart >= 0;
            CountCell(tally, cut.column, cut.span, layout + cut.first, cut.length, cut.alignment, {}, !inPhrase);
            if (runsOn) {
                if (phraseStart < 0) phraseStart = cut.column;
            } else if (phraseStart >= 0) {
                CountCover(phraseStart, cut.column + cut.span - phraseStart);
                phraseStart = -1;
            }
        }
    }

    // Whether the texts of two cuts of a line, of neighbouring columns,
    // are two words of a phrase: one blank apart, a letter or digit (or a
    // character beyond ASCII) on either side of it.
    static bool PartedAtOneBlank(const char* layout, const CellCut& left, const CellCut& right) {
        if (left.length <= 0 || right.length <= 0 || left.column + left.span != right.column) return false;
        const int blank = left.first + left.length;
        const auto wordByte = [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return IsAsciiAlnum(byte) || byte >= 0x80;
        };
        return right.first == blank + 1 && layout[blank] == ' ' && wordByte(layout[blank - 1]) &&
               wordByte(layout[right.first]);
    }

    // The fields of line `i` of a delimited block.  Kept out of TallyLine,
    // which the lines of a block with columns go through.
    [[gnu::noinline]] void TallyFields(LineTally& tally, int i) {
        LineText record{};
        if (cutter.CutAtDelimiters(i, rawScratch, &record, &cuts)) {
            // A field each of the first columns; the rest are empty.  The
            // cuts are trimmed; a line holds no line feed (a field's width is
            // its length), but that is asked once rather than of each field.
            const CellTextShape shape{
                true, std::memchr(record.buffer, '\n', static_cast<size_t>(record.length)) != nullptr};
            CountFields(tally, record.buffer, shape);
            const int fields = static_cast<int>(cuts.size());
            if (fields < count) CountEmptyCells(tally, fields);
            splitOwed = i;
            return;
        }
        const TableCellRow& row = cutter.Split(i);
        splitOwed = -1;
        // The cells after the line's last field are padding without text
        // (see TableCellRow): counted together.
        const bool emptyPadding = row.PaddingCells().text.IsEmpty();
        const int stop = emptyPadding ? std::min(count, row.PaddingStart()) : count;
        int k = 0;
        while (k < stop) {
            const TableCell* cell = row.GetAt(k);
            int span = cell ? cell->span : 1;
            if (span < 1) span = 1;
            if (span > count - k) span = count - k;
            CountCell(tally, k, span, cell ? cell->text.buffer : "", cell ? cell->text.length : 0,
                      cell ? cell->alignment : 1);
            k += span;
        }
        if (k < count) CountEmptyCells(tally, k);
    }

    // The cell that starts at column k, of `span` columns: its text (the
    // `textLength` bytes at `text`, shaped as `shape` says) and alignment.
    // `cover`: the cell counts where its text stands (CountCover); a piece
    // of a heading's phrase is counted with the phrase instead.
    [[gnu::always_inline]] inline void CountCell(LineTally& state, int k, int span, const char* text, int textLength,
                                                 int alignment, CellTextShape shape = {}, bool cover = true) {
        PreFormLine& line = state.line;
        // The text without the blanks around it (a cut has none).
        int first = 0;
        int end = textLength;
        if (!byColumns && !shape.trimmed) {
            while (first < end && IsBlankChar(text[first])) ++first;
            while (end > first && IsBlankChar(text[end - 1])) --end;
        }
        const bool filled = end > first;
        const bool isLast = k + span >= count;
        if (filled) {
            ++state.filled.count;
            if (state.filled.first < 0) state.filled.first = static_cast<int16_t>(k);
        }
        if (isLast) state.lastFilled = filled;
        // A cell that starts before the last column and spans more than
        // one column (also one that runs across the last boundary)
        // makes the line a row of its own.
        if (span > 1 && k < count - 1) line.hasSpanningCell = 1;
        ColumnTally& tally = tallies[static_cast<size_t>(k)];
        if (filled && state.text && cover) CountCover(k, span);
        if (!byColumns && line.lineType != kStatementChangePolicy)
            tally.widest = std::max(tally.widest, FieldWidth(text, textLength, shape, line.wide));
        if (!state.data) return;
        tally.spans.Add(span);
        if (filled)
            CountFilledText(tally, k, text, first, end, alignment);
        else
            ++tally.empty[1];
        if (span > 1) {
            ++spanCounts.spanningCells;
            spanCounts.extraSpans += span - 1;
            state.spans = true;
        }
        // The columns a cell covers count as empty cells of span 1.
        for (int c = k + 1; c < k + span; ++c) {
            ColumnTally& covered = tallies[static_cast<size_t>(c)];
            covered.spans.Add(1);
            ++covered.empty[1];
        }
    }

    // The width of a delimited field (the `length` bytes at `text`, shaped
    // as `shape` says) on a line whose texts are `wide` or not.
    [[gnu::always_inline]] static int FieldWidth(const char* text, int length, CellTextShape shape, bool wide) {
        if (shape.lineFeeds) return WidestLine(std::string_view(text, static_cast<size_t>(length)), wide);
        return wide ? unicode::DisplayWidth(text, length) : length;
    }

    // The tallies of a filled cell of column k on a data line: its text is
    // the bytes from `first` up to `end` of `text`, without blanks around
    // it.
    [[gnu::always_inline]] inline void CountFilledText(ColumnTally& tally, int k, const char* text, int first,
                                                       int end, int alignment) {
        ++tally.empty[0];
        tally.alignments.Add(alignment);
        // Letters (bytes above 127 count as letters of the code page) and
        // digits against the other characters.
        const CellCounts counts = CountCharacters(reinterpret_cast<const unsigned char*>(text), first, end);
        const long long length = end - first;
        const int symbolic = counts.alphanumerics * 5 < length || counts.alphanumerics < counts.others ? 1 : 0;
        ++tally.symbolic[symbolic];
        ++tally.alphanumeric[1 - symbolic];
        // A number is numeric for at least 60% of its bytes, and letters
        // never count: a cell with more letters is text whatever the rule
        // set (the margin is far wider than any rounding of that share).
        const long long letters = counts.alphanumerics - counts.digits;
        const bool plainNumber = !counts.notPlainNumber && IsAsciiDigit(static_cast<unsigned char>(text[first]));
        const bool mostlyLetters = (length - letters) * 100 < 60 * length;
        const bool number =
            plainNumber || (!mostlyLetters && IsNumberValue(input.policies, text + first, end - first));
        ++tally.numeric[number ? 1 : 0];
        if (k == 0) {
            const uint64_t hash = HashText(text + first, end - first);
            firstTexts.Add(hash);
            if (!byColumns) delimitedFirstTexts.push_back(hash);
        }
    }

    // The cells of the cuts of a delimited line (`cuts`, into `buffer`):
    // each a field of one column, trimmed.  CountCell for each of them, with
    // what holds for the whole line (whether it is a data line, whether its
    // fields are measured and how) read once rather than for each field.
    void CountFields(LineTally& state, const char* buffer, CellTextShape shape) {
        // Most lines' fields are as wide as they are long.
        if (!shape.lineFeeds && !state.line.wide)
            CountFieldsOf<true>(state, buffer, shape);
        else
            CountFieldsOf<false>(state, buffer, shape);
    }
    template <bool kWidthIsLength>
    void CountFieldsOf(LineTally& state, const char* buffer, CellTextShape shape) {
        const PreFormLine& line = state.line;
        const bool data = state.data;
        const bool measure = line.lineType != kStatementChangePolicy;
        const bool wide = line.wide;
        const int last = count - 1;
        int filledCount = state.filled.count;
        int firstFilled = state.filled.first;
        bool lastFilled = state.lastFilled;
        for (const CellCut& cut : cuts) {
            const int k = cut.column;
            const char* const text = buffer + cut.first;
            const int length = cut.length;
            const bool filled = length > 0;
            ColumnTally& tally = tallies[static_cast<size_t>(k)];
            if (filled) {
                ++filledCount;
                if (firstFilled < 0) firstFilled = k;
            }
            if (k >= last) lastFilled = filled;
            if (measure)
                tally.widest =
                    std::max(tally.widest, kWidthIsLength ? length : FieldWidth(text, length, shape, wide));
            if (!data) continue;
            tally.spans.Add(1);
            if (filled)
                CountFilledText(tally, k, text, 0, length, cut.alignment);
            else
                ++tally.empty[1];
        }
        state.filled.count = static_cast<int16_t>(filledCount);
        state.filled.first = static_cast<int16_t>(firstFilled);
        state.lastFilled = lastFilled;
    }

    // Where a filled cell of a line of text stands: in column k alone, or
    // over the columns k .. k + span - 1, each of which it joins to its
    // neighbours inside the span.
    void CountCover(int k, int span) {
        if (span <= 1) {
            ++tallies[static_cast<size_t>(k)].ownCells;
            return;
        }
        const int last = std::min(k + span, count) - 1;
        for (int c = k; c <= last; ++c) {
            ColumnTally& covered = tallies[static_cast<size_t>(c)];
            if (c < last) ++covered.cellsIntoNext;
            if (c > k) ++covered.cellsFromPrevious;
        }
    }

    // The cells from column `first` to the last of the line being tallied
    // are empty cells of span 1: each counts an empty cell of span 1 in its
    // column on a data line, as CountCell would, and the line's last cell is
    // empty.  Their columns get them in AddEmptyCells: a line costs its
    // fields, not the columns.
    void CountEmptyCells(LineTally& state, int first) {
        state.lastFilled = false;
        if (state.data) ++emptyFrom[static_cast<size_t>(first)];
    }

    const ColumnStage::StatisticsInput& input;
    ColumnStage::LineCutter& cutter;
    ColumnStage::FilledCellsList& filledCells;
    ColumnStage::SpanCounts& spanCounts;
    const int count;
    // Lines of a block with columns are cut without cells (the texts stay
    // in the lines); so are the lines of a delimited block whose fields
    // stand in the line as they are (its raw text may be made in
    // `rawScratch`), and any other line is split into the scratch row.
    const bool byColumns;
    // A block of one column cuts each line's one cell into `onlyCut`.
    const bool oneColumn;
    CellCut onlyCut;
    std::vector<CellCut> cuts;
    TextString rawScratch;
    // The last line of a delimited block that was cut without cells, when no
    // line after it was split: the scratch row does not hold its cells.
    int splitOwed = -1;
    // The block's first line of text (IsHeadingLine; -1 until looked for).
    int firstTextLine = -1;
    std::vector<ColumnTally> tallies;
    // Per column: the lines whose empty cells, counted together, begin there.
    std::vector<int> emptyFrom;
    // The texts of the first column vote as they are read; the count of the
    // winner is taken in a second pass.  A block with columns cuts its first
    // cells again for it, so that nothing is kept per line; a delimited
    // block, whose split costs more, keeps the texts' hashes.
    MajorityVote firstTexts;
    std::vector<uint64_t> delimitedFirstTexts;
    int dataLines = 0;
};

// The derived values of a column from its tallies.
void DeriveColumnValues(PreFormColumn& column, const ColumnTally& tally) {
    tally.alignments.FillTable(column.alignments);
    tally.spans.FillTable(column.spans);
    FillBinary(column.emptyCells, tally.empty);
    FillBinary(column.alphanumericCells, tally.alphanumeric);
    FillBinary(column.symbolicCells, tally.symbolic);
    FillBinary(column.numericCells, tally.numeric);
    column.hasDominantValue = 0;

    column.typicalAlignment = MostFrequent(column.alignments, 1).value;
    column.typicalSpan = MostFrequent(column.spans, 1).value;
    if (column.typicalSpan == 1 && column.spans.samples > 0 &&
        CountOf(column.spans, 1) * 5 < column.spans.samples * 4)
        column.typicalSpan = 2;
    const Top empty = MostFrequent(column.emptyCells, 0);
    column.isMostlyEmpty =
        empty.value == 1 && column.emptyCells.samples > 0 && empty.count * 4 > column.emptyCells.samples * 3 ? 1 : 0;
    column.isConsistent = column.isMostlyEmpty && column.emptyCells.count == 1 ? 1 : 0;
    column.isSymbolic = MostFrequent(column.symbolicCells, 0).value;
    column.isAlphanumeric = column.isMostlyEmpty ? 0 : MostFrequent(column.alphanumericCells, 0).value;
    if (column.isSymbolic || CountOf(column.alphanumericCells, 1) * 5 < column.alphanumericCells.samples * 4)
        column.isAlphanumeric = 0;
    column.isNumeric = column.isMostlyEmpty ? 0 : MostFrequent(column.numericCells, 0).value;
    column.ownCells = tally.ownCells;
    column.cellsIntoNext = tally.cellsIntoNext;
    column.cellsFromPrevious = tally.cellsFromPrevious;
}

// Widths: characters from the boundary of the column before to the
// column's own boundary (the last column to the longest line), or the
// widest field of a delimited column; in twips at the width of an "n"
// of the table font, the average lower-case letter.
void SetColumnWidths(const ColumnStage::StatisticsInput& input, ColumnStage::ColumnList& columns,
                     const ColumnTallyPass& pass) {
    const int count = static_cast<int>(columns.size());
    const double perCharacter = input.twipsOfN;
    for (int k = 0; k < count; ++k) {
        PreFormColumn& column = *columns[static_cast<size_t>(k)];
        long long width;
        if (input.delimited) {
            width = pass.Tally(k).widest;
        } else {
            const long long end = k == count - 1 ? static_cast<long long>(input.longestLength) - 1 : column.boundary;
            const long long before = k == 0 ? -1 : columns[static_cast<size_t>(k - 1)]->boundary;
            width = end - before;
        }
        if (width < 0) width = 0;
        if (width > INT_MAX) width = INT_MAX;
        column.width = static_cast<int>(width);
        column.rtfWidth = ClampRtfWidth(static_cast<double>(width) * perCharacter);
    }
    if (input.hangsTwoColumns && count == 2 && columns[0]->isMostlyEmpty) {
        const int least = ClampRtfWidth(input.twipsOfBlank * columns[0]->boundary + 108);
        columns[0]->rtfWidth = std::max(columns[0]->rtfWidth, least);
    }
}

}  // namespace

// The statistics of every column over the data lines, the cell flags of
// every line and the columns' widths.
//
// A column "has a dominant value" when the most frequent (trimmed,
// non-empty) text of its cells occurs at least twice and on more than half
// of the data lines; only the first column is judged.  Such a first column
// holds labels that repeat (Yes/No, a unit, a category) rather than a list
// of terms.
void PreForm::GatherColumnStatistics() {
    // The cuts of the statistics, as the cell routines make them with the
    // settings read once: nothing in the pass changes them.
    class Cutter final : public ColumnStage::LineCutter {
    public:
        // The parse reads the cuts of a tab's fields again (a field holds
        // no tab, so that the cut trims its cell's text as the split does).
        explicit Cutter(PreForm& owner)
            : engine(owner), settings(owner.ReadCutSettings()), keepCuts(owner.kind.Delimiter() == '\t') {}
        bool CutOnlyCell(int line, CellCut* cut) const override {
            return engine.CutOnlyCell(line, 1, settings, cut);
        }
        bool CutAtColumns(int line, std::vector<CellCut>* cuts, int cellLimit) const override {
            return engine.CutLineAtColumns(line, 1, cuts, cellLimit, settings);
        }
        bool CutAtDelimiters(int line, TextString& scratch, LineText* record,
                             std::vector<CellCut>* cuts) const override {
            if (!engine.CutLineAtDelimiters(line, scratch, record, cuts)) return false;
            if (keepCuts) engine.KeepFieldCuts(line, *cuts);
            return true;
        }
        const TableCellRow& Split(int line) override {
            engine.SplitLineIntoCells(&engine.scratchRow, line, 1);
            return engine.scratchRow;
        }

    private:
        PreForm& engine;
        const CutSettings settings;
        const bool keepCuts;
    };
    // The cuts kept are those of this pass, for its columns.
    fieldCuts.clear();
    fieldCutsAt.clear();
    fieldCutColumns = -1;
    if (Declared(DeclaredKind::kDelimited) && kind.Delimiter() == '\t') {
        fieldCutsAt.assign(lines.size(), kNoFieldCuts);
        fieldCutColumns = columns.Count();
        // Room for every line's fields at once (a line holds no more than
        // the columns), up to a bound: the room a line never takes is never
        // touched, and no copy is made as the cuts grow.
        const auto fieldsOfLine = static_cast<size_t>(fieldCutColumns);
        fieldCuts.reserve(std::min(lines.size() * (2 + 2 * fieldsOfLine), kFieldCutRoomAtOnce));
    }
    Cutter cutter(*this);
    ColumnStage::StatisticsInput input;
    input.lines = &lines;
    input.lineCount = lineCount;
    input.headerLineCount = headerLineCount;
    input.firstRuleLine = firstRuleLine;
    input.longestLength = longestLength;
    input.delimited = Declared(DeclaredKind::kDelimited);
    input.policies = policies;
    input.twipsOfN = engine_support::TextTwips(*this, "n");
    input.twipsOfBlank = engine_support::TextTwips(*this, " ");
    input.hangsTwoColumns = Writer().HangsTwoColumnBlocks();
    input.cutter = &cutter;
    columns.GatherStatistics(input);
}

// The cuts of a line kept for the parse: see RowState::fieldCuts.  A line
// whose field stands further than a byte says from the one before, or is
// longer, is cut again.
void PreForm::KeepFieldCuts(int lineIndex, const std::vector<CellCut>& cuts) {
    const auto index = static_cast<size_t>(lineIndex);
    if (index >= fieldCutsAt.size() || cuts.size() > UINT16_MAX || fieldCuts.size() > UINT32_MAX / 2) return;
    const size_t at = fieldCuts.size();
    fieldCuts.resize(at + 2 + 2 * cuts.size());
    uint8_t* kept = fieldCuts.data() + at;
    *kept++ = static_cast<uint8_t>(cuts.size() & UINT8_MAX);
    *kept++ = static_cast<uint8_t>(cuts.size() >> 8);
    int end = 0;
    for (const CellCut& cut : cuts) {
        if (cut.length == 0) {
            *kept++ = 0;
            *kept++ = 0;
            continue;
        }
        const int gap = cut.first - end;
        if (gap < 0 || gap > UINT8_MAX || cut.length > UINT8_MAX) {
            fieldCuts.resize(at);
            return;
        }
        *kept++ = static_cast<uint8_t>(gap);
        *kept++ = static_cast<uint8_t>(cut.length);
        end = cut.first + cut.length;
    }
    fieldCutsAt[index] = static_cast<uint32_t>(at);
}

void ColumnStage::FilledCellsList::Reset(size_t lines, int columns) {
    lineCount = lines;
    width = columns <= static_cast<int>(kHalf) ? 1 : columns <= static_cast<int>(UINT8_MAX) ? 2 : 4;
    // Room for the widest from the start, so that a widening stays in
    // place; the pages of room never written are never touched.
    bytes.clear();
    bytes.reserve(lines * 4);
    bytes.resize(lines * static_cast<size_t>(width), 0);
}

void ColumnStage::FilledCellsList::SetWidely(size_t line, unsigned count, unsigned first) {
    const unsigned larger = std::max(count, first);
    const int needed = std::max(larger <= UINT8_MAX ? 2 : 4, width);
    if (needed > width) {
        // Each line's cells again at the new width, from the last line back,
        // so that none is overwritten before it is read.
        const int narrower = width;
        bytes.resize(lineCount * static_cast<size_t>(needed), 0);
        for (size_t k = lineCount; k-- > 0;) {
            width = narrower;
            const FilledCells cells = Get(k);
            width = needed;
            Put(k, static_cast<uint16_t>(cells.count), static_cast<uint16_t>(cells.first + 1));
        }
    }
    Put(line, count, first);
}

void ColumnStage::FilledCellsList::Put(size_t line, unsigned count, unsigned first) {
    if (width == 2) {
        bytes[2 * line] = static_cast<uint8_t>(count);
        bytes[2 * line + 1] = static_cast<uint8_t>(first);
        return;
    }
    const uint16_t numbers[2] = {static_cast<uint16_t>(count), static_cast<uint16_t>(first)};
    std::memcpy(&bytes[4 * line], numbers, sizeof numbers);
}

void ColumnStage::GatherStatistics(const StatisticsInput& input) {
    spans = SpanCounts{};
    const int lineCount = input.lineCount;
    ColumnTallyPass pass(input, count, filledCells, spans);
    filledCells.Reset(static_cast<size_t>(lineCount), count);
    for (int i = 0; i < lineCount; ++i) pass.TallyLine(i);
    pass.AddEmptyCells();
    const bool dominant = pass.FirstColumnHasDominantValue();
    // The scratch row is left holding the last line's cells, as a split of
    // every line would leave it.
    if (!input.delimited && count > 0 && lineCount > 0)
        input.cutter->Split(lineCount - 1);
    else if (pass.SplitOwed() >= 0)
        input.cutter->Split(pass.SplitOwed());

    for (int k = 0; k < count; ++k) DeriveColumnValues(*columns[static_cast<size_t>(k)], pass.Tally(k));
    if (pass.FirstColumnVoted()) columns[0]->hasDominantValue = dominant ? 1 : 0;

    SetColumnWidths(input, columns, pass);
}
