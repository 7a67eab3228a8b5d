// The block writers from records made by hand: each kind's framing and
// line form in HTML and RTF, from records that hold no markup.
#include "output/block_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "context/context.h"
#include "policies/fc.h"
#include "policies/output_formats.h"
#include "support/recording_document.h"

namespace {

using Lines = std::vector<std::string>;

// Each test drives the writers against one policy set bound to a fresh context and one recording
// document, so every check reads back exactly the texts the writer under test produced.
class BlockWriterTest : public testing::Test {
protected:
    Context context;
    FC set;
    RecordingDocument document;

    // The set is bound to the context before any writer is built over it; the expectations below,
    // with code comments wrapped in bold italic, are the ones for the em and strong markup setting
    // switched on here.
    void SetUp() override {
        set.SetContext(&context);
        set.SetInt(Pol::UseEmAndStrongMarkup, 0, true);
    }
    // Only the kind and the user flag are set; every other field, such as the source of a text
    // block, keeps its default unless a test sets it afterwards.
    static BlockRecord Block(BlockKind kind, bool user = false) {
        BlockRecord block;
        block.kind = kind;
        block.userSpecified = user;
        return block;
    }
    // The lines a block of `lines` is written as, empty ones dropped.
    Lines Written(BlockWriter& writer, const BlockRecord& block, const Lines& lines) {
        // Clearing first keeps one block's texts out of the next; the writer is driven start, each
        // line, end, and the whole framing is read back at once.
        document.Clear();
        writer.StartBlock(block);
        for (const std::string& line : lines) writer.WriteLine(block, line);
        writer.EndBlock(block);
        Lines out;
        for (const std::string& text : document.Texts())
            if (!text.empty()) out.push_back(text);
        return out;
    }
};

// Code samples open with a line of two non-breaking spaces and end each line with a break, while
// the PRE kinds keep the line as given; diagram and pre-formatted text leave the trailing comment
// unmarked. The closing comments differ in case between kinds, and the expectations pin that
// exactly.
TEST_F(BlockWriterTest, HtmlFramesEachKindAndMarksUpItsLines) {
    struct Case {
        BlockKind kind;
        bool user;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {BlockKind::kCodeSample,
         false,
         {"<!-- Automatically detected CODE sample -->", "<CODE>", "&nbsp;&nbsp;",
          "  x = 1; //<B><I> one</I></B><BR>", "</CODE>", "<!-- End of automatically detected CODE sample -->"}},
        {BlockKind::kCodeSample,
         true,
         {"<!-- User-specified CODE sample -->", "<CODE>", "&nbsp;&nbsp;", "  x = 1; //<B><I> one</I></B><BR>",
          "</CODE>", "<!-- End of user-specified CODE sample -->"}},
        {BlockKind::kPreformattedCode,
         true,
         {"<!-- User-specified CODE sample -->", "<PRE>", "  x = 1; //<B><I> one</I></B>", "</PRE>",
          "<!-- end of user-specified CODE sample -->"}},
        {BlockKind::kDiagram,
         false,
         {"<!-- Automatically detected DIAGRAM -->", "<PRE>", "  x = 1; // one", "</PRE>",
          "<!-- end of automatically detected DIAGRAM -->"}},
        {BlockKind::kPreformattedText,
         true,
         {"<!-- User-specified pre-formatted text -->", "<PRE>", "  x = 1; // one", "</PRE>",
          "<!-- end of user-specified pre-formatted text -->"}},
        {BlockKind::kInversePyramid,
         true,
         {"<!-- User-specified INVERSE PYRAMID -->", "<!-- End of INVERSE PYRAMID -->"}},
    };
    HtmlBlockWriter writer(&set, &document);
    for (const Case& c : cases) {
        // An inverse pyramid is given no lines, so only its two framing comments are expected.
        const Lines lines = c.kind == BlockKind::kInversePyramid ? Lines{} : Lines{"  x = 1; // one"};
        // The kind's number is printed on a failure to tell the cases apart.
        EXPECT_EQ(Written(writer, Block(c.kind, c.user), lines), c.expected) << static_cast<int>(c.kind);
    }
}

// Only the opening comment, which depends on the source and on the user flag, and the presence of
// the body line are checked; the already escaped input comes back unchanged but for the trailing
// break.
TEST_F(BlockWriterTest, HtmlOrdinaryTextSaysWhatTheBlockWasFound) {
    struct Case {
        TextBlockSource source;
        bool user;
        const char* start;
    };
    const std::vector<Case> cases = {
        {TextBlockSource::kText, false, "<!-- Outputting formatted text as \"NORMAL\" -->"},
        {TextBlockSource::kDiagram, true, "<!-- User-specified DIAGRAM being output as \"NORMAL\" -->"},
        {TextBlockSource::kDiagram, false, "<!-- Outputting auto-detected one-line DIAGRAM as \"NORMAL\" -->"},
        {TextBlockSource::kMailHeader, false, "<!-- Outputting auto-detected mail header as \"NORMAL\" -->"},
    };
    HtmlBlockWriter writer(&set, &document);
    for (const Case& c : cases) {
        BlockRecord block = Block(BlockKind::kText, c.user);
        block.source = c.source;
        const Lines written = Written(writer, block, {"a &amp; b"});
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.front(), c.start);
        EXPECT_NE(std::find(written.begin(), written.end(), "a &amp; b<BR>"), written.end());
    }
}

