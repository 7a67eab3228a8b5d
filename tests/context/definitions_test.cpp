/*
 * Tests the definition and tag lists of the document state and the folio-variable resolver built
 * on them. The tests cover refused additions outside the analysis pass, the placement of entries
 * without a line, which kinds collect body lines, and nearest-definition lookups checked by hand
 * and against a walk over every entry. They also cover folio page-number formatting and the tag
 * and output-file lookups. The fixture sends the sink's messages to a shared vector cleared in
 * SetUp and sets the code location to input, so placement reads the input tracker.
 */
#include "context/definitions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "context/context.h"
#include "policies/fc.h"

namespace {

// A plain function-pointer callback can only reach the test through a global; SetUp empties it
// before each test.
std::vector<std::string> gMessages;
void CaptureMessage(const char* text) { gMessages.emplace_back(text); }

class DefinitionsTest : public testing::Test {
protected:
    void SetUp() override {
        gMessages.clear();
        context.sink.SetMessageCallback(CaptureMessage);
        set.SetContext(&context);
        // Code location 1 selects the input tracker, whose position the placement tests set.
        context.trackers.codeLocation = 1;
    }
    DefineList& defines() { return context.documentState.defines; }
    TagList& tags() { return context.documentState.tags; }
    void Define(const char* name, const char* value, SourcePosition at = SourcePosition(0, 1)) {
        const TextString text(value);
        defines().Add(&set, kDefinitionVariable, name, at, 0, 0, &text);
    }

