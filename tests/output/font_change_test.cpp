// Font changes, font markup around rules and the end-font decision as the
// block list uses it.  The decision tables of FontChangeMarkup and
// HTML_EndFont themselves are tested in font_changes_test.cpp.
#include "output/html_change_font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "context/block_list.h"
#include "context/context.h"
#include "output/html_write_rule.h"
#include "policies/fc.h"
#include "support/recording_document.h"

namespace {

using Texts = std::vector<std::string>;

// Font markup is on and size markup is off, so expected tags carry only FACE and STRONG. Since
// arial and arialBold differ only in bold, every accepted change produces the same kChange string.
class FontChangeTest : public ::testing::Test {
protected:
    Context context;
    FC set;
    RecordingDocument document;
    // This is a reference into the context's block list, so blocks opened here are the ones
    // HTML_ChangeFont, HTML_WriteRule and Decrement consult.
    BlockList& blocks = context.documentState.blocks;
    std::unique_ptr<MessageRecorder> messages;
    FontSpec arial, arialBold;

    void SetUp() override {
        set.SetContext(&context);
        context.documentState.outputPass = 1;
        context.fontTagSwitch = 1;
        set.SetInt(Pol::AddFontMarkup, 1);
        set.SetInt(Pol::AddFontSizeMarkup, 0);
        arial.SetFaceName(TextString("Arial"));
        arial.set = 1;
        arialBold = arial;
        arialBold.SetBold(1);
        messages = std::make_unique<MessageRecorder>(context);
    }
    // Rebuilds the block stack from tags, outermost first, and sets itemCount and fontChanged on
    // the innermost block only. The recorder and messages are then cleared, so each check sees
    // only the call under test.
    void OpenBlocks(const std::vector<const char*>& tags, int itemCount = 0, int fontChanged = 0) {
        blocks.Clear();
        for (const char* tag : tags) {
            TextString text(tag);
            blocks.Add(&set, &document, text);
        }
        if (BlockEntry* innermost = blocks.Innermost()) {
            innermost->itemCount = itemCount;
            innermost->fontChanged = fontChanged;
        }
        document.Clear();
        messages->Clear();
    }
};

const char* const kChange = "</FONT><FONT FACE=\"Arial\"><STRONG>";

TEST_F(FontChangeTest, ChangeFontFollowsTheInnermostBlockAndWarnsOnlyOutsideBodyAndLists) {
    // Each row gives the open blocks, the innermost block's itemCount and fontChanged, the kind
    // passed in, the expected return (1 when markup is written), and the one warning expected, if
    // any. In a warning the two numbers are the kind and the innermost block type; an empty stack
    // shows block type 0.
    const struct {
        std::vector<const char*> tags;
        int itemCount, fontChanged, kind;
        int result;
        const char* message;
    } cases[] = {
        {{"<BODY>", "<P>"}, 0, 0, 1, 1, nullptr},
        {{"<BODY>"}, 0, 0, 2, 1, nullptr},  // kind 2 goes anywhere
        {{"<BODY>"}, 0, 0, 1, 0, nullptr},
        {{"<BODY>", "<UL>"}, 0, 0, 1, 0, nullptr},  // no item yet
        {{"<BODY>", "<UL>"}, 1, 0, 1, 1, nullptr},
        {{"<BODY>", "<DL>"}, 0, 0, 1, 0, nullptr},
        {{"<BODY>", "<H2>", "<UL>"}, 0, 0, 3, 1, nullptr},  // kind 3 inside an open heading
        {{"<BODY>", "<H2>", "<UL>"}, 0, 0, 1, 0, nullptr},
        {{}, 0, 0, 1, 0, "WARNING: Not executing FONT in Context/block type 1/0"},
        {{"<BODY>", "<UL>", "<LI>"}, 0, 0, 1, 0, "WARNING: Not executing FONT in Context/block type 1/5"},
        {{"<BODY>", "<BLOCKQUOTE>"}, 1, 1, 0, 0, "WARNING: Not executing FONT in Context/block type 0/8"},
    };
    int row = 0;
    for (const auto& c : cases) {
        OpenBlocks(c.tags, c.itemCount, c.fontChanged);
        TextString out("stale");
        EXPECT_EQ(HTML_ChangeFont(c.kind, &set, &arial, &arialBold, &out), c.result) << "row " << row;
        // A refused change leaves out empty rather than "stale", so the output is cleared even
        // when nothing is written.
        EXPECT_EQ(out.str(), c.result ? kChange : "") << "row " << row;
        EXPECT_EQ(messages->Messages(), c.message ? Texts{c.message} : Texts{}) << "row " << row;
        ++row;
    }
}

TEST_F(FontChangeTest, RuleClosesAndReopensTheCurrentFontWhereFontMarkupIsAllowed) {
    context.documentState.currentFont = arial;
    context.documentState.currentIndentLevel = 1;
    const TextString rule("<HR NOSHADE>");

    // Inside a paragraph whose block font is arial, the font is ended before the rule and reopened
    // after it.
    OpenBlocks({"<BODY>", "<P>"});
    blocks.Innermost()->blockFont = arial;
    HTML_WriteRule(&set, &document, 0, rule);
    EXPECT_EQ(document.Joined(), "  </FONT><HR NOSHADE><FONT FACE=\"Arial\">");

    // Directly inside BODY the rule is written bare and no warning is raised.
    OpenBlocks({"<BODY>"});
    HTML_WriteRule(&set, &document, 0, rule);
    EXPECT_EQ(document.Joined(), "  <HR NOSHADE>");
    EXPECT_TRUE(messages->Messages().empty());

    // The recorder is not cleared here, so Joined still showing only the earlier rule proves that
    // nothing was added while the file was closed.
    document.isOpen = 0;
    HTML_WriteRule(&set, &document, 0, rule);
    EXPECT_EQ(document.Joined(), "  <HR NOSHADE>");
    EXPECT_EQ(messages->Messages(), Texts{"PROGRAM ERROR: File not open in HTML_WriteRule!"});
}

TEST_F(FontChangeTest, ClosingAListWithOneItemEndsTheFontOrFallsBackToTheParagraph) {
    context.documentState.currentFont = arial;
    // This closes a UL holding one item. With list markup code 0 the font is ended before </UL>.
    // With code 1 the </FONT> is refused in favour of </P>, which is not written because no
    // paragraph was open.
    for (int listMarkup : {0, 1}) {
        set.SetInt(Pol::ListMarkupCode, listMarkup);
        OpenBlocks({"<BODY>", "<UL>"}, 1);
        TextString end("</UL>");
        blocks.Decrement(&set, &document, end);
        if (listMarkup == 0) {
            EXPECT_EQ(document.Joined(), "  </FONT>|</UL>");
            EXPECT_TRUE(messages->Messages().empty());
        } else {
            EXPECT_EQ(document.Joined(), "</UL>");  // no paragraph was open
            EXPECT_EQ(messages->Messages(),
                      Texts{"PROGRAM ERROR: Attempted </FONT> in illegal location. Using </P> instead"});
        }
    }
}

}  // namespace
