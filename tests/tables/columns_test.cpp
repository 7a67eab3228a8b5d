#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysed_line.h"
#include "tables/block_lines.h"
#include "tables/columns.h"

namespace {

// The lines of a block, the rule lines marked as the line statistics mark
// them (a line of "-", "=" and blanks), blank lines as blank.
struct Block {
    BlockLines lines;
    int longest = 1;
    int rules = 0;

    explicit Block(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            AnalysedLine analysed;
            analysed.SetText(text.c_str());
            PreFormLine& line = lines.Add(analysed, false);
            line.isBlank = text.find_first_not_of(' ') == std::string::npos;
            line.isRuleLine = !line.isBlank && text.find_first_not_of("-= ") == std::string::npos;
            if (line.isRuleLine) ++rules;
            longest = std::max(longest, static_cast<int>(text.size()));
        }
    }
};

// The columns as a pattern over the positions of the longest line: '|' at
// the boundary of every column but the last (the last character position
// that belongs to it), '.' elsewhere.
std::string Boundaries(const ColumnStage& stage, int longest) {
    std::string pattern(static_cast<size_t>(longest), '.');
    for (int k = 0; k + 1 < stage.Count(); ++k) {
        const int boundary = stage.At(k).boundary;
        if (boundary >= 0 && boundary < longest) pattern[static_cast<size_t>(boundary)] = '|';
    }
    return pattern;
}

ColumnStage Detected(const Block& block, int separation, bool sparse = false) {
    ColumnStage stage;
    stage.GatherPositions(block.lines, 0, block.longest);
    ColumnStage::DetectionInput input;
    input.separation = separation;
    input.longestLength = block.longest;
    input.sparse = sparse;
    input.countedLines = static_cast<int>(block.lines.size());
    input.ruleLines = block.rules;
    stage.Detect(input);
    return stage;
}

TEST(ColumnStageTest, DetectionPutsTheBoundariesInTheGaps) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int separation;
        std::string boundaries;
        bool fromSeparators = false;
        bool sparse = false;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"three columns two blanks apart",
         {"Name   Age  City", "Ann    31   Oslo", "Bob    4    Rome"}, 2,
         "......|....|...."},
        {"a gap narrower than the separation is no gap",
         {"aaa bbb ccc", "ddd eee fff", "ggg hhh iii"}, 2,
         "..........."},
        {"the same gaps at a separation of one",
         {"aaa bbb ccc", "ddd eee fff", "ggg hhh iii"}, 1,
         "...|...|..."},
        {"a position blank on most lines is a gap",
         {"Name Age City", "Ann  31  Oslo", "Bob  4   Rome"}, 2,
         "....|...|...."},
        {"a gap on one line of three is no gap",
         {"alpha beta", "gammadelta", "epsilonxyz"}, 1,
         ".........."},
        {"a rule over the gap leaves it open",
         {"ab   cd", "-------", "ef   gh"}, 2,
         "....|.."},
        {"three runs of bars make the columns end at the inner bars",
         {"| a | b |", "| c | d |", "| e | f |"}, 1,
         "....|....", true},
        // A position blank on four lines of six is a gap, but not where
        // sparse tables are expected: six lines or more need eight in ten.
        {"a gap on most lines",
         {"ab  cd", "ab  cd", "abxxcd", "ab  cd", "abxxcd", "ab  cd"}, 2,
         "...|..", false, false},
        {"the same gap with sparse tables expected",
         {"ab  cd", "ab  cd", "abxxcd", "ab  cd", "abxxcd", "ab  cd"}, 2,
         "......", false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Block block(c.lines);
        const ColumnStage stage = Detected(block, c.separation, c.sparse);
        EXPECT_EQ(Boundaries(stage, block.longest), c.boundaries);
        EXPECT_EQ(stage.FromSeparators(), c.fromSeparators);
        EXPECT_FALSE(stage.FromLayout());
        EXPECT_EQ(stage.MinimumSeparation(), c.separation);
        EXPECT_EQ(stage.Cut().bound, 0);
        // The last column runs to the end of the longest line.
        EXPECT_EQ(stage.Last().boundary, block.longest - 1);
    }
}

