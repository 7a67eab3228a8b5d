// The vendrel program on small or ordinary inputs whose work or memory could
// grow faster than they do: a table whose rows each use a variable of their
// own (every use looks among as many definitions), a user table of
// one-character cells, in one row or one a row, and an include tree that
// fans out (each file includes the next one twice).  Each run's address
// space is limited in the child (setrlimit) and its time by the run's alarm
// and the test's time-out: a run that blows up or hangs fails, no time is
// asserted.  Its peak memory is read from wait4; the sanitizers' own memory
// makes limit and peak meaningless, so neither is asked of such a build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input_shapes.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using input_shapes::Shape;

// The sanitizers' build, unoptimised, runs the program some tens of times
// slower: it converts inputs this many times smaller.
constexpr size_t kSmallerUnderSanitizers = kMemoryMeasured ? 1 : 8;
// A ceiling on each run's address space: a run whose memory grows faster
// than its input fails here rather than take the machine's memory.
constexpr unsigned long long kAddressSpace = 1024 * kMegabyte;

size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

class VendrelGrowth : public testing::Test {
protected:
    TempFolder temp{"vendrel_growth"};
    fs::path folder = temp.Path();

    void SetUp() override { ASSERT_TRUE(temp.Made()); }

    ProgramRun Run(const std::vector<std::string>& words) const {
        return RunVendrelWithMemoryLimit(folder, words, kMemoryMeasured ? kAddressSpace : 0);
    }
    // Writes an input of `shape` and `bytes` as v.txt, and returns it.
    std::string Input(Shape shape, size_t bytes) const {
        std::string text = input_shapes::MakeInput(shape, bytes);
        EXPECT_TRUE(WriteWhole(folder / "v.txt", text));
        return text;
    }
};

// 8 MB of definitions and rows that use them: every cell shows its value;
// names never defined are reported, each with its row.
TEST_F(VendrelGrowth, EveryVariableOfALongTableIsLookedUpInLinearTime) {
    constexpr size_t kBytes = 8 * kMegabyte / kSmallerUnderSanitizers;
    const size_t rows = kBytes / 60 + 1;
    for (const Shape shape : {Shape::VariableLookups, Shape::UnresolvedLookups}) {
        const bool resolved = shape == Shape::VariableLookups;
        const auto input = static_cast<long long>(Input(shape, kBytes).size());
        const ProgramRun run = Run({"v.txt"});
        ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
        const std::string html = ReadWhole(folder / "v.html");
        for (const size_t row : {size_t{0}, rows / 2, rows - 1}) {
            const std::string number = std::to_string(row);
            const std::string cell = resolved ? "<TD>val" + number + "</TD>" : "<TD>w" + number + "</TD>";
            EXPECT_NE(html.find(cell), std::string::npos) << cell;
        }
        EXPECT_EQ(Count(html, resolved ? "<TD>val" : "<TD>w"), rows);
        EXPECT_EQ(Count(run.err, "TAG ERROR: Failed to resolve variable w"), resolved ? 0 : rows);
        if (kMemoryMeasured) {
            EXPECT_LE(run.peakBytes, 12 * input + kFixedBytes) << "input " << input;
        }
    }
}

// 4 MiB of one-character cells: every cell is written, in memory in
// proportion to the input.
TEST_F(VendrelGrowth, AUserTableOfManyCellsWritesThemAllInMemoryInProportion) {
    constexpr size_t kBytes = 4 * kMegabyte / kSmallerUnderSanitizers;
    const struct {
        Shape shape;
        const char* row;  // how each row of the output starts
        long long timesInput;  // peak memory at most, in bytes a byte of input
    } cases[] = {{Shape::UserTableRow, "<TR", 24}, {Shape::UserTableColumn, "<TR", 32}};
    for (const auto& c : cases) {
        const std::string text = Input(c.shape, kBytes);
        const auto input = static_cast<long long>(text.size());
        const size_t cells = Count(text, "$_$_NEW_CELL\n");
        const ProgramRun run = Run({"v.txt"});
        ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
        const std::string html = ReadWhole(folder / "v.html");
        EXPECT_EQ(Count(html, ">x</TD>"), cells);
        EXPECT_EQ(Count(html, c.row), c.shape == Shape::UserTableRow ? 1 : cells);
        if (kMemoryMeasured) {
            EXPECT_LE(run.peakBytes, c.timesInput * input + kFixedBytes) << "input " << input;
        }
    }
}

// A megabyte of tagged rows or of prose (whose texts fill more than the
// input, or the cell a text block gathers) raises the peak memory over that
// of a file of one line by at most three times the input and 8 bytes a
// line: the line records and texts take no large page that a small input
// would leave mostly unused.
TEST_F(VendrelGrowth, AMegabyteInputTakesMemoryInProportionToItsOwnSize) {
    if (!kMemoryMeasured) GTEST_SKIP() << "the sanitizers' memory makes the peak meaningless";
    ASSERT_TRUE(WriteWhole(folder / "v.txt", "a\n"));
    const ProgramRun footing = Run({"v.txt"});
    ASSERT_EQ(footing.status, 0) << footing.err.substr(0, 2000);
    for (const Shape shape : {Shape::MeasuredTags, Shape::MeasuredProse}) {
        const std::string text = Input(shape, kMegabyte);
        const auto input = static_cast<long long>(text.size());
        const auto lines = static_cast<long long>(Count(text, "\n"));
        const ProgramRun run = Run({"v.txt"});
        ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
        EXPECT_LE(run.peakBytes - footing.peakBytes, 3 * input + 8 * lines)
            << "shape " << static_cast<int>(shape) << ", input " << input;
    }
}

// 24 files that each include the next twice would insert 2^24 files into
// the first: the first fails once its includes have inserted 10,000, with an
// ERROR that names the include; its earlier output is kept, and the next
// file converts.
TEST_F(VendrelGrowth, AnIncludeTreeThatFansOutFailsItsFileAndTheNextConverts) {
    for (const auto& [name, text] : input_shapes::IncludeTree(24)) ASSERT_TRUE(WriteWhole(folder / name, text));
    ASSERT_TRUE(WriteWhole(folder / "tree0.html", "old\n"));
    ASSERT_TRUE(WriteWhole(folder / "z.txt", "Z  1\n"));
    const ProgramRun run = Run({"tree0.txt", "z.txt"});
    EXPECT_EQ(run.status, 1) << run.err.substr(0, 2000);
    EXPECT_TRUE(run.ErrHas("/tree0.txt\" failed: the include file \"tree")) << run.err.substr(run.err.size() - 2000);
    EXPECT_TRUE(
        run.ErrHas(".txt\" of line 3 passes the 10000 files an include tree may insert into one file "
                   "(the earlier output is kept)"));
    EXPECT_EQ(Count(run.err, "INFO: Opened include file"), 10000u);
    EXPECT_EQ(ReadWhole(folder / "tree0.html"), "old\n");
    EXPECT_NE(ReadWhole(folder / "z.html").find("Z  1"), std::string::npos);
    if (kMemoryMeasured) {
        EXPECT_LE(run.peakBytes, kFixedBytes);
    }
}

}  // namespace
