/*
 * Checks the HTML contents list built from headings registered in the context. Each test adds
 * headings with AddHeadingEntry, then writes the whole list with HTML_OutputContentsList or
 * formats one line with HTML_FormatContentsLine, and compares the texts left in a recording
 * document. The fixture starts output pass 1 with one output file and a body block, and sets the
 * indent markup to UL so deeper levels show as nested lists. HTML_WriteHeadingAnchor is checked
 * against the same registered headings.
 */
#include "output/html_contents_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/context.h"
#include "output/html_write_heading_anchor.h"
#include "policies/fc.h"
#include "support/recording_document.h"

namespace {

using Lines = std::vector<std::string>;

class ContentsListTest : public ::testing::Test {
protected:
    Context context;
    FC set;
    RecordingDocument document;
    MessageRecorder messages{context};
    int nextLine = 10;

    void SetUp() override {
        set.SetContext(&context);
        context.RegisterInlineTagKeywords(&set);
        context.documentState.outputPass = 1;
        context.trackers.codeLocation = 3;
        context.fontTagSwitch = 0;  // contents lines are marked with the TOC style classes
        context.documentState.outputFiles.Add("report");
        context.fileNameRoot = "report";
        document.depth = 1;
        document.fileNames = {"out/report.html"};
        set.indentOpen = "UL";
        set.indentClose = "UL";
        // The body block is added before any test and the document is cleared after it, so the
        // comparisons see only what the list itself writes.
        TextString body("<BODY>");
        context.documentState.blocks.Add(&set, &document, body);
        document.Clear();
    }
    void TearDown() override { document.depth = 0; }

    void AddHeading(int type, const char* text, const char* stem) {
        const TextString empty;
        context.AddHeadingEntry(&set, type, TextString(text), TextString(text), TextString(stem),
                                SourcePosition(0, nextLine), empty, empty, empty);
        nextLine += 10;
    }
    Lines List(int depth = 0, int style = 1, int mode = 0) {
        document.Clear();
        HTML_OutputContentsList(&set, &document, depth, style, mode);
        return document.Texts();
    }
    std::string Format(int type, const char* heading, int style = 1) {
        TextString out;
        HTML_FormatContentsLine(&set, &document, SourcePosition(), type, style, TextString(heading), TextString(),
                                TextString("report"), out);
        return out.str();
    }
};

// The list is wrapped in begin and end markers with an empty line after the first; each deeper
// level opens a UL indented two more spaces, and the open lists close before the next first-level
// line. The number stays outside the link, and the anchor is "Section_" plus that number.
TEST_F(ContentsListTest, LevelsNestAndCloseAtTheEnd) {
    AddHeading(101, "1 Intro", "1 Intro");
    AddHeading(102, "1.1 Scope", "1.1 Scope");
    AddHeading(103, "1.1.1 Detail", "1.1.1 Detail");
    AddHeading(101, "2 Results", "2 Results");
    const Lines list = List();
    EXPECT_EQ(
        list,
        (Lines{"<!-- TOC_BEGIN -->", "", "<SPAN CLASS=TOC1>1 <A HREF=\"#Section_1\">Intro</A><BR></SPAN>", "<UL>",
               "  <SPAN CLASS=TOC2>1.1 <A HREF=\"#Section_1.1\">Scope</A><BR></SPAN>", "  <UL>",
               "    <SPAN CLASS=TOC3>1.1.1 <A HREF=\"#Section_1.1.1\">Detail</A><BR></SPAN>", "  </UL>", "</UL>",
               "<SPAN CLASS=TOC1>2 <A HREF=\"#Section_2\">Results</A><BR></SPAN>", "<!-- TOC_END -->"}));
    EXPECT_EQ(context.documentState.documentStarted, 1);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ContentsListTest, DepthLimitsAndContentsModes) {
    AddHeading(101, "1 Intro", "1 Intro");
    AddHeading(102, "1.1 Scope", "1.1 Scope");
    AddHeading(103, "1.1.1 Detail", "1.1.1 Detail");
    AddHeading(101, "2 Results", "2 Results");
    auto count = [](const Lines& lines, const char* text) {
        int n = 0;
        for (const std::string& line : lines) n += line.find(text) != std::string::npos;
        return n;
    };
    // An explicit depth of 2 keeps the first two levels, dropping only the third-level heading.
    Lines list = List(2);
    EXPECT_EQ(count(list, "CLASS=TOC"), 3);
    EXPECT_EQ(count(list, "Detail"), 0);
    set.SetInt(Pol::MaximumContentsLevel, 2);
    EXPECT_EQ(List(), list);
    EXPECT_EQ(count(List(1), "CLASS=TOC"), 2);  // the argument wins over the policy
    set.SetInt(Pol::MaximumContentsLevel, 0);

    list = List(0, 1, 1);  // mode 1 leaves out the first entry
    EXPECT_EQ(count(list, "Intro"), 0);
    EXPECT_EQ(count(list, "CLASS=TOC"), 3);

    // Mode 2 lists the sub-headings of the chapter that holds the position.
    context.trackers.output.position = SourcePosition(0, 25);
    list = List(0, 1, 2);
    EXPECT_EQ(list, (Lines{"<!-- TOC_BEGIN -->", "", "<UL>",
                           "  <SPAN CLASS=TOC2>1.1 <A HREF=\"#Section_1.1\">Scope</A><BR></SPAN>", "  <UL>",
                           "    <SPAN CLASS=TOC3>1.1.1 <A HREF=\"#Section_1.1.1\">Detail</A><BR></SPAN>", "  </UL>",
                           "</UL>", "<!-- TOC_END -->"}));
}

// Style 1 is the number, the linked title and a break; style 2 brackets the line and drops the
// number and break; style 3 drops them without brackets. With numbers linked, the number becomes
// the link and the title follows it plain, or is gone in style 2.
TEST_F(ContentsListTest, LineStylesAndHyperlinksOnNumbers) {
    const struct {
        int style, numbersLinked;
        const char* expected;
    } cases[] = {
        {1, 0, "<SPAN CLASS=TOC1>2 <A HREF=\"#Section_2\">Results</A><BR></SPAN>"},
        {2, 0, "[<SPAN CLASS=TOC1> <A HREF=\"#Section_2\">Results</A></SPAN>]"},
        {1, 1, "<SPAN CLASS=TOC1><A  HREF=\"#Section_2\">2</A> Results<BR></SPAN>"},
        {2, 1, "[<SPAN CLASS=TOC1><A  HREF=\"#Section_2\">2</A> </SPAN>]"},
        {3, 0, "<SPAN CLASS=TOC1> <A HREF=\"#Section_2\">Results</A></SPAN>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        set.SetInt(Pol::HyperlinksOnNumbers, c.numbersLinked);
        EXPECT_EQ(Format(101, "2   Results ", c.style), c.expected);
    }
    // A heading in another file links into that file.
    AddHeading(111, "Elsewhere", "Elsewhere");
    // Giving the registered entry another file name makes its link name that file with the .html
    // extension and an anchor lowercased from the stem.
    context.documentState.headings.GetAt(0)->fileName = "report_1";
    EXPECT_EQ(Format(112, "Elsewhere"),
              "<SPAN CLASS=TOC2><A HREF=\"report_1.html#elsewhere\">Elsewhere</A><BR></SPAN>");
    // An unknown style is reported and the line is bold.
    set.SetInt(Pol::ContentsStyleCode, 5);
    Format(111, "Title");
    EXPECT_EQ(messages.Count("UNSUPPORTED CASE: Unknown contents style5"), 1);
}

TEST_F(ContentsListTest, HeadingTextIsEscaped) {
    AddHeading(111, "Q&A <draft>", "Q&A <draft>");
    const Lines list = List();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2], "<SPAN CLASS=TOC1><A HREF=\"#q_a__draft_\">Q&amp;A &lt;draft&gt;</A><BR></SPAN>");
}

