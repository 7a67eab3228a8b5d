/*
 * Implements the status display and the file lookup that a conversion run uses.
 * StatusMessageCallback records each text with the run status and hands it to TheStatusWindow.
 * That is the window given to AttachStatusWindow while one is attached, and otherwise the
 * function-local console display. The console display splits a message into lines, keeps them in
 * Lines and echoes them to standard error, flushing at once only the first kEchoBurst messages of
 * each kEchoWindow. FindFirstMatch turns a path whose last component may hold wildcards into one
 * name.
 */
#include "app/conversion_run.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/file_specs.h"
#include "foundation/message_reporter.h"
#include "foundation/run_status.h"
#include "platform/file_search.h"
#include "platform/file_status.h"
#include "platform/regular_file.h"
#include "policies/fc.h"
#include "tables/convert_to_table.h"
#include "texts/message_texts.h"

// ---------------------------------------------------------------------------
// The status display

namespace {

StatusDisplay* attachedWindow = nullptr;

}  // namespace

StatusDisplay::~StatusDisplay() = default;

void StatusDisplay::SetOwner(BaseDialog* owner, int closeAutomatically) {
    Owner = owner;
    CloseAutomatically = closeAutomatically;
}

// A message that has nothing to be shown otherwise (most have not) is echoed
// in one write, its line feeds as they stand.
void ConsoleStatusDisplay::AddMessage(const char* text) {
    const std::string_view whole(text ? text : "");
    // A message shown as it stands is stored without ShowControlCharacters and echoed once, whole,
    // after the loop instead of line by line.
    const bool asItStands = IsShownAsItStands(whole);
    TextString& line = line_;
    // Every piece between line feeds becomes a line, so "a\n" gives "a" and then an empty line,
    // and an empty text gives one empty line.
    for (size_t from = 0;;) {
        const size_t end = whole.find('\n', from);
        std::string_view cut =
            whole.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        while (!cut.empty() && cut.back() == '\r') cut.remove_suffix(1);
        line.AssignChars(cut.data(), static_cast<int>(cut.size()));
        if (!asItStands) ShowControlCharacters(line);
        Lines.Add(line.buffer);
        if (consoleEcho && !asItStands) {
            line.AppendChar('\n');
            std::fwrite(line.buffer, 1, static_cast<size_t>(line.length), stderr);
        }
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    // A scratch line grown past kKeptScratchBytes is released, so one very long message does not
    // hold its room for the rest of the program.
    if (line.capacity > kKeptScratchBytes) line = TextString();
    if (consoleEcho && asItStands) {
        std::fwrite(whole.data(), 1, whole.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (!consoleEcho) return;
    const auto now = std::chrono::steady_clock::now();
    // The window restarts once kEchoWindow has passed since it began. With 16 and 50 ms, the 17th
    // message within 50 ms stays in the buffer until the first message of a later window,
    // FlushEcho or exit flushes it.
    if (now - windowStart_ >= kEchoWindow) {
        windowStart_ = now;
        windowMessages_ = 0;
    }
    if (++windowMessages_ <= kEchoBurst) std::fflush(stderr);
}

void ConsoleStatusDisplay::FlushEcho() {
    std::fflush(stderr);
    // Resetting the count lets the next messages in the current window be flushed at once again.
    windowMessages_ = 0;
}

void ConsoleStatusDisplay::Clear() { Lines.Clear(); }

ConsoleStatusDisplay& TheConsoleStatus() {
    static ConsoleStatusDisplay console;
    return console;
}

StatusDisplay& TheStatusWindow() { return attachedWindow ? *attachedWindow : TheConsoleStatus(); }

void AttachStatusWindow(StatusDisplay* window) { attachedWindow = window; }

void StatusMessageCallback(const char* text) {
    TheRunStatus().NoteMessage(text ? text : "");
    TheStatusWindow().AddMessage(text);
}

// ---------------------------------------------------------------------------
// Finding files

bool HasWildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

bool FindFirstMatch(const TextString& path, bool filesOnly, TextString* name) {
    const std::string whole = path.str();
    const size_t slash = whole.rfind('/');
    // The directory keeps its trailing slash; a path without one has an empty directory and the
    // whole path is the pattern.
    const std::string directory = slash == std::string::npos ? std::string() : whole.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? whole : whole.substr(slash + 1);
    // A path ending in '/' names no entry and matches nothing.
    if (pattern.empty()) return false;
    // Without a wildcard the path is only checked for existence and the name is returned as
    // written.
    if (!HasWildcard(pattern.c_str())) {
        const PathKind kind = KindOfPath(whole);
        if (kind == PathKind::kMissing || (filesOnly && kind == PathKind::kDirectory)) return false;
        if (name) *name = TextString(std::string_view(pattern));
        return true;
    }
    FileSearch search;
    if (!search.Begin(directory, pattern)) return false;
    FoundFile entry;
    std::string best;
    bool found = false;
    while (search.Next(&entry)) {
        if (entry.name == "." || entry.name == ".." || (filesOnly && entry.isDirectory)) continue;
        // The first entry gets order -1 and is taken; later ones replace it when they sort lower,
        // case ignored, and an exact comparison decides between names that differ only in case.
        int order = found ? ::strcasecmp(entry.name.c_str(), best.c_str()) : -1;
        if (order == 0) order = std::strcmp(entry.name.c_str(), best.c_str());
        if (order < 0) {
            best = entry.name;
            found = true;
        }
    }
    if (found && name) *name = TextString(std::string_view(best));
    return found;
}
