/*
 * Tests that check what each PreForm block writer emits: code samples, preformatted text, normal
 * text, mail headers and definition lists, plus column merging. Most tests feed lines through Add,
 * run one writer against the RecordingDocument and compare the stripped lines from Written. RTF
 * tests first call RTFEngine, which switches the context to RTF and points a new engine at the
 * fixture's RTFFile; Buffered and Start read that file, so they need RTFEngine to have run first.
 */
#include "tables/preform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "context/style_set.h"
#include "output/rtf_file.h"
#include "output/rtf_paragraphs.h"
#include "policies/fc.h"
#include "support/reading_harness.h"
#include "support/engine_fixture.h"
#include "support/recording_document.h"

namespace {

using Lines = std::vector<std::string>;

class OtherBlockOutputTest : public testing::Test {
protected:
    Context context;
    FC set;
    RecordingDocument document;
    // Null until RTFEngine runs; each call replaces the file, so only the newest RTF engine's
    // output can be read back.
    std::unique_ptr<RTFFile> rtf;

    void SetUp() override {
        set.SetContext(&context);
        // Em/strong markup starts off; the code-sample test turns it on and off itself.
        set.SetInt(Pol::UseEmAndStrongMarkup, 0, true);
        context.trackers.codeLocation = 3;
        // The HTML tests run with outputPass 1; RTFEngine sets it back to 0.
        context.documentState.outputPass = 1;
    }

    // A block line with its text before escaping and its escaped display text.
    static void Add(PreForm& engine, const std::string& layout, const std::string& display, int type = 0) {
        AnalysedLine line;
        line.SetText(layout.c_str());
        line.Assign(display.c_str());
        line.lineType = type;
        // Lines typed above 1000 are directives, and they carry the same number as their tag code.
        if (type > 1000) line.tagCode = type;
        engine.AddLine(line);
    }
    // For text that needs no escaping, the layout and display texts are one string.
    static void Add(PreForm& engine, const std::string& text, int type = 0) { Add(engine, text, text, type); }

