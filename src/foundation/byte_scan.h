// The scans of bytes that the readers, the line analysis and the writers
// run over every line: named kernels that look at sixteen bytes at a time
// where the processor compares vectors of bytes (SSE2), each with a scalar
// twin in `byte_scan::scalar` that gives the same result one byte at a time.
// Where there are no vectors the kernels are their twins; tests compare
// every kernel with its twin on random bytes.
//
// The block kernels read the kBlock bytes at `p` and give a mask with bit i
// set for p[i]; the span kernels look at the `n` bytes at `p`.  All are
// inline: they are called for every sixteen bytes of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace byte_scan {

// The bytes a block kernel looks at together.
constexpr int kBlock = 16;

// Whether the block kernels compare vectors of bytes: a scan may take
// another road where they do not.
#if defined(__SSE2__)
constexpr bool kVectorBlocks = true;
#else
constexpr bool kVectorBlocks = false;
#endif

// One bit a byte of a block (bit i for p[i]).
using Mask = unsigned;

// The smallest page the processors hand out: memory is mapped (and may be
// read) a page at a time.
constexpr uintptr_t kSmallestPageBytes = 4096;

// Whether the kBlock bytes at `p` stand in the page of `p`: where `p` may
// be read and its page holds nothing but memory of its owner's (a run of
// pages, not a heap block shared with others), the block may be read whole
// even where only its first bytes are the owner's text.
inline bool BlockInPageOf(const char* p) {
    return (reinterpret_cast<uintptr_t>(p) & (kSmallestPageBytes - 1)) <= kSmallestPageBytes - kBlock;
}

// The first `n` bits of a block (n at most kBlock).
inline Mask FirstBits(size_t n) { return (1u << n) - 1; }

// A byte looked for in many blocks, made ready for them once (where the
// kernels compare vectors: spread over a vector's lanes).  The kernels take
// it where they take a byte.
class Needle {
public:
    explicit Needle(char c = '\0')
        : byte(c)
#if defined(__SSE2__)
          ,
          lanes(_mm_set1_epi8(c))
#endif
    {
    }
    operator char() const { return byte; }
#if defined(__SSE2__)
    __m128i Lanes() const { return lanes; }
#endif

private:
    char byte;
#if defined(__SSE2__)
    __m128i lanes;
#endif
};

template <typename... C>
concept Bytes = ((std::is_same_v<C, char> || std::is_same_v<C, Needle>)&&...);

// The bytes of a block by their place in UTF-8 sequences of the common
// leads, which ask no range of their second byte: continuation bytes (0x80
// to 0xBF), leads of two bytes but 0xC2 (0xC3 to 0xDF) and leads of three
// bytes but 0xE0 and 0xED (0xE1 to 0xEF).  A continuation byte that such a
// lead shows to be within its sequence is no C1 control.
struct SequenceMarks {
    Mask tails = 0;
    Mask twoByteLeads = 0;
    Mask threeByteLeads = 0;
};

// What TallyAsciiPairs counts of the pairs it takes.
struct PairTally {
    size_t pairs = 0;  // the pairs taken
    size_t nonBlankFirsts = 0;  // those whose first byte is not a blank
    size_t distinctNonBlank = 0;  // those of two different bytes, neither of them a blank
};

namespace scalar {

// The bytes equal to one of `c`.
template <typename... C>
requires Bytes<C...>
inline Mask MatchMask(const char* p, C... c) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i)
        if (((p[i] == c) || ...)) m |= 1u << i;
    return m;
}

// The bytes equal to one of those of `set`.
inline Mask SetMask(const char* p, std::string_view set) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i)
        if (set.find(p[i]) != std::string_view::npos) m |= 1u << i;
    return m;
}

// Copies the block at `from` to `to` (which may overlap it) and gives the
// bytes of it equal to `c`.
inline Mask CopyMatchMask(char* to, const char* from, char c) {
    char block[kBlock];
    std::memcpy(block, from, kBlock);
    std::memcpy(to, block, kBlock);
    return MatchMask(block, c);
}

