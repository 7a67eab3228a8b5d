/*
 * Tests of the analysed line: how its analysis is reset, copied and recycled, how its own texts
 * and blank measures are set, how it reports positions to the trackers, and what the reading does
 * to whole texts. FillAnalysis gives a line a value in each field that Reset and CopyAnalysis
 * touch, so a test can see which of them survive. Tests that reach the trackers or the output
 * format build a Context and tie an FC rule set to it. ReadingHarness reads a whole text and hands
 * back each line's current and tagged texts.
 */
#include "analysis/analysed_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/code_locations.h"
#include "context/context.h"
#include "policies/fc.h"
#include "policies/output_formats.h"
#include "support/reading_harness.h"

namespace {

// A line carrying analysis in every field that Reset and CopyAnalysis touch.
void FillAnalysis(AnalysedLine& line) {
    // Two leading blanks: SetText measures them, so a copy of this analysis later shows
    // leadingBlanks 2.
    line.SetText("  source  ");
    line.lineType = 230;
    line.firstWordLength = 6;
    line.position = SourcePosition(0, 12);
    line.tagCode = 1003;
    line.mark = 7;
    line.flags = kFlagCentred | kFlagCodeLine;
    line.sectionLevels = {2, 3, 1, -1, -1, -1};
    // The owned texts are unique pointers, so a copy of the analysis must make texts of its own
    // rather than share these.
    line.annotation = std::make_unique<TextString>("*** note");
    line.firstPairPresent = 1;
    line.firstFind = std::make_unique<TextString>("*");
    line.firstReplacement = std::make_unique<TextString>("<B>");
    line.secondReplacement = std::make_unique<TextString>("</B>");
}

TEST(AnalysedLine, ResetKeepsTextAndOwnedTextsOnlyWhenAsked) {
    // keep decides whether the current text and the owned texts stay; the input text stays either
    // way.
    for (int keep : {0, 1}) {
        AnalysedLine line;
        FillAnalysis(line);
        line.Reset(keep);
        EXPECT_EQ(line.str(), keep ? "  source  " : "");
        // Reset leaves the input text as SetText set it, for both values of keep.
        EXPECT_EQ(line.inputText->str(), "  source  ");
        EXPECT_EQ(line.taggedText->str(), "");
        EXPECT_EQ(line.lineType, 0);
        EXPECT_EQ(line.trimmedLength, -1);
        EXPECT_EQ(line.tagCode, -3);
        EXPECT_EQ(line.flags, static_cast<uint32_t>(kFlagDefault));
        EXPECT_EQ(line.sectionLevels[0], -1);
        EXPECT_FALSE(line.position.IsValid());
        EXPECT_EQ(line.firstPairPresent, 0);
        // Of the owned texts, the annotation is checked: it survives only a Reset(1).
        EXPECT_EQ(line.annotation != nullptr, keep == 1);
    }
}

TEST(AnalysedLine, CopyAnalysisCopiesDeeplyAndKeepsTheCurrentText) {
    AnalysedLine source;
    FillAnalysis(source);
    AnalysedLine copy;
    copy.Assign("own text");
    // The source's texts land in the raw and plain texts, while the current text "own text" stays
    // as Assign set it.
    copy.CopyAnalysis(&source);
    EXPECT_EQ(copy.str(), "own text");
    EXPECT_EQ(copy.rawText->str(), "  source  ");
    EXPECT_EQ(copy.plainText->str(), "  source  ");
    EXPECT_EQ(copy.lineType, 230);
    EXPECT_EQ(copy.firstWordLength, 6);
    // Copied from the source, whose SetText("  source  ") counted two leading blanks.
    EXPECT_EQ(copy.leadingBlanks, 2);
    EXPECT_EQ(copy.position.line, 12);
    EXPECT_EQ(copy.flags, source.flags);
    EXPECT_EQ(copy.sectionLevels, source.sectionLevels);
    ASSERT_TRUE(copy.annotation && copy.firstFind && copy.firstReplacement && copy.secondReplacement);
    // The source never had a second find, so the copy has none either.
    EXPECT_EQ(copy.secondFind, nullptr);
    // The texts are separate objects: changing or dropping the source's texts afterwards leaves
    // the copy's texts as they were.
    EXPECT_NE(copy.annotation.get(), source.annotation.get());
    source.annotation->Assign("changed");
    source.firstReplacement.reset();
    EXPECT_EQ(copy.annotation->str(), "*** note");
    EXPECT_EQ(copy.firstReplacement->str(), "<B>");

    // With no source, the analysis is cleared as a Reset would clear it, but the current text
    // stays.
    copy.CopyAnalysis(nullptr);
    EXPECT_EQ(copy.str(), "own text");
    EXPECT_EQ(copy.lineType, 0);
    EXPECT_EQ(copy.annotation, nullptr);
    // Copying a line's analysis onto itself leaves it untouched, so the changed annotation
    // survives.
    source.CopyAnalysis(&source);
    EXPECT_EQ(source.annotation->str(), "changed");
}

TEST(AnalysedLine, ARecycledRecordIsANewOneWithItsBuffers) {
    Context context;
    AnalysedLine before, after, used;
    FillAnalysis(used);
    // Each field is given a value other than its default, so the comparison with a fresh record
    // shows that Recycle clears every one of them.
    used.inputText = "input";
    used.plainText = "plain";
    used.trimmedLength = 8;
    used.leadingBlanks = 2;
    used.preFormatKind = 7;
    used.extraWrapWidth = 3;
    used.specialBlock = 2;
    used.counter = 4;
    used.originPosition = SourcePosition(1, 2);
    used.secondPairPresent = 1;
    used.firstPairStart = used.secondPairStart = 5;
    used.secondFind = std::make_unique<TextString>("x");
    // The record is linked between two others and made the analysis tracker's current line, so
    // Recycle has to unlink it and make the tracker forget it.
    used.LinkAfter(&before);
    used.next = &after;
    context.SetCurrentLine(&context.trackers.analysis, &used);

    AnalysedLine previous;
    // Recycle links the record after `previous`, as a record newly made after it would be.
    used.Recycle(&previous);
    EXPECT_EQ(previous.next, &used);
    // A record built after `previous` is the baseline that every field of the recycled record is
    // compared with.
    const AnalysedLine fresh(&previous);
    EXPECT_EQ(context.trackers.analysis.currentLine, nullptr);
    EXPECT_EQ(used.trackingContext, nullptr);
    EXPECT_EQ(used.previous, &previous);
    EXPECT_EQ(used.next, nullptr);
    for (const auto& [own, anew] : {std::pair{&used.rawText, &fresh.rawText},
                                    {&used.taggedText, &fresh.taggedText},
                                    {&used.plainText, &fresh.plainText},
                                    {&used.inputText, &fresh.inputText}})
        EXPECT_EQ(own->View(), anew->View());
    EXPECT_EQ(used.str(), fresh.str());
    // Clearing empties the texts but keeps their allocated buffers for reuse.
    EXPECT_GT(used.rawText->BufferSize(), 0);  // the buffers stay
    // Each scalar field, both ends of the section levels and whether each owned text is present,
    // as one vector, so a single comparison covers all of them.
    const auto numbers = [](const AnalysedLine& l) {
        return std::vector<int>{l.lineType,
                                l.counter,
                                l.firstWordLength,
                                l.mark,
                                static_cast<int>(l.flags),
                                l.trimmedLength,
                                l.leadingBlanks,
                                l.preFormatKind,
                                l.extraWrapWidth,
                                l.position.unit,
                                l.position.line,
                                l.originPosition.unit,
                                l.originPosition.line,
                                l.tagCode,
                                l.specialBlock,
                                l.firstPairPresent,
                                l.firstPairStart,
                                l.secondPairPresent,
                                l.secondPairStart,
                                l.sectionLevels[0],
                                l.sectionLevels[5],
                                l.annotation != nullptr,
                                l.firstFind != nullptr,
                                l.firstReplacement != nullptr,
                                l.secondFind != nullptr,
                                l.secondReplacement != nullptr};
    };
    EXPECT_EQ(numbers(used), numbers(fresh));
    // The reader does not reset such a record again: resetting it would
    // change nothing.
    AnalysedLine again(&previous);
    // Resetting a freshly made record is expected to change none of its numbers or texts.
    again.Reset(0);
    EXPECT_EQ(numbers(again), numbers(fresh));
    EXPECT_EQ(again.str() + again.rawText->str() + again.taggedText->str() + again.plainText->str() +
                  again.inputText->str(),
              "");
}

// Only a line made as an analysed line (or a kind of one) is told one; a
// plain line copied from an analysed one, or assigned one, stays plain.
TEST(AnalysedLine, OnlyAnAnalysedLineIsToldOne) {
    // A type derived from AnalysedLine is still taken for one.
    struct Kind : AnalysedLine {};
    AnalysedLine analysed;
    Kind derived;
    TextLine plain;
    // Copying or assigning an analysed line into a plain TextLine gives a plain line.
    TextLine copied(analysed);
    TextLine assigned;
    assigned = derived;
    const struct {
        const char* name;
        TextLine* line;
        bool analysedLine;
    } cases[] = {{"analysed", &analysed, true}, {"derived", &derived, true},    {"plain", &plain, false},
                 {"copied", &copied, false},    {"assigned", &assigned, false}, {"none", nullptr, false}};
    for (const auto& c : cases) {
        // A null line gives null.
        EXPECT_EQ(AsAnalysedLine(c.line) != nullptr, c.analysedLine) << c.name;
        if (c.analysedLine) {
            // For an analysed line, the pointer given back is the line itself.
            EXPECT_EQ(AsAnalysedLine(c.line), c.line) << c.name;
        }
    }
}

TEST(AnalysedLine, SetTextMeasuresBlanks) {
    const struct {
        const char* text;
        int leading, trimmed;
    } cases[] = {{"   ", 0, 0}, {"", 0, 0}, {"  ab  ", 2, 4}, {"\tab", 0, 3}};
    for (const auto& c : cases) {
        AnalysedLine line;
        line.SetText(c.text);
        EXPECT_EQ(line.leadingBlanks, c.leading) << c.text;
        EXPECT_EQ(line.trimmedLength, c.trimmed) << c.text;
        for (const std::string_view t : {line.view(), line.rawText.View(), line.taggedText.View(),
                                         line.plainText.View(), line.inputText.View()})
            EXPECT_EQ(t, c.text);
    }
    AnalysedLine line;
    line.SetText("own");
    // The argument is one of the line's own buffers, which SetText overwrites, so SetText must
    // read it first; the input text then still reads "own".
    line.SetText(line.taggedText->buffer);
    EXPECT_EQ(line.inputText->str(), "own");
    // Any of the line's own texts, or a part of one, is read before the
    // texts are written.
    for (int which = 0; which < 5; ++which) {
        SCOPED_TRACE(which);
        line.SetText("  mine and more");
        const char* own[] = {line.buffer, line.rawText->buffer, line.taggedText->buffer, line.plainText->buffer,
                             line.inputText->buffer};
        // Two bytes into any one of the five buffers: all five texts must become "mine and more",
        // with no leading blanks.
        line.SetText(own[which] + 2);
        for (const std::string_view t : {line.view(), line.rawText.View(), line.taggedText.View(),
                                         line.plainText.View(), line.inputText.View()})
            EXPECT_EQ(t, "mine and more");
        EXPECT_EQ(line.leadingBlanks, 0);
    }
    // A null text empties the texts.
    line.SetText(nullptr);
    EXPECT_EQ(line.rawText->str() + line.inputText->str(), "");
}

TEST(AnalysedLine, SetPositionRecordsTheTrackerPositionWithoutMessages) {
    Context context;
    FC set;
    set.SetContext(&context);
    // Static, so the lambda needs no capture and can be passed as the message callback.
    static int shown = 0;
    context.sink.SetMessageCallback([](const char*) { ++shown; });

    AnalysedLine line;
    // A unit of -1 gives an invalid position.
    line.SetPosition(&set, SourcePosition(-1, 4));
    EXPECT_FALSE(line.position.IsValid());
    // With location 2, the position goes to the analysis tracker; with location 0 it goes to the
    // output tracker.
    context.trackers.codeLocation = 2;
    line.SetPosition(&set, SourcePosition(0, 4));
    EXPECT_EQ(context.trackers.analysis.position.line, 4);
    context.trackers.codeLocation = 0;
    line.SetPosition(&set, SourcePosition(1, 9));
    line.SetOriginPosition(&set, SourcePosition(0, 3));
    EXPECT_EQ(context.trackers.output.position.line, 9);
    EXPECT_EQ(line.position.line, 9);
    EXPECT_EQ(line.originPosition.line, 3);
    // Recording positions must show no message.
    EXPECT_EQ(shown, 0);
    context.sink.SetMessageCallback(nullptr);
}

TEST(AnalysedLine, TrackerForgetsAResetOrDeletedLine) {
    Context context;
    auto line = std::make_unique<AnalysedLine>();
    context.SetCurrentLine(&context.trackers.input, line.get());
    // A Reset, even one that keeps the texts, makes the tracker forget the line.
    line->Reset(1);
    EXPECT_EQ(context.trackers.input.currentLine, nullptr);
    context.SetCurrentLine(&context.trackers.output, line.get());
    // Destroying the line clears the output tracker's pointer to it, so the tracker is not left
    // pointing at a deleted line.
    line.reset();
    EXPECT_EQ(context.trackers.output.currentLine, nullptr);
}

TEST(AnalysedLine, TextIndent) {
    const struct {
        const char* text;
        int nextType, nextLeading, expected;
    } cases[] = {{"  1.  Hello", 216, 8, 8}, {"  1.  Hello", 0, 5, 5},  {"  1.  Hello", 1, 5, 6},
                 {"  1.  Hello", -1, 0, 6},  {"Term  text", 230, 3, 6}, {"   single", 4, 0, 3}};
    for (const auto& c : cases) {
        AnalysedLine line;
        line.SetText(c.text);
        AnalysedLine following(&line);
        // The following line starts with nextLeading blanks before "more".
        following.SetText((std::string(static_cast<size_t>(c.nextLeading), ' ') + "more").c_str());
        following.lineType = c.nextType;
        // A type of -1 unlinks the following line, so the indent is taken without one.
        if (c.nextType < 0) line.next = nullptr;
        EXPECT_EQ(line.GetTextIndent(), c.expected) << c.text << " / " << c.nextType;
    }
}

TEST(AnalysedLine, PreprocessLine) {
    const struct {
        int ruleSet;
        const char* input;
        const char* expected;
        int type;
    } cases[] = {
        {0, "\f", "\f", 0},
        {0, "\fText", "[[NEW_PAGE]]Text", 0},
        {0, "ends in return\r", "ends in return", 0},
        {0, "  <S> kept  ", "  <S> kept  ", 0},
        {1, "  <S>   <C>  ", "", -1},
        {2, " <TABLE>", "", -1},
        {1, "<R>new</R> text <Page>", "[[START_REDLINE]]new[[END_REDLINE]] text", 0},
    };
    for (const auto& c : cases) {
        FC set;
        set.ruleSetCode = c.ruleSet;
        AnalysedLine line;
        line.Assign(c.input);
        line.PreprocessLine(&set);
        EXPECT_EQ(line.str(), c.expected) << c.input;
        EXPECT_EQ(line.lineType, c.type) << c.input;
    }
}

TEST(AnalysedLine, ALongLineReadsAsAShortOneDoesWhereItsCopiesShareABuffer) {
    // Long enough for the line's copies to share one buffer: the texts
    // delivered are those of the same line made of short pieces.
    const std::string words(SharedText::kShareFrom + 100, 'w');
    const struct {
        std::string line, text, tagged;
    } cases[] = {
        {"  " + words + "   ", "  " + words + "   ", "  " + words + "   "},
        {words + " & " + words, words + " &amp; " + words, words + " & " + words},
        {words + "\x1B(0lqqk\x1B(B", words + "+--+", words + "+--+"},
        {words + "\t" + words, words + std::string(8 - words.size() % 8, ' ') + words,
         words + std::string(8 - words.size() % 8, ' ') + words},
    };
    for (const auto& c : cases) {
        ReadingHarness harness;
        harness.ReadText(c.line + "\nnext\n");
        ASSERT_EQ(harness.lines.size(), 2u);
        EXPECT_EQ(harness.lines[0].text, c.text) << c.line.substr(c.line.size() - 20);
        EXPECT_EQ(harness.lines[0].taggedText, c.tagged) << c.line.substr(c.line.size() - 20);
    }
}

TEST(AnalysedLine, ACurrentTextEqualToTheTaggedTextIsGivenBackForIt) {
    // One hundred bytes past kKeptTextRoom; "short" stays below it.
    const std::string words(AnalysedLine::kKeptTextRoom + 100, 'w');
    const struct {
        std::string text, tagged;
        bool givenBack;
    } cases[] = {
        {words, words, true},
        {words + "&amp;", words + "&", false},
        {"short", "short", false},
    };
    for (const auto& c : cases) {
        AnalysedLine line;
        line.SetText(c.tagged.c_str());
        // The current text is set after the tagged text, equal to it or not.
        line.AssignChars(c.text.data(), static_cast<int>(c.text.size()));
        line.GiveBackCurrentText();
        // Only a long current text equal to the tagged text is given back: the line is then marked
        // as tagged and its own view is empty.
        EXPECT_EQ(line.textIsTagged, c.givenBack) << c.text.size();
        EXPECT_EQ(line.view(), c.givenBack ? "" : c.text) << c.text.size();
        EXPECT_EQ(line.taggedText.View(), c.tagged) << c.text.size();
        // A Reset clears the tagged mark.
        line.Reset(0);
        EXPECT_FALSE(line.textIsTagged);
    }
}

TEST(AnalysedLine, ReadingEscapesAndConvertsWhereverTheBytesStand) {
    // HTML escaping, Windows punctuation and terminal escapes are each
    // looked for many bytes at a time before anything is changed: bytes at
    // the start, past the first sixteen, among the last ones and in short
    // lines are all found, and a line-drawing mode runs on into a line
    // without an escape.
    const std::string a20(20, 'a');
    ReadingHarness harness;
    // The twenty-byte runs place each byte past the first sixteen, at the end of a line or at its
    // start.
    harness.ReadText("x & y\n" + a20 + "<\n>" + a20 + "\n" + a20 + a20 +
                     "\x92"
                     "s\nit\x92s\n" +
                     a20 + "\xE9\n" + a20 + "\x1B(0lqqk\nqk\n\x1B(Bqk\n" + a20 + " plain\n");
    // The line "qk" just after the line-drawing line reads "-+": the mode carries over into it,
    // and the line after the closing escape reads "qk" again.
    const std::vector<std::string> expected{"x &amp; y",  a20 + "&lt;",     "&gt;" + a20, a20 + a20 + "&#8217;s",
                                            "it&#8217;s", a20 + "&eacute;", a20 + "+--+", "-+",
                                            "qk",         a20 + " plain"};
    ASSERT_EQ(harness.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(harness.lines[i].text, expected[i]) << i;
}

}  // namespace

namespace {

// The current text's length without its trailing blanks.
int TrimmedLengthOf(std::string_view text) {
    // Only spaces are trimmed: the escaped "x&lt;y\t" keeps its tab and measures 7.
    size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return static_cast<int>(n);
}

}  // namespace

// The reading-time tidy measures a line's blanks after the escaping for the
// output format, which may lengthen the text: a line the escaping leaves
// alone keeps the measure taken before it.
TEST(AnalysedLine, TheTidyMeasuresTheEscapedText) {
    const struct {
        int format;
        const char* text;
        const char* escaped;
    } cases[] = {
        {kOutputHTML, "plain  ", "plain  "},
        {kOutputHTML, "  a & b  ", "  a &amp; b  "},
        {kOutputHTML, "x<y\t", "x&lt;y\t"},
        {kOutputHTML, "   ", "   "},
        {kOutputHTML, "", ""},
        {kOutputRTF, "plain  ", "plain  "},
        {kOutputRTF, "a{b}  ", "a\\'7bb\\'7d  "},
        {kOutputRTF, " \\ ", " \\\\ "},
    };
    for (const auto& c : cases) {
        Context context;
        context.outputFormat = c.format;
        // The location is set to the reading, as it would be while input is read, and the tidy is
        // run in it.
        context.trackers.codeLocation = kReadingInput;
        FC set;
        set.SetContext(&context);
        AnalysedLine line;
        line.SetText(c.text);
        line.TidyLine(&set);
        EXPECT_EQ(line.view(), c.escaped) << c.format << " '" << c.text << "'";
        // The trimmed length is measured again on the escaped current text, not on the text as
        // SetText left it.
        EXPECT_EQ(line.trimmedLength, TrimmedLengthOf(line.view())) << c.format << " '" << c.text << "'";
    }
}

// The reading keeps a line's text without its outer blanks and tabs as its
// input text, and measures its first word, alike for texts that fit the
// block of bytes short texts are looked at in and for longer ones.
TEST(AnalysedLine, TheTidyKeepsTheTrimmedTextAndMeasuresTheFirstWord) {
    const struct {
        const char* text;
        const char* input;
        int firstWord;  // -1: no word
    } cases[] = {
        {"word", "word", 4},
        {"two words", "two words", 3},
        {"  lead\tand trail \t", "lead\tand trail", 4},
        {"\t\t", "", -1},
        {"", "", -1},
        {"fifteen bytes..", "fifteen bytes..", 7},
        {"sixteen bytes...", "sixteen bytes...", 7},
        {"seventeen bytes..", "seventeen bytes..", 9},
        {"abcdefghijklmnop", "abcdefghijklmnop", 16},
        {"abcdefghijklmnopq r", "abcdefghijklmnopq r", 17},
        {"               x", "x", 1},
        {"                x  ", "x", 1},
        {"x               ", "x", 1},
        {" a b c d e f g h ", "a b c d e f g h", 1},
    };
    for (const auto& c : cases) {
        Context context;
        context.outputFormat = kOutputHTML;
        context.trackers.codeLocation = kReadingInput;
        FC set;
        set.SetContext(&context);
        AnalysedLine line;
        line.SetText(c.text);
        // Set to -1, the value expected for a text with no word, before the tidy runs.
        line.firstWordLength = -1;
        line.TidyLine(&set);
        EXPECT_EQ(line.inputText.View(), c.input) << "'" << c.text << "'";
        EXPECT_EQ(line.firstWordLength, c.firstWord) << "'" << c.text << "'";
        // The current text here holds nothing to escape, so the tidy leaves it as SetText set it
        // and changes only the input text.
        EXPECT_EQ(line.view(), c.text);
    }
}
