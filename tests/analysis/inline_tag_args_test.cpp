/*
 * Checks how inline tags are recognised, split into argument lists, read back as typed values, and
 * removed from text, along with the page-scope words that go with them. A split argument list is a
 * string whose first byte is a marker character, with each argument after it, so "|3||40" holds
 * "3", "" and "40". The Recognise and ArgumentsOf helpers feed a tag through RecogniseTag and then
 * read its normalised list back with GetTagArgument. That lets each case compare plain string
 * vectors. Tests that capture standard error rely on an FC without a context writing its messages
 * there.
 */
#include "analysis/inline_tag_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utilities.h"
#include "policies/fc.h"

namespace {

// Gathers everything RecogniseTag reports for one tag, so a table of cases can compare outcome,
// name, arguments, error and level in one place.
struct Recognised {
    bool ok = false;
    std::string name;
    std::vector<std::string> arguments;
    std::string error;
    // The tests expect -1 after a successful recognition and 10 after a refusal.
    int level = 0;
};

// All arguments of a normalised list, read back one by one.
std::vector<std::string> ArgumentsOf(FC& set, const TextString& arguments) {
    std::vector<std::string> out;
    TextString argument;
    // Arguments are numbered from 1. The loop stops at the first index GetTagArgument refuses,
    // which is one past the last argument. An empty argument still returns true, so "|3||40"
    // yields {"3", "", "40"}.
    for (int n = 1; GetTagArgument(set, arguments, n, argument); ++n) out.push_back(argument.str());
    return out;
}

Recognised Recognise(FC& set, const char* tag) {
    Recognised r;
    // Presetting every output to "junk" shows that RecogniseTag overwrites each one, for instance
    // that error becomes "" on success rather than being left alone.
    TextString name("junk"), arguments("junk"), error("junk");
    r.ok = RecogniseTag(set, TextString(tag), name, arguments, error, r.level);
    r.name = name.str();
    // A tag with no arguments, such as [[br]], still yields one empty argument, so its list reads
    // back as {""}.
    r.arguments = ArgumentsOf(set, arguments);
    r.error = error.str();
    return r;
}

using Args = std::vector<std::string>;

}  // namespace

// Names match without regard to case. The empty string, a prefix like "B", an extension like "BRR"
// and compound text are all refused.
TEST(InlineTagArgs, KnownTagNames) {
    for (const char* name : {"br", "Table_Layout", "VERSION", "toc", "DEBUG"})
        EXPECT_TRUE(IsKnownTagName(name)) << name;
    for (const char* name : {"BRR", "", "B", "BR!FONT", "!BR!", "BEGIN_TABLE"})
        EXPECT_FALSE(IsKnownTagName(name)) << name;
}

TEST(InlineTagArgs, RecognisesNamesAndArguments) {
    FC set;
    struct Case {
        const char* tag;
        const char* name;
        Args arguments;
    };
    // These cases show optional delimiters, a "$_$_" prefix being skipped, commas inside quotes
    // being kept, doubled quotes collapsing to one, and "level=2" giving just its value, while a
    // quoted "a=b" keeps its "=".
    const std::vector<Case> cases = {
        {"[[FONT 1, \"Times, Roman\", 12]]", "FONT", {"1", "Times, Roman", "12"}},
        {"[[TABLE_LAYOUT 3, 1, 20, 40]]", "TABLE_LAYOUT", {"3", "1", "20", "40"}},
        {"[[TABLE_LAYOUT 3,1,20]]", "TABLE_LAYOUT", {"3", "1", "20"}},
        // Without a comma outside quotes the blanks separate.
        {"[[TABLE_LAYOUT   3  1   20]]", "TABLE_LAYOUT", {"3", "1", "20"}},
        {"TABLE_LAYOUT 3, 1, 20", "TABLE_LAYOUT", {"3", "1", "20"}},
        {"$_$_TABLE_LAYOUT 2, 5, 9", "TABLE_LAYOUT", {"2", "5", "9"}},
        {"[[HEADING level=2]]", "HEADING", {"2"}},
        {"[[br]]", "br", {""}},
        {"[[TEXT \"say \"\"hi\"\"\"]]", "TEXT", {"say \"hi\""}},
        {"[[TEXT \"a=b\"]]", "TEXT", {"a=b"}},
    };
    for (const Case& c : cases) {
        const Recognised r = Recognise(set, c.tag);
        EXPECT_TRUE(r.ok) << c.tag << " " << r.error;
        EXPECT_EQ(r.name, c.name) << c.tag;
        EXPECT_EQ(r.arguments, c.arguments) << c.tag;
        // A level of -1 is what every accepted tag reports.
        EXPECT_EQ(r.level, -1) << c.tag;
        EXPECT_EQ(r.error, "") << c.tag;
    }
    // Raw HTML arguments are not normalised.
    TextString name, arguments, error;
    int level = 0;
    // For HTML the argument text is returned as written, so the comma inside "<b>x, y</b>" does
    // not split it and no marker is put in front.
    EXPECT_TRUE(RecogniseTag(set, TextString("[[HTML <b>x, y</b>]]"), name, arguments, error, level));
    EXPECT_EQ(arguments.str(), "<b>x, y</b>");
    EXPECT_EQ(level, -1);
}

