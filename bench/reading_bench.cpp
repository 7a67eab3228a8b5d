// Reading speed: a generated 10 MB text file read through the preprocessor
// the way the table conversion reads its input.  Reports bytes per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "context/preprocessor.h"
#include "context/wrapped_text_file.h"
#include "output/output_document.h"
#include "output/tag_executors.h"
#include "policies/fc.h"

namespace {

// An output document that is only ever read through.
class ReadOnlyDocument : public OutputDocument {
public:
    // The three overrides return 1 and write nothing, so the reading path runs with no output
    // produced.
    int WriteLine(FC*, OutputDocument*, TextString*, int) override { return 1; }
    int WriteText(FC*, OutputDocument*, const char*) override { return 1; }
    int FlushBuffer(FC*, OutputDocument*, int) override { return 1; }
};

// Text with the mix a converted document has: prose, table rows, blank
// lines, directives and in-line tags.
std::string MakeInput(size_t bytes) {
    // The ten lines are appended in turn, so a file of any size keeps the same mix of kinds of
    // line.
    static const char* const kLines[] = {
        "The quick brown fox jumps over the lazy dog; 12 & 13 < 14 > 11.",
        "Region      Sales     Costs    Margin",
        "North        1,200      800       400",
        "",
        "$_$_TITLE Quarterly report",
        "A line with an [[TEXT in-line]] tag and a [[LINERULE 50%]] rule.",
        "$_$_BEGIN_IGNORE",
        "hidden text",
        "$_$_END_IGNORE",
        "    indented code(x) { return x * 2; }",
    };
    std::string text;
    // The loop stops only after a whole line carries the text to bytes or past it, so the text can
    // overshoot by one line and its newline; the extra 128 covers the longest line here.
    text.reserve(bytes + 128);
    size_t i = 0;
    while (text.size() < bytes) {
        // i modulo the table's ten entries picks each line in turn; for example, i = 10 appends
        // the first line again.
        text += kLines[i % (sizeof kLines / sizeof kLines[0])];
        text += '\n';
        ++i;
    }
    return text;
}

const std::string& InputPath() {
    // The static lambda writes the file on the first call only, so file writing is never timed and
    // later runs reuse it.
    static const std::string path = [] {
        std::string name = (std::filesystem::temp_directory_path() / "vendrel_reading_bench.txt").string();
        std::ofstream out(name, std::ios::binary);
        out << MakeInput(10u * 1024u * 1024u);
        return name;
    }();
    return path;
}

void BM_ReadPreprocessed(benchmark::State& state) {
    const std::string& path = InputPath();
    // The real size is used rather than 10 MiB because the text ends on a whole line.
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    int64_t lines = 0;
    for (auto _ : state) {
        // Each iteration builds its context and policies afresh, so no state carries between runs;
        // this setup is inside the timed loop.
        Context context(1, 0);
        InstallTagExecutors(context);
        FC policies;
        policies.SetContext(&context);
        policies.SetInt(Pol::DisplayMessages, 0);
        context.StartNewFile(path.c_str());
        context.RegisterInlineTagKeywords(&policies);
        context.RegisterDirectiveKeywords(&policies);
        ResetHeldBackRemainder();
        ReadOnlyDocument reader;
        if (!reader.OpenForRead(path.c_str())) {
            state.SkipWithError("cannot open the input");
            return;
        }
        context.documentState.outputPass = 1;
        AnalysedLine line;
        while (ReadPreprocessedLine(reader, line, policies)) ++lines;
        context.ForgetLine(&line);
        reader.CloseAll();
        policies.SetContext(nullptr);
    }
    // The lines counter is a running total over all iterations; kAvgIterations divides it by the
    // iteration count, giving lines per read of the file.
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_ReadPreprocessed)->Unit(benchmark::kMillisecond);