TEST(ColumnStageTest, PositionStatisticsCountBlanksSeparatorsAndLineEnds) {
    const Block block({"a |b", "cc|", "", "----"});
    ColumnStage stage;
    stage.GatherPositions(block.lines, 0, block.longest);
    ASSERT_EQ(stage.PositionCount(), 4);
    struct Expected {
        int blanks, separators, ruleMarks;
    };
    // Three lines counted (the blank line is not); past its end a line
    // counts as blank.
    const std::vector<Expected> expected = {{0, 0, 1}, {1, 0, 1}, {0, 2, 1}, {1, 0, 1}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const PositionStatistics& at = stage.Position(p);
        EXPECT_EQ(at.linesCounted, 3);
        EXPECT_EQ(at.blankCount, expected[static_cast<size_t>(p)].blanks);
        EXPECT_EQ(at.separatorCount, expected[static_cast<size_t>(p)].separators);
        EXPECT_EQ(at.ruleMarkCount, expected[static_cast<size_t>(p)].ruleMarks);
    }
    // Two separators on three lines are most of them.
    EXPECT_TRUE(stage.IsSeparatorPosition(2));
    EXPECT_FALSE(stage.IsSeparatorPosition(1));
    EXPECT_FALSE(stage.IsSeparatorPosition(-1));
    EXPECT_FALSE(stage.IsSeparatorPosition(4));
    stage.ClearPositions();
    EXPECT_EQ(stage.PositionCount(), 0);
    EXPECT_FALSE(stage.IsSeparatorPosition(2));
}

// Four columns 5 characters apart, widths 5 to 8, RTF widths 100, spans 3.
ColumnStage FourColumns() {
    ColumnStage stage;
    for (int i = 0; i < 4; ++i) {
        auto column = std::make_unique<PreFormColumn>(i * 5, i * 5 + 4, i * 5 + 4, 1);
        column->width = 5 + i;
        column->rtfWidth = 100;
        column->typicalSpan = 3;
        stage.Add(std::move(column));
    }
    return stage;
}

