/*
 * Tests HTML_StartDocument and HTML_EndDocument, which write a page's head and foot around its
 * text, using a recorder with the tag executors installed and output pass 1. Convert writes a
 * whole page holding one paragraph, so one comparison covers the DOCTYPE, head, BODY, paragraph
 * and foot. Other cases vary head and foot policies, check that title and META texts are escaped
 * once, and check that a file name in the title survives in UTF-8 and 8-bit pages. The rest check
 * that the foot closes open blocks, that include files frame the text, and that a closed document
 * gets nothing.
 */
#include "output/html_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "context/context.h"
#include "output/paragraphs.h"
#include "output/tag_executors.h"
#include "policies/fc.h"
#include "support/document_text.h"
#include "support/recording_document.h"
#include "support/temp_folder.h"

namespace {

// These are the expected lines shared by the cases: the HTML 4.0 Transitional DOCTYPE, the
// generator comment, the generator META line, and the title made from the default title with
// [[FILENAME]] replaced by report.txt.
const char* const kDocType =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" \"http://www.w3.org/TR/REC-html40/loose.dtd\">";
const char* const kComment = "  <!-- Converted by Vendrel 4.0 -->";
const char* const kGenerator = "  <META NAME=\"Generator\" CONTENT=\"Morvane from www.morvane.example\">";
const char* const kTitle = "  <TITLE>Converted from \"report.txt\"</TITLE>";

class HtmlDocumentTest : public ::testing::Test {
protected:
    Context context;
    FC set;
    RecordingDocument document;
    PageEndOptions options;
    std::unique_ptr<MessageRecorder> messages;

    void SetUp() override {
        set.SetContext(&context);
        InstallTagExecutors(context);
        context.documentState.outputPass = 1;
        context.documentState.inputFileName.Assign("report.txt");
        messages = std::make_unique<MessageRecorder>(context);
    }
    // In the default title, [[FILENAME]] is replaced by inputFileName; the remaining text
    // arguments are passed empty.
    int Start(const char* title = "Converted from \"[[FILENAME]]\"", const char* keywords = "",
              const char* header = "") {
        return HTML_StartDocument(&document, nullptr, TextString("report.html"), TextString(title), TextString(),
                                  TextString(), TextString(keywords), TextString(), TextString(), TextString(header),
                                  &set, options);
    }
    int End(const char* footer = "") {
        return HTML_EndDocument(&document, nullptr, &set, TextString(footer), options);
    }
    // A whole document holding one paragraph.
    std::string Convert() {
        Start();
        HTML_StartPara(&document, &set, 1, "test", 0, 0, nullptr);
        document.WriteText(&set, &document, "Hello");
        End();
        return document.Joined("\n");
    }
};

// Joins the lines with newlines and no trailing newline, matching Joined("\n").
std::string Lines(std::initializer_list<const char*> lines) {
    std::string joined;
    bool first = true;
    for (const char* line : lines) {
        if (!first) joined += "\n";
        joined += line;
        first = false;
    }
    return joined;
}

TEST_F(HtmlDocumentTest, WritesTheWholeDocumentAroundTheText) {
    // The generator comment appears both in the head and just before </BODY>, and BODY carries a
    // white background by default.
    EXPECT_EQ(Convert(),
              Lines({kDocType, "<HTML>", "<HEAD>", "", kComment, "", kTitle, kGenerator, "", "</HEAD>", "",
                     "<BODY BGCOLOR=\"white\">", "<P>", "Hello", "</P>", kComment, "</BODY>", "</HTML>"}));
    // The foot empties the block list, flushes the document once and sets codeLocation to 0.
    EXPECT_EQ(context.documentState.blocks.Count(), 0);
    EXPECT_EQ(document.flushCount, 1);
    EXPECT_EQ(context.trackers.codeLocation, 0);
    EXPECT_TRUE(messages->Messages().empty());
}

TEST_F(HtmlDocumentTest, PoliciesShapeTheHeadAndFoot) {
    const struct {
        const char* name;
        std::function<void(FC&)> setUp;
        std::string expected;
    } cases[] = {
        {"head and body omitted", [](FC& s) { s.SetInt(Pol::OmitHeadAndBody, 1); },
         Lines({"", "<P>", "Hello", "</P>", kComment})},
        {"comment code 1: META only", [](FC& s) { s.SetInt(Pol::CommentGenerationCode, 1); },
         Lines({kDocType, "<HTML>", "<HEAD>", "", kTitle, kGenerator, "", "</HEAD>", "", "<BODY BGCOLOR=\"white\">",
                "<P>", "Hello", "</P>", "</BODY>", "</HTML>"})},
        {"comment code 2: neither", [](FC& s) { s.SetInt(Pol::CommentGenerationCode, 2); },
         Lines({kDocType, "<HTML>", "<HEAD>", "", kTitle, "", "</HEAD>", "", "<BODY BGCOLOR=\"white\">", "<P>",
                "Hello", "</P>", "</BODY>", "</HTML>"})},
        {"HTML 3.2, iso-8859-1, no colours",
         [](FC& s) {
             // HTML 3.2 switches to its own DOCTYPE, a named encoding adds a Content-Type META,
             // and suppressing colours drops BGCOLOR from BODY.
             s.SetInt(Pol::HTMLVersion, 1);
             s.SetText(Pol::CharacterEncoding, "iso-8859-1");
             s.SetInt(Pol::SuppressAllColourMarkup, 1);
             s.SetInt(Pol::CommentGenerationCode, 2);
         },
         Lines({"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">", "<HTML>", "<HEAD>", "", kTitle,
                "  <META http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">", "", "</HEAD>", "",
                "<BODY>", "<P>", "Hello", "</P>", "</BODY>", "</HTML>"})},
    };
    // Comment code 1 keeps only the META generator line and code 2 drops both. Omitting head and
    // body leaves a blank line, the text and the closing comment.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Policies and the recorder are reset for each row, so no setting carries into the next
        // case.
        set.ResetPolicies();
        document.Clear();
        c.setUp(set);
        EXPECT_EQ(Convert(), c.expected);
        EXPECT_EQ(context.documentState.blocks.Count(), 0);
    }
}

