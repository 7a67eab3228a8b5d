#include "foundation/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace bs = byte_scan;

// A kernel and its scalar twin, as functions of the bytes at `p` (of which
// `n` are the span a span kernel looks at; a block kernel looks at the
// kBlock bytes at `p`).  The results are widened to one number.
struct KernelPair {
    const char* name;
    bool block;
    std::function<uint64_t(const char*, size_t)> kernel;
    std::function<uint64_t(const char*, size_t)> twin;
};

// The second text of the blank-column count stands this far after the first.
constexpr size_t kSecondText = 128;

uint64_t Runs(void (*count)(const char*, const char*, int, int&, int&), const char* p, size_t n) {
    int runs = -1, shared = -1;
    count(p, p + kSecondText, static_cast<int>(n), runs, shared);
    return static_cast<uint64_t>(static_cast<uint32_t>(runs)) << 32 | static_cast<uint32_t>(shared);
}

// The byte counters after counting blanks and tabs among the first
// n % (kBlock + 1) bytes at `p` twice, from counters that start from bytes
// of the text after them (some near the wrap at 256).
uint64_t Counted(void (*count)(unsigned char*, const char*, int, char, char), const char* p, size_t n) {
    unsigned char counters[bs::kBlock];
    for (int i = 0; i < bs::kBlock; ++i) counters[i] = static_cast<unsigned char>(p[kSecondText + i]);
    const int taken = static_cast<int>(n % (bs::kBlock + 1));
    count(counters, p, taken, ' ', '\t');
    count(counters, p, taken, ' ', '\t');
    uint64_t hash = 0;
    for (const unsigned char c : counters) hash = hash * 1000003u + c;
    return hash;
}

// The three masks of SequenceMarksOf as one number.
uint64_t Marked(bs::SequenceMarks (*mark)(const char*), const char* p) {
    const bs::SequenceMarks marks = mark(p);
    return uint64_t{marks.tails} << 32 | uint64_t{marks.twoByteLeads} << 16 | marks.threeByteLeads;
}

// The tabs of a block copied three bytes back onto itself, and what the
// copy left.
uint64_t Copied(byte_scan::Mask (*copy)(char*, const char*, char), const char* p) {
    char bytes[bs::kBlock + 3];
    std::memcpy(bytes, p, sizeof bytes);
    const byte_scan::Mask tabs = copy(bytes, bytes + 3, '\t');
    uint64_t hash = tabs;
    for (const char c : bytes) hash = hash * 1000003u + static_cast<unsigned char>(c);
    return hash;
}

// The block copied from `p` with n % (kBlock + 1) of its bytes kept.
uint64_t BlockStart(void (*copy)(char*, const char*, size_t), const char* p, size_t n) {
    char block[bs::kBlock];
    std::memset(block, '.', sizeof block);
    copy(block, p, n % (bs::kBlock + 1));
    uint64_t hash = 0;
    for (const char c : block) hash = hash * 1000003u + static_cast<unsigned char>(c);
    return hash;
}

// The pairs TallyAsciiPairs takes before an ESC or a "(", and its counts.
uint64_t Tallied(bs::PairTally (*tally)(const char*, size_t, char, char), const char* p, size_t n) {
    const bs::PairTally counted = tally(p, n, '\x1B', '(');
    return (counted.pairs * 1000003u + counted.nonBlankFirsts) * 1000003u + counted.distinctNonBlank;
}