// The bytes of `p` equal to those of `q` in the same place.
inline Mask SameMask(const char* p, const char* q) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i)
        if (p[i] == q[i]) m |= 1u << i;
    return m;
}

// The bytes of `p` equal to the byte after them, the byte after the block
// taken as a NUL (the NUL that follows a short text copied into a block).
inline Mask SameAsNextMask(const char* p) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i)
        if (p[i] == (i + 1 < kBlock ? p[i + 1] : '\0')) m |= 1u << i;
    return m;
}

// The first `n` (at most kBlock) of the kBlock bytes at `from`, followed by
// NULs, copied to the block at `to`: a short text whose buffer holds a
// whole block is taken as one, without the bytes its buffer holds after it.
inline void CopyBlockStart(char* to, const char* from, size_t n) {
    for (size_t i = 0; i < static_cast<size_t>(kBlock); ++i) to[i] = i < n ? from[i] : '\0';
}

// Counts in counters[i] (one of kBlock byte counters, which wrap at 256)
// each of the first `count` bytes (at most kBlock) that equals one of `c`.
template <typename... C>
requires Bytes<C...>
inline void CountMatches(unsigned char* counters, const char* p, int count, C... c) {
    for (int i = 0; i < count; ++i)
        if (((p[i] == c) || ...)) ++counters[i];
}

// The bytes that equal one of the lower-case ASCII letters `lower` once bit
// 0x20 is set (for a letter: the byte is that letter in either case).
template <typename... C>
requires Bytes<C...>
inline Mask FoldedMask(const char* p, C... lower) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i)
        if (((static_cast<char>(p[i] | 0x20) == lower) || ...)) m |= 1u << i;
    return m;
}

// The bytes above 0x7F.
inline Mask HighMask(const char* p) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) m |= 1u << i;
    return m;
}

// The ASCII digits.
inline Mask DigitMask(const char* p) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i)
        if (p[i] >= '0' && p[i] <= '9') m |= 1u << i;
    return m;
}

// The ASCII letters, of either case.
inline Mask LetterMask(const char* p) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i)
        if ((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= 'a' && p[i] <= 'z')) m |= 1u << i;
    return m;
}

// The bytes other than the printable ASCII ones (0x20 to 0x7E), the tab and
// the two line ends: the controls that text may not hold, and every byte
// above 0x7E.
inline Mask OtherMask(const char* p) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if ((c < 0x20 || c > 0x7E) && c != '\t' && c != '\n' && c != '\r') m |= 1u << i;
    }
    return m;
}

// The bytes a C1 control (U+0080 to U+009F) may stand in: 0x80 to 0x9F
// themselves, and 0xC2, the lead byte of their UTF-8 form.
inline Mask C1Mask(const char* p) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if ((c >= 0x80 && c <= 0x9F) || c == 0xC2) m |= 1u << i;
    }
    return m;
}

// SequenceMarks (above).
inline SequenceMarks SequenceMarksOf(const char* p) {
    SequenceMarks marks;
    for (int i = 0; i < kBlock; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80 && c <= 0xBF) marks.tails |= 1u << i;
        if (c >= 0xC3 && c <= 0xDF) marks.twoByteLeads |= 1u << i;
        if (c >= 0xE1 && c <= 0xEF && c != 0xED) marks.threeByteLeads |= 1u << i;
    }
    return marks;
}

