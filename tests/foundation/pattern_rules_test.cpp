/*
 * Exercises a text pattern engine: ValidatePattern and its single-character classes, the
 * gap-edited CharBuffer, PatternList, which scans a text and edits a working copy in place, and
 * PatternRewriter, which is driven like a PatternList but writes the text and its replacements to
 * a separate output. Small helpers build a one-rule list or rewriter, run it over an input and
 * read the result back by pointer and length. Callbacks get the list, the rule, the completed
 * match, the working buffer and the scan position, and steer the scan by returning
 * kPatternNoChange, kPatternChanged or kPatternStop. Table-driven cases pin down case folding, how
 * much a wildcard takes, and restarts after partial matches.
 */
#include "foundation/pattern_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/text_string.h"

namespace {

// Reads ResultLength bytes from ResultText instead of stopping at a terminator, so the string has
// exactly the length the list reports.
std::string Result(const PatternList& list) { return std::string(list.ResultText(), list.ResultLength()); }

// Runs one rule of a list over the text; returns the result text.
std::string RunListRule(int kind, const char* pattern, const char* text, int caseSensitive, const char* input,
                        int* actions = nullptr) {
    PatternList list;
    // A rejected pattern is only recorded as a test failure; the scan still runs with no rule, so
    // the text returned is then the input unchanged.
    EXPECT_NE(list.AddTextRule(kind, pattern, text, caseSensitive), nullptr) << pattern;
    // Scan returns the number of actions taken, and that count includes callback calls that report
    // no change.
    const int n = list.Scan(input);
    if (actions) *actions = n;
    return Result(list);
}

// Rewriter counterpart of RunListRule: its rule is always added case-insensitive, and the action
// count from Apply is dropped.
std::string RunRewriterRule(int kind, const char* pattern, const char* text, const char* input) {
    PatternRewriter rewriter;
    EXPECT_NE(rewriter.AddTextRule(kind, pattern, text, 0), nullptr) << pattern;
    rewriter.Apply(input);
    return Result(rewriter);
}

}  // namespace

// ValidatePattern returns 0 for a valid pattern, -1 for null or empty, and otherwise a 1-based
// position of the fault: "%x" gives 2 for the unknown class after '%', while "abc*" gives 5, one
// past its last character, because the trailing '*' has no class after it.
TEST(PatternRules, ValidatePattern) {
    struct Case {
        const char* pattern;
        int expected;
    } cases[] = {
        {nullptr, -1},
        {"", -1},
        {"abc*", 5},
        {"%x", 2},
        {"a|x", 3},
        {"a?", 3},
        {"***", 4},
        {"ab|", 4},
        {"**", 0},
        {"<P>?W<EM>", 0},
        {"|n*W</EM>", 0},
        {"|||*|?|%|n|t", 0},
        {"%1%a%A%Z%S%W%(%)%.%*", 0},
        {"?W", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidatePattern(c.pattern), c.expected) << (c.pattern ? c.pattern : "(null)");
    }
    PatternList list;
    // AddTextRule checks the pattern too: the same bad pattern gives null and leaves the rule
    // count at 0.
    EXPECT_EQ(list.AddTextRule(kRuleReplace, "%x", "y", 0), nullptr);
    EXPECT_EQ(list.RuleCount(), 0);
}

// Each class letter is checked against every nonzero byte: '*' holds all, '1' digits, 'a' and 'A'
// one case of letters, 'Z' whatever IsAsciiLetter accepts, 'S' only the space, 'W' space, tab and
// newline, '(' and ')' the opening and closing brackets, '.' the listed punctuation, and an
// unknown letter such as 'x' nothing.
TEST(PatternRules, CharacterClasses) {
    const std::string punctuation = "!\"&'(),.:;<>[]{}";
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // The class test takes the char while the range checks use the unsigned value, so bytes
        // above 127 are compared as 128 to 255.
        const unsigned char u = static_cast<unsigned char>(b);
        EXPECT_TRUE(PatternClassContains('*', c));
        EXPECT_EQ(PatternClassContains('1', c), u >= '0' && u <= '9');
        EXPECT_EQ(PatternClassContains('a', c), u >= 'a' && u <= 'z');
        EXPECT_EQ(PatternClassContains('A', c), u >= 'A' && u <= 'Z');
        EXPECT_EQ(PatternClassContains('Z', c), IsAsciiLetter(u));
        EXPECT_EQ(PatternClassContains('S', c), c == ' ');
        EXPECT_EQ(PatternClassContains('W', c), c == ' ' || c == '\t' || c == '\n');
        EXPECT_EQ(PatternClassContains('(', c), std::string("(<[{").find(c) != std::string::npos);
        EXPECT_EQ(PatternClassContains(')', c), std::string(")>]}").find(c) != std::string::npos);
        EXPECT_EQ(PatternClassContains('.', c), punctuation.find(c) != std::string::npos);
        EXPECT_FALSE(PatternClassContains('x', c));
    }
}