// With the default style the stars stay as typed; with contents style code 1 each starred word is
// wrapped in the set's strong markup. Either way the stars become underscores in the anchor.
TEST_F(ContentsListTest, BoldLinesTurnStrongMarkupIntoStars) {
    set.strongOpen = "<STRONG>";
    set.strongClose = "</STRONG>";
    EXPECT_EQ(Format(111, "A *big* deal"), "<SPAN CLASS=TOC1><A HREF=\"#a__big__deal\">A *big* deal</A><BR></SPAN>");
    set.SetInt(Pol::ContentsStyleCode, 1);
    EXPECT_EQ(Format(111, "A *big* deal"),
              "<SPAN CLASS=TOC1><A HREF=\"#a__big__deal\">A <STRONG>big</STRONG> deal</A><BR></SPAN>");
}

// With both policies set, an anchor line named "TOC_" plus the entry anchor comes before the line,
// and the link goes to "toc_overview_1" rather than to the stem alone.
TEST_F(ContentsListTest, CompositionUnitsLinkToEntryAnchors) {
    AddHeading(111, "Overview", "overview");
    set.SetInt(Pol::InputIsCompositionUnit, 1);
    set.SetInt(Pol::AddAnchorsToContentsList, 1);  // set by the user: anchors are wanted
    const Lines list = List();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2], "<A NAME=\"TOC_toc_overview_1\">&nbsp;</A>");
    EXPECT_EQ(list[3], "<SPAN CLASS=TOC1><A HREF=\"#toc_overview_1\">Overview</A><BR></SPAN>");
}