// The bytes a block kernel found, gathered over several blocks before
// their mask is taken.
struct Lanes {
    Mask bits = 0;
};
inline Lanes operator|(Lanes a, Lanes b) { return {a.bits | b.bits}; }
inline Mask Bits(Lanes lanes) { return lanes.bits; }
// MatchMask and HighMask as lanes.
template <typename... C>
requires Bytes<C...>
inline Lanes MatchLanes(const char* p, C... c) { return {MatchMask(p, c...)}; }
inline Lanes HighLanes(const char* p) { return {HighMask(p)}; }
// The bytes below 0x20 but the line feed, and 0x7F: the controls a written
// page may not hold (a tab or a carriage return is then looked at again).
inline Lanes ControlLanes(const char* p) {
    Mask m = 0;
    for (int i = 0; i < kBlock; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F) m |= 1u << i;
    }
    return {m};
}

// The offset of the first byte equal to one of `c`, or `n`.
template <typename... C>
requires Bytes<C...>
inline size_t FindFirstOf(const char* p, size_t n, C... c) {
    for (size_t i = 0; i < n; ++i)
        if (((p[i] == c) || ...)) return i;
    return n;
}

// The offset of the first byte that is the lower-case letter `lower` once
// bit 0x20 is set, or `n`.
inline size_t FindFolded(const char* p, size_t n, char lower) {
    for (size_t i = 0; i < n; ++i)
        if (static_cast<char>(p[i] | 0x20) == lower) return i;
    return n;
}

// The offset of the first byte equal to one of those of `set`, or `n`.
inline size_t FindFirstInSet(const char* p, size_t n, std::string_view set) {
    for (size_t i = 0; i < n; ++i)
        if (set.find(p[i]) != std::string_view::npos) return i;
    return n;
}

// How many bytes are ASCII before the first that is not.
inline size_t AsciiPrefix(const char* p, size_t n) {
    size_t i = 0;
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

// Whether a byte is above 0x7F.
inline bool HasHighByte(const char* p, size_t n) { return AsciiPrefix(p, n) < n; }

// The runs of blanks and tabs among the first `n` bytes of `a` (`runs`), and
// the blanks and tabs of `a` after the first of a run that `b` holds too in
// the same place (`shared`).
inline void CountBlankRuns(const char* a, const char* b, int n, int& runs, int& shared) {
    runs = 0;
    shared = 0;
    bool blankBefore = false;
    for (int i = 0; i < n; ++i) {
        const bool isBlank = a[i] == ' ' || a[i] == '\t';
        if (isBlank) {
            if (!blankBefore)
                ++runs;
            else if (b[i] == ' ' || b[i] == '\t')
                ++shared;
        }
        blankBefore = isBlank;
    }
}

// The pairs of neighbouring bytes among the `n` bytes at `p` (pair i is
// p[i] and p[i + 1]), taken from the first for as long as neither byte of a
// pair is above 0x7F and its first byte is none of `stops`.
template <typename... C>
requires Bytes<C...>
inline PairTally TallyAsciiPairs(const char* p, size_t n, C... stops) {
    PairTally tally;
    for (size_t i = 0; i + 1 < n; ++i) {
        const char a = p[i], b = p[i + 1];
        if (static_cast<unsigned char>(a) >= 0x80 || static_cast<unsigned char>(b) >= 0x80 || ((a == stops) || ...))
            break;
        ++tally.pairs;
        if (a != ' ') ++tally.nonBlankFirsts;
        if (a != b && a != ' ' && b != ' ') ++tally.distinctNonBlank;
    }
    return tally;
}

}  // namespace scalar

#if defined(__SSE2__)

namespace vector {

inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline Mask Bits(__m128i v) { return static_cast<Mask>(_mm_movemask_epi8(v)); }
inline __m128i Spread(char c) { return _mm_set1_epi8(c); }
inline __m128i Spread(const Needle& c) { return c.Lanes(); }
// The lanes of `v` equal to one of `c`.
template <typename... C>
inline __m128i Equal(__m128i v, C... c) {
    return (_mm_cmpeq_epi8(v, Spread(c)) | ...);
}

}  // namespace vector

// A lane's top bit marks a byte found.
struct Lanes {
    __m128i v = _mm_setzero_si128();
};
inline Lanes operator|(Lanes a, Lanes b) { return {_mm_or_si128(a.v, b.v)}; }
inline Mask Bits(Lanes lanes) { return vector::Bits(lanes.v); }

