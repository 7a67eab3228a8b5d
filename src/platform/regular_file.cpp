/*
 * Opens a path for reading only when the opened descriptor is a regular file, and reads such a
 * file whole under a byte limit. OpenRegularFileForReading opens without blocking, classifies the
 * descriptor with fstat, clears O_NONBLOCK and wraps it in a stream owned by ReadStream, which
 * StreamCloser closes. ReadRegularFile builds on it, checking the size first and then reading in
 * pieces.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kNotRegularReason = "Not a regular file";
// The piece ReadRegularFile reads at a time.
constexpr size_t kReadPiece = size_t{64} * 1024;

// Only reason and error are set, so the stream stays null and notRegular false.
OpenedForReading Failure(int error) {
    OpenedForReading result;
    result.reason = std::strerror(error);
    result.error = error;
    return result;
}

}  // namespace

void StreamCloser::operator()(std::FILE* stream) const {
    if (stream) std::fclose(stream);
}

OpenedForReading OpenRegularFileForReading(const char* path) {
    if (!path || !*path) return Failure(ENOENT);
    // Without O_NONBLOCK, opening a FIFO that nobody writes waits for ever.
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        // A socket cannot be opened at all: it is refused as not regular too.
        const int error = errno;
        OpenedForReading result = Failure(error);
        struct stat info;
        // ENXIO is reported as not regular only when stat finds a non-regular file at the name;
        // otherwise the system's ENXIO text stays.
        if (error == ENXIO && ::stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
            result.notRegular = true;
            result.reason = kNotRegularReason;
            result.error = ENODEV;
        }
        return result;
    }
    struct stat info;
    if (::fstat(descriptor, &info) != 0) {
        const int error = errno;
        ::close(descriptor);
        return Failure(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        OpenedForReading result;
        result.notRegular = true;
        // A directory keeps EISDIR and its system text; a FIFO, device or socket gets ENODEV with
        // kNotRegularReason.
        result.error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        result.reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : kNotRegularReason;
        return result;
    }
    // A regular file never blocks, but the stream reads as usual all the same.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(descriptor, "rb");
    // No stream owns the descriptor yet, so it is closed here.
    if (!stream) {
        const int error = errno;
        ::close(descriptor);
        return Failure(error);
    }
    OpenedForReading result;
    result.stream.reset(stream);
    return result;
}

size_t OpenFileBytes(std::FILE* stream) {
    struct stat info;
    // A null stream, a failed fstat and an empty file all give 0.
    if (!stream || ::fstat(::fileno(stream), &info) != 0 || info.st_size <= 0) return 0;
    return static_cast<size_t>(info.st_size);
}

int ReadRegularFile(const char* path, size_t limit, std::string* content, std::string* reason) {
    content->clear();
    reason->clear();
    OpenedForReading opened = OpenRegularFileForReading(path);
    if (!opened.stream) {
        *reason = std::move(opened.reason);
        return opened.error;
    }
    struct stat info;
    std::FILE* stream = opened.stream.get();
    if (::fstat(::fileno(stream), &info) != 0) {
        const int error = errno;
        *reason = std::strerror(error);
        return error;
    }
    int failure = 0;
    // A size of 0 is not trusted as empty: such a file is still read, up to the limit.
    if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > limit) failure = EFBIG;
    if (!failure) {
        content->reserve(static_cast<size_t>(info.st_size));
        char piece[kReadPiece];
        // One byte beyond the limit tells a file that grew meanwhile.
        while (content->size() <= limit) {
            // With a limit of 100000, the first read asks for 65536 bytes and the second for
            // 34465; if both fill, 100001 bytes are held and EFBIG follows.
            const size_t wanted = std::min(sizeof piece, limit + 1 - content->size());
            const size_t got = std::fread(piece, 1, wanted, stream);
            content->append(piece, got);
            if (got < wanted) break;
        }
        if (std::ferror(stream))
            failure = errno ? errno : EIO;
        else if (content->size() > limit)
            failure = EFBIG;
    }
    if (failure) {
        // A failure never leaves a partial content for the caller.
        content->clear();
        *reason = std::strerror(failure);
    }
    return failure;
}