// A rule whose third value is 40 and whose page-break flag is clear gives a left-aligned
// half-width line; the RTF writer returns false in every case and writes nothing.
TEST_F(BlockWriterTest, RulesAreDrawnInHtmlAndLeftToTheTextInRtf) {
    struct Case {
        BlockRule rule;
        const char* html;
    };
    const std::vector<Case> cases = {
        {{true, false, 40}, "<HR NOSHADE ALIGN=\"LEFT\" WIDTH=\"50%\">"},
        {{true, false, 79}, "<HR NOSHADE>"},  // three quarters of the line or more
        {{false, true, 40}, "<HR NOSHADE>"},  // a page break runs across
    };
    HtmlBlockWriter html(&set, &document);
    RtfBlockWriter rtf(&set, &document);
    const BlockRecord block = Block(BlockKind::kText);
    for (const Case& c : cases) {
        document.Clear();
        EXPECT_TRUE(html.WriteRule(block, c.rule));
        EXPECT_EQ(document.Texts(), Lines{c.html});
        document.Clear();
        EXPECT_FALSE(rtf.WriteRule(block, c.rule));
        EXPECT_TRUE(document.Texts().empty());
    }
}

// Every RTF block here is three texts: an opening that starts with a brace, the line, and the
// close. Code kinds wrap the trailing comment in a bold italic group, a diagram keeps it plain, a
// text block trims the line on both sides, and only the code sample closes with a paragraph mark
// before the brace.
TEST_F(BlockWriterTest, RtfEndsEachKindsLinesAsItsForm) {
    struct Case {
        BlockKind kind;
        const char* line;
        const char* written;
        const char* end;
    };
    const std::vector<Case> cases = {
        {BlockKind::kCodeSample, "  x; // c", "  x; //{\\b\\i  c\\i0\\b0}\\par", "\\par}"},
        {BlockKind::kPreformattedCode, "x; // c", "x; //{\\b\\i  c\\i0\\b0}\\par", "}"},
        {BlockKind::kDiagram, "+--+ // c", "+--+ // c\\par", "}"},
        {BlockKind::kTextBlock, "  held  ", "held\\par", "}"},
    };
    RtfBlockWriter writer(&set, &document);
    for (const Case& c : cases) {
        const Lines written = Written(writer, Block(c.kind), {c.line});
        ASSERT_EQ(written.size(), 3u) << c.line;
        EXPECT_EQ(written[0].substr(0, 1), "{") << c.line;
        EXPECT_EQ(written[1], c.written);
        EXPECT_EQ(written[2], c.end);
    }
}

// The RTF definition trims both the term and the meaning and puts a tab after the term; the HTML
// writer writes nothing for a single definition.
TEST_F(BlockWriterTest, DefinitionsAndMailHeadersAreWrittenFromTheirTexts) {
    RtfBlockWriter rtf(&set, &document);
    const BlockRecord list = Block(BlockKind::kDefinitionList);
    rtf.WriteDefinition(list, " term ", "its meaning ");
    EXPECT_EQ(document.Texts(), (Lines{"{", "term\\tab", "its meaning", "\\par}"}));

    HtmlBlockWriter html(&set, &document);
    document.Clear();
    html.WriteDefinition(list, "term", "meaning");  // HTML makes a table of such a block
    EXPECT_TRUE(document.Texts().empty());

    MailHeaderRecord header;
    header.subject = "Minutes";
    header.sender = "Ann";
    header.date = "1 May";
    header.hasDate = true;
    document.Clear();
    html.WriteMailHeader(Block(BlockKind::kMailHeader), header);
    // The texts are joined with bars so the whole header sequence can be found as one substring,
    // whatever comes before or after it.
    const std::string joined = document.Joined("|");
    EXPECT_NE(joined.find("<!-- Start of auto-detected Mail header -->|<H2>Minutes</H2>|<EM>Ann</EM><BR>|"
                          "<EM>1 May</EM><BR>|<!-- end of auto-detected mail header -->"),
              std::string::npos)
        << joined;
}

// A PDF output gets the RTF writer, the same as RTF itself.
TEST_F(BlockWriterTest, TheFactoryMakesTheWriterOfTheFormatWrittenAs) {
    EXPECT_NE(dynamic_cast<HtmlBlockWriter*>(MakeBlockWriter(kOutputHTML, &set, &document).get()), nullptr);
    EXPECT_NE(dynamic_cast<RtfBlockWriter*>(MakeBlockWriter(kOutputRTF, &set, &document).get()), nullptr);
    EXPECT_NE(dynamic_cast<RtfBlockWriter*>(MakeBlockWriter(kOutputPDF, &set, &document).get()), nullptr);
}

}  // namespace
