// A long line's layout text kept where the line's texts hold it: the block
// shares the buffer of its tagged text rather than copying it.
#include "tables/block_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysed_line.h"
#include "foundation/unicode_text.h"

namespace {

constexpr int kTabs = 3000;  // 24,000 blanks at a tab size of 8: a long line
constexpr int kTabSize = 8;

std::string Expanded(const std::string& raw) {
    TextString text{std::string_view(raw)};
    text.ExpandTabs(kTabSize);
    return text.str();
}

// A line as the reading leaves a long one: its current text the raw text
// with its tabs expanded, its tagged and plain texts sharing the current
// text's buffer.
std::unique_ptr<AnalysedLine> LongLine(const std::string& raw, const std::string& shown) {
    auto line = std::make_unique<AnalysedLine>();
    line->SetText(Expanded(raw).c_str());
    line->rawText = raw.c_str();
    line->taggedText.AssignSharingBuffer(*line, line->rawText);
    line->plainText = line->taggedText;
    if (!shown.empty()) line->Assign(shown.c_str());  // the current text escaped
    return line;
}

TEST(BlockLinesTest, ALongLinesLayoutTextIsKeptWhereItsTaggedTextIsHeld) {
    const std::string tabs(kTabs, '\t');
    struct Case {
        const char* name;
        std::string raw;
        std::string shown;  // the current text when it is not the tagged text
        bool included;
        bool pairs;
    };
    const Case cases[] = {
        {"tabs in a row (the raw text kept as it is)", "A" + tabs + "x", "", false, false},
        {"a tab between words (the raw text as runs)", "A\tb" + std::string(30000, 'c') + "\td", "", false, false},
        {"a display text of its own", "A<" + tabs + "x", "A&lt;", false, false},
        {"a line of an included file", "A" + tabs + "x", "", true, false},
        {"replacement pairs", "A" + tabs + "x", "", false, true},
        {"all of these", "A<" + tabs + "x", "A&lt;", true, true},
        {"characters beyond ASCII", "\xC3\x84" + tabs + "x", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineTextArena arena;
        std::unique_ptr<AnalysedLine> line = LongLine(c.raw, c.shown);
        line->position = SourcePosition(3, 7);
        line->originPosition = c.included ? SourcePosition(0, 42) : line->position;
        line->firstPairPresent = c.pairs ? 1 : 0;
        const TextString& tagged = line->taggedText;
        const char* const held = tagged.buffer;
        const std::string layout = Expanded(c.raw);
        const bool wide = unicode::HasNonAscii(layout.data(), layout.size());
        const PreFormLine record(*line, arena, wide);
        EXPECT_EQ(record.Layout().buffer, held);
        // The analysed line goes: the block keeps what it shares.
        line.reset();
        TextString scratch;
        EXPECT_EQ(record.Layout().str(), layout);
        EXPECT_EQ(record.Display().str(), c.shown.empty() ? layout : c.shown);
        EXPECT_EQ(record.Raw(scratch).str(), c.raw);
        EXPECT_EQ(record.length, wide ? static_cast<int>(layout.size()) - 1 : static_cast<int>(layout.size()));
        EXPECT_EQ(record.OriginPosition(SourcePosition(3, 7)).line, c.included ? 42 : 7);
        EXPECT_EQ(record.Replacements() != nullptr, c.pairs);

        // The whole layout text given to a cell is shared; a part is copied.
        TextString whole;
        record.PutLayoutPiece(whole, 0, static_cast<int>(layout.size()));
        EXPECT_EQ(whole.buffer, held);
        TextString part;
        record.PutLayoutPiece(part, 1, 10);
        EXPECT_EQ(part.view(), layout.substr(1, 10));
        EXPECT_FALSE(part.SharesBuffer());
        // A cell that changes its text changes its own.
        whole.AppendChar('!');
        EXPECT_EQ(whole.view(), layout + "!");
        EXPECT_EQ(record.Layout().str(), layout);
    }
}

// The room in front of a text is given once: a second record of the same
// text (a line copied) copies it, and a line whose tagged text shares no
// buffer with the current text (it was written to) is copied.
TEST(BlockLinesTest, ALayoutTextIsKeptWhereItIsOnceAndCopiedOtherwise) {
    const std::string raw = "A" + std::string(kTabs, '\t') + "x";
    LineTextArena arena;
    std::unique_ptr<AnalysedLine> line = LongLine(raw, "");
    const PreFormLine first(*line, arena);
    const PreFormLine second(*line, arena);
    EXPECT_EQ(first.Layout().buffer, line->taggedText->buffer);
    EXPECT_NE(second.Layout().buffer, line->taggedText->buffer);
    EXPECT_EQ(second.Layout().str(), Expanded(raw));

    std::unique_ptr<AnalysedLine> edited = LongLine(raw, "");
    edited->taggedText.Edit().AppendChar('y');
    const PreFormLine copied(*edited, arena);
    EXPECT_NE(copied.Layout().buffer, edited->taggedText->buffer);
    EXPECT_EQ(copied.Layout().str(), Expanded(raw) + "y");
}

// A line's texts are kept as the layout text, or apart where they differ
// from it (in any of their bytes, or their length), each without its
// trailing blanks and tabs and cut at a NUL byte: alike for texts of up to
// sixteen bytes and for longer ones.
TEST(BlockLinesTest, ALinesTextsAreKeptApartOnlyWhereTheyDiffer) {
    const struct {
        std::string current, tagged, raw;
    } cases[] = {
        {"same text", "same text", "same text"},
        {"fifteen bytes..", "fifteen bytes..", "fifteen bytes.."},
        {"sixteen bytes...", "sixteen bytes...", "sixteen bytes..."},
        {"seventeen bytes..", "seventeen bytes..", "seventeen bytes.."},
        {"sixteen bytes..!", "sixteen bytes...", "sixteen bytes..."},
        {"!ixteen bytes...", "sixteen bytes...", "sixteen bytes..!"},
        {"trailing  ", "trailing  ", "trailing\t"},
        {"a &amp; b", "a & b", "a & b"},
        {"cut", "cut", "cut here"},
        {"  \t ", "  \t ", "  \t "},
        {std::string("nul\0after", 9), std::string("nul\0after", 9), "nul after"},
        {"0123456789abcde ", "0123456789abcdef", "0123456789abcdef"},
    };
    const auto kept = [](const std::string& text) {
        std::string shown(text.c_str());
        while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t')) shown.pop_back();
        return shown;
    };
    for (const auto& c : cases) {
        AnalysedLine line;
        line.AssignChars(c.current.data(), static_cast<int>(c.current.size()));
        line.taggedText.Assign(c.tagged);
        line.rawText.Assign(c.raw);
        LineTextArena arena;
        const PreFormLine record(line, arena);
        TextString scratch;
        EXPECT_EQ(record.Layout().str(), kept(c.tagged)) << c.current;
        EXPECT_EQ(record.Display().str(), kept(c.current)) << c.current;
        EXPECT_EQ(record.Raw(scratch).str(), kept(c.raw)) << c.current;
    }
}

// The block's chunks of written lines are given back, a text kept where it
// is with them (the sanitizers' build sees one kept longer or freed twice).
TEST(BlockLinesTest, AKeptTextIsGivenBackWithTheLinesWritten) {
    BlockLines lines;
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) {
        const std::string raw = "L" + std::to_string(i) + std::string(kTabs, '\t') + "x";
        std::unique_ptr<AnalysedLine> line = LongLine(raw, "");
        lines.Add(*line, false);
        expected.push_back(Expanded(raw));
    }
    lines.ReleaseTextsBefore(2);
    EXPECT_EQ(lines[2]->Layout().str(), expected[2]);
}

}  // namespace