TEST_F(HtmlDocumentTest, HeadTextsAreEscapedOnce) {
    set.SetInt(Pol::CommentGenerationCode, 2);
    // The icon already holds &amp; and is written unchanged. In the title, raw < > & are escaped
    // while the existing &amp; is kept, and quotes become &quot; only in the keywords attribute.
    context.documentState.documentTexts[DocumentState::kDocumentShortcutIcon].Assign("icon.ico?a=1&amp;b=2");
    Start("<script>alert(\"x\")</script> R&D &amp; [[FILENAME]]", "a \"b\" &amp; c<d");
    const std::string head = document.Joined("\n");
    EXPECT_NE(head.find("  <TITLE>&lt;script&gt;alert(\"x\")&lt;/script&gt; R&amp;D &amp; report.txt</TITLE>"),
              std::string::npos)
        << head;
    EXPECT_NE(head.find("  <LINK REL=\"SHORTCUT ICON\" HREF=\"icon.ico?a=1&amp;b=2\">"), std::string::npos) << head;
    EXPECT_NE(head.find("        CONTENT=\"a &quot;b&quot; &amp; c&lt;d\">"), std::string::npos) << head;
}

// The input file's name (UTF-8 on this system) in the TITLE, given by a tag
// or by the title made when none is given: as it is in a page of UTF-8 text,
// as character references in a page of 8-bit text.
TEST_F(HtmlDocumentTest, TitlesShowTheFileNameAsItIs) {
    // The names cover HTML special characters plus Latin, Cyrillic, CJK and supplementary-plane
    // characters. Each is tried with the [[FILENAME]] title, with an empty title, and in both text
    // modes.
    const char* const names[] = {"R&D <1>.txt", "Z\u00fcrich.txt", "\u041c\u043e\u0441\u043a\u0432\u0430.txt",
                                 "\u6771\u4eac.txt", "\U00020000.txt"};
    for (const char* title : {"[[FILENAME]]", ""}) {
        for (const int utf8Text : {0, 1}) {
            for (const char* name : names) {
                SCOPED_TRACE(std::string(title) + (utf8Text ? " / UTF-8 text / " : " / 8-bit text / ") + name);
                document.Clear();
                context.documentState.utf8Text = utf8Text;
                context.documentState.inputFileName.Assign(name);
                Start(title);
                const std::string head = document.Joined("\n");
                const size_t open = head.find("<TITLE>");
                const size_t close = head.find("</TITLE>");
                ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << head;
                // HtmlText decodes the character references, so the name must be found as given
                // whichever form the page uses.
                const std::string shown = HtmlText(head.substr(open + 7, close - open - 7));
                EXPECT_NE(shown.find(name), std::string::npos) << shown;
                const std::string line = head.substr(open, close - open);
                // In an 8-bit page every char in the TITLE line must be non-negative, which means
                // non-ASCII letters have to appear as references.
                EXPECT_TRUE(utf8Text || std::all_of(line.begin(), line.end(), [](char c) { return c >= 0; }))
                    << line;
            }
        }
    }
}

