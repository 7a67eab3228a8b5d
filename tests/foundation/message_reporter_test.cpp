/*
 * Tests MessageReporter's level rule, class filters, display switch and callbacks, and then
 * MessageSink, which also logs to a TextFile whose lines land in a StringList. Messages reach
 * stderr unless a callback takes them, and the callbacks here record into two global vectors that
 * the fixture empties before each test. Control characters in shown text are checked against a
 * byte-by-byte reference walk. MessageExcerpt's cut of long texts is checked last.
 */
#include "foundation/message_reporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/string_list.h"
#include "foundation/text_file.h"

namespace {

using Texts = std::vector<std::string>;
// These are free globals because the reporter stores plain function pointers, as the later
// comparison with &RecordMessage shows.
Texts g_messages;
Texts g_statusLines;

void RecordMessage(const char* text) { g_messages.emplace_back(text); }
void RecordStatus(const char* text) { g_statusLines.emplace_back(text); }

// CaptureStderr and GetCapturedStderr must come in pairs around the one OutputMessage call, so the
// result holds only what that call wrote.
std::string StderrOf(MessageReporter& reporter, const char* text, int level) {
    testing::internal::CaptureStderr();
    reporter.OutputMessage(text, level);
    return testing::internal::GetCapturedStderr();
}

// A status line goes to standard error as well; standard output stays empty.
std::string StderrOfStatus(MessageReporter& reporter, const char* text) {
    // Standard output is captured too, so a status line written there fails the check below.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    reporter.OutputStatus(text);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return shown;
}

class MessageReporterTest : public testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        g_statusLines.clear();
    }
};

// A default reporter shows level 10 but not 9, hides status lines, and holds back the five
// filtered classes.
TEST_F(MessageReporterTest, ResetDefaultsAndStandardStreams) {
    MessageReporter reporter;
    EXPECT_EQ(StderrOf(reporter, "shown", 10), "shown\n");
    EXPECT_EQ(StderrOf(reporter, "dropped", 9), "");
    EXPECT_EQ(StderrOfStatus(reporter, "Processing : x"), "");
    for (const char* text : {"URL: a", "INFO: b", "WARNING: c", "PROGRAM ERROR: d", "TAG ERROR: e"})
        EXPECT_EQ(StderrOf(reporter, text, 10), "") << text;
    EXPECT_EQ(StderrOf(reporter, "ERROR: no filter of its own", 10), "ERROR: no filter of its own\n");

    // At reporting level 1 the status line shows; the text set just before does not change what
    // OutputStatus writes.
    reporter.SetReportingLevel(1);
    reporter.SetText("before");
    EXPECT_EQ(StderrOfStatus(reporter, "Processing : a.txt"), "Processing : a.txt\n");
    // The callback takes the place of the stream.
    reporter.SetMessageCallback(RecordMessage);
    EXPECT_EQ(StderrOf(reporter, "to the window", 10), "");
    EXPECT_EQ(g_messages, Texts{"to the window"});
}

TEST_F(MessageReporterTest, LevelRule) {
    // Every case fits one rule: a message shows when reportingLevel plus messageLevel is at least
    // 10. For example, 5+5 is shown and 5+4 is not, and 0+10 is shown and 0+9 is not.
    const struct {
        int reportingLevel, messageLevel;
        bool shown;
    } cases[] = {{5, 5, true}, {5, 4, false}, {10, 0, true}, {10, -1, false}, {0, 10, true}, {0, 9, false}};
    for (const auto& c : cases) {
        // A fresh reporter for each case keeps settings from carrying over.
        MessageReporter reporter;
        reporter.SetMessageCallback(RecordMessage);
        reporter.SetReportingLevel(c.reportingLevel);
        g_messages.clear();
        reporter.OutputMessage("text", c.messageLevel);
        EXPECT_EQ(g_messages.size(), c.shown ? 1u : 0u) << c.reportingLevel << " " << c.messageLevel;
    }
}