    // The written lines without their source indentation, empty ones dropped.
    Lines Written() const {
        Lines out;
        for (std::string text : document.Texts()) {
            // On an all-blank line, find_first_not_of returns npos and erase(0, npos) empties it,
            // so the line is dropped below.
            text.erase(0, text.find_first_not_of(' '));
            if (!text.empty()) out.push_back(text);
        }
        return out;
    }
    std::unique_ptr<PreForm> RTFEngine() {
        context.documentState.outputPass = 0;
        context.documentState.rtfOutput = 1;
        context.outputFormat = 1;
        // The engine holds a raw pointer to this file, so the fixture must keep it alive for the
        // engine's lifetime.
        rtf = std::make_unique<RTFFile>(set);
        rtf->fileStarted = 1;
        return std::make_unique<PreForm>(rtf.get(), &set, nullptr);
    }
    Lines Buffered() const {
        Lines out;
        std::string text = rtf->Buffered().str();
        // Only text ended by '\n' is returned: "a\nb" yields {"a"}, and an unterminated tail is
        // lost.
        for (size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
            out.push_back(text.substr(0, end));
        return out;
    }
    // Builds the expected paragraph start with the same call the writer uses, so the expectations
    // don't spell out the style's control words.
    std::string Start(int style) {
        TextString out;
        RTF_StartPara(&set, rtf.get(), style, nullptr, out, nullptr);
        return out.str();
    }
};

TEST_F(OtherBlockOutputTest, CodeSampleHighlightsCommentsAndIndentsWithSpaces) {
    // With strong markup on, a highlighted comment is wrapped in STRONG/EM; with it off, in B/I.
    for (int strong : {0, 1}) {
        set.SetInt(Pol::UseEmAndStrongMarkup, strong, true);
        document.Clear();
        PreForm engine(&document, &set, nullptr);
        engine.AssumeVerdict({.looksLikeCode = true});
        Add(engine, "x = y; // note");
        Add(engine, "open(\"http://a.b\"); // c");
        // The display text is written, and its two leading blanks come out as a separate
        // "&nbsp;&nbsp;" line.
        Add(engine, "  i < n", "  i &lt; n");
        Add(engine, "$_$_BEGIN_CODE", 1002);  // directive lines are never written
        engine.OutputCodeSample();
        const Lines expected = {
            "<!-- Automatically detected CODE sample -->",
            "<CODE>",
            strong ? "x = y; //<STRONG><EM> note</EM></STRONG><BR>" : "x = y; //<B><I> note</I></B><BR>",
            "open(\"http://a.b\"); // c<BR>",
            "&nbsp;&nbsp;",
            "i &lt; n<BR>",
            "</CODE>",
            "<!-- End of automatically detected CODE sample -->"};
        EXPECT_EQ(Written(), expected) << strong;
    }
}

TEST_F(OtherBlockOutputTest, CodeSampleInRTFKeepsBlanksAndDropsKeepTogetherForLongBlocks) {
    set.SetInt(Pol::MakeWindowsHelpSource, 1, true);
    auto engine = RTFEngine();
    // A block declared as code is written as a code sample without any verdict.
    engine->Declare(DeclaredBlock(DeclaredKind::kCode));
    Add(*engine, "  x = y; // note");
    engine->OutputCodeSample();
    const std::string start = Start(kStyleCode);
    ASSERT_NE(start.find("\\keepn"), std::string::npos);
    // RTF keeps the leading blanks as they are and writes the comment in bold italic groups.
    EXPECT_EQ(Buffered(), (Lines{"{" + start, "  x = y; //{\\b\\i  note\\i0\\b0}\\par", "\\par}"}));

    auto longBlock = RTFEngine();
    // Without a declaration or verdict, 41 lines still go out as a code sample, and this block is
    // long enough that its start loses \keepn.
    for (int i = 0; i < 41; ++i) Add(*longBlock, "a");
    longBlock->OutputCodeSample();
    EXPECT_EQ(Buffered().front().find("\\keepn"), std::string::npos) << Buffered().front();
}

TEST_F(OtherBlockOutputTest, PreformattedCommentsFollowTheBlockKind) {
    struct Case {
        DeclaredKind declared;  // kNone: code the analysis found
        const char* start;
        const char* end;
    };
    const std::vector<Case> cases = {
        {DeclaredKind::kNone, "Automatically detected CODE sample", "automatically detected CODE sample"},
        {DeclaredKind::kDiagram, "User-specified DIAGRAM", "user-specified DIAGRAM"},
        {DeclaredKind::kInversePyramid, "Automatically detected pre-formatted text",
         "automatically detected pre-formatted text"},
    };
    for (const Case& c : cases) {
        document.Clear();
        PreForm engine(&document, &set, nullptr);
        engine.Declare(DeclaredBlock(c.declared));
        // Only the code found by analysis gets its "//" comment highlighted; the diagram and
        // pyramid cases write the line unchanged.
        const bool code = c.declared == DeclaredKind::kNone;
        if (code) engine.AssumeVerdict({.looksLikeCode = true});
        Add(engine, "  a // b");
        const bool pyramid = c.declared == DeclaredKind::kInversePyramid;
        // The inverse pyramid writes a preformatted block wrapped in two comments of its own, as
        // expected below.
        pyramid ? engine.OutputInversePyramid() : engine.OutputPreformatted();
        Lines expected = {std::string("<!-- ") + c.start + " -->", "<PRE>",
                          code ? "  a //<B><I> b</I></B>" : "  a // b", "</PRE>",
                          std::string("<!-- end of ") + c.end + " -->"};
        if (pyramid) {
            expected.insert(expected.begin(), "<!-- User-specified INVERSE PYRAMID -->");
            expected.push_back("<!-- End of INVERSE PYRAMID -->");
        }
        // Texts is used rather than Written, so the two leading blanks inside PRE are part of what
        // is checked.
        EXPECT_EQ(document.Texts(), expected) << c.start;
    }
}

TEST_F(OtherBlockOutputTest, NormalOutputWritesRulesAsHorizontalLines) {
    PreForm engine(&document, &set, nullptr);
    // OutputAsNormal must clear this flag, as the check after it shows.
    context.blockOutputInProgress = 1;
    // Per the expectations, 40 dashes of type 4 become a half-width rule, while 60 '=' of type 4
    // and 8 dashes of type 2 become full-width rules.
    Add(engine, std::string(40, '-'), 4);
    Add(engine, std::string(60, '='), 4);
    Add(engine, std::string(8, '-'), 2);
    Add(engine, "Fish &amp; chips");
    engine.OutputAsNormal();
    const Lines expected = {"<!-- Outputting formatted text as \"NORMAL\" -->",
                            "<P>",
                            "<HR NOSHADE ALIGN=\"LEFT\" WIDTH=\"50%\">",
                            "<HR NOSHADE>",
                            "<HR NOSHADE>",
                            "Fish &amp; chips<BR>",
                            "</P>",
                            "<!-- end of formatted text output as \"NORMAL\" -->"};
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(context.blockOutputInProgress, 0);

    document.Clear();
    PreForm diagram(&document, &set, nullptr);
    // A diagram verdict only changes the wording of the two comments.
    diagram.AssumeVerdict({.looksLikeDiagram = true});
    Add(diagram, "+--+");
    diagram.OutputAsNormal();
    EXPECT_EQ(Written().front(), "<!-- Outputting auto-detected one-line DIAGRAM as \"NORMAL\" -->");
    EXPECT_EQ(Written().back(), "<!-- end of auto-detected one-line DIAGRAM as \"NORMAL\" -->");
}

TEST_F(OtherBlockOutputTest, MailHeaderNeedsSubjectAndSender) {
    PreForm engine(&document, &set, nullptr);
    engine.AssumeVerdict({.looksLikeMailHeader = true});
    // The sender's runs of blanks collapse to one and its "From:" label is dropped.
    Add(engine, "From:   Ann  Lee", "From:   Ann  Lee");
    Add(engine, "SUBJ: Fish & chips", "SUBJ: Fish &amp; chips");
    Add(engine, "Subject: second subject");
    Add(engine, "Date: Mon, 1 Jan");
    engine.OutputMailHeader();
    // The anchor is built from the subject's layout text, "Fish & chips", with each blank and the
    // "&" turned to "_" and the text lowercased; the heading uses the escaped display text.
    // "SUBJ:" counts as the subject, and the second Subject line is not written.
    EXPECT_EQ(Written(), (Lines{"<A NAME=\"fish___chips\"> </A>", "<!-- Start of auto-detected Mail header -->",
                                "<H2>Fish &amp; chips</H2>", "<EM>Ann Lee</EM><BR>", "<EM>Mon, 1 Jan</EM><BR>",
                                "<!-- end of auto-detected mail header -->"}));

    document.Clear();
    // A header with a sender but no subject falls back to normal output, with mail-header
    // comments.
    PreForm noSubject(&document, &set, nullptr);
    noSubject.AssumeVerdict({.looksLikeMailHeader = true});
    Add(noSubject, "From: Ann");
    noSubject.OutputMailHeader();
    EXPECT_EQ(Written(),
              (Lines{"<!-- Outputting auto-detected mail header as \"NORMAL\" -->", "<P>", "From: Ann<BR>", "</P>",
                     "<!-- end of auto-detected mail header as \"NORMAL\" -->"}));
}

TEST_F(OtherBlockOutputTest, MissingWritersAreReportedAndNothingIsWritten) {
    // Every writer checks for a null document: each call only records an error, and the messages
    // are joined by a newline and an indent.
    PreForm engine(nullptr, &set, nullptr);
    Add(engine, "From: Ann");
    engine.OutputCodeSample();
    engine.OutputMailHeader();
    EXPECT_EQ(std::string(engine.Messages().Text()),
              "PROGRAM ERROR : No HTMLFile inside ParseTable\n           "
              "PROGRAM ERROR : No HTMLFile inside OutputMailHeader");
}

// The writers pass the reader's escaped text on untouched: "&", "<" and
// accented letters are escaped exactly once.
TEST_F(OtherBlockOutputTest, EveryWriterEscapesOnce) {
    std::string layout, display;
    {
        // The harness is scoped so the reader is gone before the writers run; the bytes 0xE9 are
        // Latin-1 letters that the reader escapes.
        ReadingHarness harness(0);
        harness.ReadText("Fish & chips < \xE9t\xE9 x\n");
        layout = harness.lines.at(0).taggedText;
        display = harness.lines.at(0).text;
    }
    ASSERT_EQ(display, "Fish &amp; chips &lt; &eacute;t&eacute; x");
    // Each writer is called through a member pointer on an engine of its own.
    for (auto writer : {&PreForm::OutputCodeSample, &PreForm::OutputPreformatted, &PreForm::OutputAsNormal,
                        &PreForm::OutputMailHeader}) {
        document.Clear();
        PreForm engine(&document, &set, nullptr);
        // A From line and a Subject line give the mail-header writer both of the parts it needs,
        // so it writes a header.
        Add(engine, "From: " + layout, "From: " + display);
        Add(engine, "Subject: " + layout, "Subject: " + display);
        (engine.*writer)();
        const std::string written = document.Joined();
        EXPECT_EQ(written.find("&amp;amp;"), std::string::npos) << written;
        EXPECT_EQ(written.find("&amp;eacute;"), std::string::npos) << written;
        EXPECT_NE(written.find(display), std::string::npos) << written;
    }
    auto engine = RTFEngine();
    // The display text already has its backslash and braces escaped; OutputAsNormal must add only
    // the paragraph end.
    Add(*engine, "a \\ {b}", "a \\\\ \\'7bb\\'7d");
    engine->OutputAsNormal();
    EXPECT_EQ(Buffered(), (Lines{"a \\\\ \\'7bb\\'7d\\par "}));
}

TEST_F(OtherBlockOutputTest, DefinitionListRowIsFourRTFLines) {
    auto engine = RTFEngine();
    Add(*engine, "term   definition");
    auto term = std::make_unique<PreFormColumn>(0, 6, 6, 1);
    term->rtfWidth = 800;
    // The term column's RTF width of 800 drives the hanging indent checked below.
    engine->AddColumn(std::move(term));
    engine->AddColumn(7, 16, 16, 1);
    engine->AssumeVerdict({.leftMargin = 6});
    int bordered = -1, hasHeader = -1;
    // The -1 values show that StartDefinitionList sets both outputs.
    engine->StartDefinitionList(&bordered, &hasHeader);
    // The assembled row's cells are filled by hand, so the row writer is tested without cutting
    // any text.
    TableCell* termCell = EngineSetUp::AssembledRow(*engine).GetAt(0);
    termCell->text = " term ";
    termCell->lineCount = 1;
    EngineSetUp::AssembledRow(*engine).GetAt(1)->text = "definition ";
    engine->OutputDefinitionRow(0);
    termCell->lineCount = 0;
    engine->OutputDefinitionRow(0);  // a row without lines writes nothing
    engine->EndDefinitionList();
    // Hanging indent: 800 twips in whole steps (720) + 360; the margin of 6
    // adds one indent step.
    EXPECT_EQ(Buffered(), (Lines{"{" + Start(kStyleHanging) + "\\li1440\\fi-1080\\widctlpar\\jclisttab\\tx1440", "{",
                                 "term\\tab", "definition", "\\par}", "}"}));
    EXPECT_EQ(hasHeader, 0);
    EXPECT_EQ(bordered, 0);

    // The header decision of a table start: a rule under the first lines
    // (line 2 of ten), not one near the end (line 8).
    for (const int rule : {2, 8}) {
        auto block = RTFEngine();
        for (int i = 0; i < 10; ++i) Add(*block, i == rule ? "-----" : "a b");
        block->AddColumn(0, 1, 1, 1);
        block->AddColumn(2, 3, 3, 1);
        // The statistics must be gathered before the definition list starts, since the header
        // decision reads where the rule line stands.
        block->AnalyseLineStatistics();
        block->StartDefinitionList(&bordered, &hasHeader);
        EXPECT_EQ(hasHeader, rule == 2 ? 1 : 0) << rule;
    }
}

// Four columns 5 characters apart with RTF widths of 100 and spans of 3.
std::unique_ptr<PreForm> FourColumns(FC& set) {
    auto engine = std::make_unique<PreForm>(nullptr, &set, nullptr);
    for (int i = 0; i < 4; ++i) {
        auto column = std::make_unique<PreFormColumn>(i * 5, i * 5 + 4, i * 5 + 4, 1);
        column->width = 5 + i;
        column->rtfWidth = 100;
        column->typicalSpan = 3;
        engine->AddColumn(std::move(column));
    }
    return engine;
}

TEST_F(OtherBlockOutputTest, MergeColumns) {
    // Bad ranges never crash; a valid first column only gets span 1.
    for (auto [first, last] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 4}, {1, -3}, {-1, 2}, {9, 12}}) {
        auto engine = FourColumns(set);
        engine->MergeColumns(first, last);
        ASSERT_EQ(engine->Columns().Count(), 4);
        EXPECT_EQ(engine->Rows().cellRow.Count(), 4);
        // A range that starts on an existing column still resets that column's span to 1, even
        // when nothing is merged; starts of -1 or 9 touch no column.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(engine->Columns().At(i).typicalSpan, i == first ? 1 : 3) << first;
    }
    PreForm empty(nullptr, &set, nullptr);
    empty.MergeLastTwoColumns();
    // With no columns, both merge calls leave the engine empty.
    empty.MergeColumns(0, 1);
    EXPECT_EQ(empty.Columns().Count(), 0);