template <typename... C>
requires Bytes<C...>
inline Lanes MatchLanes(const char* p, C... c) { return {vector::Equal(vector::Load(p), c...)}; }
inline Lanes HighLanes(const char* p) { return {vector::Load(p)}; }
inline Lanes ControlLanes(const char* p) {
    // Raised by 0x60 (held at 0xFF), every byte but those below 0x20 has its
    // top bit set; so has a line feed, and 0x7F has it cleared.
    const __m128i v = vector::Load(p);
    const __m128i raised = _mm_or_si128(_mm_adds_epu8(v, _mm_set1_epi8(0x60)), vector::Equal(v, '\n'));
    return {_mm_or_si128(vector::Equal(v, '\x7F'), _mm_andnot_si128(raised, _mm_set1_epi8(-1)))};
}

template <typename... C>
requires Bytes<C...>
inline Mask MatchMask(const char* p, C... c) { return Bits(MatchLanes(p, c...)); }

inline Mask SetMask(const char* p, std::string_view set) {
    const __m128i v = vector::Load(p);
    __m128i equal = _mm_setzero_si128();
    for (const char c : set) equal = _mm_or_si128(equal, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    return vector::Bits(equal);
}

inline Mask CopyMatchMask(char* to, const char* from, char c) {
    const __m128i v = vector::Load(from);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    return vector::Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
}

inline Mask SameMask(const char* p, const char* q) {
    return vector::Bits(_mm_cmpeq_epi8(vector::Load(p), vector::Load(q)));
}

inline Mask SameAsNextMask(const char* p) {
    const __m128i v = vector::Load(p);
    return vector::Bits(_mm_cmpeq_epi8(v, _mm_srli_si128(v, 1)));
}

inline void CopyBlockStart(char* to, const char* from, size_t n) {
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)), lanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_and_si128(vector::Load(from), kept));
}

template <typename... C>
requires Bytes<C...>
inline void CountMatches(unsigned char* counters, const char* p, int count, C... c) {
    __m128i found = vector::Equal(vector::Load(p), c...);
    if (count < kBlock) {
        const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        found = _mm_and_si128(found, _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(count)), lanes));
    }
    // A match is -1 in its byte: subtracting it counts it.
    auto* at = reinterpret_cast<__m128i*>(counters);
    _mm_storeu_si128(at, _mm_sub_epi8(_mm_loadu_si128(at), found));
}

template <typename... C>
requires Bytes<C...>
inline Mask FoldedMask(const char* p, C... lower) {
    return vector::Bits(vector::Equal(_mm_or_si128(vector::Load(p), _mm_set1_epi8(0x20)), lower...));
}

inline Mask HighMask(const char* p) { return Bits(HighLanes(p)); }

inline Mask DigitMask(const char* p) {
    // Signed compares: bytes from 0x80 up are negative, below '0'.
    const __m128i v = vector::Load(p);
    return vector::Bits(
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1))));
}

inline Mask LetterMask(const char* p) {
    // Bit 0x20 set turns each capital into its small letter and no other
    // byte into a letter; bytes from 0x80 up stay negative, below 'a'.
    const __m128i v = _mm_or_si128(vector::Load(p), _mm_set1_epi8(0x20));
    return vector::Bits(
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1))));
}

inline Mask OtherMask(const char* p) {
    // Shifted by 0x60, the printable bytes 0x20 to 0x7E become the signed
    // values -128 to -34, and every other byte one above them; of those, the
    // tab and the line ends are allowed.
    const __m128i v = vector::Load(p);
    const __m128i other = _mm_cmpgt_epi8(_mm_add_epi8(v, _mm_set1_epi8(0x60)), _mm_set1_epi8(-34));
    return vector::Bits(_mm_andnot_si128(vector::Equal(v, '\t', '\n', '\r'), other));
}