    Context context;
    FC set;
};

// Both lists refuse additions once analysisPass is 0, and each refusal reports one program error
// naming its own list.
TEST_F(DefinitionsTest, AddsAreRefusedOutsideTheAnalysisPass) {
    context.documentState.analysisPass = 0;
    Define("A", "1");
    tags().Add(&set, "T", "", 0, SourcePosition(0, 5));
    EXPECT_EQ(defines().Count() + tags().Count(), 0);
    const std::vector<std::string> expected = {"PROGRAM ERROR: DefineList::Add called during non-analysis pass",
                                               "PROGRAM ERROR: TagList::Add called during non-analysis pass"};
    EXPECT_EQ(gMessages, expected);
}

// Positions: given, tracker, expected; for definitions, tags and META tags.
struct PlacementCase {
    SourcePosition given, tracker, expected;
};

TEST_F(DefinitionsTest, EntriesWithoutALineGoAfterTheTrackersLine) {
    const PlacementCase definitions[] = {
        {{0, 5}, {0, 40}, {0, 5}}, {{3, 0}, {2, 7}, {2, 8}}, {{0, 0}, {0, 1}, {0, 1}}};
    for (const auto& c : definitions) {
        defines().Clear();
        context.trackers.input.position = c.tracker;
        Define("V", "x", c.given);
        EXPECT_EQ(defines().GetAt(0)->scope.start.Compare(c.expected), 0) << c.tracker.line;
    }
    // For tags, a line of -1 marks the missing line: {0,-1} after a tracker at {2,7} gives {2,8}.
    // An unset tracker gives {0,0}, as does a unit of -1, while {1,0} is kept.
    const PlacementCase tagCases[] = {{{1, 0}, {0, 40}, {1, 0}},
                                      {{0, -1}, {2, 7}, {2, 8}},
                                      {{0, -1}, {-1, -1}, {0, 0}},
                                      {{-1, 4}, {0, 4}, {0, 0}}};
    for (const auto& c : tagCases) {
        tags().Clear();
        context.trackers.input.position = c.tracker;
        tags().Add(&set, "LINKPOINT", "anchor", 3, c.given);
        EXPECT_EQ(tags().GetAt(0)->position.Compare(c.expected), 0) << c.given.unit << "/" << c.given.line;
    }
    // META tags: inside an included unit they follow the including line.
    const PlacementCase metaCases[] = {
        {{-1, -1}, {0, 4}, {0, 5}}, {{0, 9}, {2, 3}, {0, 10}}, {{-1, -1}, {-1, -1}, {0, 0}}};
    // The outer position, where set, decides: outer {0,9} gives {0,10} even though the tracker is
    // at {2,3}; with no outer position the tracker's {0,4} gives {0,5}. Name and content are
    // trimmed, and each run of spaces and tabs becomes one space.
    for (const auto& c : metaCases) {
        context.documentState.metaTags.clear();
        context.trackers.input.outerPosition = c.given;
        context.trackers.input.position = c.tracker;
        context.AddMetaTag("  key   words ", "\ttables,  \t text  ");
        const MetaTagEntry& tag = context.documentState.metaTags.at(0);
        EXPECT_EQ(tag.name, "key words");
        EXPECT_EQ(tag.content, "tables, text");
        EXPECT_EQ(tag.position.Compare(c.expected), 0) << c.tracker.unit << "/" << c.tracker.line;
    }
    EXPECT_TRUE(gMessages.empty());
}

// AppendLine adds to the last entry only, and only when it is a block or a fragment, returning 1
// on success and 0 otherwise. A block's text argument is ignored, so its text stays empty. Once a
// variable is added last, "lost" goes nowhere, not even to the earlier fragment.
TEST_F(DefinitionsTest, OnlyBlocksAndFragmentsCollectBodyLines) {
    const TextString text("ignored");
    EXPECT_EQ(defines().AppendLine("nowhere"), 0);
    defines().Add(&set, kDefinitionBlock, "B", SourcePosition(0, 2), 1, 7, &text);
    EXPECT_EQ(defines().AppendLine("first") + defines().AppendLine("second"), 2);
    const DefinitionEntry* block = defines().GetAt(0);
    EXPECT_TRUE(block->text.IsEmpty());
    ASSERT_EQ(block->lines.count, 2);
    EXPECT_STREQ(block->lines.TextAt(1), "second");
    defines().Add(&set, kDefinitionFragment, "F", SourcePosition(0, 3), 2, 0, nullptr);
    EXPECT_EQ(defines().AppendLine("<HR>"), 1);
    Define("V", "value");
    EXPECT_EQ(defines().GetAt(2)->text, "value");
    EXPECT_EQ(defines().AppendLine("lost"), 0);
    EXPECT_EQ(defines().GetAt(2)->lines.count + defines().GetAt(1)->lines.count, 1);
}

// Entries by index: 0 "Colour" at 10, 1 "colour" at 20, 2 a block at 14, 3 unit 1 at 15, 4 a
// second variable at 20, and 5 a fragment at 12. Lookups ignore case, and kind 1 matches the
// variables here. From 15 the previous is 0 and the next is 4, the later of the two at 20. Without
// inclusive, a definition at the lookup's own line is skipped: from 10 backward nothing is found,
// while inclusive gives 0. A miss sets the index to -1.
TEST_F(DefinitionsTest, LookupsFindTheNearestVisibleDefinition) {
    Define("Colour", "ten", SourcePosition(0, 10));
    Define("colour", "twenty", SourcePosition(0, 20));
    defines().Add(&set, kDefinitionBlock, "COLOUR", SourcePosition(0, 14), 0, 0, nullptr);
    Define("COLOUR", "other unit", SourcePosition(1, 15));
    Define("COLOUR", "twenty again", SourcePosition(0, 20));  // 4: later at the same line
    defines().Add(&set, kDefinitionFragment, "COLOUR", SourcePosition(0, 12), 1, 0, nullptr);  // 5

    const struct {
        int line;
        bool next, inclusive;
        int expected;
    } cases[] = {{15, false, false, 0}, {15, true, false, 4}, {10, false, false, -1}, {10, false, true, 0},
                 {20, true, false, -1}, {20, true, true, 4},  {25, false, false, 4},  {5, true, false, 0}};
    for (const auto& c : cases) {
        int index = 99;
        const SourcePosition at(0, c.line);
        const bool found = c.next ? defines().FindNextDefinition(1, "COLOUR", at, 0, &index, c.inclusive)
                                  : defines().FindPreviousDefinition(1, "COLOUR", at, 0, &index, c.inclusive);
        EXPECT_EQ(found, c.expected >= 0) << c.line << " next " << c.next;
        EXPECT_EQ(index, c.expected) << c.line << " next " << c.next;
    }
    int index = -1;
    // Only the definition in unit 1 is visible to a lookup made from unit 1.
    EXPECT_TRUE(defines().FindNextDefinition(1, "COLOUR", SourcePosition(1, 1), 0, &index, false));
    EXPECT_EQ(index, 3);
    // A fragment visible to the first kind of lookup only.
    EXPECT_TRUE(defines().FindPreviousDefinition(2, "colour", SourcePosition(0, 15), 1, &index, true));
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(defines().FindPreviousDefinition(2, "colour", SourcePosition(0, 15), 2, &index, true));
    EXPECT_EQ(index, -1);
}

// The lookups against the rule they keep, by a walk over every definition:
// the nearest visible one by line numbers, the later on equal distance.
// Definitions of a few names (in mixed case), kinds and page scopes start in
// two units, in and out of line order and often at the same line, with
// lookups between them, from set and from unset positions.
TEST_F(DefinitionsTest, LookupsKeepTheRuleOfTheNearestDefinition) {
    const char* const names[] = {"x", "X", "y"};
    // The model keeps an entry of the same kind whose name matches ignoring ASCII case and whose
    // scope covers the lookup range. It measures distance in lines in the search direction only,
    // and "distance <= best" lets a later index replace an earlier one at equal distance, which is
    // the tie rule the list must keep.
    const auto nearest = [&](int kind, const char* name, const SourcePosition& at, int mode, bool next,
                             bool inclusive) {
        int found = -1;
        int64_t best = 0;
        // The two flags give four relation codes, 1 and 2 for next and 3 and 4 for previous, the
        // even one of each pair being inclusive.
        const int relation = next ? (inclusive ? 2 : 1) : (inclusive ? 4 : 3);
        for (int i = 0; i < defines().Count(); ++i) {
            const DefinitionEntry& entry = *defines().GetAt(i);
            if (entry.kind != kind || !EqualsIgnoringAsciiCase(entry.name.view(), name) ||
                !entry.scope.Covers(PositionRange(at, mode, relation)))
                continue;
            const int64_t distance =
                next ? int64_t{entry.scope.start.line} - at.line : int64_t{at.line} - entry.scope.start.line;
            if (found < 0 || distance <= best) {
                found = i;
                best = distance;
            }
        }
        return found;
    };
    // Lines from -1 to 13 reach before the first possible start line (1) and past the last (12),
    // and the unset position {-1,-1} is tried too. Next lookups ask for "x" and previous ones for
    // "X", so case-insensitivity is exercised in both directions against a model that always uses
    // "x". An ASSERT failure returns only from this lambda.
    const auto checkAll = [&](int round) {
        for (int line = -1; line <= 13; ++line)
            for (const SourcePosition at :
                 {SourcePosition(0, line), SourcePosition(1, line), SourcePosition(-1, -1)})
                for (int kind = 0; kind < 2; ++kind)
                    for (int mode = 0; mode <= 3; ++mode)
                        for (const bool next : {false, true})
                            for (const bool inclusive : {false, true}) {
                                int index = 99;
                                const bool found =
                                    next ? defines().FindNextDefinition(kind, "x", at, mode, &index, inclusive)
                                         : defines().FindPreviousDefinition(kind, "X", at, mode, &index, inclusive);
                                const int expected = nearest(kind, "x", at, mode, next, inclusive);
                                ASSERT_EQ(index, expected)
                                    << "round " << round << " at " << at.unit << "/" << line << " kind " << kind
                                    << " mode " << mode << " next " << next << " inclusive " << inclusive;
                                ASSERT_EQ(found, expected >= 0);
                            }
    };
    unsigned seed = 12345;
    // The fixed seed makes every run add the same definitions; the upper bits of each step are
    // used because the low bits of such a step repeat quickly.
    const auto draw = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int round = 0; round < 60; ++round) {
        const TextString text("v");
        // Unit 1 is drawn one time in four, lines run from 1 to 12, and the kind (0 or 1), name
        // and scope mode (0 to 2) are also drawn.
        const SourcePosition at(static_cast<int32_t>(draw(4) == 0), static_cast<int32_t>(1 + draw(12)));
        defines().Add(&set, static_cast<int>(draw(2)), names[draw(3)], at, static_cast<int>(draw(3)), 0, &text);
        // Checking after every sixth addition runs the full comparison ten times, over lists from
        // 6 to 60 entries.
        if (round % 6 == 5) checkAll(round);
    }
    EXPECT_TRUE(defines().Defines(kDefinitionVariable, "x"));
    EXPECT_FALSE(defines().Defines(kDefinitionFragment, "x"));
    // After Clear, no kind or name is defined, and a failed lookup still sets the index to -1.
    defines().Clear();
    int index = 99;
    EXPECT_FALSE(defines().FindNextDefinition(kDefinitionVariable, "x", SourcePosition(0, 1), 0, &index, true));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(defines().Defines(kDefinitionVariable, "x"));
}