const std::vector<KernelPair>& Pairs() {
    static const std::vector<KernelPair> pairs = {
        {"MatchMask blank", true, [](const char* p, size_t) { return bs::MatchMask(p, ' '); },
         [](const char* p, size_t) { return bs::scalar::MatchMask(p, ' '); }},
        {"MatchMask NUL", true, [](const char* p, size_t) { return bs::MatchMask(p, '\0'); },
         [](const char* p, size_t) { return bs::scalar::MatchMask(p, '\0'); }},
        {"MatchMask blank tab", true, [](const char* p, size_t) { return bs::MatchMask(p, ' ', '\t'); },
         [](const char* p, size_t) { return bs::scalar::MatchMask(p, ' ', '\t'); }},
        {"MatchMask three", true, [](const char* p, size_t) { return bs::MatchMask(p, '(', '=', '/'); },
         [](const char* p, size_t) { return bs::scalar::MatchMask(p, '(', '=', '/'); }},
        {"MatchMask high byte", true, [](const char* p, size_t) { return bs::MatchMask(p, '\xC2', '\x80'); },
         [](const char* p, size_t) { return bs::scalar::MatchMask(p, '\xC2', '\x80'); }},
        {"MatchMask seven", true,
         [](const char* p, size_t) { return bs::MatchMask(p, ')', ']', '.', '}', '/', '&', '<'); },
         [](const char* p, size_t) { return bs::scalar::MatchMask(p, ')', ']', '.', '}', '/', '&', '<'); }},
        {"SetMask", true, [](const char* p, size_t) { return bs::SetMask(p, "*_/\x1B\xFF"); },
         [](const char* p, size_t) { return bs::scalar::SetMask(p, "*_/\x1B\xFF"); }},
        {"SetMask empty", true, [](const char* p, size_t) { return bs::SetMask(p, ""); },
         [](const char* p, size_t) { return bs::scalar::SetMask(p, ""); }},
        {"MatchMask needles", true,
         [](const char* p, size_t) { return bs::MatchMask(p, bs::Needle('k'), bs::Needle('\x9F'), '#'); },
         [](const char* p, size_t) { return bs::scalar::MatchMask(p, bs::Needle('k'), bs::Needle('\x9F'), '#'); }},
        {"CopyMatchMask", true, [](const char* p, size_t) { return Copied(bs::CopyMatchMask, p); },
         [](const char* p, size_t) { return Copied(bs::scalar::CopyMatchMask, p); }},
        {"SameMask", true, [](const char* p, size_t) { return bs::SameMask(p, p + 1); },
         [](const char* p, size_t) { return bs::scalar::SameMask(p, p + 1); }},
        {"SameAsNextMask", true, [](const char* p, size_t) { return bs::SameAsNextMask(p); },
         [](const char* p, size_t) { return bs::scalar::SameAsNextMask(p); }},
        {"CopyBlockStart", false, [](const char* p, size_t n) { return BlockStart(bs::CopyBlockStart, p, n); },
         [](const char* p, size_t n) { return BlockStart(bs::scalar::CopyBlockStart, p, n); }},
        {"CountMatches", false, [](const char* p, size_t n) { return Counted(bs::CountMatches<char, char>, p, n); },
         [](const char* p, size_t n) { return Counted(bs::scalar::CountMatches<char, char>, p, n); }},
        {"FoldedMask", true, [](const char* p, size_t) { return bs::FoldedMask(p, 'l', 'p'); },
         [](const char* p, size_t) { return bs::scalar::FoldedMask(p, 'l', 'p'); }},
        {"HighMask", true, [](const char* p, size_t) { return bs::HighMask(p); },
         [](const char* p, size_t) { return bs::scalar::HighMask(p); }},
        {"DigitMask", true, [](const char* p, size_t) { return bs::DigitMask(p); },
         [](const char* p, size_t) { return bs::scalar::DigitMask(p); }},
        {"LetterMask", true, [](const char* p, size_t) { return bs::LetterMask(p); },
         [](const char* p, size_t) { return bs::scalar::LetterMask(p); }},
        {"OtherMask", true, [](const char* p, size_t) { return bs::OtherMask(p); },
         [](const char* p, size_t) { return bs::scalar::OtherMask(p); }},
        {"C1Mask", true, [](const char* p, size_t) { return bs::C1Mask(p); },
         [](const char* p, size_t) { return bs::scalar::C1Mask(p); }},
        {"SequenceMarksOf", true, [](const char* p, size_t) { return Marked(bs::SequenceMarksOf, p); },
         [](const char* p, size_t) { return Marked(bs::scalar::SequenceMarksOf, p); }},
        {"gathered lanes", true,
         [](const char* p, size_t) {
             return bs::Bits(bs::Lanes() | bs::MatchLanes(p, '&', '<') | bs::HighLanes(p + 3));
         },
         [](const char* p, size_t) {
             return bs::scalar::Bits(bs::scalar::Lanes() | bs::scalar::MatchLanes(p, '&', '<') |
                                     bs::scalar::HighLanes(p + 3));
         }},
        {"gathered control lanes", true,
         [](const char* p, size_t) { return bs::Bits(bs::ControlLanes(p) | bs::ControlLanes(p + 5)); },
         [](const char* p, size_t) {
             return bs::scalar::Bits(bs::scalar::ControlLanes(p) | bs::scalar::ControlLanes(p + 5));
         }},
        {"FindFirstOf line end", false,
         [](const char* p, size_t n) { return bs::FindFirstOf(p, n, '\n', '\r', '\0'); },
         [](const char* p, size_t n) { return bs::scalar::FindFirstOf(p, n, '\n', '\r', '\0'); }},
        {"FindFirstOf blank", false, [](const char* p, size_t n) { return bs::FindFirstOf(p, n, ' ', '\t'); },
         [](const char* p, size_t n) { return bs::scalar::FindFirstOf(p, n, ' ', '\t'); }},
        {"FindFirstInSet", false,
         [](const char* p, size_t n) { return bs::FindFirstInSet(p, n, std::string_view("\n\0\x9F", 3)); },
         [](const char* p, size_t n) { return bs::scalar::FindFirstInSet(p, n, std::string_view("\n\0\x9F", 3)); }},
        {"FindFolded", false, [](const char* p, size_t n) { return bs::FindFolded(p, n, 'k'); },
         [](const char* p, size_t n) { return bs::scalar::FindFolded(p, n, 'k'); }},
        {"AsciiPrefix", false, [](const char* p, size_t n) { return bs::AsciiPrefix(p, n); },
         [](const char* p, size_t n) { return bs::scalar::AsciiPrefix(p, n); }},
        {"HasHighByte", false, [](const char* p, size_t n) { return uint64_t{bs::HasHighByte(p, n)}; },
         [](const char* p, size_t n) { return uint64_t{bs::scalar::HasHighByte(p, n)}; }},
        {"TallyAsciiPairs", false,
         [](const char* p, size_t n) { return Tallied(bs::TallyAsciiPairs<char, char>, p, n); },
         [](const char* p, size_t n) { return Tallied(bs::scalar::TallyAsciiPairs<char, char>, p, n); }},
        {"CountBlankRuns", false, [](const char* p, size_t n) { return Runs(bs::CountBlankRuns, p, n); },
         [](const char* p, size_t n) { return Runs(bs::scalar::CountBlankRuns, p, n); }},
    };
    return pairs;
}