TEST_F(ContentsListTest, FragmentsShapeContentsLines) {
    AddHeading(101, "1 Intro", "1 Intro");
    AddHeading(102, "1.1 Scope", "1.1 Scope");
    DefineList& defines = context.documentState.defines;
    // A TOC_LINE_2 fragment replaces the default form for second-level lines only: its two lines
    // join into one text, [[TOC_URL]] becomes the link target and [[TOC_TEXT]] the full heading
    // with its number, and no UL lines are written around it.
    defines.Add(&set, kDefinitionFragment, TextString("TOC_LINE_2"), SourcePosition(0, 1), 0, 0, nullptr);
    defines.AppendLine(TextString("<LI><A HREF=\"[[TOC_URL]]\">"));
    defines.AppendLine(TextString("[[TOC_TEXT]]</A>"));
    Lines list = List();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2], "<SPAN CLASS=TOC1>1 <A HREF=\"#Section_1\">Intro</A><BR></SPAN>");
    EXPECT_EQ(list[3], "<LI><A HREF=\"#Section_1.1\">1.1 Scope</A>");

    // Adding TOC_LINE then reshapes the first-level line, while the second-level fragment still
    // takes precedence at its own level.
    defines.Add(&set, kDefinitionFragment, TextString("TOC_LINE"), SourcePosition(0, 1), 0, 0, nullptr);
    defines.AppendLine(TextString("* [[TOC_TEXT]]"));
    list = List();
    EXPECT_EQ(list[2], "* 1 Intro");
    EXPECT_EQ(list[3], "<LI><A HREF=\"#Section_1.1\">1.1 Scope</A>");
}

TEST_F(ContentsListTest, MailHeaderEntriesShowTheSender) {
    const SourcePosition where(0, 5);
    context.AddHeadingEntry(&set, 250, TextString("Re: <lunch>"), TextString("Re: <lunch>"),
                            TextString("Re: lunch\nplans"), where, TextString("Ann & Bob"),
                            TextString("ab@x.org\"><b"), TextString("(work)"));
    // The mail entry is listed one level down inside a UL, followed by a line of four non-breaking
    // spaces, a mailto link to the escaped address around the escaped sender, and the comment
    // after it.
    const Lines list = List();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[2], "<UL>");
    EXPECT_EQ(list[3], "  <SPAN CLASS=TOC2><A HREF=\"#re__lunch_plans\">Re: &lt;lunch&gt;</A><BR></SPAN>");
    EXPECT_EQ(list[4],
              "  &nbsp;&nbsp;&nbsp;&nbsp;<A HREF=\"mailto:ab@x.org&quot;&gt;&lt;b\">Ann &amp; Bob</A> (work)<BR>");
    // The stored anchor stem keeps its case and punctuation but has its line break turned into an
    // underscore.
    EXPECT_EQ(context.documentState.headings.GetAt(0)->anchorStem.str(), "Re: lunch_plans");
}

TEST_F(ContentsListTest, NothingWithoutHeadings) { EXPECT_TRUE(List().empty()); }

TEST_F(ContentsListTest, HeadingAnchorsAreWrittenOnce) {
    AddHeading(111, "Overview", "overview");
    HTML_WriteHeadingAnchor(&set, &document, 111, SourcePosition(0, 10), TextString("Overview"),
                            TextString("Overview"), TextString("Overview"));
    HTML_WriteHeadingAnchor(&set, &document, 111, SourcePosition(0, 10), TextString("Overview"),
                            TextString("Overview"), TextString("Overview"));
    // The second call for the same heading writes nothing; the one recorded entry carries option
    // 1.
    EXPECT_EQ(document.Texts(), Lines{"<A NAME=\"overview\"> </A>"});
    EXPECT_EQ(document.entries[0].option, 1);

    // An unknown heading gets the anchor of its title every time, with a
    // warning; different texts give anchors of their own.
    document.Clear();
    // An unmatched heading writes three anchors on every call, from the first, third and second
    // texts in that order, with markup stripped from the first, and warns each time, naming the
    // third text.
    for (int i = 0; i < 2; ++i)
        HTML_WriteHeadingAnchor(&set, &document, 112, SourcePosition(0, 90), TextString("<B>Odd</B> one"),
                                TextString("Odd one out"), TextString("Odd"));
    EXPECT_EQ(document.Texts(),
              (Lines{"<A NAME=\"odd_one\"> </A>", "<A NAME=\"odd\"> </A>", "<A NAME=\"odd_one_out\"> </A>",
                     "<A NAME=\"odd_one\"> </A>", "<A NAME=\"odd\"> </A>", "<A NAME=\"odd_one_out\"> </A>"}));
    EXPECT_EQ(messages.Count("WARNING: Failed to match heading with known entry \"Odd\""), 2);

    // Mail headers are not reported.
    messages.Clear();
    // Type 250, the one the mail entry test registers, gets no warning even without a matching
    // entry.
    HTML_WriteHeadingAnchor(&set, &document, 250, SourcePosition(), TextString("Hi"), TextString("Hi"),
                            TextString("Hi"));
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