inline Mask C1Mask(const char* p) {
    // 0x80 to 0x9F: below 0x20 once 0x80 is taken off, as signed bytes at or
    // above zero.
    const __m128i v = vector::Load(p);
    const __m128i low = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i inSpan =
        _mm_and_si128(_mm_cmplt_epi8(low, _mm_set1_epi8(0x20)), _mm_cmpgt_epi8(low, _mm_set1_epi8(-1)));
    return vector::Bits(_mm_or_si128(inSpan, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2)))));
}

inline SequenceMarks SequenceMarksOf(const char* p) {
    // Taken off 0x80, the continuation bytes are 0x00 to 0x3F, the leads of
    // two bytes 0x43 to 0x5F and those of three 0x61 to 0x6F, as signed
    // bytes.
    const __m128i low = _mm_xor_si128(vector::Load(p), _mm_set1_epi8(static_cast<char>(0x80)));
    auto within = [low](char first, char last) {
        return _mm_and_si128(_mm_cmpgt_epi8(low, _mm_set1_epi8(static_cast<char>(first - 1))),
                             _mm_cmplt_epi8(low, _mm_set1_epi8(static_cast<char>(last + 1))));
    };
    SequenceMarks marks;
    marks.tails = vector::Bits(within(0x00, 0x3F));
    marks.twoByteLeads = vector::Bits(within(0x43, 0x5F));
    marks.threeByteLeads =
        vector::Bits(_mm_andnot_si128(_mm_cmpeq_epi8(low, _mm_set1_epi8(0x6D)), within(0x61, 0x6F)));
    return marks;
}

#else

using scalar::Bits;
using scalar::C1Mask;
using scalar::ControlLanes;
using scalar::CopyBlockStart;
using scalar::CopyMatchMask;
using scalar::CountMatches;
using scalar::DigitMask;
using scalar::FoldedMask;
using scalar::HighLanes;
using scalar::HighMask;
using scalar::Lanes;
using scalar::LetterMask;
using scalar::MatchLanes;
using scalar::MatchMask;
using scalar::OtherMask;
using scalar::SameAsNextMask;
using scalar::SameMask;
using scalar::SequenceMarksOf;
using scalar::SetMask;

#endif