TEST(PatternRules, CharBufferGrowthAndEdits) {
    CharBuffer buffer;
    EXPECT_FALSE(buffer.IsAllocated());
    EXPECT_STREQ(buffer.Text(), "");
    // A fresh buffer owns no storage; the first Reserve allocates 255 even for a request of 0, a
    // request of 254 fits in that, and a request of 255 grows the capacity to 511.
    buffer.Reserve(0);
    EXPECT_EQ(buffer.Capacity(), 255);
    buffer.Reserve(254);
    EXPECT_EQ(buffer.Capacity(), 255);
    buffer.Reserve(255);
    EXPECT_EQ(buffer.Capacity(), 511);

    buffer.Assign("hello");
    // Insert accepts positions 0 through Length only: -1 and 6 both fail on "hello", whose length
    // is 5.
    EXPECT_EQ(buffer.Insert(-1, "x"), 0);
    EXPECT_EQ(buffer.Insert(6, "x"), 0);
    // The empty-text case is decided before the range check, so position 9 still reports success.
    EXPECT_EQ(buffer.Insert(9, ""), 1);  // an empty text succeeds doing nothing
    EXPECT_EQ(buffer.Insert(5, "!"), 1);
    EXPECT_EQ(buffer.Insert(0, ">"), 1);
    EXPECT_STREQ(buffer.Text(), ">hello!");
    // Replace takes a start and a count: (1, 5) covers "hello" in ">hello!".
    EXPECT_EQ(buffer.Replace(1, 5, "bye"), 1);
    EXPECT_STREQ(buffer.Text(), ">bye!");
    // A null replacement deletes the range, here "bye".
    EXPECT_EQ(buffer.Replace(1, 3, nullptr), 1);
    EXPECT_STREQ(buffer.Text(), ">!");
    // The range 1 to 3 runs past the length 2 of ">!", so Replace fails and leaves the text
    // untouched.
    EXPECT_EQ(buffer.Replace(1, 2, "x"), 0);  // range beyond the text
    EXPECT_STREQ(buffer.Text(), ">!");

    // A text that lies in the buffer itself is copied before it is used.
    buffer.Assign("abc");
    buffer.Assign(buffer.Text() + 1);
    EXPECT_STREQ(buffer.Text(), "bc");
    buffer.Replace(0, 0, buffer.Text());
    EXPECT_STREQ(buffer.Text(), "bcbc");

    std::string big(1000, 'q');
    buffer.Assign(big.c_str());
    EXPECT_EQ(buffer.Length(), 1000);
    EXPECT_GT(buffer.Capacity(), 1000);
    // Assign(nullptr) empties the text but keeps its storage; only Clear(1) gives the storage back
    // and drops the capacity to 0.
    buffer.Assign(nullptr);
    EXPECT_TRUE(buffer.IsAllocated());
    EXPECT_EQ(buffer.Length(), 0);
    buffer.Clear(1);
    EXPECT_FALSE(buffer.IsAllocated());
    EXPECT_EQ(buffer.Capacity(), 0);
}

TEST(PatternRules, CharBufferEditsAgreeWithString) {
    // Random edits, read back across the gap and as a whole.
    CharBuffer buffer;
    std::string expected = "The quick brown fox jumps over the lazy dog.";
    buffer.Assign(expected.c_str());
    // A fixed seed makes the edit sequence, and so any failure, repeat exactly from run to run.
    unsigned seed = 12345;
    auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(bound));
    };
    const char* pieces[] = {"", "x", "<B>", "a longer piece of text", "\n"};
    for (int step = 0; step < 3000; ++step) {
        const int length = static_cast<int>(expected.size());
        // The position runs from 0 to the length inclusive and the count is at most 8 and never
        // past the end, so every Replace here is in range and must succeed.
        const int position = next(length + 1);
        const int count = next(std::min(length - position, 8) + 1);
        const char* piece = pieces[next(5)];
        ASSERT_EQ(buffer.Replace(position, count, piece), 1);
        expected.replace(static_cast<size_t>(position), static_cast<size_t>(count), piece);
        ASSERT_EQ(buffer.Length(), static_cast<int>(expected.size()));
        // A probe equal to the length reads the terminator, so At is expected to give '\0' there.
        const int probe = next(static_cast<int>(expected.size()) + 1);
        ASSERT_EQ(buffer.At(probe),
                  probe < static_cast<int>(expected.size()) ? expected[static_cast<size_t>(probe)] : '\0');
        TextString range;
        // The span shrinks to 0 at the end of the text, where CopyRange must still succeed for an
        // empty range.
        const int span = std::min(10, static_cast<int>(expected.size()) - probe);
        ASSERT_TRUE(buffer.CopyRange(probe, span, &range));
        ASSERT_EQ(range.str(), expected.substr(static_cast<size_t>(probe), static_cast<size_t>(span)));
        // Near the end the prefix is shorter than four bytes, down to empty at the very end.
        ASSERT_TRUE(buffer.Matches(probe, expected.substr(static_cast<size_t>(probe), 4).c_str(), 1));
        // The search for a few bytes, sixteen at a time on each side of the
        // gap, finds what a walk finds.
        const size_t found = expected.find_first_of("<\n", static_cast<size_t>(probe));
        // FindFirstOf reports the text length, not -1, when neither byte occurs from the probe on.
        ASSERT_EQ(buffer.FindFirstOf(probe, "<\n"),
                  found == std::string::npos ? static_cast<int>(expected.size()) : static_cast<int>(found));
        // Text() is compared only every 97th step, so most steps check the piecewise readers
        // alone.
        if (step % 97 == 0) {
            ASSERT_EQ(std::string(buffer.Text()), expected);
        }
    }
    EXPECT_EQ(std::string(buffer.Text()), expected);
    // Fails only if a case-sensitive Matches claims "THE" at 0 where the text does not start with
    // it.
    EXPECT_FALSE(buffer.Matches(0, "THE", 1) && expected.compare(0, 3, "THE") != 0);
    TextString out("junk");
    // A start at the length with a count of 1 is out of range: CopyRange fails and clears the
    // output it was given.
    EXPECT_FALSE(buffer.CopyRange(buffer.Length(), 1, &out));
    EXPECT_TRUE(out.IsEmpty());
}