TEST(InlineTagArgs, RefusesNestedAndUnknownTags) {
    FC set;
    // With a second start delimiter before the end, the tag is refused as nested or incomplete,
    // and the whole tag is quoted in the error.
    const Recognised nested = Recognise(set, "[[a [[b]]");
    EXPECT_FALSE(nested.ok);
    EXPECT_EQ(nested.error, "Incomplete tag, or nested tag - \"[[a [[b]]\"");
    EXPECT_EQ(nested.level, 10);

    const Recognised unknown = Recognise(set, "[[BRR]]");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.error, "Unrecognised tag \"BRR\" : [[BRR]]");
    EXPECT_EQ(unknown.level, 10);
    EXPECT_EQ(unknown.name, "BRR");  // the name is returned all the same
}

// ParseTagArguments cuts the first occurrence of the name wherever it stands. It then turns what
// is left into a marker list.
TEST(InlineTagArgs, TheTagNameGoesWhereverItStands) {
    FC set;
    struct Case {
        const char* text;
        const char* name;
        const char* out;
    };
    // The first byte left is the placeholder that the marker takes.
    const Case cases[] = {
        {"TEXT a, b", "TEXT", "|a|b"},
        {"text a, b", "TEXT", "|a|b"},  // another letter case
        {"x TEXT a", "TEXT", "||a"},  // not at the start: the first one goes
        {"TE a", "TEXT", "|E|a"},  // no whole name: the text stays
    };
    // Trace of "TE a": no whole TEXT is present, so the text stays, its first byte 'T' becomes the
    // marker and the blank splits "E" from "a", giving "|E|a".
    for (const Case& c : cases) {
        TextString text(c.text);
        ASSERT_TRUE(ParseTagArguments(set, text, c.name)) << c.text;
        EXPECT_EQ(text.str(), c.out) << c.text;
    }
}

TEST(InlineTagArgs, MarkerAvoidsCharactersOfTheText) {
    FC set;
    // Because '|' already occurs in the text, it cannot serve as the marker, so '#' is used and
    // "a|b" survives as one argument.
    TextString text("TEXT a|b, c");
    ASSERT_TRUE(ParseTagArguments(set, text, "TEXT"));
    EXPECT_EQ(text.str(), "#a|b#c");
    EXPECT_EQ(ArgumentsOf(set, text), (Args{"a|b", "c"}));

    // No marker character free: the tag cannot be split.
    TextString full("TEXT |#?/\\+^&*=~");
    // The failure is reported on standard error, so it is captured here to check the PROGRAM ERROR
    // text.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseTagArguments(set, full, "TEXT"));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("PROGRAM ERROR: Can't parse tag TEXT= |#?/\\+^&*=~"), std::string::npos) << shown;
}

TEST(InlineTagArgs, GetTagArgumentOutOfRange) {
    FC set;
    // This list has an empty second argument and "40" as the third.
    TextString arguments("|3||40");
    TextString out("junk");
    // An empty argument still counts as present: the call returns true and the output becomes "".
    EXPECT_TRUE(GetTagArgument(set, arguments, 2, out));
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(GetTagArgument(set, arguments, 3, out));
    EXPECT_EQ(out.str(), "40");
    // Index 0, negative indexes and indexes past the last argument are refused, and the output is
    // cleared rather than left as "junk".
    for (int n : {0, -1, 4, 100}) {
        out = "junk";
        EXPECT_FALSE(GetTagArgument(set, arguments, n, out)) << n;
        EXPECT_EQ(out.str(), "") << n;
    }
    out = "junk";
    // An empty list has no arguments at all, so even index 1 fails.
    EXPECT_FALSE(GetTagArgument(set, TextString(""), 1, out));
    EXPECT_EQ(out.str(), "");
}