// With PAGE_NUMBER 7, the footer number is 7 and the header number 8, the following page, and
// names match in any case. Format code 2 gives Roman numerals (4 is "IV"), while 3 gives letters
// (4 is "d"). A template replaces "[folio]" in any case, and a header template overrides the
// general one, so page 3 gives "4/4". Blank, zero and negative pages give an empty resolved
// result. Text, an overlong number or a non-numeric format code fail and leave the name itself as
// the output.
TEST_F(DefinitionsTest, FolioVariables) {
    const std::string big = std::to_string(INT_MAX);
    const struct {
        std::vector<std::pair<const char*, const char*>> definitions;
        const char* name;
        const char* output;
        bool resolved;
    } cases[] = {
        {{{"PAGE_NUMBER", "7"}}, "FOLIO_FOOTER_PAGE_NUMBER", "7", true},
        {{{"PAGE_NUMBER", "7"}}, "folio_header_page_number", "8", true},
        {{{"PAGE_NUMBER", "4"}, {"FOLIO_FORMAT_CODE", "2"}}, "FOLIO_FOOTER_PAGE_NUMBER", "IV", true},
        {{{"PAGE_NUMBER", "4"}, {"FOLIO_FORMAT_CODE", "3"}}, "FOLIO_FOOTER_PAGE_NUMBER", "d", true},
        {{{"PAGE_NUMBER", "3"}, {"FOLIO_TEMPLATE", "- [FOLIO] -"}, {"FOLIO_FORMAT_CODE", "2"}},
         "FOLIO_HEADER_PAGE_NUMBER",
         "- IV -",
         true},
        {{{"PAGE_NUMBER", "3"}, {"FOLIO_TEMPLATE", "- [folio] -"}, {"FOLIO_HEADER_TEMPLATE", "[folio]/[folio]"}},
         "FOLIO_HEADER_PAGE_NUMBER",
         "4/4",
         true},
        {{{"PAGE_NUMBER", "blank"}, {"FOLIO_TEMPLATE", "Page [folio]"}}, "FOLIO_FOOTER_PAGE_NUMBER", "", true},
        {{{"PAGE_NUMBER", "0"}}, "FOLIO_FOOTER_PAGE_NUMBER", "", true},
        {{{"PAGE_NUMBER", "-3"}}, "FOLIO_HEADER_PAGE_NUMBER", "", true},
        {{{"PAGE_NUMBER", "seven"}}, "FOLIO_FOOTER_PAGE_NUMBER", "FOLIO_FOOTER_PAGE_NUMBER", false},
        {{{"PAGE_NUMBER", "99999999999"}}, "FOLIO_FOOTER_PAGE_NUMBER", "FOLIO_FOOTER_PAGE_NUMBER", false},
        {{{"PAGE_NUMBER", "5"}, {"FOLIO_FORMAT_CODE", "ii"}},
         "FOLIO_FOOTER_PAGE_NUMBER",
         "FOLIO_FOOTER_PAGE_NUMBER",
         false},
        {{{"PAGE_NUMBER", big.c_str()}}, "FOLIO_HEADER_PAGE_NUMBER", "", true},  // no following page
        {{}, "FOLIO_HEADER_TEMPLATE", "[folio]", true},
        {{}, "FOLIO_HEADER_FORMAT_CODE", "0", true},
        {{{"FOLIO_FOOTER_PAGE_NUMBER", "by hand"}}, "FOLIO_FOOTER_PAGE_NUMBER", "by hand", true},
        {{}, "MY_VARIABLE", "MY_VARIABLE", false},
    };
    for (const auto& c : cases) {
        defines().Clear();
        for (const auto& [name, value] : c.definitions) Define(name, value);
        // Starting from "stale" shows that the output is overwritten in every case, including
        // failures.
        TextString out("stale");
        // The label joins the variable name and the first definition's value, so a failure message
        // identifies its case.
        const std::string label = std::string(c.name) + (c.definitions.empty() ? "" : c.definitions[0].second);
        EXPECT_EQ(ResolveFolioVariable(&defines(), &set, c.name, SourcePosition(0, 50), out), c.resolved) << label;
        EXPECT_EQ(out.str(), c.output) << label;
    }

    // A definition is looked for at or before the position, then after it.
    defines().Clear();
    Define("PAGE_NUMBER", "2", SourcePosition(0, 10));
    Define("PAGE_NUMBER", "3", SourcePosition(0, 30));
    for (const auto& [line, expected] : {std::pair{5, "2"}, {29, "2"}, {30, "3"}}) {
        TextString out;
        EXPECT_TRUE(ResolveFolioVariable(&defines(), &set, "PAGE_NUMBER", SourcePosition(0, line), out));
        EXPECT_EQ(out.str(), expected) << line;
    }
}

