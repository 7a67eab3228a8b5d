/*
 * Tests the stack of open blocks kept in the context's document state: how start and end tags are
 * classified into block types, what opening a block writes, records and reports, and what closing
 * one writes, reports and hands to the block beneath. The fixture ties one policy set, one
 * recording document and one message recorder to a context that is writing output in the first
 * output pass. Open and Close feed tags through BlockList::Add and Decrement, so each test
 * compares the written texts, the stack's types and the recorded messages.
 */
#include "context/block_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "context/context.h"
#include "policies/fc.h"
#include "support/recording_document.h"

namespace {

using Texts = std::vector<std::string>;

class BlockListTest : public ::testing::Test {
protected:
    Context context;
    FC set;
    RecordingDocument document;
    // A reference into the context's own list, so every change the list makes is visible here; it
    // is bound after context, which members initialise in declaration order.
    BlockList& blocks = context.documentState.blocks;
    // Created in SetUp from the context; tests read the recorded messages and clear them between
    // steps so that only the messages of one step are compared.
    std::unique_ptr<MessageRecorder> messages;

    void SetUp() override {
        set.SetContext(&context);
        // Opening and closing write HTML duties only in an output pass;
        // ClosingDutiesAndIndentation sets this back to zero and then sees only the end tag
        // written.
        context.documentState.outputPass = 1;
        context.trackers.codeLocation = 3;  // writing output
        messages = std::make_unique<MessageRecorder>(context);
    }
    // Tags are added in vector order, so the first tag ends up outermost and the last innermost.
    void Open(std::vector<const char*> tags) {
        for (const char* tag : tags) {
            TextString text(tag);
            blocks.Add(&set, &document, text);
        }
    }
    void Close(const char* tag) {
        TextString text(tag);
        blocks.Decrement(&set, &document, text);
    }
    // A null start or end reaches GetBlockType as a null pointer; the empty-string fallback only
    // gives the unused TextString something to hold.
    int Type(const char* start, const char* end) {
        TextString startTag(start ? start : ""), endTag(end ? end : "");
        return BlockList::GetBlockType(&set, start ? &startTag : nullptr, end ? &endTag : nullptr);
    }
    // Index 0 is the outermost block, so {Body, UnorderedList} reads from the outside in.
    std::vector<int> Types() const {
        std::vector<int> types;
        for (int i = 0; i < blocks.Count(); ++i) types.push_back(blocks.GetAt(i)->type);
        return types;
    }
    // Turning on font markup with a bold Arial font marked as set makes opened blocks record that
    // font and makes closing write end-font tags such as "</STRONG></FONT>".
    void UseBoldFont() {
        set.SetInt(Pol::AddFontMarkup, 1);
        FontSpec& font = context.documentState.currentFont;
        font.faceName.Assign("Arial");
        font.bold = 1;
        font.set = 1;
    }
};

// Start tags are matched by a substring, whatever their case and attributes, so "<LINK REL=x>" is
// a list item, "<PRE>" a paragraph and "<HR>" a heading, while "<P><H1>" shows the heading taking
// priority over the paragraph. The end tag decides only when the start tag gives nothing: "<TR>"
// with "</UL>" is an unordered list, but "<OL>" with "</UL>" stays ordered. An end tag alone must
// be an end tag, so "<UL>" given as one is unknown.
TEST_F(BlockListTest, ClassifiesTagsBySubstringAndPriority) {
    const struct {
        const char* start;
        const char* end;
        int type;
    } cases[] = {
        {"<BODY BGCOLOR=\"White\">", nullptr, kBlockBody},
        {"<OL type=\"a\">", nullptr, kBlockOrderedList},
        {"<ul>", nullptr, kBlockUnorderedList},
        {"<DL COMPACT>", nullptr, kBlockDefinitionList},
        {"<LINK REL=x>", nullptr, kBlockListItem},
        {"<TABLE BORDER=1>", nullptr, kBlockTable},
        {"<PRE>", nullptr, kBlockParagraph},
        {"<BLOCKQUOTE>", nullptr, kBlockIndent},
        {"<HR>", nullptr, kBlockHeading},
        {"<P><H1>", nullptr, kBlockHeading},
        {"<TR>", nullptr, kBlockUnknown},
        {"<TR>", "</UL>", kBlockUnorderedList},
        {"<OL>", "</UL>", kBlockOrderedList},
        {nullptr, "  </p>", kBlockParagraph},
        {nullptr, "</BLOCKQUOTE>", kBlockIndent},
        {nullptr, "<UL>", kBlockUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(Type(c.start, c.end), c.type) << (c.start ? c.start : c.end);
}

// The tag is written unchanged as a Text call, while the stored copy is trimmed and each run of
// whitespace is cut to its first character: "   " becomes " " and "\t\t" becomes "\t". The
// recorded line, 42, comes from the output tracker, and both the block's font and its opening font
// take the bold current font.
TEST_F(BlockListTest, AddWritesTheTagAndRecordsTheBlock) {
    context.trackers.output.position = SourcePosition(0, 42);
    UseBoldFont();
    Open({"  <TABLE   BORDER=1\t\tWIDTH=2>  "});
    EXPECT_EQ(document.Texts(), Texts{"  <TABLE   BORDER=1\t\tWIDTH=2>  "});
    EXPECT_EQ(document.entries[0].call, RecordingDocument::Call::Text);
    const BlockEntry* entry = blocks.Innermost();
    EXPECT_EQ(entry->type, kBlockTable);
    EXPECT_EQ(entry->tagText.str(), "<TABLE BORDER=1\tWIDTH=2>");
    EXPECT_EQ(entry->position.line, 42);
    EXPECT_EQ(entry->blockFont.bold + entry->openingFont.bold, 2);
    EXPECT_EQ(entry->writerValue1 * 10 + entry->writerValue2, -31);
    EXPECT_TRUE(messages->Messages().empty());
}

// A blank tag is written and reported as an unknown start tag but not pushed; a null document is
// reported and nothing is pushed; an unknown but non-blank tag such as "<TR>" is reported, written
// and pushed as an unknown block.
TEST_F(BlockListTest, RefusalsAndReportsWhenOpening) {
    Open({" \t "});  // written, not pushed
    TextString tag("<BODY>");
    blocks.Add(&set, nullptr, tag);
    EXPECT_EQ(blocks.Count(), 0);
    Open({"<TR>"});  // reported, written and pushed
    EXPECT_EQ(document.Texts(), (Texts{" \t ", "<TR>"}));
    EXPECT_EQ(Types(), std::vector<int>{kBlockUnknown});
    EXPECT_EQ(messages->Messages(), (Texts{"UNSUPPORTED CASE: Unknown block start tag ;  \t ",
                                           "PROGRAM ERROR: File pointer null in BlockList::Add",
                                           "UNSUPPORTED CASE: Unknown block start tag ; <TR>"}));
}

// Every case opens the tag whatever is reported, so the count always grows by one. A heading is
// silent inside a body or an indent, but inside an ordered list or with nothing open it is
// reported with the enclosing type. A table inside a list item or a paragraph draws a warning
// unless OmitHeadAndBody is on, while inside a definition list, an indent or nothing at all it is
// silent.
TEST_F(BlockListTest, MisplacedHeadingsAndTablesAreReportedAndOpened) {
    const struct {
        std::vector<const char*> outer;
        const char* tag;
        int omitHeadAndBody;
        const char* message;  // null: silent
    } cases[] = {
        {{"<BODY>"}, "<H2>", 0, nullptr},
        {{"<BODY>", "<BLOCKQUOTE>"}, "<H2>", 0, nullptr},
        {{"<BODY>", "<OL>"}, "<H2>", 0, "PROGRAM ERROR: HEADING added to invalid block type 2"},
        {{}, "<H2>", 0, "PROGRAM ERROR: HEADING added to invalid block type 0"},
        {{"<BODY>", "<UL>", "<LI>"}, "<TABLE>", 0, "WARNING: TABLE added to non-BODY block type 5"},
        {{"<BODY>", "<UL>", "<LI>"}, "<TABLE>", 1, nullptr},
        {{"<BODY>", "<P>"}, "<TABLE>", 0, "WARNING: TABLE added to non-BODY block type 7"},
        {{"<BODY>", "<DL>"}, "<TABLE>", 0, nullptr},
        {{"<BODY>", "<BLOCKQUOTE>"}, "<TABLE>", 0, nullptr},
        {{}, "<TABLE>", 0, nullptr},
    };
    for (const auto& c : cases) {
        // The fixture lives across all cases, so the stack is emptied before each one to measure
        // the count from zero.
        blocks.Clear();
        set.SetInt(Pol::OmitHeadAndBody, c.omitHeadAndBody);
        Open(c.outer);
        // Messages caused by opening the outer blocks are dropped, so only those of the tested tag
        // are compared.
        messages->Clear();
        Open({c.tag});
        EXPECT_EQ(messages->Messages(), c.message ? Texts{c.message} : Texts{}) << c.tag << c.outer.size();
        EXPECT_EQ(blocks.Count(), static_cast<int>(c.outer.size()) + 1);
    }
}

// With counting set on the list, each paragraph and each table opened inside it adds one to the
// list's itemCount, giving 2 here; opening a list item then brings itemCount and writerValue4 to a
// sum of zero.
TEST_F(BlockListTest, CountingBlockCountsParagraphsAndTables) {
    Open({"<BODY>", "<UL>"});
    BlockEntry* list = blocks.Innermost();
    list->counting = 1;
    list->writerValue4 = 5;
    Open({"<P>"});
    Close("</P>");
    Open({"<TABLE>"});
    EXPECT_EQ(list->itemCount, 2);
    Close("</TABLE>");
    Open({"<LI>"});
    EXPECT_EQ(list->itemCount + list->writerValue4, 0);
}

// Closing on an empty list does nothing, and a null document is reported without closing anything,
// since the next "</LI>" still closes the list item. A mismatched "</BODY>" over an open "<OL>" is
// reported twice, yet only the ordered list is removed; the given end tag is still written as a
// Line call, and blockClosed is set.
TEST_F(BlockListTest, MismatchIsReportedTwiceAndOnlyTheInnermostBlockCloses) {
    Close("</BODY>");  // empty list: nothing written, nothing reported
    TextString end("</BODY>");
    Open({"<BODY>", "<OL>", "<LI>"});
    blocks.Decrement(&set, nullptr, end);
    EXPECT_EQ(messages->Messages(), Texts{"PROGRAM ERROR: File pointer null in BlockList::Decrement"});
    Close("</LI>");
    messages->Clear();
    document.Clear();
    Close("</BODY>");
    EXPECT_EQ(messages->Count("PROGRAM ERROR: Requested end tag </BODY> doesn't match block tag :<OL>"), 2);
    EXPECT_EQ(messages->Messages().size(), 2u);
    EXPECT_EQ(Types(), std::vector<int>{kBlockBody});
    EXPECT_EQ(document.Texts(), Texts{"</BODY>"});
    EXPECT_EQ(document.entries[0].call, RecordingDocument::Call::Line);
    EXPECT_EQ(context.trackers.blockClosed, 1);
}

// With IndentationMarkupCode at -1 and "UL DUMMY" as the indentation tags, a plain "<UL>" still
// classifies as an unordered list, but "<UL DUMMY>" pushes an indent block, and both its tags are
// written without the DUMMY word.
TEST_F(BlockListTest, DummyIndentationIsWrittenAsAPlainList) {
    set.SetInt(Pol::IndentationMarkupCode, -1);
    set.indentOpen.Assign("UL DUMMY");
    set.indentClose.Assign("UL DUMMY");
    EXPECT_EQ(Type("<UL>", nullptr), kBlockUnorderedList);
    Open({"<BODY>", "<UL DUMMY>"});
    EXPECT_EQ(blocks.Innermost()->type, kBlockIndent);
    Close("</UL DUMMY>");
    EXPECT_EQ(document.Texts(), (Texts{"<BODY>", "<UL>", "</UL>"}));
    EXPECT_TRUE(messages->Messages().empty());
}

// Both right-to-left encodings here make closing the body write "</DIV>" before "</BODY>", while
// windows-1252 writes only the end tag; opening writes just "<BODY>" in every case.
TEST_F(BlockListTest, RightToLeftEncodingsCloseTheirDivBeforeTheBody) {
    const struct {
        const char* encoding;
        const char* written;
    } cases[] = {{"windows-1256", "</DIV></BODY>"}, {"ISO-8859-8", "</DIV></BODY>"}, {"windows-1252", "</BODY>"}};
    for (const auto& c : cases) {
        set.SetText(Pol::CharacterEncoding, c.encoding);
        // Each case opens and closes the body, so the stack is empty again and only the written
        // texts need clearing.
        document.Clear();
        Open({"<BODY>"});
        Close("</BODY>");
        EXPECT_EQ(document.Texts(), (Texts{"<BODY>", c.written})) << c.encoding;
    }
}

// At indent level 1 the end tags given without spaces are written indented by two spaces, and a
// font ending one level deeper gets four. With MinimiseHTMLFileSize on, "  </BODY>" is written
// without its leading spaces.
TEST_F(BlockListTest, ClosingDutiesAndIndentation) {
    UseBoldFont();
    context.documentState.currentIndentLevel = 1;
    Open({"<BODY>", "<UL>"});
    blocks.Innermost()->itemCount = 1;  // a font may end inside a list of one item
    Open({"<P>"});
    document.Clear();
    Close("</P>");  // in a body or paragraph block the font ends at the current depth,
    Close("</UL>");  // elsewhere one level deeper
    set.SetInt(Pol::MinimiseHTMLFileSize, 1);
    Close("  </BODY>");  // no paragraph open: the body owes nothing
    EXPECT_EQ(document.Texts(),
              (Texts{"  </STRONG></FONT>", "  </P>", "    </STRONG></FONT>", "  </UL>", "</BODY>"}));
    EXPECT_TRUE(messages->Messages().empty());

    context.documentState.outputPass = 0;  // without HTML output only the end tag
    Open({"<P>"});
    document.Clear();
    Close(" </P>");
    EXPECT_EQ(document.Texts(), Texts{" </P>"});
}

// Closing "</LI>" while a paragraph is open reports the mismatch and an end font inside the
// paragraph, writes "</P>" before "</LI>" and removes both blocks. It also clears the document's
// paragraphOpen and leaves -12 as the pending vertical space.
TEST_F(BlockListTest, ClosingAnOuterBlockOverAnOpenParagraphEndsTheParagraph) {
    Open({"<BODY>", "<UL>", "<LI>", "<P>"});
    document.paragraphOpen = 1;
    document.Clear();
    Close("</LI>");
    EXPECT_EQ(messages->Messages(), (Texts{"PROGRAM ERROR: Requested end tag </LI> doesn't match block tag :<P>",
                                           "PROGRAM ERROR: End Font calculated inside a <P> tag"}));
    EXPECT_EQ(document.Texts(), (Texts{"</P>", "</LI>"}));
    EXPECT_EQ(Types(), (std::vector<int>{kBlockBody, kBlockUnorderedList}));
    EXPECT_EQ(document.paragraphOpen, 0);
    EXPECT_EQ(context.documentState.pendingVerticalSpace, -12);
}

// Closing the table hands its fontChanged flag and block font, here the colour "Red", to the body
// block beneath.
TEST_F(BlockListTest, ChangedFontPassesToTheBlockBelow) {
    Open({"<BODY>", "<TABLE>"});
    blocks.Innermost()->fontChanged = 1;
    blocks.Innermost()->blockFont.colour.Assign("Red");
    Close("</TABLE>");
    EXPECT_EQ(blocks.Innermost()->fontChanged, 1);
    EXPECT_EQ(blocks.Innermost()->blockFont.colour.str(), "Red");
}

// CountItem on an empty list does nothing and GetCurrent gives null. A paragraph alone is its own
// current block and counts the item. With a paragraph inside an ordered list, the list is current
// and counts, and the paragraph's count stays zero.
TEST_F(BlockListTest, CurrentBlockLooksThroughAParagraph) {
    blocks.CountItem();  // nothing to count in
    EXPECT_EQ(blocks.GetCurrent(), nullptr);
    Open({"<P>"});
    blocks.CountItem();  // a paragraph alone counts itself
    EXPECT_EQ(blocks.GetCurrent()->itemCount, 1);
    blocks.Clear();
    Open({"<BODY>", "<OL>", "<P>"});
    blocks.CountItem();
    EXPECT_EQ(blocks.GetCurrent(), blocks.GetAt(1));
    EXPECT_EQ(blocks.GetAt(1)->itemCount, 1);
    EXPECT_EQ(blocks.Innermost()->itemCount, 0);
}

}  // namespace