// The bytes the kernels look for, and those next to them, drawn more often
// than others so that every kind of hit and miss is met.
const std::string kNearHits =
    std::string("\0\t\n\r \x1B\x1F\x7E\x7F\x80\x9F\xA0\xBF\xC1\xC2\xC3\xDF\xE0\xE1\xED\xEF\xFF", 22) +
    "/09:()=<>&|+-.]}lLpPkK@[`{*_";

// Room for the longest span, its alignment, a block read after it and the
// second text of the blank-column count.
constexpr size_t kRoom = 512;
constexpr size_t kLongestSpan = 100;

TEST(ByteScanTest, EveryKernelAgreesWithItsTwinOnRandomBytes) {
    std::mt19937 random(20261211);
    std::vector<char> buffer(kRoom);
    for (int round = 0; round < 40; ++round) {
        // From texts made mostly of hits to texts of none.
        const unsigned nearShare = static_cast<unsigned>(round % 5) * 25;
        for (char& c : buffer)
            c = random() % 100 < nearShare ? kNearHits[random() % kNearHits.size()]
                                           : static_cast<char>(random() % 256);
        for (const KernelPair& pair : Pairs()) {
            for (size_t align = 0; align < static_cast<size_t>(bs::kBlock); ++align) {
                const char* p = buffer.data() + align;
                if (pair.block) {
                    ASSERT_EQ(pair.kernel(p, 0), pair.twin(p, 0))
                        << pair.name << " at " << align << " round " << round;
                    continue;
                }
                for (size_t n = 0; n <= kLongestSpan; ++n)
                    ASSERT_EQ(pair.kernel(p, n), pair.twin(p, n))
                        << pair.name << " of " << n << " at " << align << " round " << round;
            }
        }
    }
}

