/*
 * Reports messages and status lines. Each text has its control bytes made visible and is noted
 * with the run status. It then passes the level and class-word filters before going to a callback
 * or to standard error. MessageSink also writes to its log file each message the class filter lets
 * through, whether or not the level lets it be shown. Helpers here escape control characters and
 * cut long messages to an excerpt.
 */
#include "foundation/message_reporter.h"

#include <cstdio>

#include "foundation/byte_scan.h"
#include "foundation/run_status.h"
#include "foundation/text_file.h"

namespace {

// Each text gets its own newline and is flushed at once, so it is written out immediately.
void WriteToStandardError(const char* text) {
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// An empty reason adds nothing; otherwise "cannot open" with reason "no such file" becomes "cannot
// open: no such file".
void AppendReason(TextString& message, const std::string& reason) {
    if (reason.empty()) return;
    message.Append(": ");
    message.Append(reason.c_str());
}

namespace {

// Tab and line feed stay as they are. Every other byte below 0x20, carriage return included, and
// DEL 0x7F are written as hex escapes.
bool IsShownEscaped(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

// A C1 control written in UTF-8: C2 80 to C2 9F.
bool IsUtf8C1Control(std::string_view text, size_t i) {
    // The bounds check keeps the read of the second byte inside the text, so a lone C2 at the end
    // is not a control.
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

bool IsShownDifferently(std::string_view text, size_t i) {
    return IsShownEscaped(static_cast<unsigned char>(text[i])) || IsUtf8C1Control(text, i);
}

// The first byte of the text shown otherwise than as it stands, or its
// length.  Messages are long at times (a block's tag errors together): the
// candidates, the bytes other than printable ASCII, tab and line ends (and
// the carriage return), are found sixteen bytes at a time.
size_t FirstShownDifferently(std::string_view text) {
    const char* const bytes = text.data();
    const size_t n = text.size();
    size_t i = 0;
    // Only whole blocks are scanned by mask. Clearing the lowest set bit each turn tries the
    // candidates in text order, so the first one that passes is the earliest. A candidate may be
    // an ordinary UTF-8 byte, which IsShownDifferently rejects.
    for (; i + byte_scan::kBlock <= n; i += byte_scan::kBlock) {
        for (byte_scan::Mask candidates = byte_scan::OtherMask(bytes + i) | byte_scan::MatchMask(bytes + i, '\r');
             candidates != 0; candidates &= candidates - 1) {
            const size_t at = i + static_cast<size_t>(__builtin_ctz(candidates));
            if (IsShownDifferently(text, at)) return at;
        }
    }
    // The tail shorter than a block is checked byte by byte.
    for (; i < n; ++i)
        if (IsShownDifferently(text, i)) return i;
    return n;
}

}  // namespace

bool IsShownAsItStands(std::string_view text) { return FirstShownDifferently(text) == text.size(); }

void ShowControlCharacters(TextString& text) {
    // Text with nothing to show differently is left untouched; otherwise the bytes before the
    // first such byte are copied as they are.
    const int first = static_cast<int>(FirstShownDifferently(text.view()));
    if (first == text.length) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown(text.buffer, static_cast<size_t>(first));
    for (int i = first; i < text.length; ++i) {
        const auto c = static_cast<unsigned char>(text.buffer[i]);
        if (IsShownEscaped(c)) {
            // A carriage return, 0x0D, becomes \x0D.
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        } else if (IsUtf8C1Control(text.view(), static_cast<size_t>(i))) {
            const auto code = static_cast<unsigned char>(text.buffer[++i]);
            shown += "\\u00";
            shown += kHex[code >> 4];
            shown += kHex[code & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    text.AssignChars(shown.data(), static_cast<int>(shown.size()));
}

TextString MessageExcerpt(const TextString& text) {
    if (text.length <= kMessageExcerptLength) return text;
    // A cut before a UTF-8 continuation byte moves back to its character's
    // first byte.
    int cut = kMessageExcerptLength;
    // The cut moves back at most three bytes and never below 0.
    while (cut > 0 && (static_cast<unsigned char>(text.buffer[cut]) & 0xC0) == 0x80 &&
           kMessageExcerptLength - cut < 3)
        --cut;
    TextString excerpt;
    excerpt.AssignChars(text.buffer, cut);
    // The ellipsis follows the cut, so an excerpt can run up to three bytes past
    // kMessageExcerptLength.
    excerpt.Append("...");
    return excerpt;
}

// ---------------------------------------------------------------------------
// MessageReporter

MessageReporter::MessageReporter() { MessageReporter::Reset(); }

// After a reset there are no callbacks and the level is 0. Display is on and every class filter is
// on, so URL, info, warning, program-error and tag-error messages are held back until SetFilters
// turns those filters off.
void MessageReporter::Reset() {
    messageCallback = nullptr;
    statusCallback = nullptr;
    reportingLevel = 0;
    display = 1;
    suppressUrl = 1;
    suppressInfo = 1;
    suppressWarning = 1;
    suppressProgramError = 1;
    suppressTagError = 1;
}

void MessageReporter::CopySettings(const MessageReporter& other) {
    // Copying from itself returns at once and keeps the settings.
    if (&other == this) return;
    Reset();
    messageCallback = other.messageCallback;
    statusCallback = other.statusCallback;
    reportingLevel = other.reportingLevel;
    display = other.display;
    suppressUrl = other.suppressUrl;
    suppressInfo = other.suppressInfo;
    suppressWarning = other.suppressWarning;
    suppressProgramError = other.suppressProgramError;
    suppressTagError = other.suppressTagError;
}

void MessageReporter::SetFilters(int displayMessages, int suppressUrlMessages, int suppressInfoMessages,
                                 int suppressWarningMessages, int suppressProgramErrorMessages,
                                 int suppressTagErrorMessages) {
    display = displayMessages;
    suppressUrl = suppressUrlMessages;
    suppressInfo = suppressInfoMessages;
    suppressWarning = suppressWarningMessages;
    suppressProgramError = suppressProgramErrorMessages;
    suppressTagError = suppressTagErrorMessages;
}

void MessageReporter::ReportText(int level) { OutputMessage(currentText.buffer, level); }

void MessageReporter::ReportTextAsStatus() { OutputStatus(currentText.buffer); }

int MessageReporter::IsSuppressedByLevel(int level) {
    // A message is shown only when its level is at least kLevelAlways minus reportingLevel, so a
    // higher reportingLevel lets lower levels through. With display 0 every message is held back.
    return (level < kLevelAlways - reportingLevel || display == 0) ? 1 : 0;
}

// The class word may stand anywhere in the text, in any case.
int MessageReporter::IsSuppressedByPrefix(const TextString& text) {
    // Empty text carries no class word and is never held back by class.
    if (text.length == 0) return 0;
    const struct {
        const int& enabled;
        const char* word;
    } filters[] = {
        {suppressUrl, "URL:"},
        {suppressInfo, "INFO:"},
        {suppressWarning, "WARNING:"},
        {suppressProgramError, "PROGRAM ERROR:"},
        {suppressTagError, "TAG ERROR:"},
    };
    for (const auto& filter : filters) {
        // The first enabled filter whose word appears holds the text back. The words end at the
        // colon, so the spaced forms such as "PROGRAM ERROR : " are not caught by these filters,
        // and POLICY and UNSUPPORTED CASE have no filter.
        if (filter.enabled && text.Find(0, filter.word, nullptr, 0)) return 1;
    }
    return 0;
}

void MessageReporter::OutputMessage(const char* text, int level) { ShowMessage(text, level); }

void MessageReporter::ShowMessage(const char* text, int level) {
    // A null text is treated as empty. Control bytes are escaped before the run status notes the
    // text and before the filters read it.
    currentText.Assign(OrEmpty(text));
    ShowControlCharacters(currentText);
    TheRunStatus().NoteMessage(currentText.view());
    int byLevel = IsSuppressedByLevel(level);
    int byClass = IsSuppressedByPrefix(currentText);
    if (byLevel || byClass) return;
    if (messageCallback)
        messageCallback(currentText.buffer);
    else
        WriteToStandardError(currentText.buffer);
}

void MessageReporter::OutputStatus(const char* text) {
    // The run status notes the raw text before any check, even when reportingLevel is 0 and
    // nothing is shown.
    TheRunStatus().NoteMessage(OrEmpty(text));
    if (reportingLevel <= 0) return;
    currentText.Assign(OrEmpty(text));
    ShowControlCharacters(currentText);
    if (IsSuppressedByPrefix(currentText)) return;
    // A status callback gets the text whatever display is set to; display governs only the
    // fallback to standard error.
    if (statusCallback)
        statusCallback(currentText.buffer);
    else if (display)
        WriteToStandardError(currentText.buffer);
}

// ---------------------------------------------------------------------------
// MessageSink

MessageSink::MessageSink() { MessageSink::Reset(); }

void MessageSink::Reset() {
    // A reset sink has no log file, so nothing is logged until one is set.
    MessageReporter::Reset();
    logFileName.MakeEmpty();
    logFile = nullptr;
}

// Logged whenever the class filter lets it through; shown only when the
// level and the display switch allow it as well.
void MessageSink::OutputMessage(const char* text, int level) {
    currentText.Assign(OrEmpty(text));
    ShowControlCharacters(currentText);
    TheRunStatus().NoteMessage(currentText.view());
    int byLevel = IsSuppressedByLevel(level);
    int byClass = IsSuppressedByPrefix(currentText);
    if (!byClass && logFile) WriteLine(logFile, currentText.buffer);
    if (byLevel || byClass) return;
    if (messageCallback)
        messageCallback(currentText.buffer);
    else
        WriteToStandardError(currentText.buffer);
}

void MessageSink::OutputStatus(const char* text) {
    TheRunStatus().NoteMessage(OrEmpty(text));
    if (reportingLevel <= 0) return;
    currentText.Assign(OrEmpty(text));
    ShowControlCharacters(currentText);
    if (IsSuppressedByPrefix(currentText)) return;
    // Status lines reach the log only when reportingLevel is positive and no class filter holds
    // them back. Messages, by contrast, are logged whatever their level.
    if (logFile) WriteLine(logFile, currentText.buffer);
    if (statusCallback)
        statusCallback(currentText.buffer);
    else if (display)
        WriteToStandardError(currentText.buffer);
}

// The log counts as open only when a file is set and that file reports itself open.
int MessageSink::IsLogOpen() { return (logFile && logFile->IsOpen()) ? 1 : 0; }

int MessageSink::WriteToLog(const char* text) {
    if (!IsLogOpen()) return 0;
    // Returns 1 when PutLine succeeds and 0 when no log is open or the write fails; a null text
    // writes an empty line.
    return logFile->PutLine(OrEmpty(text)) ? 1 : 0;
}