TEST_F(HtmlDocumentTest, FootClosesOpenBlocksOneByOneUntilTheBody) {
    set.SetInt(Pol::CommentGenerationCode, 2);
    Start();
    // The TABLE block opened after the head must be closed by the foot before </BODY>.
    TextString table("<TABLE BORDER=1>");
    context.documentState.blocks.Add(&set, &document, table);
    document.Clear();
    End();
    EXPECT_EQ(document.Joined("|"), "</TABLE>|</BODY>|</HTML>");

    // Without a BODY block (the block list was emptied) the end tag is still written.
    document.Clear();
    context.documentState.blocks.Clear();
    End();
    EXPECT_EQ(document.Joined("|"), "</BODY>|</HTML>");
}

TEST_F(HtmlDocumentTest, IncludeFilesFrameTheText) {
    set.SetInt(Pol::CommentGenerationCode, 2);
    // With head, body and generation comments off, only include-file lines and blank lines remain.
    set.SetInt(Pol::OmitHeadAndBody, 1);
    TempFolder temp("vendrel_headfoot");
    ASSERT_TRUE(temp.Made());
    const std::string directory = temp.Path().string() + "/";
    ASSERT_TRUE(WriteWhole(temp / "headfoot_header.inc", "<DIV>Top</DIV>\nsecond line\n"));
    // The header is found in InputDirectory; the footer file was never written, so End writes a
    // failure comment and reports an error.
    set.SetText(Pol::InputDirectory, directory.c_str());

    Start("", "", "headfoot_header.inc");
    End("missing_footer.inc");
    EXPECT_EQ(document.Joined("|"),
              "||<!-- Start of include file \"headfoot_header.inc\" -->|<DIV>Top</DIV>|second line|"
              "<!--   End of include file \"headfoot_header.inc\" -->|||"
              "<!-- Failed to find include file \"missing_footer.inc\" -->|");
    EXPECT_EQ(messages->Count("ERROR: Failed to find include file \"missing_footer.inc\""), 1);
}

TEST_F(HtmlDocumentTest, ClosedDocumentGetsNothing) {
    document.isOpen = 0;
    // codeLocation stays at 2, so Start returned before touching the trackers, and neither call
    // records any line.
    context.trackers.codeLocation = 2;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(context.trackers.codeLocation, 2);
    EXPECT_EQ(End(), 0);
    EXPECT_TRUE(document.entries.empty());
    EXPECT_EQ(messages->Count("PROGRAM ERROR: File not open in HTML_StartDocument!"), 1);
    EXPECT_EQ(messages->Count("PROGRAM ERROR: File not open in HTML_EndDocument!"), 1);
}

}  // namespace
