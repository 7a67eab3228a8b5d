/*
 * Tests for the block engine built on the fixture's document, policy set, context and message
 * recorder, each one adding lines, then calling Process with a special format code and checking
 * the kind flags, delimiter, held messages, policy changes or written output. Messages at or above
 * the reporting level are joined into one text with a newline and eleven spaces between entries.
 * Past a byte bound they are reported before the block ends, so a block cannot hold an unbounded
 * amount. CHANGE_POLICY lines never count as block lines and are applied once, in the order they
 * stand, for every kind of block.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "context/preprocessor.h"
#include "context/statement_codes.h"
#include "policies/fc.h"
#include "policies/tab_config.h"
#include "support/engine_fixture.h"
#include "support/recording_document.h"
#include "tables/preform.h"

namespace {

class BlockProcessingTest : public EngineFixture {
protected:
    // Builds an engine that already holds one analysed line per text, so a test only has to call
    // Process with a code.
    std::unique_ptr<PreForm> Engine(const std::vector<const char*>& texts) { return EngineWithLines(texts); }

    // Joins every written entry with newlines, so one find can search all the output of a block.
    std::string Output() const { return document.Joined("\n"); }
};

TEST_F(BlockProcessingTest, SpecialFormatCodeSetsOneKindFlag) {
    // Flags in the order table, code, pre-formatted, diagram, user table,
    // delimited, underwriter, inverse pyramid.
    // clang-format off
    const std::vector<std::vector<int>> expected = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0},
        {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0},
    };
    // clang-format on
    PreForm engine(&document, &set, nullptr);
    // Codes map to rows of the table: 0 sets nothing, 1 table, 2 code, 3 diagram, 4 pre-formatted,
    // 5 and 6 user table, 7 and 8 delimited, 9 underwriter, 10 inverse pyramid, and 11 nothing but
    // a message.
    for (int code = 0; code <= 11; ++code) {
        engine.SetSpecialFormat(8);  // every flag and the delimiter are set back first
        // The inverse pyramid is declared before every code, so the all-zero rows for codes 0 and
        // 11 show that SetSpecialFormat clears a flag its code does not name.
        engine.Declare(DeclaredBlock(DeclaredKind::kInversePyramid));
        engine.ClearMessages();
        engine.SetSpecialFormat(code);
        std::vector<int> flags;
        for (DeclaredKind kind : {DeclaredKind::kTable, DeclaredKind::kCode, DeclaredKind::kPreformatted,
                                  DeclaredKind::kDiagram, DeclaredKind::kUserTable, DeclaredKind::kDelimited,
                                  DeclaredKind::kUnderwriter, DeclaredKind::kInversePyramid})
            flags.push_back(engine.Declared(kind) ? 1 : 0);
        EXPECT_EQ(flags, expected[static_cast<size_t>(code)]) << code;
        // Only code 8 gives a comma; code 7 sets the same delimited flag but keeps the tab, which
        // shows the delimiter is reset between codes.
        EXPECT_EQ(engine.Kind().Delimiter(), code == 8 ? ',' : '\t') << code;
        EXPECT_EQ(std::string(engine.Messages().Text()),
                  code == 11 ? "UNSUPPORTED CASE: Special Format Code 11" : "");
    }
}

TEST_F(BlockProcessingTest, MessagesAreKeptFromTheReportingLevelAndJoined) {
    // With level 5 as the threshold, the message at level 4 is dropped and the ones at 5, 6 and 7
    // are kept.
    set.SetInt(Pol::ErrorReportingLevel, 5);
    context.documentState.analysisPass = 1;  // collected in every pass
    PreForm engine(&document, &set, nullptr);
    engine.Message("INFO: not kept", 4);
    EXPECT_TRUE(engine.Messages().Empty());
    engine.Message("INFO: first", 5);
    engine.Message("WARNING: second", 7);
    engine.Message("INFO: third", 6);
    EXPECT_EQ(std::string(engine.Messages().Text()),
              "INFO: first\n           WARNING: second\n           INFO: third");
    // Level is the highest level held (7), not the level of the last message (6).
    EXPECT_EQ(engine.Messages().Level(), 7);
}

TEST_F(BlockProcessingTest, HeaderLinesSkippedDependOnTheBlockLength) {
    set.GetDefaultTabConfig()->SetInt(TabPol::IgnoreHeaderInAnalysis, 1);
    // Each pair is a block length and the header lines skipped: 7 to 26 lines skip 5, 30 skip 6,
    // and 1 or 2 skip none.
    const std::vector<std::pair<int, int>> cases = {{7, 5}, {8, 5}, {25, 5}, {26, 5}, {30, 6}, {2, 0}, {1, 0}};
    for (const auto& [lines, expected] : cases) {
        auto engine = Engine(std::vector<const char*>(static_cast<size_t>(lines), "text"));
        engine->Process(9);
        EXPECT_EQ(engine->LineState().headerLineCount, expected) << lines;
    }
    // Underwriter blocks are refused and write nothing.
    EXPECT_EQ(messages.Count("PROGRAM ERROR : Underwriter sections not supported in this variant"), 7);
    EXPECT_TRUE(document.entries.empty()) << Output();
}

TEST_F(BlockProcessingTest, DelimiterPolicyOverridesTheCommaOfTheBlock) {
    set.GetDefaultTabConfig()->SetText(TabPol::DelimiterCharacter, ";");
    auto engine = Engine({"alpha;beta,gamma", "one;two"});
    engine->Process(8);
    EXPECT_EQ(engine->Kind().Delimiter(), ';');
    // The policy delimiter replaces the comma of code 8, so the comma in "beta,gamma" stays inside
    // one cell.
    EXPECT_NE(Output().find(">beta,gamma<"), std::string::npos) << Output();
}

TEST_F(BlockProcessingTest, EmptyOrBlankBlockWritesNothing) {
    // Blank, whitespace-only and empty blocks under codes 0, 1 and 8 neither write entries nor
    // advance the table counter.
    for (int code : {0, 1, 8}) Engine({"", "    ", "\t"})->Process(code);
    Engine({})->Process(0);
    EXPECT_EQ(context.tableCounter, 0);
    EXPECT_TRUE(document.entries.empty()) << Output();
}

TEST_F(BlockProcessingTest, BlockMessagesAreReportedAfterTheBlockWithoutACurrentLine) {
    AnalysedLine current;
    current.SetText("some input line");
    context.SetCurrentLine(&context.trackers.output, &current);
    context.SetCurrentLine(&context.trackers.input, &current);
    // The current line and code location are set before the block so the test can check that
    // reporting the block's messages puts them back.
    context.trackers.codeLocation = 1;
    auto engine = Engine({"Just a sentence of text."});
    engine->Process(11);
    EXPECT_EQ(messages.Count("UNSUPPORTED CASE: Special Format Code 11"), 1);
    EXPECT_TRUE(engine->Messages().Empty());
    EXPECT_EQ(context.trackers.codeLocation, 1);
    EXPECT_EQ(context.blockOutputInProgress, 0);
    EXPECT_NE(Output().find("Just a sentence of text."), std::string::npos) << Output();
}

// A block with a message on every line does not hold them all: past the
// bound they are reported as they come, as further lines of one message, so
// that what is shown reads as before and nothing is lost.
TEST_F(BlockProcessingTest, ManyBlockMessagesAreReportedAsTheyComeAndAllOfThem) {
    AnalysedLine current;
    current.SetText("some input line");
    context.SetCurrentLine(&context.trackers.input, &current);
    context.trackers.codeLocation = 1;
    PreForm engine(&document, &set, nullptr);
    std::string expected;
    // Each message is about forty bytes or more, so the messages add up to roughly three times the
    // held bound.
    const int count = 3 * BlockMessages::kHeldBytes / 40;
    for (int i = 0; i < count; ++i) {
        const std::string text = "TAG ERROR: Unrecognised tag \"Q\" : [[Q " + std::to_string(i) + "]]";
        // The expected text joins messages the way the engine does, a newline and eleven spaces
        // between them.
        expected += (i ? "\n           " : "") + text;
        engine.Message(text.c_str(), kLevelAlways);
        // After every message the held text stays within the bound plus one message's room.
        ASSERT_LE(static_cast<int>(engine.Messages().Text().size()), BlockMessages::kHeldBytes + 64) << i;
    }
    // Two or more reports before Process show that messages were sent on while the block was still
    // being added.
    EXPECT_GE(messages.Messages().size(), 2u);
    // Reported early, the messages belong to no line; the line is current again.
    EXPECT_EQ(context.trackers.input.currentLine, &current);
    engine.Process(11);  // reports the rest with the block
    std::string shown;
    for (const std::string& message : messages.Messages()) shown += (shown.empty() ? "" : "\n") + message;
    // The reports joined by newlines match one uninterrupted message, so the early split cannot be
    // seen.
    EXPECT_EQ(shown, expected + "\n           UNSUPPORTED CASE: Special Format Code 11");
}

TEST_F(BlockProcessingTest, PolicyLineIsAppliedWithOrWithoutItsDirective) {
    const char* tagError =
        "TAG ERROR: Failed to remove directive \"$_$_CHANGE_POLICY\" from input line (may be case sensitive)";
    // With its directive the line applies without a tag error; without it the change still applies
    // but the tag error is reported once.
    Engine({})->ApplyPolicyLine("$_$_CHANGE_POLICY Page Width : 60");
    EXPECT_EQ(set.GetInt(Pol::PageWidth), 60);
    EXPECT_EQ(messages.Count(tagError), 0);
    Engine({})->ApplyPolicyLine("Page Width : 90");
    EXPECT_EQ(set.GetInt(Pol::PageWidth), 90);
    EXPECT_EQ(messages.Count(tagError), 1);
}

// Whatever a block is written as, each of its CHANGE_POLICY lines is
// applied once, in the order they stand, and none is written as text: a
// block of mail-header lines, which reads none of them as it is written,
// and a block with nothing to write apply them after the block.
TEST_F(BlockProcessingTest, EveryKindOfBlockAppliesItsPolicyLinesOnceInOrder) {
    struct Case {
        const char* what;
        int code;
        std::vector<const char*> texts;
    };
    // The last case has no texts, so the policy line meant for inside the block is never added.
    const std::vector<Case> cases = {
        {"table", kSpecialTable, {"Name   Age", "Alice  30", "Bob    25"}},
        {"text", kSpecialNone, {"Just a sentence of text, written as it is."}},
        {"code", kSpecialCode, {"int x = 0;", "x += 1;"}},
        {"diagram", kSpecialDiagram, {"+--+", "|  |", "+--+"}},
        {"pre-formatted", kSpecialPreformatted, {"  a   b", "  c   d"}},
        {"user table", kSpecialUserTable, {"$_$_NEW_ROW", "$_$_NEW_CELL", "one"}},
        {"tab-delimited", kSpecialDelimitedTable, {"a\tb", "c\td"}},
        {"mail header", kSpecialNone, {"From: someone@example.com", "Date: 12 Mar 2024", "Subject: Hello"}},
        {"nothing to write", kSpecialTable, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        document.Clear();
        set.SetInt(Pol::PageWidth, 70);
        PreForm engine(&document, &set, nullptr);
        auto add = [&engine](const char* text, bool policy) {
            AnalysedLine line;
            line.SetText(text);
            // A policy line is marked by both its line type and its tag code.
            if (policy) line.lineType = line.tagCode = kStatementChangePolicy;
            engine.AddLine(line);
        };
        add("$_$_CHANGE_POLICY Page Width : 61", true);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            add(c.texts[i], false);
            // The width-62 line follows the first text line, so it stands inside the block rather
            // than at an edge.
            if (i == 0) add("$_$_CHANGE_POLICY Page Width : 62", true);
        }
        add("$_$_CHANGE_POLICY Page Width : 63", true);
        // Policy lines are not counted among the block's lines.
        EXPECT_EQ(engine.Lines().size(), c.texts.size());
        engine.Process(c.code);
        for (const char* changed : {"POLICY: Changed - Page Width : 61", "POLICY: Changed - Page Width : 63"})
            EXPECT_EQ(messages.Count(changed), 1) << changed;
        EXPECT_EQ(messages.Count("POLICY: Changed - Page Width : 62"), c.texts.empty() ? 0 : 1);
        // Width 63 at the end shows the three changes were applied in the order they were added.
        EXPECT_EQ(set.GetInt(Pol::PageWidth), 63);
        EXPECT_EQ(Output().find("CHANGE_POLICY"), std::string::npos) << Output();
    }
}

TEST_F(BlockProcessingTest, TwoColumnRtfTableIsADefinitionListUnlessATermRunsOn) {
    context.outputFormat = 1;
    context.documentState.outputPass = 0;
    context.documentState.rtfOutput = 1;
    // With an indented second line the first column is blank, so the block is a definition list
    // with no RTF table rows; with "green" in that column it is written as an RTF table.
    for (const char* second : {"          grows on trees", "green"}) {
        document.Clear();
        Engine({"apple     A red fruit that", second, "banana    A yellow fruit", "cherry    A stone fruit"})
            ->Process(1);
        const bool list = second[0] == ' ';
        EXPECT_EQ(Output().find("\\trowd") == std::string::npos, list) << Output();
        EXPECT_EQ(Output().find("apple\\tab") != std::string::npos, list) << Output();
    }
}

}  // namespace