    auto engine = FourColumns(set);
    // Columns 1..3 become one: start 5 from column 1, boundary and gap end 19 from column 3, width
    // 8 (the widest of 6, 7, 8), RTF width 300 (their sum) and span 1.
    engine->MergeColumns(1, 3);
    ASSERT_EQ(engine->Columns().Count(), 2);
    EXPECT_EQ(engine->Rows().cellRow.Count(), 2);
    const PreFormColumn& merged = engine->Columns().At(1);
    EXPECT_EQ(std::vector<int>(
                  {merged.start, merged.boundary, merged.gapEnd, merged.width, merged.rtfWidth, merged.typicalSpan}),
              std::vector<int>({5, 19, 19, 8, 300, 1}));
    // Merging column 0 (RTF 100) into the merged column (RTF 300) gives 400 and keeps boundary 19.
    engine->MergeLastTwoColumns();
    ASSERT_EQ(engine->Columns().Count(), 1);
    EXPECT_EQ(engine->Rows().cellRow.Count(), 1);
    EXPECT_EQ(engine->Columns().At(0).boundary, 19);
    EXPECT_EQ(engine->Columns().At(0).rtfWidth, 400);
    PreForm single(nullptr, &set, nullptr);
    auto dominant = std::make_unique<PreFormColumn>(0, 9, 9, 1);
    dominant->hasDominantValue = 1;
    single.AddColumn(std::move(dominant));
    // With one column there is nothing to merge into, yet the call still clears the column's
    // dominant-value flag.
    single.MergeLastTwoColumns();
    EXPECT_EQ(single.Columns().At(0).hasDominantValue, 0);
}

}  // namespace