TEST_F(MessageReporterTest, ClassFilters) {
    const struct {
        const char* text;
        // The WARNING cases show that the match ignores case and may fall anywhere in the text,
        // but needs the colon. "PROGRAM ERROR" does not catch a plain "ERROR:" or a "TAG ERROR:",
        // and an empty text passes every filter.
        int filter;  // the one filter on: 0 URL, 1 INFO, 2 WARNING, 3 PROGRAM ERROR, 4 TAG ERROR
        bool dropped;
    } cases[] = {
        {"WARNING: x", 2, true},   {"Line 12 - warning: x", 2, true}, {"xx Warning:", 2, true},
        {"WARNING x", 2, false},   {"WARNING: x", 1, false},          {"see url: here", 0, true},
        {"INFO: done", 1, true},   {"PROGRAM ERROR: x", 3, true},     {"ERROR: plain", 3, false},
        {"TAG ERROR: x", 4, true}, {"TAG ERROR: x", 3, false},        {"", 2, false},
    };
    for (const auto& c : cases) {
        MessageReporter reporter;
        reporter.SetMessageCallback(RecordMessage);
        reporter.SetReportingLevel(10);
        int on[5] = {};
        on[c.filter] = 1;
        // Display is kept on, so only the single chosen filter can drop the message.
        reporter.SetFilters(1, on[0], on[1], on[2], on[3], on[4]);
        g_messages.clear();
        reporter.OutputMessage(c.text, 10);
        EXPECT_EQ(g_messages.empty(), c.dropped) << '"' << c.text << "\" filter " << c.filter;
    }
}