// TryGetTagInteger sets the value to -1 on every failure, whatever it held before. A leading blank
// (" 7") and a "size=" key are accepted, but trailing units ("12px"), words, empty arguments and
// numbers too large for an int are refused.
TEST(InlineTagArgs, IntegerReader) {
    FC set;
    struct Case {
        const char* arguments;
        int n;
        bool ok;
        int value;
    };
    // clang-format off
    const Case cases[] = {
        {"|3|-20| 7 ", 1, true, 3},   {"|3|-20| 7 ", 2, true, -20}, {"|3|-20| 7 ", 3, true, 7},
        {"|3|-20| 7 ", 4, false, -1}, {"|three", 1, false, -1},     {"|", 1, false, -1},
        {"|size=12", 1, true, 12},    {"|12px", 1, false, -1},      {"|99999999999", 1, false, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The 12345 preset shows that the value is overwritten on failure as well as on success.
        int value = 12345;
        EXPECT_EQ(TryGetTagInteger(set, TextString(c.arguments), c.n, value), c.ok) << c.arguments << " " << c.n;
        EXPECT_EQ(value, c.value) << c.arguments << " " << c.n;
    }
    int value = 0;
    // The OrDefault form reports success even when the argument is unreadable, and stores the
    // default: "x" gives 8.
    EXPECT_TRUE(GetTagIntegerOrDefault(set, TextString("|x"), 1, value, 8));
    EXPECT_EQ(value, 8);
    EXPECT_TRUE(GetTagIntegerOrDefault(set, TextString("|4"), 1, value, 8));
    EXPECT_EQ(value, 4);
}

TEST(InlineTagArgs, StringReader) {
    FC set;
    TextString out("junk");
    // Quotes and "=" inside a string argument come back unchanged.
    EXPECT_TRUE(TryGetTagString(set, TextString("|Arial|say \"hi\"|a=b"), 2, out));
    EXPECT_EQ(out.str(), "say \"hi\"");
    EXPECT_TRUE(TryGetTagString(set, TextString("|Arial|say \"hi\"|a=b"), 3, out));
    EXPECT_EQ(out.str(), "a=b");
    // An empty argument counts as a failure for strings, unlike GetTagArgument, and the output is
    // cleared.
    EXPECT_FALSE(TryGetTagString(set, TextString("|Arial||x"), 2, out));
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(TryGetTagString(set, TextString("|Arial"), 2, out));
    // A missing second argument makes the OrDefault form return true with "Times".
    EXPECT_TRUE(GetTagStringOrDefault(set, TextString("|Arial"), 2, out, "Times"));
    EXPECT_EQ(out.str(), "Times");
}

// ---------------------------------------------------------------------------

#include <cmath>

#include "context/context.h"
#include "foundation/pattern_rules.h"
#include "foundation/source_position.h"

namespace {

// Runs `body` and returns what it wrote to standard error (the messages a
// policy set without a context shows).
template <typename Body>
std::string StderrOf(Body body) {
    // Gtest's capture lasts only until GetCapturedStderr, so the body must run between the two
    // calls.
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(InlineTagArgs, NamesAreRemovedWithoutRegardToCase) {
    FC set;
    // A directive keyword given in upper case is cut from a line written in
    // lower case, as it was recognised without regard to case.
    TextString directive("$_$_define_block Name, GLOBAL");
    // The keyword is given in upper case but is cut from a lower-case line that starts with
    // "$_$_"; only the two arguments remain.
    ASSERT_TRUE(ParseTagArguments(set, directive, "DEFINE_BLOCK"));
    EXPECT_EQ(ArgumentsOf(set, directive), (Args{"Name", "GLOBAL"}));

    TextString tag("Text hello");
    ASSERT_TRUE(ParseTagArguments(set, tag, "TEXT"));
    EXPECT_EQ(ArgumentsOf(set, tag), (Args{"hello"}));

    // The name comes back spelled as written ("text"). Only its first occurrence is removed, so
    // the argument "TEXT" survives.
    const Recognised r = Recognise(set, "[[text TEXT]]");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.name, "text");
    EXPECT_EQ(r.arguments, (Args{"TEXT"}));
}

TEST(InlineTagArgs, UnterminatedAndDelimiterOnlyTagsAreRefusedQuietly) {
    FC set;
    // Delimiters alone, an unterminated start, nested empty tags and blank or empty text are all
    // refused with level 10.
    for (const char* tag : {"[[", "]]", "[[]]", "[[BR", "[[[[]]]]", "", "   "}) {
        const Recognised r = Recognise(set, tag);
        EXPECT_FALSE(r.ok) << tag;
        EXPECT_EQ(r.level, 10) << tag;
    }
}

TEST(InlineTagArgs, CodeReaders) {
    FC set;
    using Reader = bool (*)(FC&, const TextString&, int, int&, bool, int);
    struct Case {
        Reader reader;
        const char* argument;
        bool hasDefault;
        bool ok;
        int value;
        const char* message;  // expected on standard error, "" for none
    };
    // Horizontal codes map L to 1, centre to 2 and R to 3, while vertical codes map B to 2 and c
    // to 3. A bad code with a default gives the default and a message. Without a default it
    // returns false, sets 0 and still gives a message. An empty argument fails or falls back with
    // no message.
    const Case cases[] = {
        {GetTagAlignment, "|L", false, true, 1, ""},
        {GetTagAlignment, "|centre", false, true, 2, ""},
        {GetTagAlignment, "|align=R", false, true, 3, ""},
        {GetTagAlignment, "|X", true, true, 2, "TAG ERROR: Bad alignment code 'X' using default value instead"},
        {GetTagAlignment, "|X", false, false, 0, "TAG ERROR: Bad alignment code 'X' "},
        {GetTagAlignment, "|", false, false, 0, ""},
        {GetTagAlignment, "|", true, true, 2, ""},
        {GetTagVerticalAlignment, "|B", false, true, 2, ""},
        {GetTagVerticalAlignment, "|c", false, true, 3, ""},
        {GetTagVerticalAlignment, "|L", false, false, 0, "TAG ERROR: Bad vertical alignment code 'L' "},
        {GetTagListStyle, "|P", false, true, 2, ""},
        {GetTagListStyle, "|Q", true, true, 2, "TAG ERROR: Bad list style code 'Q' using default value instead"},
    };
    for (const Case& c : cases) {
        // The 99 preset shows that every reader writes the value, including 0 on failure.
        int value = 99;
        bool ok = false;
        const std::string shown =
            StderrOf([&] { ok = c.reader(set, TextString(c.argument), 1, value, c.hasDefault, 2); });
        EXPECT_EQ(ok, c.ok) << c.argument;
        EXPECT_EQ(value, c.value) << c.argument;
        // An empty expected message means standard error must stay completely empty.
        if (*c.message) {
            EXPECT_NE(shown.find(c.message), std::string::npos) << c.argument << ": " << shown;
        } else {
            EXPECT_EQ(shown, "") << c.argument;
        }
    }
    int value = 0;
    // Only the requested second argument "C" is read, so the bad first one does no harm and the
    // result is 2.
    EXPECT_TRUE(TryGetTagAlignment(set, TextString("|x|C"), 2, value));
    EXPECT_EQ(value, 2);
    // Index 3 is past the one-argument list, so the default 4 is used.
    EXPECT_TRUE(GetTagAlignmentOrDefault(set, TextString("|x"), 3, value, 4));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(TryGetTagVerticalAlignment(set, TextString("|b"), 1, value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(GetTagListStyleOrDefault(set, TextString("|"), 1, value, 1));
    EXPECT_EQ(value, 1);
}

TEST(InlineTagArgs, RealReader) {
    FC set;
    // "1" followed by 400 zeros is far beyond any double the reader accepts.
    const std::string huge = "|1" + std::string(400, '0');
    struct Case {
        std::string arguments;
        bool ok;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {"|2.5", true, 2.5},   {"|-1.25", true, -1.25}, {"|size= 7", true, 7.0}, {"|x", false, -1.0},
        {"|1e5", false, -1.0}, {"|1.2.3", false, -1.0}, {"|", false, -1.0},      {huge, false, -1.0},
    };
    // clang-format on
    for (const Case& c : cases) {
        double value = 123.0;
        EXPECT_EQ(GetTagReal(set, TextString(c.arguments.c_str()), 1, value, false, 0.0), c.ok) << c.arguments;
        EXPECT_DOUBLE_EQ(value, c.value) << c.arguments;
    }
    double value = 0;
    // The OrDefault form returns true and stores 0.5 for the unreadable "abc".
    EXPECT_TRUE(GetTagRealOrDefault(set, TextString("|abc"), 1, value, 0.5));
    EXPECT_DOUBLE_EQ(value, 0.5);
}

// Plain tags (a name of letters, digits and underscores right after the
// delimiter) have their names read in place; every tag just off that form
// is named as before.
TEST(InlineTagArgs, RemovalNamesPlainTagsAsOthers) {
    FC set;
    struct Case {
        const char* keep;
        const char* text;
        const char* out;
        int kept;
    };
    // RemoveTags returns how many tags it kept. With only a remove list, any tag left in the
    // output counts. A tab after the name, a longer or shorter name, or a name followed directly
    // by '-' or preceded by '=' keeps the tag. Blanks before the name do not keep it.
    const Case cases[] = {
        {nullptr, "[[VALIGN top]]a", "a", 0},
        {nullptr, "[[valign Top]]a", "a", 0},
        {nullptr, "[[VALIGN]]a", "a", 0},
        {nullptr, "[[VALIGN=top]]a[[VALIGN,top]]b", "ab", 0},
        {nullptr, "[[FONT  1]]a[[font 1,2]]b", "ab", 0},
        {nullptr, "[[ VALIGN top]]a[[  VALIGN]]b", "ab", 0},
        {nullptr, "[[VALIGN\ttop]]a", "[[VALIGN\ttop]]a", 1},
        {nullptr, "[[VALIGNS top]]a[[VALIG]]b[[V_2 x]]c", "[[VALIGNS top]]a[[VALIG]]b[[V_2 x]]c", 3},
        {nullptr, "[[VALIGN-top]]a[[=VALIGN]]b[[]]c", "[[VALIGN-top]]a[[=VALIGN]]b[[]]c", 3},
        {nullptr, "[[VALIGN [[FONT 1]] top]]a", "[[VALIGN [[FONT 1]] top]]a", 1},
        {nullptr, "[[VALIGN [[x]]a[[FONT]]", "[[VALIGN [[x]]a", 1},
        {"VALIGN", "[[VALIGN top]]a[[NB]]b[[valign]]", "[[VALIGN top]]ab[[valign]]", 2},
    };
    // Exactly one of the two lists is set in each case: the keep list when one is given, otherwise
    // the remove list "VALIGN,FONT".
    for (const Case& c : cases) {
        TextString out("junk");
        EXPECT_EQ(RemoveTags(set, "[[", "]]", c.keep, c.keep ? nullptr : "VALIGN,FONT", TextString(c.text), out),
                  c.kept)
            << c.text;
        EXPECT_EQ(out.str(), c.out) << c.text;
    }
    // A text holding a NUL byte is read as far as a copy of it reaches.
    TextString withNul;
    // Fourteen bytes are passed, with the NUL after "VALIGN". The output stops at that byte, so
    // nothing after "[[VALIGN" is seen and no tag is counted.
    withNul.AssignChars("[[VALIGN\0 x]]a", 14);
    TextString out;
    EXPECT_EQ(RemoveTags(set, "[[", "]]", nullptr, "VALIGN", withNul, out), 0);
    EXPECT_EQ(out.str(), "[[VALIGN");
}

// Plain argument lists are split in place; the result is the full
// reading's for them and for lists just off that form.
TEST(InlineTagArgs, PlainArgumentsSplitAsTheFullReading) {
    FC set;
    const char* const texts[] = {" top",  " a, b ",  " a b",    " a  b ",   " a b,c", " , ,",  " a,",
                                 "x",     " ",       " a=b",    " \"a b\"", " a|b",   " a\tb", " a , b c",
                                 " a,,b", "  top  ", " x=1, y", "|top",     ",top",   ""};
    // The expected split is CollapseBlanks followed by SplitAtSeparators on ", " with 1. With no
    // name to cut, ParseTagArguments must give exactly the same string.
    for (const char* text : texts) {
        TextString expected(text);
        expected.CollapseBlanks();
        TextString split;
        ASSERT_TRUE(SplitAtSeparators(&expected, ", ", 1, &split)) << text;
        TextString parsed(text);
        ASSERT_TRUE(ParseTagArguments(set, parsed, nullptr)) << text;
        EXPECT_EQ(parsed.str(), split.str()) << text;
    }
}

// Reading a tag without the error text, the arguments of unknown names
// left unread, gives the full recognition's outcome and name, and its
// arguments wherever the tag is recognised; the error composed afterwards is
// the full recognition's.  The tags are plain and just off plain, under the
// usual delimiters and under delimiters a policy sets.
TEST(InlineTagArgs, ReadingATagAgreesWithRecognisingIt) {
    struct Delimiters {
        const char* start;
        const char* end;
    };
    // These pairs include single characters, letters and delimiters with blanks inside, so both
    // the plain path and the full path are exercised.
    const Delimiters delimiterSets[] = {{"[[", "]]"}, {"<<", ">>"}, {"{", "}"}, {"q(", ")q"}, {"[ ", " ]"}};
    // Tags as written with "[[" and "]]"; the delimiters are swapped in.
    const char* const bodies[] = {"VALIGN top",
                                  "valign Top",
                                  "VALIGN",
                                  "QA",
                                  "ZZ 0",
                                  "X",
                                  "FONT 1, Arial, 12",
                                  "font 2",
                                  "BR",
                                  "br",
                                  "SUPER 2",
                                  "HTML <b>x</b>",
                                  "html_comment x",
                                  "CAD",
                                  "FOLIO 1, 2",
                                  "QUAD C",
                                  "VALIGN\ttop",
                                  "VALIGN  top ",
                                  " VALIGN top",
                                  "VALIGN=top",
                                  "VALIGN,top",
                                  "VALIGN|top",
                                  "Q|#?/\\+^&*=~",
                                  "NB|#?/\\+^&*=~",
                                  "V_2 x",
                                  "VALIGN-top",
                                  "=VALIGN",
                                  "",
                                  "VALIGN [[x",
                                  "FONT [[x",
                                  "HEADING_KEYPHRASES a",
                                  "HEADING_KEYPHRASESS a",
                                  "TOC",
                                  "toc"};
    for (const Delimiters& delimiters : delimiterSets) {
        FC set;
        set.SetText(Pol::StartTagDelimiter, delimiters.start);
        set.SetText(Pol::EndTagDelimiter, delimiters.end);
        for (const char* body : bodies) {
            std::string inner = body;
            const size_t nested = inner.find("[[");
            // Each body holds at most one nested "[[", so replacing the first occurrence converts
            // it to the current start delimiter.
            if (nested != std::string::npos) inner.replace(nested, 2, delimiters.start);
            const std::string text = std::string(delimiters.start) + inner + delimiters.end;
            const TextString tag(text);
            TextString name, arguments, error;
            int level = 0;
            // The full recognition supplies the reference name, arguments, error and level for
            // both reading modes.
            const bool recognised = RecogniseTag(set, tag, name, arguments, error, level);
            for (const UnknownTagArguments unknown :
                 {UnknownTagArguments::kRead, UnknownTagArguments::kLeftUnread}) {
                TextString readName("junk"), readArguments("junk"), readError("junk");
                int readLevel = 0;
                const TagReading reading = ReadTag(set, tag, readName, readArguments, unknown);
                EXPECT_EQ(reading == TagReading::kRecognised, recognised) << text;
                EXPECT_EQ(readName.str(), name.str()) << text;
                // When the name is unknown and the mode is kLeftUnread, the arguments may differ,
                // so they are compared only otherwise.
                if (recognised || unknown == UnknownTagArguments::kRead) {
                    EXPECT_EQ(readArguments.str(), arguments.str()) << text;
                }
                // DescribeTagReading turns the reading into the same error text and level that
                // RecogniseTag gives at once.
                DescribeTagReading(reading, readName, tag, readError, readLevel);
                EXPECT_EQ(readError.str(), error.str()) << text;
                EXPECT_EQ(readLevel, level) << text;
                TextString appended("before");
                AppendTagReadingError(reading, readName, tag, "; ", appended);
                // For a recognised tag the error is empty, so only the separator is appended and
                // the result is "before; ".
                EXPECT_EQ(appended.str(), "before; " + error.str()) << text;
            }
        }
    }
}

// The error text of a reading, appended after a prefix: short texts and
// texts longer than any put together at once.
TEST(InlineTagArgs, AppendsTheErrorTextOfAReading) {
    // The tag is 406 bytes long, so appending it must not depend on a fixed-size buffer.
    const std::string longTag = "[[ZZ " + std::string(400, 'x') + "]]";
    struct Case {
        TagReading reading;
        std::string name;
        std::string tag;
        std::string expected;
    };
    // A kRecognised reading appends the separator and nothing else. Each failing kind quotes the
    // tag in full, however long it is.
    const std::vector<Case> cases = {
        {TagReading::kRecognised, "BR", "[[BR]]", "m\nTAG ERROR: "},
        {TagReading::kUnknownName, "ZZ", "[[ZZ 1]]", "m\nTAG ERROR: Unrecognised tag \"ZZ\" : [[ZZ 1]]"},
        {TagReading::kUnknownName, "ZZ", longTag, "m\nTAG ERROR: Unrecognised tag \"ZZ\" : " + longTag},
        {TagReading::kNestedOrIncomplete, "", "[[A [[B]]",
         "m\nTAG ERROR: Incomplete tag, or nested tag - \"[[A [[B]]\""},
        {TagReading::kUnparsable, "NB", longTag, "m\nTAG ERROR: Can't parse tag \"" + longTag + "\""},
    };
    for (const Case& c : cases) {
        TextString out("m");
        AppendTagReadingError(c.reading, TextString(c.name), TextString(c.tag), "\nTAG ERROR: ", out);
        EXPECT_EQ(out.str(), c.expected) << c.tag;
    }
}

TEST(InlineTagArgs, RemovesTags) {
    FC set;
    struct Case {
        const char* start;
        const char* end;
        const char* keep;
        const char* remove;
        const char* text;
        const char* out;
        int kept;
    };
    // Lists name both the opening and the closing form of a tag, so "B" keeps <B> and </B> and the
    // count is 2. For "[[[[]]]]" the text from the first start delimiter to the first end
    // delimiter goes, leaving "]]". An unterminated "[[BR" is left in place but not counted.
    const Case cases[] = {
        {"<", ">", "B", nullptr, "<B>bold</B> <I>it</I>", "<B>bold</B> it", 2},
        {"<", ">", nullptr, "i", "<B>bold</B> <I>it</I>", "<B>bold</B> it", 2},
        {"<", ">", "A", nullptr, "see <A HREF=\"x\">here</A>.", "see <A HREF=\"x\">here</A>.", 2},
        // A keep list wins over a remove list.
        {"<", ">", "B", "B", "<B>x</B><I>y</I>", "<B>x</B>y", 2},
        {"[[", "]]", nullptr, nullptr, "a [[BR]] b [[FONT 1, x]]c", "a  b c", 0},
        {"[[", "]]", "font", nullptr, "a [[BR]] b [[FONT 1, x]]c", "a  b [[FONT 1, x]]c", 1},
        // An end delimiter before the next start delimiter is passed over.
        {"[[", "]]", nullptr, nullptr, "]] x [[BR]] y", "]] x  y", 0},
        {"[[", "]]", nullptr, nullptr, "a [[BR", "a [[BR", 0},
        {"[[", "]]", nullptr, nullptr, "[[[[]]]]", "]]", 0},
        {"[[", "]]", nullptr, nullptr, "[[]][[]]", "", 0},
        // A list names a tag by a whole item, in any letter case, wherever
        // the item stands in it; a part of an item names nothing.
        {"[[", "]]", nullptr, "LEADING,WS", "[[ws 2]]a[[Leading]]b[[EXTRA_LEADING]]c", "ab[[EXTRA_LEADING]]c", 1},
        {"[[", "]]", nullptr, "EXTRA_LEADING,FONT", "[[FONTS]]a[[LEADING]]b[[font 1]]", "[[FONTS]]a[[LEADING]]b", 2},
        {"[[", "]]", "NB", nullptr, "[[NB]][[NBX]][[N]]", "[[NB]]", 1},
        // A name that opens with a comma spans the items it holds.
        {"[[", "]]", nullptr, "A,,X", "[[,x]]y[[,y]]", "y[[,y]]", 1},
    };
    for (const Case& c : cases) {
        TextString out("junk");
        EXPECT_EQ(RemoveTags(set, c.start, c.end, c.keep, c.remove, TextString(c.text), out), c.kept) << c.text;
        EXPECT_EQ(out.str(), c.out) << c.text;
    }
    TextString out;
    // RemoveInLineTags uses the set's delimiters, here the defaults "[[" and "]]". Keeping "TEXT"
    // leaves one tag and removes [[NB]].
    EXPECT_EQ(RemoveInLineTags(set, "TEXT", nullptr, TextString("[[TEXT a]] [[NB]]"), out), 1);
    EXPECT_EQ(out.str(), "[[TEXT a]] ");
    // The text may be the output too.
    TextString same("x [[BR]] y");
    // Passing the same object as input and output must still give the same result as separate
    // objects would.
    RemoveInLineTags(set, nullptr, nullptr, same, same);
    EXPECT_EQ(same.str(), "x  y");
}

// The fixture gives ParsePageScope a context with an input position of (0,20) and an empty tag
// list by default.
class PageScopeTest : public testing::Test {
protected:
    void SetUp() override {
        set.SetContext(&context);
        context.trackers.codeLocation = 1;
        context.trackers.input.position = SourcePosition(0, 20);
    }
    struct Result {
        bool ok = false;
        // Presetting -9 shows that both a success and a refusal write the page scope, the global
        // flag and the level.
        int pageScope = -9, global = -9, level = -9;
        SourcePosition from;
        std::string error;
    };
    Result Parse(const char* words) {
        Result r;
        TextString text(words);
        TextString error("junk");
        // The parsed words and the error text go back through the same call, and the error is
        // preset to "junk" so its clearing can be seen.
        r.ok = ParsePageScope(set, text, r.from, r.pageScope, r.global, error, r.level);
        r.error = error.str();
        return r;
    }
    Context context;
    FC set;
};

TEST_F(PageScopeTest, ReadsScopeWords) {
    struct Case {
        const char* words;
        bool ok;
        int pageScope, global;
        const char* error;
    };
    // Page scope is 0 for all pages, 1 for odd and 2 for even. The global flag is 1 unless
    // FROM_NEXT_FOLIO clears it. Words may be separated by blanks or commas, a trailing comma is
    // allowed, and words match without regard to case. Errors quote the word in upper case and are
    // joined by a newline and an indent.
    const Case cases[] = {
        {"", true, 0, 1, ""},
        {"ALL_PAGES", true, 0, 1, ""},
        {"odd_pages_only", true, 1, 1, ""},
        {"  EVEN_PAGES_ONLY    FROM_NEXT_FOLIO ", true, 2, 0, ""},
        {"GLOBAL, EVEN_PAGES_ONLY,", true, 2, 1, ""},
        {"ALL_PAGES, ODD_PAGES_ONLY", false, 0, 1, "TAG ERROR: Page scope conflict \"ODD_PAGES_ONLY\""},
        {"GLOBAL FROM_NEXT_FOLIO", false, 0, 1, "TAG ERROR: Folio scope conflict \"FROM_NEXT_FOLIO\""},
        // After the first fault every further word is unknown.
        {"bogus, ALL_PAGES", false, 0, 1,
         "TAG ERROR: Unknown scope attribute \"BOGUS\"\n           TAG ERROR: Unknown scope attribute "
         "\"ALL_PAGES\""},
    };
    for (const Case& c : cases) {
        const Result r = Parse(c.words);
        EXPECT_EQ(r.ok, c.ok) << c.words;
        EXPECT_EQ(r.pageScope, c.pageScope) << c.words;
        EXPECT_EQ(r.global, c.global) << c.words;
        EXPECT_EQ(r.error, c.error) << c.words;
        // The level follows the outcome: -1 when the words were accepted and 10 when any word was
        // refused.
        EXPECT_EQ(r.level, c.ok ? -1 : 10) << c.words;
        if (c.ok) {
            // Without FROM_LAST_FOLIO the start is the line after the current input position, so
            // (0,20) gives (0,21).
            EXPECT_EQ(r.from.Compare(SourcePosition(0, 21)), 0) << c.words;
        }
    }
}

TEST_F(PageScopeTest, FromLastFolioGoesBackToTheLastFolioTag) {
    // With no folio tags recorded, FROM_LAST_FOLIO goes back to (0,1) and clears the global flag.
    Result r = Parse("FROM_LAST_FOLIO");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.global, 0);
    EXPECT_EQ(r.from.Compare(SourcePosition(0, 1)), 0);

    TagList& tags = context.documentState.tags;
    tags.Add(&set, "FOLIO", "", 0, SourcePosition(0, 5));
    tags.Add(&set, "QUAD", "", 0, SourcePosition(0, 7));
    tags.Add(&set, "folio", "", 0, SourcePosition(0, 9));
    tags.Add(&set, "FOLIO", "", 0, SourcePosition(0, 30));
    r = Parse("FROM_LAST_FOLIO, ODD_PAGES_ONLY");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pageScope, 1);
    EXPECT_EQ(r.from.Compare(SourcePosition(0, 9)), 0);
}

TEST(InlineTagArgs, TaggedTextRuleBlanksTags) {
    FC set;
    TextString pattern;
    // Literal "[[" and "]]" around the "**" wildcard make the rule match each whole tag.
    AppendPatternLiteral(&pattern, "[[");
    pattern.Append("**");
    AppendPatternLiteral(&pattern, "]]");

    PatternRewriter rewriter;
    // A non-null result means the rule was accepted, with the set passed through as the callback's
    // data.
    ASSERT_NE(
        rewriter.AddCallbackRule(kRuleRewriteCallback, pattern.buffer, nullptr, 0, ConvertTaggedTextRule, &set),
        nullptr);
    // Each tag the converter handles becomes a single blank, so "Intro [[FONT 1, Arial]]text"
    // becomes "Intro  text".
    rewriter.Apply("Intro [[FONT 1, Arial]]text [[BR]]end [[CAD x]]");
    TextString out;
    rewriter.GetResult(&out);
    // CAD has no executor and stays as written.
    EXPECT_EQ(out.str(), "Intro  text  end [[CAD x]]");
}

TEST(InlineTagArgs, RawArgumentTextKeepsWhatTheListWouldLose) {
    struct Case {
        const char* start;  // the tag delimiters
        const char* end;
        const char* tag;
        const char* expected;
    };
    // The raw text starts after the name and one blank or tab, so further blanks are kept. Quotes
    // and commas come through unsplit, the end delimiter is cut even when its letters touch the
    // argument ("abct}" with "t}" gives "abc"), and a missing start delimiter is tolerated.
    // Without the name, the whole body "TEX" is returned.
    const std::vector<Case> cases = {
        {"[[", "]]", "[[TEXT Hello, world]]", "Hello, world"},
        {"[[", "]]", "[[TEXT   runs  of blanks ]]", "  runs  of blanks "},
        {"[[", "]]", "[[TEXT \"quoted, kept\", next]]", "\"quoted, kept\", next"},
        {"[[", "]]", "[[TEXT\tafter a tab]]", "after a tab"},
        {"[[", "]]", "[[TEXT]]", ""},
        {"<<", ">>", "<<TEXT a, b>>", "a, b"},
        {"<<", ">>", "<<TEXT a]]>>", "a]]"},
        {"<<", ">>", "<<text any case>>", "any case"},
        {"{t", "t}", "{TTEXT abct}", "abc"},
        {"[[", "]]", "[[ TEXT after a blank]]", "after a blank"},
        {"[[", "]]", "TEXT no start]]", "no start"},
        {"[[", "]]", "[[TEX]]", "TEX"},
    };
    for (const Case& c : cases) {
        FC set;
        set.SetText(Pol::StartTagDelimiter, c.start);
        set.SetText(Pol::EndTagDelimiter, c.end);
        EXPECT_EQ(RawTagArgumentText(set, TextString(c.tag), TextString("TEXT")).str(), c.expected) << c.tag;
    }
}

// A piece of a tag is copied as AssignSubstring copies it: up to a NUL byte.
TEST(InlineTagArgs, TagPiecesStopAtANulByte) {
    // The NUL sits at index 4, so pieces that reach it stop there. AssignTagPiece must match
    // AssignSubstring in every case, including zero-length pieces and a piece that starts at the
    // last byte.
    const std::string source("[[NA\0ME]]x", 11);
    const struct {
        int start;
        int n;
    } cases[] = {{2, 6}, {0, 4}, {0, 5}, {4, 3}, {5, 3}, {2, 0}, {10, 1}};
    for (const auto& c : cases) {
        TextString expected("junk");
        expected.AssignSubstring(source.data(), c.start, c.n);
        TextString piece("junk");
        AssignTagPiece(piece, source.data(), c.start, c.n);
        EXPECT_EQ(piece.str(), expected.str()) << c.start << " " << c.n;
    }
}
