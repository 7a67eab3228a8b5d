/*
 * Records which files a run reads, which it may write and which it has written, each keyed by file
 * identity when the file exists and always by path. Reads and writes are noted only while the run
 * is active. MayRead refuses any file found among those written and reports this when a reporter
 * is set. TheRunFiles gives the one shared instance.
 */
#include "foundation/run_files.h"

#include "foundation/message_reporter.h"

void RunFiles::FileSet::Add(const std::string& path) {
    if (path.empty()) return;
    const FileKey key = KeyOfFile(path);
    // An existing file is also filed under its identity, so another path to the same file finds
    // it; emplace keeps the first path stored under a key.
    if (key.exists) byIdentity.emplace(key.Text(), path);
    byPath.emplace(key.path, path);
}

const std::string* RunFiles::FileSet::Find(const std::string& path) const {
    if (Empty() || path.empty()) return nullptr;
    const FileKey key = KeyOfFile(path);
    // Identity is tried first; the path key is the fallback, which is all a file that does not
    // exist has.
    if (key.exists) {
        const auto found = byIdentity.find(key.Text());
        if (found != byIdentity.end()) return &found->second;
    }
    const auto found = byPath.find(key.path);
    return found == byPath.end() ? nullptr : &found->second;
}

void RunFiles::Clear() {
    inputs_ = FileSet();
    targets_ = FileSet();
    written_ = FileSet();
    reporter = nullptr;
    active_ = false;
}

void RunFiles::AddInput(const std::string& path) { inputs_.Add(path); }

void RunFiles::NoteRead(const std::string& path) {
    // A file already known by identity or path is not added again.
    if (active_ && !inputs_.Find(path)) inputs_.Add(path);
}

void RunFiles::NoteWritten(const std::string& path) {
    if (active_) written_.Add(path);
}

void RunFiles::AddWriteTarget(const std::string& path) { targets_.Add(path); }

const std::string* RunFiles::FindInput(const std::string& path) const { return inputs_.Find(path); }

const std::string* RunFiles::FindWriteTarget(const std::string& path) const { return targets_.Find(path); }

bool RunFiles::MayRead(const std::string& path) const {
    if (!written_.Find(path)) return true;
    if (reporter) {
        const std::string message = "\"" + path + "\" was written by this run: not read";
        reporter->OutputMessage(MessageClass::kError, message.c_str(), kLevelAlways);
    }
    return false;
}

RunFiles& TheRunFiles() {
    static RunFiles files;
    return files;
}