TEST_F(MessageReporterTest, DisplaySwitch) {
    MessageReporter reporter;
    reporter.SetReportingLevel(10);
    // With display off, stderr and the message callback both get nothing.
    reporter.SetFilters(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(StderrOf(reporter, "message", 10), "");
    EXPECT_EQ(StderrOfStatus(reporter, "status"), "");
    reporter.SetMessageCallback(RecordMessage);
    reporter.SetStatusCallback(RecordStatus);
    reporter.OutputMessage("message", 10);
    reporter.OutputStatus("status");
    EXPECT_TRUE(g_messages.empty());
    // This line sits at reporting level 10.
    EXPECT_EQ(g_statusLines, Texts{"status"});  // the status callback ignores the switch
}

// The sink logs into logLines through the TextFile. It has display on, the WARNING filter on and
// reporting level 5, so a message at level 5 or more is shown.
class MessageSinkTest : public MessageReporterTest {
protected:
    void SetUp() override {
        MessageReporterTest::SetUp();
        log.outputList = &logLines;
        // ASSERT in SetUp stops the test before it runs if the log cannot be opened.
        ASSERT_TRUE(log.OpenForWrite("unused", 0, 0));
        sink.SetLogFileName("run.log");
        sink.SetLogFile(&log);
        sink.SetFilters(1, 0, 0, 1, 0, 0);
        sink.SetReportingLevel(5);
    }
    Texts Logged() const {
        Texts lines;
        for (int i = 0; i < logLines.count; ++i) lines.emplace_back(logLines.TextAt(i));
        return lines;
    }

    // Members are destroyed in reverse order of declaration, so the sink goes before the log it
    // points to, and the log goes before the list it writes into.
    StringList logLines;
    TextFile log;
    MessageSink sink;
};

TEST_F(MessageSinkTest, LogsWhatPassesTheClassFilter) {
    // Level 1 gives 5+1, which is below 10, so the message is hidden; the log takes it anyway.
    EXPECT_EQ(StderrOf(sink, "quiet", 1), "");  // below the level: logged, not shown
    EXPECT_EQ(StderrOf(sink, "loud", 7), "loud\n");
    // A message of a filtered class is neither shown nor logged; the final Logged check has no
    // such line.
    EXPECT_EQ(StderrOf(sink, "WARNING: nope", 10), "");
    sink.SetStatusCallback(RecordStatus);
    sink.OutputStatus("Processing : a.txt");
    sink.SetReportingLevel(0);
    sink.SetText("before");
    // At reporting level 0 a status line is not logged, and setting the text leaves currentText
    // alone.
    sink.OutputStatus("not even logged");
    EXPECT_EQ(sink.currentText.str(), "before");
    MessageReporter& reporter = sink;
    reporter.SetText("composed");
    reporter.ReportText(0);  // through the virtual slot, so logged too
    EXPECT_EQ(Logged(), (Texts{"quiet", "loud", "Processing : a.txt", "composed"}));
    EXPECT_EQ(g_statusLines, Texts{"Processing : a.txt"});
}

// A message reported with its class carries the class word, in the log and
// on the screen, and its class filter holds it back.
TEST_F(MessageSinkTest, AMessageOfAClassCarriesItsWord) {
    testing::internal::CaptureStderr();
    // The class word is added before the filter sees the text, so the WARNING message is held back
    // in both places. The spaced class keeps its blank before the colon.
    sink.OutputMessage(MessageClass::kError, "Can't open \"a.txt\"", 10);
    sink.OutputMessage(MessageClass::kWarning, "held back", 10);
    sink.OutputMessage(MessageClass::kProgramErrorSpaced, "No HTMLFile", 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Can't open \"a.txt\"\nPROGRAM ERROR : No HTMLFile\n");
    EXPECT_EQ(Logged(), (Texts{"ERROR: Can't open \"a.txt\"", "PROGRAM ERROR : No HTMLFile"}));
}

// A text the log holds in a form of its own is shown through the filters
// and never logged.
TEST_F(MessageSinkTest, ShownMessagesPassTheFiltersWithoutTheLog) {
    testing::internal::CaptureStderr();
    // Of these four calls, only the first passes both the level rule and the filters. The last is
    // dropped because SetFilters turned display off.
    sink.ShowMessage("shown", 10);
    sink.ShowMessage("below the level", 1);
    sink.ShowMessage("WARNING: of a suppressed class", 10);
    sink.SetFilters(0, 0, 0, 1, 0, 0);
    sink.ShowMessage("display off", 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown\n");
    EXPECT_TRUE(Logged().empty());
}

TEST_F(MessageSinkTest, WriteToLogNeedsAnOpenLog) {
    // WriteToLog returns 1 when it writes to an open log and 0 for a closed log or none; Reset
    // clears logFile.
    EXPECT_EQ(sink.WriteToLog("SESSION: one"), 1);
    TextFile closed;
    sink.SetLogFile(&closed);
    EXPECT_EQ(sink.WriteToLog("SESSION: two"), 0);
    sink.Reset();
    EXPECT_EQ(sink.logFile, nullptr);
    EXPECT_EQ(sink.WriteToLog("SESSION: three"), 0);
    EXPECT_EQ(Logged(), Texts{"SESSION: one"});
}

TEST_F(MessageSinkTest, CopySettingsDetachesTheLog) {
    MessageReporter source;
    source.SetReportingLevel(8);
    source.SetFilters(1, 1, 0, 0, 1, 0);
    source.SetMessageCallback(RecordMessage);
    sink.SetText("kept");
    // CopySettings takes the level, filters and callbacks from the source. It leaves the sink with
    // no log file or log name and keeps its current text.
    sink.CopySettings(source);
    EXPECT_EQ(sink.logFile, nullptr);
    EXPECT_EQ(sink.logFileName.str(), "");
    EXPECT_EQ(sink.currentText.str(), "kept");
    EXPECT_EQ(sink.reportingLevel, 8);
    EXPECT_EQ(sink.messageCallback, &RecordMessage);
    EXPECT_EQ(sink.statusCallback, nullptr);
    EXPECT_EQ((std::vector<int>{sink.display, sink.suppressUrl, sink.suppressInfo, sink.suppressWarning,
                                sink.suppressProgramError, sink.suppressTagError}),
              (std::vector<int>{1, 1, 0, 0, 1, 0}));
    // With the log detached, the message reaches only the copied callback.
    sink.OutputMessage("after", 10);
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(g_messages, Texts{"after"});
}

// A message never moves the terminal's cursor or changes its colours: the
// control characters of a file name or policy line quoted in it are shown
// escaped, wherever the message goes.
TEST(ShowControlCharactersTest, ControlsAreShownEscaped) {
    const struct {
        const char* in;
        const char* shown;
    } cases[] = {
        {"plain \"name\" \xC3\xA9 stays", "plain \"name\" \xC3\xA9 stays"},
        {"tab\tand\nline feed stay", "tab\tand\nline feed stay"},
        {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
        {"a\x01"
         "b\x7F\rc\x0C",
         "a\\x01b\\x7F\\x0Dc\\x0C"},
        {"C1 \xC2\x9B and \xC2\xA0 kept", "C1 \\u009B and \xC2\xA0 kept"},
    };
    for (const auto& c : cases) {
        TextString text(c.in);
        ShowControlCharacters(text);
        EXPECT_EQ(text.str(), c.shown) << c.in;
    }
    // The bytes shown otherwise are looked for sixteen at a time: random
    // texts of the bytes that matter come out as a walk byte by byte shows
    // them.
    const std::string kBytes = std::string("ab \t\n\r\x01\x1B\x1F\x7E\x7F\x80\x9F\xA0\xC2\xC3", 16);
    // The reference walk reads 0 past the end, so a C2 as the last byte, or one followed by a byte
    // outside 80..9F, is kept as it is.
    auto walk = [](const std::string& in) {
        std::string shown;
        char hex[8];
        for (size_t i = 0; i < in.size(); ++i) {
            const auto c = static_cast<unsigned char>(in[i]);
            const auto next = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : 0;
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                shown += hex;
            } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
                std::snprintf(hex, sizeof hex, "\\u00%02X", next);
                shown += hex;
                ++i;
            } else {
                shown += static_cast<char>(c);
            }
        }
        return shown;
    };
    std::mt19937 random(58);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 69, with about one byte in eight replaced from kBytes.
        std::string in(random() % 70, 'x');
        for (char& c : in)
            if (random() % 8 == 0) c = kBytes[random() % kBytes.size()];
        TextString text{std::string_view(in)};
        ShowControlCharacters(text);
        ASSERT_EQ(text.str(), walk(in)) << round;
    }

    // And so it is shown and logged.
    MessageReporter reporter;
    reporter.SetMessageCallback(RecordMessage);
    g_messages.clear();
    // The escaping is done before the text reaches the callback, and no filter matches an ERROR
    // message.
    reporter.OutputMessage("ERROR: Error opening x\x1B[2Jy", kLevelAlways);
    EXPECT_EQ(g_messages, Texts{"ERROR: Error opening x\\x1B[2Jy"});
}

}  // namespace

// A text quoted in a message is cut after 200 characters, never inside a
// UTF-8 character.
TEST(MessageExcerptTest, LongTextsAreCut) {
    // A text of exactly kMessageExcerptLength bytes is kept whole without "...". Only longer texts
    // are cut and marked.
    EXPECT_EQ(MessageExcerpt(TextString("short")).str(), "short");
    const std::string exact(kMessageExcerptLength, 'x');
    EXPECT_EQ(MessageExcerpt(TextString(exact.c_str())).str(), exact);
    const std::string longer(100000, 'y');
    EXPECT_EQ(MessageExcerpt(TextString(longer.c_str())).str(), std::string(kMessageExcerptLength, 'y') + "...");
    // "é" (two bytes) standing across the cut is left out whole.
    const std::string accented = std::string(kMessageExcerptLength - 1, 'z') + "\xc3\xa9" + "tail";
    EXPECT_EQ(MessageExcerpt(TextString(accented.c_str())).str(),
              std::string(kMessageExcerptLength - 1, 'z') + "...");
}