// The inner PAGE_NUMBER failure is reported before the outer variable's, both as TAG ERROR, and
// the output falls back to the requested name.
TEST_F(DefinitionsTest, FolioWithoutDefinitionsReportsInnerThenOuterName) {
    TextString out;
    EXPECT_FALSE(ResolveFolioVariable(&defines(), &set, "FOLIO_FOOTER_PAGE_NUMBER", SourcePosition(0, 5), out));
    EXPECT_EQ(out, "FOLIO_FOOTER_PAGE_NUMBER");
    const std::vector<std::string> expected = {"TAG ERROR: Failed to resolve variable PAGE_NUMBER",
                                               "TAG ERROR: Failed to resolve variable FOLIO_FOOTER_PAGE_NUMBER"};
    EXPECT_EQ(gMessages, expected);

    // The class word is the one its suppression policy filters.
    gMessages.clear();
    set.SetInt(Pol::SuppressTAGERRORMessages, 1);
    EXPECT_FALSE(ResolveFolioVariable(&defines(), &set, "FOLIO_HEADER_PAGE_NUMBER", SourcePosition(0, 5), out));
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(DefinitionsTest, TagLookups) {
    const std::pair<const char*, SourcePosition> added[] = {{"PAGE", {0, 10}}, {"GOTO", {0, 15}}, {"page", {1, 12}},
                                                            {"PAGE", {0, 20}}, {"Page", {0, 20}}, {"PAGE", {0, 30}}};
    for (const auto& [name, at] : added) tags().Add(&set, name, "", 0, at);

    const struct {
        const char* name;
        int line;
        bool previous, inclusive;
        int expected;
    } cases[] = {
        {"page", 15, false, false, 3},  {"page", 20, false, false, 5}, {"page", 20, false, true, 3},
        {"page", 30, false, false, -1}, {"", 12, false, false, 1},     {"page", 20, true, false, 0},
        {"page", 20, true, true, 4},    {"page", 10, true, false, -1}, {"", 18, true, false, 1},
        {"page", 99, true, false, 5},
    };
    for (const auto& c : cases) {
        int index = 99;
        const SourcePosition at(0, c.line);
        const bool found = c.previous ? tags().FindPrevious(c.name, at, &index, c.inclusive)
                                      : tags().FindNext(c.name, at, &index, c.inclusive);
        EXPECT_EQ(found, c.expected >= 0) << c.name << " " << c.line << " previous " << c.previous;
        EXPECT_EQ(index, c.expected) << c.name << " " << c.line << " previous " << c.previous;
    }
    // FindNextAfter walks the list in any unit.
    const struct {
        const char* name;
        int after, expected;
    } after[] = {{"PAGE", 0, 2}, {"", 0, 1}, {"GOTO", 1, -1}, {"PAGE", 5, -1}, {"PAGE", -7, 0}};
    // The second argument is a list index and the search starts just past it: "PAGE" after 0 finds
    // index 2 even though it is in unit 1, a negative start searches from the beginning, and a
    // start past the last match finds nothing.
    for (const auto& c : after) {
        int index = 99;
        EXPECT_EQ(tags().FindNextAfter(c.name, c.after, &index), c.expected >= 0) << c.name << " " << c.after;
        EXPECT_EQ(index, c.expected) << c.name << " " << c.after;
    }
}

// The comparison ignores case but otherwise needs the whole name, so ".htm" does not match
// ".HTML", and a miss sets the index to -1.
TEST_F(DefinitionsTest, FindOutputFileIgnoresCase) {
    context.documentState.outputFiles.Add("index.html");
    context.documentState.outputFiles.Add("Part2.HTML");
    int index = 99;
    EXPECT_TRUE(context.documentState.FindOutputFile("PART2.html", &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(context.documentState.FindOutputFile("part2.htm", &index));
    EXPECT_EQ(index, -1);
}

}  // namespace
