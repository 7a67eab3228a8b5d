/*
 * Answers questions about paths through stat and access, both of which follow links. KindOfFile
 * sorts stat's mode bits, and KindOfPath folds that into missing, directory or other. PathProblem
 * repeats stat and turns its errno into the system's message. The time helpers use the reentrant
 * localtime_r. CurrentDirectoryProblem relies on the errno that getcwd leaves when
 * CurrentDirectory comes back empty.
 */
#include "platform/file_status.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <system_error>

PathKind KindOfPath(const std::string& path) {
    switch (KindOfFile(path)) {
        case FileKind::kMissing: return PathKind::kMissing;
        case FileKind::kDirectory: return PathKind::kDirectory;
        default: return PathKind::kOther;
    }
}

FileKind KindOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileKind::kMissing;
    if (S_ISREG(info.st_mode)) return FileKind::kRegular;
    if (S_ISDIR(info.st_mode)) return FileKind::kDirectory;
    if (S_ISCHR(info.st_mode)) return FileKind::kCharacterDevice;
    if (S_ISBLK(info.st_mode)) return FileKind::kBlockDevice;
    if (S_ISFIFO(info.st_mode)) return FileKind::kFifo;
    // Any mode that passes none of the tests above is reported as a socket.
    return FileKind::kSocket;
}

std::string PathProblem(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return std::string();
    // errno still holds stat's failure, since nothing runs in between.
    return std::system_category().message(errno);
}

bool DirectoryAllows(const std::string& path, bool write) {
    // Search (execute) permission is what lets a directory be entered; write permission is checked
    // only when asked for.
    if (::access(path.c_str(), X_OK) != 0) return false;
    return !write || ::access(path.c_str(), W_OK) == 0;
}

bool GetFileModificationTime(const std::string& path, std::time_t* when) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    *when = info.st_mtime;
    return true;
}

bool GetLocalTime(std::time_t when, std::tm* out) { return localtime_r(&when, out) != nullptr; }

bool GetCurrentLocalTime(std::tm* out) { return GetLocalTime(std::time(nullptr), out); }

std::string RunningProgramPath() {
    std::string program(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", program.data(), program.size());
    // readlink adds no terminator and silently truncates, so a result that fills all 4096 bytes
    // may be cut and counts as not found.
    if (n <= 0 || static_cast<size_t>(n) >= program.size()) return std::string();
    program.resize(static_cast<size_t>(n));
    return program;
}

std::string CurrentDirectory() {
    std::string here(4096, '\0');
    while (::getcwd(here.data(), here.size()) == nullptr) {
        if (errno != ERANGE) return std::string();
        // getcwd fails with ERANGE while the buffer is too short, so the buffer grows from 4096 to
        // 8192 and onward until the path fits.
        here.resize(here.size() * 2);
    }
    here.resize(here.find('\0'));
    return here;
}

std::string CurrentDirectoryProblem() {
    const std::string here = CurrentDirectory();
    if (here.empty()) return "the current folder can't be found: " + std::system_category().message(errno);
    // A name taken from it needs at least a "/" and one more byte.
    if (here.size() + 2 >= PATH_MAX) {
        // With a PATH_MAX of 4096, a 4094-byte path is refused because 4094 + 2 reaches the limit.
        return "the current folder's path is " + std::to_string(here.size()) + " bytes long, more than the " +
               std::to_string(PATH_MAX - 1) + " a path may hold";
    }
    return std::string();
}
