/*
 * Checks the stdio wrappers. A line of text is written through a caller-supplied buffer, flushed,
 * and read back through a regular-file open. A position is taken and returned to, a write to a
 * read-only stream fails, and a pipe has no position. Each test works in a temporary folder of its
 * own.
 */
#include "platform/file_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "support/temp_folder.h"

namespace {

class FileStreamTest : public testing::Test {
protected:
    TempFolder temp{"vendrel_file_stream"};
    std::string path = (temp.Path() / "lines.txt").string();
    void SetUp() override { ASSERT_TRUE(temp.Made()); }
};

TEST_F(FileStreamTest, LinesWrittenThroughABufferAreReadBackAfterAFlush) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // A 16-byte buffer is smaller than the 40-byte line, so the long line overflows it.
    std::vector<char> buffer(16);
    EXPECT_TRUE(SetFileBuffer(out, buffer.data(), buffer.size()));
    const std::string longLine(40, 'x');
    EXPECT_TRUE(WriteFileLine(out, "one", 3));
    EXPECT_TRUE(WriteFileLine(out, "", 0));
    EXPECT_TRUE(WriteFileLine(out, longLine.c_str(), longLine.size()));
    EXPECT_TRUE(FlushFile(out));
    std::fclose(out);

    OpenedForReading opened = OpenRegularFileForReading(path.c_str());
    ASSERT_TRUE(opened.stream);
    // release hands the stream over, and CloseReadFile then closes it.
    std::FILE* in = opened.stream.release();
    char bytes[64] = {};
    EXPECT_EQ(ReadFileBytes(in, bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "one\n");
    // Back to a position once given, and the rest from there.
    const long position = FilePosition(in);
    EXPECT_EQ(position, 4);
    // 42 bytes remain: the empty line's newline, 40 x's and their newline. The next read gives 0
    // at end of file.
    EXPECT_EQ(ReadFileBytes(in, bytes, sizeof bytes), 42u);
    EXPECT_EQ(std::string(bytes, 42), "\n" + longLine + "\n");
    EXPECT_EQ(ReadFileBytes(in, bytes, sizeof bytes), 0u);
    EXPECT_TRUE(SeekFile(in, position));
    EXPECT_EQ(ReadFileBytes(in, bytes, 1), 1u);
    EXPECT_EQ(bytes[0], '\n');
    CloseReadFile(in);
}

TEST_F(FileStreamTest, AFailedWriteIsAnswered) {
    // A stream opened for reading cannot be written.
    std::fclose(std::fopen(path.c_str(), "wb"));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_FALSE(WriteFileLine(in, "line", 4));
    CloseReadFile(in);
}

TEST(FileStream, APipeHasNoPosition) {
    // Running "true" through popen gives a readable stream with no file position, which
    // FilePosition reports as -1.
    std::FILE* pipe = popen("true", "r");
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(FilePosition(pipe), -1);
    pclose(pipe);
}

}  // namespace
