// Reading and writing an open file: the streams that
// platform/regular_file.h and platform/output_files.h hand out.
//
// The program reads and writes its files from one thread only, so the calls
// below take no lock per call.  Standard output and standard error are no
// files of this kind: the console is written where it is needed.
#pragma once

#include <cstddef>
#include <cstdio>

// Reads up to `count` bytes; fewer at the end of the file or on a failure.
inline size_t ReadFileBytes(std::FILE* stream, char* into, size_t count) {
    return fread_unlocked(into, 1, count, stream);
}

// Writes `count` bytes and then a line end; false when a write failed, now
// or earlier.
inline bool WriteFileLine(std::FILE* stream, const char* bytes, size_t count) {
    return fwrite_unlocked(bytes, 1, count, stream) == count && putc_unlocked('\n', stream) != EOF &&
           !std::ferror(stream);
}

// Hands what the stream holds to the system; false when that failed.
inline bool FlushFile(std::FILE* stream) { return std::fflush(stream) == 0; }

// The position of the next byte to be read, or -1 where the file has none
// (a pipe).
inline long FilePosition(std::FILE* stream) { return std::ftell(stream); }

// Goes back to a position FilePosition gave; false when it cannot.
inline bool SeekFile(std::FILE* stream, long position) { return std::fseek(stream, position, SEEK_SET) == 0; }

// Makes the stream write through `buffer` of `size` bytes, full buffers at
// a time; the buffer must outlive the stream (null: the library gives the
// stream one of its own).  False when it cannot.
inline bool SetFileBuffer(std::FILE* stream, char* buffer, size_t size) {
    return std::setvbuf(stream, buffer, _IOFBF, size) == 0;
}

// Closes a stream opened for reading.
inline void CloseReadFile(std::FILE* stream) { std::fclose(stream); }