// In-place rules of one kind 1 or 4 pattern, including the tidy rules the
// HTML writer uses.
TEST(PatternRules, InPlaceReplacement) {
    // In these patterns a plain character matches itself, '%c' one character of class c, '?c' a
    // run of one or more, '*c' a run of zero or more, and '|' escapes the next character, with
    // '|n' and '|t' for newline and tab; each row gives pattern, replacement, case flag, input and
    // expected result.
    struct Case {
        const char* pattern;
        const char* text;
        int caseSensitive;
        const char* input;
        const char* expected;
    } cases[] = {
        {"<P>?W<EM>", "<P><EM>", 0, "<P>\n <EM>x", "<P><EM>x"},
        {"<P>?W<EM>", "<P><EM>", 0, "<P><EM>x", "<P><EM>x"},
        {"<P>?W<EM>", "<P><EM>", 0, "<p>\t<em>x", "<P><EM>x"},
        // the character that breaks a match may begin the next one
        {"<P>?W<EM>", "<P><EM>", 0, "<P>\n<P> <EM>", "<P>\n<P><EM>"},
        {"<B>*W</B>", "", 0, "<B></B>", ""},
        {"<B>*W</B>", "", 0, "<B>  </B>", ""},
        {"<B>*W</B>", "", 0, "x<B> y </B>", "x<B> y </B>"},
        {"<B>*W</B>", "", 0, "<B><B></B></B>", "<B></B>"},
        // a literal run that fails part-way starts again one character on
        {"ab", "X", 0, "aab", "aX"},
        {"ab", "X", 0, "xab", "xX"},
        {"aab", "X", 0, "aaab", "aX"},
        {"abab%1", "X", 0, "abababab1", "ababX"},
        {"aba*Wx", "X", 0, "ababa x", "abX"},
        {"ab", "X", 0, "abab", "XX"},
        // case
        {"Ab", "X", 1, "ab AB Ab", "ab AB X"},
        {"Ab", "X", 0, "ab AB Ab", "X X X"},
        {"%A%a", "X", 0, "ab AB Ab", "ab AB X"},
        // escapes and single-character classes
        {"|n|n", "\n", 0, "a\n\n\nb", "a\n\nb"},
        {"|*", "x", 0, "a*b**", "axbxx"},
        {"%1%1", "##", 0, "a12b3", "a##b3"},
        // empty paragraphs with attributes go; a paragraph with text stays
        {"<P **>*W</P>", "", 0, "<P class=x>text</P><P>", "<P class=x>text</P><P>"},
        {"<P **>*W</P>", "", 0, "<P class=x> \n</P>", ""},
        {"<P **>*W</P>", "", 0, "<P class=x>text</P><P class=y> </P>!", "<P class=x>text</P>!"},
        // a wildcard that ends the pattern takes all it can, and a
        // character outside its class is no part of the match
        {"ab*W", "X", 0, "abx", "Xx"},
        {"ab*W", "X", 0, "ab  x", "Xx"},
        {"ab*W", "X", 0, "ab", "X"},
        {"ab?W", "X", 0, "abx", "abx"},
        {"ab?W", "X", 0, "ab \tx", "Xx"},
        {"ab**", "X", 0, "1ab23", "1X"},
        // the characters of an opening wildcard are no part of the match
        {"*W<P>", "[P]", 0, "a <P>", "a [P]"},
        {"?W<P>", "[P]", 0, "a<P> <P>", "a<P> [P]"},
        // a pattern of wildcards only matches the run it takes
        {"?W", " ", 0, "a \t\n b", "a b"},
        {"?1", "N", 0, "ax12b x3", "axNb xN"},
        // wildcards directly after one another
        {"<*1*a>", "#", 0, "<12ab> <ab> <> <1X>", "# # # <1X>"},
        {"<?1*a>", "#", 0, "<12ab> <ab> <1>", "# <ab> #"},
    };
    for (const Case& c : cases) {
        // A case flag of 0 folds letters in literals only; class letters keep their case, which is
        // why "%A%a" matches just "Ab".
        EXPECT_EQ(RunListRule(kRuleReplace, c.pattern, c.text, c.caseSensitive, c.input), c.expected)
            << "pattern " << c.pattern << " on \"" << c.input << "\"";
    }
    // Kind 4 in a list replaces by the rule's text, like kind 1.
    EXPECT_EQ(RunListRule(kRuleDelete, "<B>*W</B>", "-", 0, "a<B> </B>b"), "a-b");
}

