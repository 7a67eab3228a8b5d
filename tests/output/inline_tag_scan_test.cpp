/*
 * Tests the document's scan for inline tags. A RecordingLine keeps each tag handed to it, so the
 * fixture's Scan can return the tags in the order they were found. Other tests use a plain
 * AnalysedLine to check what each tag is replaced by in the current, plain and input texts. SetUp
 * links the policy set to the Context before any scan, and tests change the delimiters or the
 * ignore depth on that set. In every test the tagged text must come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "policies/fc.h"
#include "support/recording_document.h"

namespace {

// A line that records the tags handed to it instead of handling them.
class RecordingLine : public AnalysedLine {
public:
    std::vector<std::string> tags;
    // The override only stores the tag's text and rewrites nothing, so the line's texts stay as
    // they were given.
    void ProcessInLineTag(const TextString& tag, FC&, TagReadTexts&) override { tags.push_back(tag.str()); }
};

class InlineTagScanTest : public testing::Test {
protected:
    // Runs before each test, so every scan sees a policy set linked to this Context, with a code
    // location and a source position already set.
    void SetUp() override {
        set.SetContext(&context);
        context.trackers.codeLocation = 1;
        context.trackers.input.position = SourcePosition(0, 1);
    }
    // Puts the text into both the current and the tagged text, runs the scan, and checks that the
    // tagged text was left alone. It then returns the tags in the order the line received them.
    std::vector<std::string> Scan(const char* text) {
        RecordingLine line;
        line.Assign(text);
        line.taggedText = text;
        document.ProcessInLineTags(&line, &set);
        EXPECT_EQ(line.taggedText->str(), text);
        return line.tags;
    }
    Context context;
    FC set;
    RecordingDocument document;
};

using Tags = std::vector<std::string>;

TEST_F(InlineTagScanTest, HandsEachTagToTheLineInOrder) {
    struct Case {
        const char* text;
        Tags tags;
    };
    // A tag runs from a start delimiter to the first end delimiter after it. So "[[[[]]]]" yields
    // "[[[[]]": the inner "[[" belongs to the tag and the last "]]" is left over. A start
    // delimiter with no end after it, as in "a [[BR", yields nothing.
    const std::vector<Case> cases = {
        {"a [[BR]][[TEXT x]] b", {"[[BR]]", "[[TEXT x]]"}},
        // An end delimiter before the first start delimiter only moves the scan on.
        {"x ]] y [[BR]] z", {"[[BR]]"}},
        {"]][[BR]]]]", {"[[BR]]"}},
        {"no tags at all", {}},
        {"a [[BR", {}},
        {"a ]] b", {}},
        {"[[", {}},
        {"]]", {}},
        {"[[]]", {"[[]]"}},
        {"[[[[]]]]", {"[[[[]]"}},
        {"]]]][[[[", {}},
        {"[[a [[b]] c]]", {"[[a [[b]]"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.text), c.tags) << c.text;
}

// The delimiters "<t" and "t>" also match "<T" and "T>". Once they are set, the default "[[" and
// "]]" no longer open or close a tag.
TEST_F(InlineTagScanTest, DelimitersFollowThePoliciesWithoutRegardToCase) {
    set.SetText(Pol::StartTagDelimiter, "<t");
    set.SetText(Pol::EndTagDelimiter, "t>");
    EXPECT_EQ(Scan("a <TBR T> b <tNB t>"), (Tags{"<TBR T>", "<tNB t>"}));
    EXPECT_EQ(Scan("a [[BR]]"), Tags{});
}

TEST_F(InlineTagScanTest, NothingIsHandedOnInsideAnIgnoredSection) {
    // Any nonzero ignore depth holds back every tag; setting it back to zero lets the same line's
    // tag through.
    set.preprocessor.ignoreDepth = 1;
    EXPECT_EQ(Scan("a [[BR]] b"), Tags{});
    set.preprocessor.ignoreDepth = 0;
    EXPECT_EQ(Scan("a [[BR]] b"), Tags{"[[BR]]"});
}

TEST_F(InlineTagScanTest, TheLineShowsWhatItsTagsStandFor) {
    AnalysedLine line;
    const char* text = "a [[TEXT x]] [[OT]] [[CT]] [[ENTITY 65]]";
    line.Assign(text);
    line.taggedText = text;
    line.plainText = text;
    line.inputText = text;
    document.ProcessInLineTags(&line, &set);
    // Worked values: "TEXT x" gives "x", "OT" gives "++", "CT" gives "--" and "ENTITY 65" gives
    // "?".
    EXPECT_EQ(line.str(), "a x ++ -- ?");
    EXPECT_EQ(line.plainText->str(), "a x ++ -- ?");
    EXPECT_EQ(line.taggedText->str(), text);
    // After one line holding four tags, this heading switch reads 1.
    EXPECT_EQ(context.documentState.headingSwitches[DocumentState::kInlineTagsSeen], 1);
}

// Every tag of a line gives way to what it stands for, in the current,
// plain and input texts alike, wherever it stands; a tag written twice is
// replaced at each place.  Replacements shorter than their tags and longer
// ones (escaped text in the current text) are mixed; the delimiters may be
// set by policy.
TEST_F(InlineTagScanTest, EachTagGivesWayInEveryTextOfTheLine) {
    struct Case {
        const char* start;
        const char* end;
        const char* text;
        const char* current;
        const char* plain;
    };
    // Unknown tags such as ZZ, X and VALIGN each become one space. In the sixth case, each "<"
    // becomes "&lt;" in the current text only, so there the replacement is longer than its tag,
    // while the plain text keeps "<". The last case shows that "[[" is plain text once the
    // delimiters are "<<" and ">>".
    const std::vector<Case> cases = {
        {"[[", "]]", "[[VALIGN top]]Smith 1", " Smith 1", " Smith 1"},
        {"[[", "]]", "a[[ZZ 0]]b[[X]]c", "a b c", "a b c"},
        {"[[", "]]", "[[OT]]x[[CT]]", "++x--", "++x--"},
        {"[[", "]]", "[[X]]a[[X]]", " a ", " a "},
        {"[[", "]]", "abc[[ENTITY 65]]", "abc?", "abc?"},
        {"[[", "]]", "[[TEXT <<<<<<<<]] [[QA]]", "&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;  ", "<<<<<<<<  "},
        {"[[", "]]", "[[TEXT <]]x[[TEXT <<<<<<<<]]", "&lt;x&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;", "<x<<<<<<<<"},
        {"[[", "]]", "no tags", "no tags", "no tags"},
        {"<<", ">>", "a<<ZZ>>b<<OT>>", "a b++", "a b++"},
        {"<<", ">>", "a[[ZZ]]b", "a[[ZZ]]b", "a[[ZZ]]b"},
    };
    for (const Case& c : cases) {
        // The delimiters are set again for every case, because the set is shared across the loop.
        set.SetText(Pol::StartTagDelimiter, c.start);
        set.SetText(Pol::EndTagDelimiter, c.end);
        AnalysedLine line;
        line.Assign(c.text);
        line.taggedText = c.text;
        line.plainText = c.text;
        line.inputText = c.text;
        document.ProcessInLineTags(&line, &set);
        EXPECT_EQ(line.str(), c.current) << c.text;
        EXPECT_EQ(line.plainText->str(), c.plain) << c.text;
        EXPECT_EQ(line.inputText->str(), c.plain) << c.text;
        EXPECT_EQ(line.taggedText->str(), c.text) << c.text;
    }
}

}  // namespace