// The bits set in `x`, counted without a call where the processor has no
// instruction for it.
inline int CountBits(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

// Copies the `n` bytes at `p` (at most kBlock) to the start of `block`,
// leaving its other bytes as they are: a short text whose buffer may end
// right after it is looked at as a block of its own, and a short text is
// copied or moved without a call.  Every byte is loaded before any is
// stored, so the two may overlap.
inline void CopyShort(char* block, const char* p, size_t n) {
    if (n >= 8) {
        uint64_t front, back;
        std::memcpy(&front, p, 8);
        std::memcpy(&back, p + n - 8, 8);
        std::memcpy(block, &front, 8);
        std::memcpy(block + n - 8, &back, 8);
    } else if (n >= 4) {
        uint32_t front, back;
        std::memcpy(&front, p, 4);
        std::memcpy(&back, p + n - 4, 4);
        std::memcpy(block, &front, 4);
        std::memcpy(block + n - 4, &back, 4);
    } else if (n > 0) {
        // Up to three bytes: the first, middle and last are all of them.
        const char first = p[0], middle = p[n / 2], last = p[n - 1];
        block[0] = first;
        block[n / 2] = middle;
        block[n - 1] = last;
    }
}

// The `n` bytes at `p` (at most kBlock) followed by NULs up to the end of
// the kBlock bytes at `block`.  Where the processor has vectors the block is
// put together in a register and written in one store, so that a block
// kernel reading it right after takes its bytes from that store: a read of
// a whole block from the smaller stores of CopyShort waits until they have
// reached the cache.  (Only the bytes of the text are read.)
inline void CopyShortBlock(char* block, const char* p, size_t n) {
#if defined(__SSE2__)
    // Each half as a number, its first byte lowest; a half that the text
    // fills in part is read from the text's end and shifted down.
    uint64_t low = 0, high = 0;
    if (n >= 8) {
        std::memcpy(&low, p, 8);
        if (n > 8) {
            std::memcpy(&high, p + n - 8, 8);
            high >>= 8 * (kBlock - n);
        }
    } else if (n >= 4) {
        uint32_t front, back;
        std::memcpy(&front, p, 4);
        std::memcpy(&back, p + n - 4, 4);
        low = front | (static_cast<uint64_t>(back) >> 8 * (8 - n) << 32);
    } else if (n > 0) {
        // Up to three bytes: the first, middle and last are all of them.
        low = static_cast<unsigned char>(p[0]) | uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 * (n / 2) |
              uint64_t{static_cast<unsigned char>(p[n - 1])} << 8 * (n - 1);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block),
                     _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
#else
    std::memset(block, 0, kBlock);
    CopyShort(block, p, n);
#endif
}

template <typename... C>
requires Bytes<C...>
inline size_t FindFirstOf(const char* p, size_t n, C... c) {
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        if (const Mask found = MatchMask(p + i, c...)) return i + static_cast<size_t>(__builtin_ctz(found));
    for (; i < n; ++i)
        if (((p[i] == c) || ...)) return i;
    return n;
}

inline size_t FindFolded(const char* p, size_t n, char lower) {
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        if (const Mask found = FoldedMask(p + i, lower)) return i + static_cast<size_t>(__builtin_ctz(found));
    for (; i < n; ++i)
        if (static_cast<char>(p[i] | 0x20) == lower) return i;
    return n;
}

inline size_t FindFirstInSet(const char* p, size_t n, std::string_view set) {
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        if (const Mask found = SetMask(p + i, set)) return i + static_cast<size_t>(__builtin_ctz(found));
    for (; i < n; ++i)
        if (set.find(p[i]) != std::string_view::npos) return i;
    return n;
}

inline size_t AsciiPrefix(const char* p, size_t n) {
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        if (const Mask high = HighMask(p + i)) return i + static_cast<size_t>(__builtin_ctz(high));
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

inline bool HasHighByte(const char* p, size_t n) {
    size_t i = 0;
    // The blocks are gathered into one, whose mask is taken once.
    Lanes any;
    for (; i + kBlock <= n; i += kBlock) any = any | HighLanes(p + i);
    if (Bits(any)) return true;
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return true;
    return false;
}

#if defined(__SSE2__)
inline void CountBlankRuns(const char* a, const char* b, int n, int& runs, int& shared) {
    if (n < kBlock) {
        scalar::CountBlankRuns(a, b, n, runs, shared);
        return;
    }
    runs = 0;
    shared = 0;
    // Sixteen columns at a time, as byte masks (0xFF for a blank or tab):
    // each lane counts the runs that start in it and the shared blanks, and
    // the lane counts are added up every 255 blocks and at the end.
    const __m128i zero = _mm_setzero_si128();
    auto blanksOf = [](const char* text) { return vector::Equal(vector::Load(text), ' ', '\t'); };
    __m128i runCounts = zero, sharedCounts = zero;
    auto addUp = [&] {
        const __m128i r = _mm_sad_epu8(runCounts, zero), s = _mm_sad_epu8(sharedCounts, zero);
        runs += _mm_cvtsi128_si32(r) + _mm_extract_epi16(r, 4);
        shared += _mm_cvtsi128_si32(s) + _mm_extract_epi16(s, 4);
        runCounts = zero;
        sharedCounts = zero;
    };
    // A run starts at a blank whose column before holds none; the blanks
    // after the first of a run count where the second text has one too.
    auto count = [&](__m128i inFirst, __m128i before, __m128i inSecond, __m128i keep) {
        runCounts = _mm_sub_epi8(runCounts, _mm_and_si128(_mm_andnot_si128(before, inFirst), keep));
        sharedCounts =
            _mm_sub_epi8(sharedCounts, _mm_and_si128(_mm_and_si128(_mm_and_si128(inFirst, before), inSecond), keep));
    };
    const __m128i all = _mm_cmpeq_epi8(zero, zero);
    __m128i previous = zero;  // the blanks of the block before
    int blocks = 0;
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const __m128i inFirst = blanksOf(a + i);
        count(inFirst, _mm_or_si128(_mm_slli_si128(inFirst, 1), _mm_srli_si128(previous, 15)), blanksOf(b + i), all);
        previous = inFirst;
        if (++blocks == 255) {
            addUp();
            blocks = 0;
        }
    }
    if (i < n) {
        // The last columns, from the sixteen that end with the last one:
        // the column before i is among them, and the columns before i are
        // dropped.
        const int skip = kBlock - (n - i);
        const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i keep = _mm_cmpgt_epi8(lanes, _mm_set1_epi8(static_cast<char>(skip - 1)));
        const __m128i inFirst = blanksOf(a + n - kBlock);
        count(inFirst, _mm_slli_si128(inFirst, 1), blanksOf(b + n - kBlock), keep);
    }
    addUp();
}
#else
using scalar::CountBlankRuns;
#endif

#if defined(__SSE2__)
template <typename... C>
requires Bytes<C...>
inline PairTally TallyAsciiPairs(const char* p, size_t n, C... stops) {
    PairTally tally;
    // Sixteen pairs at a time (their first bytes at p + i, their second ones
    // a byte further) while none of them stops the count: each lane counts
    // its pairs, and the lane counts are added up every 255 blocks and at
    // the end.  The block that holds a stop, and the pairs after the last
    // whole block, are taken one by one.
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_cmpeq_epi8(zero, zero);
    const __m128i blank = _mm_set1_epi8(' ');
    __m128i nonBlankCounts = zero, distinctCounts = zero;
    size_t blocks = 0;
    auto addUp = [&] {
        const __m128i a = _mm_sad_epu8(nonBlankCounts, zero), d = _mm_sad_epu8(distinctCounts, zero);
        tally.nonBlankFirsts += static_cast<size_t>(_mm_cvtsi128_si32(a) + _mm_extract_epi16(a, 4));
        tally.distinctNonBlank += static_cast<size_t>(_mm_cvtsi128_si32(d) + _mm_extract_epi16(d, 4));
        nonBlankCounts = zero;
        distinctCounts = zero;
    };
    size_t i = 0;
    for (; i + kBlock < n; i += kBlock) {
        const __m128i first = vector::Load(p + i), second = vector::Load(p + i + 1);
        // A high byte has its top bit set, as has a lane equal to a stop.
        if (vector::Bits(_mm_or_si128(_mm_or_si128(first, second), vector::Equal(first, stops...)))) break;
        const __m128i blankFirst = _mm_cmpeq_epi8(first, blank);
        nonBlankCounts = _mm_sub_epi8(nonBlankCounts, _mm_andnot_si128(blankFirst, all));
        const __m128i notCounted =
            _mm_or_si128(_mm_or_si128(blankFirst, _mm_cmpeq_epi8(second, blank)), _mm_cmpeq_epi8(first, second));
        distinctCounts = _mm_sub_epi8(distinctCounts, _mm_andnot_si128(notCounted, all));
        tally.pairs += kBlock;
        if (++blocks == 255) {
            addUp();
            blocks = 0;
        }
    }
    addUp();
    const PairTally rest = scalar::TallyAsciiPairs(p + i, n - i, stops...);
    tally.pairs += rest.pairs;
    tally.nonBlankFirsts += rest.nonBlankFirsts;
    tally.distinctNonBlank += rest.distinctNonBlank;
    return tally;
}
#else
using scalar::TallyAsciiPairs;
#endif

}  // namespace byte_scan