TEST(ColumnStageTest, MergesJoinColumnsIntoTheFirst) {
    struct Case {
        int first, last;
        // Per column left: start, boundary, width, RTF width, typical span.
        std::vector<std::vector<int>> columns;
    };
    const std::vector<Case> cases = {
        {1, 3, {{0, 4, 5, 100, 3}, {5, 19, 8, 300, 1}}},
        {0, 1, {{0, 9, 6, 200, 2}, {10, 14, 7, 100, 3}, {15, 19, 8, 100, 3}}},
        {2, 3, {{0, 4, 5, 100, 3}, {5, 9, 6, 100, 3}, {10, 19, 8, 200, 2}}},
        // A range that merges nothing only sets the first column's span to 1.
        {1, 1, {{0, 4, 5, 100, 3}, {5, 9, 6, 100, 1}, {10, 14, 7, 100, 3}, {15, 19, 8, 100, 3}}},
        {2, 9, {{0, 4, 5, 100, 3}, {5, 9, 6, 100, 3}, {10, 14, 7, 100, 1}, {15, 19, 8, 100, 3}}},
        {-1, 2, {{0, 4, 5, 100, 3}, {5, 9, 6, 100, 3}, {10, 14, 7, 100, 3}, {15, 19, 8, 100, 3}}},
        {9, 12, {{0, 4, 5, 100, 3}, {5, 9, 6, 100, 3}, {10, 14, 7, 100, 3}, {15, 19, 8, 100, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        ColumnStage stage = FourColumns();
        stage.Merge(c.first, c.last);
        std::vector<std::vector<int>> left;
        for (int k = 0; k < stage.Count(); ++k) {
            const PreFormColumn& column = stage.At(k);
            left.push_back({column.start, column.boundary, column.width, column.rtfWidth, column.typicalSpan});
        }
        EXPECT_EQ(left, c.columns);
    }
}

TEST(ColumnStageTest, MergingTheLastTwoKeepsTheOneBefore) {
    ColumnStage stage = FourColumns();
    stage.MergeLastTwo();
    ASSERT_EQ(stage.Count(), 3);
    EXPECT_EQ(stage.Last().boundary, 19);
    EXPECT_EQ(stage.Last().rtfWidth, 200);
    EXPECT_EQ(stage.Last().typicalSpan, 1);
    stage.MergeLastTwo();
    stage.MergeLastTwo();
    ASSERT_EQ(stage.Count(), 1);
    EXPECT_EQ(stage.At(0).rtfWidth, 400);

    // A single column stays, without a dominant value.
    ColumnStage single;
    auto dominant = std::make_unique<PreFormColumn>(0, 9, 9, 1);
    dominant->hasDominantValue = 1;
    single.Add(std::move(dominant));
    single.MergeLastTwo();
    ASSERT_EQ(single.Count(), 1);
    EXPECT_EQ(single.At(0).hasDominantValue, 0);
    ColumnStage none;
    none.MergeLastTwo();
    none.Merge(0, 1);
    EXPECT_TRUE(none.Empty());
}

TEST(ColumnStageTest, AnIndentColumnMovesTheOthersRight) {
    ColumnStage stage;
    stage.Add(0, 9, 9, -1);
    stage.InsertIndentColumn(4);
    ASSERT_EQ(stage.Count(), 2);
    EXPECT_EQ((std::vector<int>{stage.At(0).start, stage.At(0).boundary, stage.At(0).isMostlyEmpty,
                                stage.At(0).isConsistent}),
              (std::vector<int>{0, 3, 1, 1}));
    EXPECT_EQ((std::vector<int>{stage.At(1).start, stage.At(1).gapEnd, stage.At(1).boundary}),
              (std::vector<int>{4, 13, 13}));
}

TEST(ColumnStageTest, ColumnsSetAsideComeBackAsTheyWere) {
    const Block block({"ab  cd  ef", "gh  ij  kl"});
    ColumnStage stage = Detected(block, 2);
    ASSERT_EQ(stage.Count(), 3);
    ColumnStage::ColumnList kept = stage.SetAside();
    EXPECT_TRUE(stage.Empty());
    // The same detection stands as the columns set aside; one of a wider
    // separation does not.
    stage = Detected(block, 2);
    EXPECT_TRUE(stage.StandsAs(kept));
    stage = Detected(block, 3);
    EXPECT_FALSE(stage.StandsAs(kept));
    stage.PutBack(std::move(kept));
    EXPECT_EQ(Boundaries(stage, block.longest), "...|...|..");
}

TEST(ColumnStageTest, ALineTheStatisticsHaveNotTalliedHasNoFilledCells) {
    ColumnStage stage;
    for (int line : {-1, 0, 5}) {
        EXPECT_EQ(stage.FilledCellsOf(line).count, 0);
        EXPECT_EQ(stage.FilledCellsOf(line).first, -1);
    }
    stage.StopAt(ColumnStage::ColumnCut{256, 40});
    EXPECT_EQ(stage.Cut().bound, 256);
    EXPECT_EQ(stage.Cut().joinedFrom, 40);
    stage.ResetCut();
    EXPECT_EQ(stage.Cut().bound, 0);
    EXPECT_EQ(stage.Cut().joinedFrom, -1);
}

TEST(ColumnStageTest, TheFilledCellsListKeepsEveryLinesCellsThroughEachWidening) {
    // Lines set in turn in a list made for a few columns: each value that
    // needs more bytes widens the list, and every line set before keeps its
    // value.
    const ColumnStage::FilledCells values[] = {
        {1, 0}, {0, -1}, {15, 14}, {3, 2}, {16, 0}, {2, 200}, {255, 254}, {256, 3}, {400, 399}, {32767, 32766},
    };
    for (const int columns : {1, 15, 16, 255, 256, 400}) {
        ColumnStage::FilledCellsList list;
        list.Reset(12, columns);
        ASSERT_EQ(list.size(), 12u);
        size_t line = 1;  // line 0 stays unset
        for (const auto& value : values) {
            list.Set(line++, value);
            for (size_t k = 1; k < line; ++k) {
                EXPECT_EQ(list.Get(k).count, values[k - 1].count) << columns << " line " << k;
                EXPECT_EQ(list.Get(k).first, values[k - 1].first) << columns << " line " << k;
            }
            EXPECT_EQ(list.Get(0).count, 0) << columns;
            EXPECT_EQ(list.Get(0).first, -1) << columns;
            EXPECT_EQ(list.Get(11).first, -1) << columns;
        }
        // A list made again holds no cells.
        list.Reset(2, columns);
        EXPECT_EQ(list.Get(1).count, 0) << columns;
        EXPECT_EQ(list.Get(1).first, -1) << columns;
    }
}

}  // namespace
