/*
 * Tests the HTML paragraph writers against a recording document that keeps each written line:
 * source indentation, paragraph start and end tags, line breaks, extra leading, list indent levels
 * and margins. SetUp leaves every test in output pass 1 with a BODY block already on the block
 * list and a recorder counting reported messages. Tests change policies on the shared FC, then
 * read back the document's texts, the block count and the messages.
 */
#include "output/paragraphs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "context/context.h"
#include "policies/fc.h"
#include "support/recording_document.h"

namespace {

class ParagraphsTest : public ::testing::Test {
protected:
    Context context;
    FC set;
    RecordingDocument document;
    // A reference into the context, so blocks added by the writers are the ones the tests count.
    BlockList& blocks = context.documentState.blocks;
    std::unique_ptr<MessageRecorder> messages;

    void SetUp() override {
        set.SetContext(&context);
        context.documentState.outputPass = 1;
        context.trackers.codeLocation = 3;
        messages = std::make_unique<MessageRecorder>(context);
        TextString body("<BODY>");
        blocks.Add(&set, &document, body);
        // Clearing after the BODY block lets each test see only its own output.
        document.Clear();
    }
    std::string Indent(const char* text, int levels) {
        TextString line(text);
        HTML_IndentSource(&set, levels, &line);
        return line.str();
    }
};

TEST_F(ParagraphsTest, IndentSourceTrimsAndIndentsTwoBlanksPerLevel) {
    // Two levels give four blanks, after leading and trailing blanks and tabs are trimmed.
    EXPECT_EQ(Indent(" \t<LI>x \t", 2), "    <LI>x");
    set.ruleSetCode = 2;  // the special rule sets keep the text's own blanks
    // One level adds two blanks in front of the text's own blank, giving three.
    EXPECT_EQ(Indent(" <LI> ", 1), "   <LI> ");
    set.ruleSetCode = 0;
    set.SetInt(Pol::MinimiseHTMLFileSize, 1);
    EXPECT_EQ(Indent(" <LI> ", 3), "<LI>");
    // With output pass 0 the line comes back untouched, even with minimising on.
    context.documentState.outputPass = 0;
    EXPECT_EQ(Indent(" <LI> ", 3), " <LI> ");
}

TEST_F(ParagraphsTest, EndParaClosesOnlyAnOpenParagraph) {
    TextString paragraph("<P>");
    blocks.Add(&set, &document, paragraph);
    document.Clear();
    // A P block is on the list, but the document's paragraphOpen flag is 0, so nothing is written.
    HTML_EndPara(&document, &set, "test");
    EXPECT_TRUE(document.entries.empty());

    document.paragraphOpen = 1;
    context.documentState.currentIndentLevel = 1;
    HTML_EndPara(&document, &set, "test");
    // Indent level 1 puts two blanks before the end tag; closing also pops the P block, sets
    // pendingVerticalSpace to -12 and clears the flag.
    EXPECT_EQ(document.Texts(), std::vector<std::string>{"  </P>"});
    EXPECT_EQ(blocks.Count(), 1);
    EXPECT_EQ(document.paragraphOpen, 0);
    EXPECT_EQ(context.documentState.pendingVerticalSpace, -12);
}

TEST_F(ParagraphsTest, ParagraphStartTagFollowsAlignmentAndVersion) {
    const struct {
        int version, alignment;
        const char* expected;
    } cases[] = {
        {2, 0, "<P>"},
        {1, 2, "<P ALIGN=\"CENTER\">"},
        {2, 2, "<P ALIGN=\"CENTER\" STYLE=\"text-align:center;\">"},
        {2, 3, "<P ALIGN=\"RIGHT\" STYLE=\"text-align:right;\">"},
        {2, 4, "<P>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        set.SetInt(Pol::HTMLVersion, c.version);
        document.Clear();
        // Only HTML version 2 adds the STYLE attribute, and alignment 4 gets no attribute at all.
        HTML_StartPara(&document, &set, 1, "test", 0, c.alignment, nullptr);
        EXPECT_EQ(document.Texts().back(), c.expected);
        EXPECT_EQ(blocks.Count(), 2);  // the previous paragraph was closed first
    }
    HTML_StartPara(&document, &set, 1, "test", 0, 5, nullptr);
    // By now two reports exist, one from the loop and one from this call with alignment 5.
    EXPECT_EQ(messages->Count("UNSUPPORTED CASE: Alignment code in HTML_StartPara"), 2);
}

TEST_F(ParagraphsTest, LineBreakOpensNoBlock) {
    HTML_StartPara(&document, &set, 0, "test", 0, 0, nullptr);
    EXPECT_EQ(document.Joined(), "<BR>");
    EXPECT_EQ(blocks.Count(), 1);

    // Inside a paragraph the break writes nothing and the paragraph stays
    // open, so that it is still closed with its own end tag.
    HTML_StartPara(&document, &set, 1, "test", 0, 0, nullptr);
    document.Clear();
    // A break inside an open paragraph must not close it, so the block count stays at 1 after the
    // end tag.
    HTML_StartPara(&document, &set, 0, "test", 0, 0, nullptr);
    HTML_EndPara(&document, &set, "test");
    EXPECT_EQ(document.Joined(), "|</P>");
    EXPECT_EQ(blocks.Count(), 1);
    EXPECT_TRUE(messages->Messages().empty());
}

TEST_F(ParagraphsTest, ExtraLeadingWritesOneBreakPerTwelvePoints) {
    const struct {
        int points;
        const char* expected;
    } cases[] = {{5, ""}, {6, "<BR>"}, {12, "<BR>"}, {13, "<BR><BR>"}, {24, "<BR><BR>"}, {INT32_MAX, nullptr}};
    for (const auto& c : cases) {
        document.Clear();
        // Pending space is reset to 30 before every case.
        context.documentState.pendingVerticalSpace = 30;
        // From the table, fewer than 6 points write nothing, 6 to 12 points write one break and 13
        // to 24 write two.
        EXPECT_EQ(HTML_ExtraLeading(&set, c.points, &document), 1);
        if (c.expected) {
            EXPECT_EQ(document.Joined(), c.expected) << c.points;
        } else {
            // 4000 bytes is 1000 four-byte breaks.
            EXPECT_EQ(document.Joined().size(), 4000u);  // capped, no overflow
        }
    }
    TextString heading("<H2>");
    blocks.Add(&set, &document, heading);
    document.Clear();
    // Inside a heading block nothing is written, and an error is reported once.
    HTML_ExtraLeading(&set, 24, &document);
    EXPECT_TRUE(document.entries.empty());
    EXPECT_EQ(messages->Count("PROGRAM ERROR: Call to HTML_ExtraLeading from inside heading"), 1);
}

TEST_F(ParagraphsTest, IndentLevelsOpenCloseAndChangeListType) {
    set.indentOpen.Assign("UL");
    // Going from 0 to 3 opens two UL levels from indentOpen, then the given OL.
    HTML_SetIndentLevel(&document, 3, &set, "<OL type=\"a\">");
    // A roman list inside an alphabetic one at the same level writes nothing.
    HTML_SetIndentLevel(&document, 3, &set, "OL type=\"i\"");  // roman inside alphabetic: kept
    // A UL at the same level closes the OL and opens a UL.
    HTML_SetIndentLevel(&document, 3, &set, "UL");
    // Level 0 closes every open list, innermost first.
    HTML_ChangeIndentLevel(&document, 0, &set);
    EXPECT_EQ(document.Texts(), (std::vector<std::string>{"<UL>", "  <UL>", "    <OL type=\"a\">", "    </OL>",
                                                          "    <UL>", "    </UL>", "  </UL>", "</UL>"}));
    EXPECT_EQ(blocks.Count(), 1);
    EXPECT_EQ(set.indentationLevels.count, 0);

    HTML_ChangeIndentLevel(&document, -1, &set);
    EXPECT_EQ(messages->Count("ERROR: Invalid Indent Level -1"), 1);
    EXPECT_TRUE(messages->Messages().size() == 1u) << messages->Messages()[0];
}

TEST_F(ParagraphsTest, MarginsAreReducedByTheIndentLevel) {
    context.documentState.currentIndentLevel = 2;
    // At indent level 2, 50 becomes 10 and 30 becomes 0.
    EXPECT_EQ(HTML_AdjustMarginForIndent(&set, 50), 10);
    EXPECT_EQ(HTML_AdjustMarginForIndent(&set, 30), 0);
    EXPECT_EQ(HTML_ClampMargin(&set, -4), 0);
    EXPECT_EQ(HTML_ClampMargin(&set, 4), 4);
}

}  // namespace