TEST(ByteScanTest, EveryKernelAgreesWithItsTwinOnEveryByteInEveryPlace) {
    for (const KernelPair& pair : Pairs()) {
        const size_t places = pair.block ? bs::kBlock : 40;
        for (int value = 0; value < 256; ++value) {
            for (size_t at = 0; at < places; ++at) {
                // One byte of each value among plain letters, and again
                // among blanks (which start and end runs).
                for (const char filler : {'x', ' '}) {
                    std::vector<char> buffer(kRoom, filler);
                    buffer[at] = static_cast<char>(value);
                    buffer[at + kSecondText] = static_cast<char>(value);
                    ASSERT_EQ(pair.kernel(buffer.data(), places), pair.twin(buffer.data(), places))
                        << pair.name << " byte " << value << " at " << at;
                }
            }
        }
    }
}

// The twins themselves, on hand-made blocks: what each kernel is for.
TEST(ByteScanTest, TwinsFindWhatTheirNamesSay) {
    // A repeated byte, and the last of a block before the NUL taken to
    // follow it.
    EXPECT_EQ(bs::scalar::SameAsNextMask("aab cdefghijklm\0"), 0b1000000000000001u);
    char start[bs::kBlock];
    bs::scalar::CopyBlockStart(start, "word\nrest of the buffer", 4);
    EXPECT_EQ(std::string(start, sizeof start), std::string("word") + std::string(bs::kBlock - 4, '\0'));
    unsigned char counters[bs::kBlock] = {255, 7};
    bs::scalar::CountMatches(counters, "a b\t  ", 5, ' ', '\t');
    EXPECT_EQ(counters[0], 255);
    EXPECT_EQ(counters[1], 8);
    EXPECT_EQ(counters[3], 1);
    EXPECT_EQ(counters[5], 0);  // beyond the count
    const char block[] =
        "a 1\tZ\x80\xC2\x9F\x7F\n=(lP/\x1B"
        "0";
    static_assert(sizeof block >= bs::kBlock);
    EXPECT_EQ(bs::scalar::MatchMask(block, ' ', '\t'), 0b1010u);
    EXPECT_EQ(bs::scalar::DigitMask(block), 0b100u);
    EXPECT_EQ(bs::scalar::LetterMask(block), 0b0011'0000'0001'0001u);
    EXPECT_EQ(bs::scalar::HighMask(block), 0b1110'0000u);
    EXPECT_EQ(bs::scalar::C1Mask(block), 0b1110'0000u);
    // The tab and line feed are allowed; DEL, ESC and the high bytes are not.
    EXPECT_EQ(bs::scalar::OtherMask(block), 0b1000'0001'1110'0000u);
    EXPECT_EQ(bs::scalar::FoldedMask(block, 'l', 'p'), 0b0011'0000'0000'0000u);
    EXPECT_EQ(bs::scalar::FindFirstOf(block, 16, '\n', '='), 9u);
    EXPECT_EQ(bs::scalar::AsciiPrefix(block, 16), 5u);
    EXPECT_EQ(bs::scalar::FindFirstInSet(block, 16, "=\t"), 3u);
    EXPECT_EQ(bs::scalar::FindFirstInSet(block, 16, ""), 16u);
    int runs = 0, shared = 0;
    bs::scalar::CountBlankRuns("a  b \t c", "x  y    ", 8, runs, shared);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(shared, 3);
    // "aab c(d": the pairs up to the one that starts with "(", of which
    // "ab" and "c(" join two different bytes that are not blanks.
    const bs::PairTally tally = bs::scalar::TallyAsciiPairs("aab c(d", 7, '(');
    EXPECT_EQ(tally.pairs, 5u);
    EXPECT_EQ(tally.nonBlankFirsts, 4u);
    EXPECT_EQ(tally.distinctNonBlank, 2u);
    EXPECT_EQ(bs::scalar::TallyAsciiPairs("ab\xC3\xA9", 4).pairs, 1u);
}

// The counts of a long span, whose lanes are added up along the way, are
// those of the twin.
TEST(ByteScanTest, LongSpansAreTalliedAsByTheTwin) {
    std::mt19937 random(58);
    std::string text(20000, ' ');
    for (char& c : text) c = "ab  c"[random() % 5];
    text[17001] = '$';
    for (const size_t n : {size_t{4096}, size_t{16 * 255 + 17}, size_t{17000}, size_t{20000}}) {
        const bs::PairTally kernel = bs::TallyAsciiPairs(text.data(), n, '$');
        const bs::PairTally twin = bs::scalar::TallyAsciiPairs(text.data(), n, '$');
        EXPECT_EQ(kernel.pairs, twin.pairs) << n;
        EXPECT_EQ(kernel.nonBlankFirsts, twin.nonBlankFirsts) << n;
        EXPECT_EQ(kernel.distinctNonBlank, twin.distinctNonBlank) << n;
    }
}

}  // namespace

TEST(ByteScanTest, ShortCopyMovesTheBytesOfEveryLengthBelowABlock) {
    const char source[] = "0123456789abcdef";
    for (size_t n = 0; n < bs::kBlock; ++n) {
        char block[bs::kBlock + 1];
        std::memset(block, '.', sizeof block);
        bs::CopyShort(block, source, n);
        std::string expected(source, n);
        expected.append(bs::kBlock + 1 - n, '.');
        EXPECT_EQ(std::string(block, sizeof block), expected) << n;
    }
}

TEST(ByteScanTest, ShortBlockCopyPadsEveryLengthUpToABlockWithNuls) {
    // Bytes of every value, the high ones included (the halves are shifted
    // as numbers).
    char source[bs::kBlock];
    for (int i = 0; i < bs::kBlock; ++i) source[i] = static_cast<char>(0x80 + 37 * i);
    for (size_t n = 0; n <= bs::kBlock; ++n) {
        char block[bs::kBlock + 1];
        std::memset(block, '.', sizeof block);
        bs::CopyShortBlock(block, source, n);
        std::string expected(source, n);
        expected.append(bs::kBlock - n, '\0');
        expected.push_back('.');
        EXPECT_EQ(std::string(block, sizeof block), expected) << n;
    }
}

TEST(ByteScanTest, ABlockIsInThePageOfItsStartUpToTheLastWholeBlock) {
    // Offsets within a page, as the address of a page's start plus them.
    alignas(4096) char page[2 * 4096];
    const struct {
        size_t offset;
        bool inPage;
    } cases[] = {
        {0, true},
        {1, true},
        {4096 - bs::kBlock - 1, true},
        {4096 - bs::kBlock, true},  // the block ends with the page
        {4096 - bs::kBlock + 1, false},
        {4095, false},
        {4096, true},  // the next page's start
    };
    for (const auto& c : cases) EXPECT_EQ(bs::BlockInPageOf(page + c.offset), c.inPage) << c.offset;
}