// "ab" and "b" both complete on the 'b' of "ab"; only the rule added first acts there, though the
// second still counts that match, and the lone "b" is acted on by the second rule.
TEST(PatternRules, FirstRuleActsWhenTwoCompleteTogether) {
    PatternList list;
    PatternRule* first = list.AddTextRule(kRuleReplace, "ab", "1", 0);
    PatternRule* second = list.AddTextRule(kRuleReplace, "b", "2", 0);
    ASSERT_TRUE(first && second);
    // Ids are handed out from 1 in the order rules are added.
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(list.Scan("ab b"), 2);
    EXPECT_EQ(Result(list), "1 2");
    EXPECT_EQ(first->scanActions, 1);
    EXPECT_EQ(second->scanMatches, 2);
    EXPECT_EQ(second->scanActions, 1);
    // Three completed matches over both rules: one for "ab" and two for "b".
    EXPECT_EQ(list.CompletedMatchCount(), 3);
    EXPECT_EQ(list.GetMatch(1)->complete, 0);
}

// Insert rules put the text before or after the match and keep the match; "<hr>" matches too
// because the case flag is 0, and list and rewriter must agree on every row.
TEST(PatternRules, InsertRules) {
    struct Case {
        int kind;
        const char* input;
        const char* expected;
    } cases[] = {
        {kRuleInsertAfter, "a<HR>b", "a<HR>\nb"},
        {kRuleInsertBefore, "a<HR>b", "a\n<HR>b"},
        {kRuleInsertBefore, "<HR><hr>", "\n<HR>\n<hr>"},
        {kRuleInsertAfter, "<HR><hr>", "<HR>\n<hr>\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunListRule(c.kind, "<HR>", "\n", 0, c.input), c.expected) << c.kind << " " << c.input;
        EXPECT_EQ(RunRewriterRule(c.kind, "<HR>", "\n", c.input), c.expected) << c.kind << " " << c.input;
    }
    // A rule without text inserts nothing.
    int actions = 0;
    // A null text still counts as one action though nothing is added.
    EXPECT_EQ(RunListRule(kRuleInsertAfter, "<HR>", nullptr, 0, "a<HR>", &actions), "a<HR>");
    EXPECT_EQ(actions, 1);
}

TEST(PatternRules, RewriterKinds) {
    // The rewriter removes both spans, the empty "<B></B>" included, in one pass.
    EXPECT_EQ(RunRewriterRule(kRuleReplace, "<B>*W</B>", "", "x<B> </B>y<B></B>"), "xy");
    // Unlike in a list, the rewriter's kRuleDelete drops the match and ignores the rule's text.
    EXPECT_EQ(RunRewriterRule(kRuleDelete, "<B>*W</B>", "ignored", "x<B> </B>y"), "xy");
    EXPECT_EQ(RunRewriterRule(kRuleReplace, "<P>?W<EM>", "<P><EM>", "<P>\n<EM>a<P>  <EM>"), "<P><EM>a<P><EM>");
    // After "aab" fails on the third 'a', matching resumes one character on, so "aaab" becomes
    // "aX".
    EXPECT_EQ(RunRewriterRule(kRuleReplace, "aab", "X", "aaab aab"), "aX X");

    PatternRewriter rewriter;
    // AddTextRule refuses both callback kinds, and AddCallbackRule on a rewriter accepts only
    // kRuleRewriteCallback, even with a null callback; with the delete rule that gives two rules
    // in all.
    EXPECT_EQ(rewriter.AddTextRule(kRuleCallback, "x", "y", 0), nullptr);
    EXPECT_EQ(rewriter.AddTextRule(kRuleRewriteCallback, "x", "y", 0), nullptr);
    EXPECT_EQ(rewriter.AddCallbackRule(kRuleCallback, "x", "y", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(rewriter.AddCallbackRule(kRuleReplace, "x", "y", 0, nullptr, nullptr), nullptr);
    EXPECT_NE(rewriter.AddCallbackRule(kRuleRewriteCallback, "x", "y", 0, nullptr, nullptr), nullptr);
    EXPECT_NE(rewriter.AddTextRule(kRuleDelete, "x", nullptr, 0), nullptr);
    EXPECT_EQ(rewriter.RuleCount(), 2);
}

namespace {

// Holds what UnwrapFont sees: a call count and the matched text of each span.
struct FontSpans {
    int seen = 0;
    std::vector<std::string> spans;
};

// Replaces a "<FONT ...>text</FONT>" span by its text in brackets.
int UnwrapFont(PatternList*, PatternRule*, PatternMatch* match, CharBuffer* working, int* position, void* userData) {
    auto* spans = static_cast<FontSpans*>(userData);
    TextString span;
    // If the match text cannot be read, the callback reports no change and the span stays as it
    // is.
    if (!PatternList::GetMatchText(match, working, &span)) return kPatternNoChange;
    ++spans->seen;
    spans->spans.push_back(span.str());
    std::string text = span.str();
    // For "<FONT color=red>x</FONT>" the first '>' is at 15 and the last "</" at 17, so the
    // substring from 16 of length 1 gives "x" and the span becomes "[x]".
    const size_t open = text.find('>');
    const size_t close = text.rfind("</");
    const std::string inner = "[" + text.substr(open + 1, close - open - 1) + "]";
    // The callback hands back whatever ReplaceMatchText reports, so the scan learns from that
    // whether the text changed.
    return PatternList::ReplaceMatchText(match, working, position, inner.c_str());
}

// Upper-cases the name of a tag; leaves "<br>" alone.
int UpperTag(PatternList* list, PatternRule*, PatternMatch* match, CharBuffer* working, int* position,
             void* userData) {
    // Counts every call, including the "<br>" one that changes nothing.
    auto* calls = static_cast<int*>(userData);
    ++*calls;
    TextString tag;
    PatternList::GetMatchText(match, working, &tag);
    if (tag == "<br>") return kPatternNoChange;
    std::string upper = tag.str();
    for (char& c : upper) c = ToUpperAscii(c);
    // The list must really be a PatternRewriter for this cast to hold; EmitReplacement writes the
    // upper-case tag in place of the match, and the callback then reports kPatternChanged itself.
    static_cast<PatternRewriter*>(list)->EmitReplacement(match, working, position, upper.c_str());
    return kPatternChanged;
}

// Ends the scan at its first match.
int StopAtOnce(PatternList*, PatternRule*, PatternMatch*, CharBuffer*, int*, void*) { return kPatternStop; }

}  // namespace

TEST(PatternRules, ListCallbackReplacesFontSpans) {
    FontSpans spans;
    PatternList list;
    // "**" takes any characters, yet the two spans come back separately, so each match ends at the
    // first closing tag that completes it.
    PatternRule* rule = list.AddRule(kRuleCallback, "<FONT**</FONT>", nullptr, 0, UnwrapFont, &spans);
    ASSERT_NE(rule, nullptr);
    // A locked list still scans; locking refuses new rules and ClearRules, as LockingAndClearing
    // shows.
    list.SetLocked(1);
    EXPECT_EQ(list.Scan("a<FONT color=red>x</FONT>b<font size=2>  </font>c"), 2);
    EXPECT_EQ(Result(list), "a[x]b[  ]c");
    EXPECT_EQ(spans.seen, 2);
    EXPECT_EQ(spans.spans, (std::vector<std::string>{"<FONT color=red>x</FONT>", "<font size=2>  </font>"}));
    EXPECT_EQ(rule->scanActions, 2);

    // The list is scanned again, on its own result; the callback sees no span.
    EXPECT_EQ(list.Scan(list.ResultText()), 0);
    EXPECT_EQ(Result(list), "a[x]b[  ]c");
    EXPECT_EQ(rule->scanActions, 0);
    EXPECT_EQ(rule->totalActions, 2);
}

// A list and a rewriter that gave back the room of their texts scan the
// next text as before: the result is that text's alone.
TEST(PatternRules, ScansAfterTheTextsAreGivenBack) {
    PatternList list;
    ASSERT_NE(list.AddTextRule(kRuleReplace, "ab", "X", 1), nullptr);
    PatternRewriter rewriter;
    ASSERT_NE(rewriter.AddTextRule(kRuleReplace, "ab", "Y", 1), nullptr);
    // A text of over 200,000 characters makes both results large before they are given back.
    const std::string longText = std::string(100000, 'c') + "ab" + std::string(100000, 'c');
    EXPECT_EQ(list.Scan(longText.c_str()), 1);
    EXPECT_EQ(rewriter.Apply(longText.c_str()), 1);
    // ReleaseTexts frees the result storage: both results then read empty and unallocated, and the
    // next scan must build its result again from nothing.
    list.ReleaseTexts();
    rewriter.ReleaseTexts();
    EXPECT_EQ(Result(list), "");
    EXPECT_EQ(Result(rewriter), "");
    EXPECT_FALSE(list.Result().IsAllocated());
    EXPECT_FALSE(rewriter.Output().IsAllocated());
    EXPECT_EQ(list.Scan("xaby"), 1);
    EXPECT_EQ(Result(list), "xXy");
    EXPECT_EQ(rewriter.Apply("xaby"), 1);
    EXPECT_EQ(Result(rewriter), "xYy");
    // A scan that acts nowhere leaves the text as it was.
    EXPECT_EQ(list.Scan("cd"), 0);
    EXPECT_EQ(Result(list), "cd");
}

TEST(PatternRules, RewriterCallbackEmitsReplacement) {
    int calls = 0;
    PatternRewriter rewriter;
    ASSERT_NE(rewriter.AddCallbackRule(kRuleRewriteCallback, "<**>", nullptr, 0, UpperTag, &calls), nullptr);
    // Three tags match "<**>", and Apply counts all three calls, including the "<br>" call that
    // returns kPatternNoChange.
    EXPECT_EQ(rewriter.Apply("a<b>c<br>d</b>e"), 3);
    EXPECT_EQ(Result(rewriter), "a<B>c<br>d</B>e");
    EXPECT_EQ(calls, 3);
    // Once Apply returns, CopyPosition is 0 and Output reads empty, while ResultText and GetResult
    // still give the finished text.
    EXPECT_EQ(rewriter.CopyPosition(), 0);
    EXPECT_TRUE(rewriter.Output().IsEmpty());
    TextString out;
    rewriter.GetResult(&out);
    EXPECT_EQ(out, "a<B>c<br>d</B>e");
}

TEST(PatternRules, StoppingTheScan) {
    PatternList list;
    list.AddRule(kRuleCallback, "x", nullptr, 0, StopAtOnce, nullptr);
    list.AddTextRule(kRuleReplace, "y", "Y", 0);
    // The callback on "x" stops the scan: the first "y" is replaced, the stop counts as the second
    // action, and the last "y" is left.
    EXPECT_EQ(list.Scan("yxy"), 2);
    EXPECT_EQ(Result(list), "Yxy");

    PatternList once;
    once.AddTextRule(kRuleReplace, "a", "b", 0);
    ScanOptions stop;
    // stopAfterAction = 1 ends the scan after its first action, for a list and a rewriter alike.
    stop.stopAfterAction = 1;
    EXPECT_EQ(once.Scan("aaa", &stop), 1);
    EXPECT_EQ(Result(once), "baa");

    PatternRewriter rewriter;
    rewriter.AddTextRule(kRuleReplace, "a", "b", 0);
    EXPECT_EQ(rewriter.Apply("aaa", &stop), 1);
    EXPECT_EQ(Result(rewriter), "baa");
}

TEST(PatternRules, RestartAfterChange) {
    ScanOptions restart;
    restart.oneActionPerPosition = 1;
    restart.restartAfterChange = 1;
    PatternList list;
    list.AddTextRule(kRuleReplace, "aa", "a", 0);
    // With restarts, "aaaa" becomes "aaa", then "aa", then "a", three actions; without them the
    // scan replaces the two separate pairs once each and ends at "aa".
    EXPECT_EQ(list.Scan("aaaa", &restart), 3);
    EXPECT_EQ(Result(list), "a");
    EXPECT_EQ(list.Scan("aaaa"), 2);
    EXPECT_EQ(Result(list), "aa");

    // A rewriter never rescans: its scanned text does not change.
    PatternRewriter rewriter;
    rewriter.AddTextRule(kRuleReplace, "aa", "a", 0);
    // The same options leave Apply at two actions and "aa".
    EXPECT_EQ(rewriter.Apply("aaaa", &restart), 2);
    EXPECT_EQ(Result(rewriter), "aa");
}

TEST(PatternRules, EditsWithoutReset) {
    // With every switch off, a second rule completing at the same position
    // acts too.  After an insertion in front of the first match it still
    // sees its own characters, moved along ...
    ScanOptions keep;
    PatternList insert;
    insert.AddTextRule(kRuleInsertBefore, "<b>", "\n", 0);
    insert.AddTextRule(kRuleReplace, "b>", "B>", 0);
    // "\n" goes in front of "<b>" and the "b>" completing at the same place becomes "B>", two
    // actions in all, giving "x\n<B>".
    EXPECT_EQ(insert.Scan("x<b>", &keep), 2);
    EXPECT_EQ(Result(insert), "x\n<B>");

    // ... but after a replacement its characters are gone and so is its match.
    PatternList replace;
    replace.AddTextRule(kRuleReplace, "<b>", "[b]", 0);
    replace.AddTextRule(kRuleReplace, "b>", "B>", 0);
    EXPECT_EQ(replace.Scan("x<b>", &keep), 1);
    EXPECT_EQ(Result(replace), "x[b]");

    // A partial match across deleted text does not complete.
    PatternList partial;
    partial.AddTextRule(kRuleReplace, "<a>", "", 0);
    partial.AddTextRule(kRuleReplace, "a>x", "!", 0);
    // Deleting "<a>" removes the "a>" that the second rule had already read, so its partial match
    // is dropped and only "x" remains.
    EXPECT_EQ(partial.Scan("<a>x", &keep), 1);
    EXPECT_EQ(Result(partial), "x");
    EXPECT_EQ(partial.GetRule(1)->scanMatches, 0);
}

namespace {

// Cuts the text after the match but says it changed nothing.
int CutSilently(PatternList*, PatternRule*, PatternMatch* match, CharBuffer* working, int*, void*) {
    // match->end is the index of the last matched character, so this deletes everything after the
    // match while reporting kPatternNoChange.
    working->Replace(match->end + 1, working->Length() - match->end - 1, "");
    return kPatternNoChange;
}

// Sends the scan back to the start without changing anything.
int SendBack(PatternList*, PatternRule*, PatternMatch*, CharBuffer*, int* position, void* userData) {
    // Counts the call, then puts the scan position before the start without reporting a change.
    ++*static_cast<int*>(userData);
    *position = -1;
    return kPatternNoChange;
}

}  // namespace

TEST(PatternRules, ActionsThatMisreport) {
    // The scan ends with the working text even when an action shortened it
    // without saying so.
    PatternList cut;
    cut.AddRule(kRuleCallback, "x", nullptr, 0, CutSilently, nullptr);
    cut.AddTextRule(kRuleReplace, "y", "Y", 0);
    // Only the "y" before the "x" is replaced; the three after it are cut by the callback, so the
    // scan ends with "Yx" and two actions.
    EXPECT_EQ(cut.Scan("yxyyy"), 2);
    EXPECT_EQ(Result(cut), "Yx");

    // An action that changed nothing cannot make the scan go round for ever.
    int calls = 0;
    PatternList back;
    back.AddRule(kRuleCallback, "b", nullptr, 0, SendBack, &calls);
    // Each 'b' calls SendBack once: two calls and two actions, with the text unchanged.
    EXPECT_EQ(back.Scan("abab"), 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Result(back), "abab");
}

TEST(PatternRules, NullAndEmptyTexts) {
    PatternList list;
    list.AddTextRule(kRuleReplace, "a", "b", 0);
    EXPECT_EQ(list.Scan("a"), 1);
    // A null input acts like an empty one: no action and an empty result, even right after a scan
    // that produced "b".
    EXPECT_EQ(list.Scan(static_cast<const char*>(nullptr)), 0);
    EXPECT_STREQ(list.ResultText(), "");
    EXPECT_EQ(list.Scan(""), 0);
    EXPECT_STREQ(list.ResultText(), "");

    PatternRewriter rewriter;
    rewriter.AddTextRule(kRuleReplace, "a", "b", 0);
    EXPECT_EQ(rewriter.Apply("a"), 1);
    EXPECT_EQ(rewriter.Apply(static_cast<const char*>(nullptr)), 0);
    EXPECT_STREQ(rewriter.ResultText(), "");
    EXPECT_EQ(rewriter.Apply(""), 0);
    EXPECT_STREQ(rewriter.ResultText(), "");

    PatternList empty;
    // A list without rules gives back the input as its result.
    EXPECT_EQ(empty.Scan("text"), 0);
    EXPECT_EQ(Result(empty), "text");
}

TEST(PatternRules, LockingAndClearing) {
    PatternList list;
    list.AddTextRule(kRuleReplace, "a", "b", 0);
    list.SetLocked(1);
    EXPECT_EQ(list.AddTextRule(kRuleReplace, "c", "d", 0), nullptr);
    // ClearRules is ignored while the list is locked, so the one rule stays.
    list.ClearRules();
    EXPECT_EQ(list.RuleCount(), 1);
    list.SetLocked(0);
    list.Scan("a");
    // Unlocked, ClearRules drops the rules, the completed matches and the result text.
    list.ClearRules();
    EXPECT_EQ(list.RuleCount(), 0);
    EXPECT_EQ(list.CompletedMatchCount(), 0);
    EXPECT_STREQ(list.ResultText(), "");
    PatternRule* again = list.AddTextRule(kRuleReplace, "c", "d", 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->id, 2);  // ids are never reused
    // GetRule(1) finds nothing once the rules are cleared, and GetMatch rejects a negative index.
    EXPECT_EQ(list.GetRule(1), nullptr);
    EXPECT_EQ(list.GetMatch(-1), nullptr);
}

TEST(PatternRules, MatchStateWhileAdvancing) {
    PatternRule rule(kRuleReplace, 1, "<P>?W<EM>", "", 0, nullptr, nullptr);
    PatternMatch match;
    CharBuffer text;
    text.Assign("<<P> \t<EM>");
    // For "<<P> \t<EM>": the first '<' starts a match at 0, the second breaks it but starts a new
    // one at 1, the space and tab keep the pattern index at 3 on the "?W" run, and the '<' at 6
    // ends the run by matching pattern index 5.
    const int expectedIndex[] = {1, 1, 2, 3, 3, 3, 6, 7, 8, 9};
    const int expectedStart[] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < text.Length(); ++i) {
        // AdvanceMatch returns 1 only on the character that completes the match, here the final
        // '>' at index 9.
        const int done = AdvanceMatch(&rule, i, &text, &match);
        EXPECT_EQ(done, i == text.Length() - 1 ? 1 : 0) << i;
        EXPECT_EQ(match.patternIndex, expectedIndex[i]) << i;
        EXPECT_EQ(match.start, expectedStart[i]) << i;
    }
    EXPECT_EQ(match.complete, 1);
    EXPECT_EQ(match.end, 9);
    // end is inclusive, so a match from 1 to 9 has Length 9.
    EXPECT_EQ(match.Length(), 9);
    EXPECT_EQ(rule.totalMatches, 1);
    // An index past the text advances nothing and returns 0.
    EXPECT_EQ(AdvanceMatch(&rule, 10, &text, &match), 0);  // beyond the text
}

TEST(PatternRules, PatternLiteralsAndLongPrefixes) {
    TextString pattern("[[");
    pattern.Append("**");
    // Each special character gets a '|' in front, with newline and tab written as "|n" and "|t",
    // so the appended part matches its text literally and the whole pattern validates.
    AppendPatternLiteral(&pattern, "%|*?\n\t");
    EXPECT_EQ(pattern, "[[**|%|||*|?|n|t");
    EXPECT_EQ(ValidatePattern(pattern.c_str()), 0);

    // A leading run of literals longer than one machine word.
    const std::string word(70, 'a');
    const std::string text = "x" + std::string(75, 'a') + "y";
    // The pattern's 70 'a' and a 'y' can only end at the final 'y', so the match starts at the
    // sixth of 75 'a' and five remain before the "!".
    EXPECT_EQ(RunListRule(kRuleReplace, (word + "y").c_str(), "!", 0, text.c_str()),
              "x" + std::string(5, 'a') + "!");
}

// While every rule waits for the first character of a match, a scan passes
// over the characters that begin none.  A rule that opens with a wildcard
// (here one that never completes) turns that off: both scans must agree.
TEST(PatternRules, PassingOverTextAgreesWithReadingEveryCharacter) {
    struct Rule {
        int kind;
        const char* pattern;
        const char* text;
        int caseSensitive;
    };
    struct Case {
        const char* name;
        std::vector<Rule> rules;
        const char* input;
    };
    const Case cases[] = {
        {"replace at the start, middle and end",
         {{kRuleReplace, "<P>?W<EM>", "<P><EM>", 1}},
         "<P> <EM>a b c <P>\t<EM> d <P>  <EM>"},
        {"letters in any case", {{kRuleReplace, "font", "F", 0}, {kRuleDelete, "x%1", "", 1}}, "aFoNt b x1 FONTx2"},
        {"a class opens the run", {{kRuleReplace, "%1%1-", "#", 1}}, "ab12-c 3-45-"},
        {"inserted text",
         {{kRuleInsertBefore, "<B>", "[", 1}, {kRuleInsertAfter, "</B>", "]", 1}},
         "x<B>y</B>z<B></B>"},
        {"runs that restart", {{kRuleReplace, "aab", "!", 1}, {kRuleReplace, "ab*Wc", "?", 1}}, "aaab ab  c aabc"},
        {"newlines", {{kRuleReplace, "|n*W|n", "\n", 1}}, "a\n \n\nb\n\t\nc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on a list and on a rewriter, each with and without the extra rule that
        // forces every character to be read.
        for (int rewriting = 0; rewriting < 2; ++rewriting) {
            std::string results[2];
            int actions[2] = {0, 0};
            for (int everyCharacter = 0; everyCharacter < 2; ++everyCharacter) {
                PatternList list;
                PatternRewriter rewriter;
                // A PatternRewriter is driven through its PatternList base for adding rules and
                // reading the result; only the run call differs.
                PatternList& rules = rewriting ? static_cast<PatternList&>(rewriter) : list;
                for (const Rule& rule : c.rules)
                    ASSERT_NE(rules.AddTextRule(rule.kind, rule.pattern, rule.text, rule.caseSensitive), nullptr);
                if (everyCharacter) {
                    // The extra rule opens with a wildcard and needs five tabs in a row, which no
                    // input here holds, so it never acts but keeps the scan from passing over
                    // characters.
                    ASSERT_NE(rules.AddTextRule(kRuleReplace, "*W|t|t|t|t|t", "", 1), nullptr);
                }
                actions[everyCharacter] = rewriting ? rewriter.Apply(c.input) : list.Scan(c.input);
                results[everyCharacter] = Result(rules);
            }
            EXPECT_EQ(results[0], results[1]);
            EXPECT_EQ(actions[0], actions[1]);
            // Each case must act at least once, or the two scans agreeing would prove nothing.
            EXPECT_GT(actions[0], 0);
        }
    }
}
