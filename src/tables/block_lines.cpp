// The block's lines: their texts (LineTextArena), records (PreFormLine,
// with TabRuns) and storage (BlockLines).
#include "foundation/byte_scan.h"
#include "tables/block_lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "analysis/analysed_line.h"
#include "foundation/unicode_text.h"
#include "foundation/utilities.h"

namespace {

// The text as a copy of it keeps it (up to a NUL byte) without its trailing
// blanks and tabs.
std::string_view WithoutTrailingBlanks(const TextString& text) {
    size_t n = strnlen(text.buffer, static_cast<size_t>(text.length));
    while (n > 0 && IsBlankOrTab(text.buffer[n - 1])) --n;
    return std::string_view(text.buffer, n);
}

bool HasNonBlank(LineText text) {
    for (int i = 0; i < text.length; ++i)
        if (!IsBlankOrTab(text.buffer[i])) return true;
    return false;
}

// Whether `layout` is `raw` with its tabs (one at least, `*tabs` of them)
// expanded to stops `tabWidth` apart, as the text read was (see the tab
// runs below).
bool TabsExpandTo(std::string_view raw, std::string_view layout, int tabWidth, int* tabs);

// Whether two texts hold the same bytes.
bool SameText(const TextString& a, const TextString& b) {
    return a.length == b.length &&
           (a.buffer == b.buffer || SameBytes(a.buffer, b.buffer, static_cast<size_t>(a.length)));
}

}  // namespace

int BarOfBarLine(const AnalysedLine& line) {
    if (!line.HasFlag(kFlagBarLine)) return -1;
    const TextString& tagged = line.taggedText;
    const int at = line.barOffset;
    return at >= 0 && at < tagged.length && tagged.buffer[at] == ' ' ? at : -1;
}

// ---------------------------------------------------------------------------
// The texts of the block's lines

LineTextArena::~LineTextArena() = default;

char* LineTextArena::AllocateInNewChunk(size_t bytes) {
    // A large text gets a chunk of its own; the newest chunk goes on taking
    // the small ones.  (Pages and new[] of char are aligned for any
    // fundamental type.)
    if (bytes > kOwnChunkBytes) {
        chunks.push_back(Chunk{PageRun(), std::make_unique_for_overwrite<char[]>(bytes), 0, TextString()});
        Note(chunks.back());
        return chunks.back().heap.get();
    }
    const size_t size = filledChunks < kSmallChunks ? kChunkBytes : kLargeChunkBytes;
    chunks.push_back(
        Chunk{PageRun(size, PageRun::PagesWithin(chunkBytes, size, largePageBytes)), nullptr, 0, TextString()});
    ++filledChunks;
    chunkBytes += size;
    newest = chunks.size() - 1;
    Note(chunks.back());
    next = chunks.back().pages.data() + bytes;
    left = size - bytes;
    return chunks.back().pages.data();
}

void LineTextArena::ReleaseBefore(size_t line) {
    // A block whose small texts fit in the small chunks keeps those chunks
    // to its end: they then go to the runs kept for the next block, which
    // writes pages already there (a run of small files, or a file of many
    // small blocks) instead of faulting fresh ones in.  What stays is two
    // megabytes at most; a large text's own chunk is given back as ever.
    // (The texts of a whole input keep none: see ExpectInputBytes.)
    const bool keepSmall = keepSmallChunks && filledChunks <= kSmallChunks;
    for (size_t k = 0; k < chunks.size(); ++k) {
        Chunk& chunk = chunks[k];
        if (!chunk.Held() || chunk.lastLine == kNoLine || chunk.lastLine >= line) continue;
        if (keepSmall && chunk.pages.data()) continue;
        chunk.pages = PageRun();
        chunk.heap.reset();
        chunk.kept = TextString();
        if (k == newest) {
            next = nullptr;
            left = 0;
            newest = SIZE_MAX;
        }
    }
}

char* LineTextArena::KeepShared(const TextString& text) {
    char* const room = text.ClaimFrontRoom();
    if (!room) return nullptr;
    chunks.push_back(Chunk{PageRun(), nullptr, 0, TextString()});
    chunks.back().kept.JoinBufferOf(text);
    Note(chunks.back());
    return room;
}

AnalysedLine* LineTextArena::Keep(std::unique_ptr<AnalysedLine> line) {
    kept.push_back(std::move(line));
    return kept.back().get();
}

// ---------------------------------------------------------------------------
// Records

static_assert(sizeof(PreFormLine) <= 16, "the line record grew: every line of a block pays for it");
static_assert(kFlagHasHeadingTag < (1u << PreFormLine::kFlagBits), "an attribute flag is beyond the record's bits");
static_assert(std::is_trivially_destructible_v<PreFormLine>, "records are dropped with their chunk");

uint64_t PreFormLine::AddressOf(const char* bytes) {
    const auto address = reinterpret_cast<uintptr_t>(bytes);
    if (address >> kAddressBits) throw std::bad_alloc();
    return address;
}

inline void PreFormLine::PlaceLayoutOnly(LineTextArena& arena, std::string_view layout) {
    // Nothing to keep beside the layout text.
    const LineText copy = arena.Copy(layout);
    layoutAddress = AddressOf(copy.buffer);
    length = copy.length;
    hasOther = 0;
}

PreFormLine::PreFormLine(const AnalysedLine& line, LineTextArena& arena, bool utf8Text)
    : flags(line.flags), hasTagCode(line.tagCode != kStatementNone ? 1 : 0), lineType(line.lineType) {
    const TextString& tagged = line.taggedText;
    const std::string_view taggedView = WithoutTrailingBlanks(tagged);
    // A text equal to the tagged text (most lines: all three are) is the
    // layout text without being measured again.
    const std::string_view display =
        line.textIsTagged || SameText(line, tagged) ? taggedView : WithoutTrailingBlanks(line);
    const std::string_view raw = SameText(line.rawText, tagged) ? taggedView : WithoutTrailingBlanks(line.rawText);
    AnalysedLine* replacements = nullptr;
    if (line.firstPairPresent || line.secondPairPresent) {
        auto pairs = std::make_unique<AnalysedLine>();
        pairs->CopyAnalysis(&line);
        replacements = arena.Keep(std::move(pairs));
    }
    wide = utf8Text && unicode::HasNonAscii(taggedView.data(), taggedView.size());
    const bool included =
        line.originPosition.unit != line.position.unit || line.originPosition.line != line.position.line;
    // A long line's tagged text whose buffer is shared is kept where it is.
    const bool whole = taggedView.size() == static_cast<size_t>(tagged.length);
    if (display.data() == taggedView.data() && raw.data() == taggedView.data() && !replacements && !included &&
        !wide && !(whole && tagged.SharesBuffer())) {
        // The usual line: its one text is the layout text (Place's first case).
        PlaceLayoutOnly(arena, taggedView);
    } else {
        Place(arena, taggedView, display, raw, replacements, included ? &line.originPosition : nullptr,
              whole ? &tagged : nullptr, arena.FieldsTabWidth());
    }
    // The bar the line analysis blanked on a bar line is the cells' text:
    // the layout text has it back, the display text (a line of text) and
    // the raw text stay as the analysis left them.
    if (line.HasFlag(kFlagBarLine)) [[unlikely]] {
        if (const int bar = BarOfBarLine(line); bar >= 0) {
            std::string withBar(tagged.buffer, strnlen(tagged.buffer, static_cast<size_t>(tagged.length)));
            if (static_cast<size_t>(bar) < withBar.size()) withBar[static_cast<size_t>(bar)] = '|';
            while (!withBar.empty() && IsBlankOrTab(withBar.back())) withBar.pop_back();
            SetLayout(arena, withBar);
        }
    }
}

void PreFormLine::PlaceRawOnly(LineTextArena& arena, std::string_view raw, int tabWidth, int tabs) {
    const int rawBytes = static_cast<int>(raw.size());
    char* at = arena.Allocate(sizeof tabs + sizeof tabWidth + sizeof rawBytes + 1 + raw.size() + 1);
    std::memcpy(at, &tabs, sizeof tabs);
    at += sizeof tabs;
    std::memcpy(at, &tabWidth, sizeof tabWidth);
    at += sizeof tabWidth;
    std::memcpy(at, &rawBytes, sizeof rawBytes);
    at += sizeof rawBytes;
    *at++ = static_cast<char>(kLayoutNotKept | static_cast<uint8_t>(Source::Layout) << 2);
    std::memcpy(at, raw.data(), raw.size());
    at[raw.size()] = '\0';
    layoutAddress = AddressOf(at);
    hasOther = 1;
}

void PreFormLine::Place(LineTextArena& arena, std::string_view layout, std::string_view display,
                        std::string_view raw, AnalysedLine* replacements, const SourcePosition* origin,
                        const TextString* whole, int fieldsTabWidth) {
    // Compared in place, copied only when kept.
    const bool ownDisplay = display.data() != layout.data() && display != layout;
    const bool rawIsLayout = raw.data() == layout.data() || raw == layout;
    const bool rawIsDisplay = !rawIsLayout && ownDisplay && raw == display;
    const bool sameOrigin = origin == nullptr;
    const bool kept = whole && whole->SharesBuffer() && whole->buffer == layout.data();
    if (!ownDisplay && rawIsLayout && !replacements && sameOrigin && !wide && !kept) {
        PlaceLayoutOnly(arena, layout);
        return;
    }
    if (int tabs = 0; fieldsTabWidth > 0 && !rawIsLayout && !rawIsDisplay && !ownDisplay && !replacements &&
                      sameOrigin && !wide && !kept && TabsExpandTo(raw, layout, fieldsTabWidth, &tabs)) {
        PlaceRawOnly(arena, raw, fieldsTabWidth, tabs);
        length = static_cast<int>(layout.size());
        return;
    }
    std::string runs;
    const bool tabRuns = !rawIsLayout && !rawIsDisplay && TabRuns::Encode(layout, raw, runs);
    const bool ownRaw = !rawIsLayout && !rawIsDisplay && !tabRuns;

    const Source displaySource = ownDisplay ? Source::Own : Source::Layout;
    const Source rawSource = rawIsLayout    ? Source::Layout
                             : rawIsDisplay ? Source::Display
                             : tabRuns      ? Source::TabRuns
                                            : Source::Own;
    const int layoutBytes = static_cast<int>(layout.size());
    const int displayBytes = static_cast<int>(display.size());
    const int rawBytes = static_cast<int>(raw.size());
    const size_t ownBytes =
        (ownDisplay ? display.size() + 1 : 0) + (ownRaw ? raw.size() + 1 : 0) + (tabRuns ? runs.size() : 0);
    const size_t headerBytes = (replacements ? 8 : 0) + (sameOrigin ? 0 : 8) + (ownDisplay ? 4 : 0) +
                               (ownRaw ? 4 : 0) + sizeof layoutBytes + 1;
    // A layout text kept where it is has its record in the room in front
    // of it, and the other texts' own bytes elsewhere in the arena.
    static_assert(8 + 8 + 8 + 4 + 4 + 4 + 1 <= TextString::kSharedFrontRoom, "the record fits the room");
    char* room = kept ? arena.KeepShared(*whole) : nullptr;
    const bool elsewhere = room && ownBytes > 0;
    char* own = elsewhere ? arena.Allocate(ownBytes) : nullptr;
    char* at = room ? room + TextString::kSharedFrontRoom - headerBytes - (elsewhere ? 8 : 0)
                    : arena.Allocate(headerBytes + layout.size() + 1 + ownBytes);
    auto put = [&at](const void* bytes, size_t size) {
        if (size > 0) std::memcpy(at, bytes, size);
        at += size;
    };
    const uint8_t before =
        static_cast<uint8_t>((sameOrigin ? 0 : kHasOrigin) | (replacements ? kHasReplacements : 0) |
                             (elsewhere ? kHasTextsElsewhere : 0) | (room ? kKeptInPlace : 0));
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the record stores the pointer's own bytes
    static_assert(sizeof(SourcePosition) == 8 && sizeof(AnalysedLine*) <= 8 && sizeof own <= 8);
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the pointer itself is stored
    if (replacements) put(&replacements, sizeof replacements);
    if (!sameOrigin) put(origin, sizeof *origin);
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the pointer itself is stored
    if (elsewhere) put(&own, sizeof own);
    if (ownDisplay) put(&displayBytes, sizeof displayBytes);
    if (ownRaw) put(&rawBytes, sizeof rawBytes);
    put(&layoutBytes, sizeof layoutBytes);
    *at++ =
        static_cast<char>(static_cast<uint8_t>(displaySource) | static_cast<uint8_t>(rawSource) << 2 | before << 4);
    hasOther = 1;
    auto putText = [&put, &at](std::string_view text, bool terminated) {
        put(text.data(), text.size());
        if (terminated) *at++ = '\0';
    };
    const char* layoutText = at;
    if (room)
        layoutText = layout.data();  // and its NUL after it
    else
        putText(layout, true);
    if (elsewhere) at = own;
    if (ownDisplay) putText(display, true);
    if (ownRaw) putText(raw, true);
    if (tabRuns) putText(runs, false);
    layoutAddress = AddressOf(layoutText);
    length = wide ? unicode::DisplayWidth(layoutText, layoutBytes) : layoutBytes;
}

PreFormLine::OtherTexts PreFormLine::Other() const {
    OtherTexts other;
    const char* at = LayoutBytes() - 1;
    const auto tag = static_cast<uint8_t>(*at);
    other.display = static_cast<Source>(tag & 3);
    other.raw = static_cast<Source>((tag >> 2) & 3);
    other.before = static_cast<uint8_t>(tag >> 4);
    auto take = [&at](int& value) {
        at -= sizeof value;
        std::memcpy(&value, at, sizeof value);
    };
    take(other.layoutBytes);
    if (other.raw == Source::Own) take(other.rawBytes);
    if (other.display == Source::Own) take(other.displayBytes);
    if (static_cast<char>(other.display) == kLayoutNotKept) {
        take(other.tabWidth);
        take(other.tabs);
    }
    if (other.before & kHasTextsElsewhere) {
        at -= sizeof other.elsewhere;
        std::memcpy(&other.elsewhere, at, sizeof other.elsewhere);
    }
    other.beforeEnd = at;
    return other;
}

const char* PreFormLine::OriginBytes() const {
    if (!hasOther) return nullptr;
    const OtherTexts other = Other();
    return (other.before & kHasOrigin) ? other.beforeEnd - sizeof(SourcePosition) : nullptr;
}

SourcePosition PreFormLine::OriginPosition(const SourcePosition& position) const {
    const char* bytes = OriginBytes();
    if (!bytes) return position;
    SourcePosition origin;
    std::memcpy(&origin, bytes, sizeof origin);
    return origin;
}

AnalysedLine* PreFormLine::Replacements() const {
    if (!hasOther) return nullptr;
    const OtherTexts other = Other();
    if (!(other.before & kHasReplacements)) return nullptr;
    AnalysedLine* replacements = nullptr;
    std::memcpy(&replacements, other.beforeEnd - ((other.before & kHasOrigin) ? 16 : 8),
                sizeof replacements);  // NOLINT(bugprone-sizeof-expression): the pointer itself is read
    return replacements;
}

LineText PreFormLine::Display() const {
    if (!hasOther) return KeptText();
    const OtherTexts other = Other();
    if (other.display != Source::Own) return KeptText();
    return LineText{other.elsewhere ? other.elsewhere : LayoutBytes() + other.layoutBytes + 1, other.displayBytes};
}

void PreFormLine::PutWholeLayoutPiece(TextString& to, int n) const {
    const OtherTexts other = Other();
    if ((other.before & kKeptInPlace) && n == other.layoutBytes) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the address is kept in 48 bits (see the class)
        to.JoinSharedText(reinterpret_cast<char*>(static_cast<uintptr_t>(layoutAddress)), n);
        return;
    }
    to.AssignChars(LayoutBytes(), n);
}

const char* PreFormLine::AfterTexts(const OtherTexts& other) const {
    const char* after = other.elsewhere ? other.elsewhere : LayoutBytes() + other.layoutBytes + 1;
    if (other.display == Source::Own) after += other.displayBytes + 1;
    return after;
}

LineText PreFormLine::Raw(TextString& scratch) const {
    if (!hasOther) return KeptText();
    const OtherTexts other = Other();
    switch (other.raw) {
        case Source::Layout: return KeptText();
        case Source::Display: return Display();
        case Source::Own: return LineText{AfterTexts(other), other.rawBytes};
        case Source::TabRuns: break;
    }
    TabRuns::Decode(Layout().view(), reinterpret_cast<const unsigned char*>(AfterTexts(other)), scratch);
    return LineText{scratch.buffer, scratch.length};
}

const unsigned char* PreFormLine::TabRunsOfRaw() const {
    if (!hasOther) return nullptr;
    const OtherTexts other = Other();
    return other.raw == Source::TabRuns ? reinterpret_cast<const unsigned char*>(AfterTexts(other)) : nullptr;
}

LineText PreFormLine::ExpandedLayout(TextString& scratch) const {
    if (LayoutKept()) return Layout();
    const OtherTexts other = Other();
    scratch.AssignChars(LayoutBytes(), other.layoutBytes);
    scratch.ExpandTabs(other.tabWidth);
    return LineText{scratch.buffer, scratch.length};
}

LineText PreFormLine::TrueDisplay(TextString& scratch) const {
    return LayoutKept() ? Display() : ExpandedLayout(scratch);
}

void PreFormLine::SetLayout(LineTextArena& arena, std::string_view text) {
    // The texts are placed anew; the old bytes stay where they are until
    // the copies are made.
    TextString raw;
    TextString display;
    const SourcePosition origin = OriginPosition(SourcePosition());
    Place(arena, text, TrueDisplay(display).view(), Raw(raw).view(), Replacements(),
          OriginBytes() ? &origin : nullptr);
}

void PreFormLine::CutLayoutFront(LineTextArena& arena, int n) {
    TextString expanded;
    const LineText layout = ExpandedLayout(expanded);
    SetLayout(arena, n < layout.length ? layout.view().substr(static_cast<size_t>(n)) : std::string_view());
}

void PreFormLine::SetDisplay(LineTextArena& arena, std::string_view text) {
    TextString raw;
    TextString expanded;
    const SourcePosition origin = OriginPosition(SourcePosition());
    Place(arena, ExpandedLayout(expanded).view(), text, Raw(raw).view(), Replacements(),
          OriginBytes() ? &origin : nullptr);
}

void PreFormLine::SetRaw(LineTextArena& arena, std::string_view text) {
    TextString expanded;
    TextString display;
    const SourcePosition origin = OriginPosition(SourcePosition());
    Place(arena, ExpandedLayout(expanded).view(), TrueDisplay(display).view(), text, Replacements(),
          OriginBytes() ? &origin : nullptr);
}

// ---------------------------------------------------------------------------
// Tab runs

namespace {

// A number as TabRuns keeps it.
unsigned char* PutNumber(unsigned char* out, size_t n) {
    for (; n >= 0x80; n >>= 7) *out++ = static_cast<unsigned char>(0x80 | (n & 0x7f));
    *out++ = static_cast<unsigned char>(n);
    return out;
}
constexpr size_t kMaxNumberBytes = 5;

enum class RunsWritten { Done, NotRuns, NoRoom };

// The bytes the raw text's start has in common with the layout text's
// before its first tab (the fields of a table of many columns are short:
// they are compared sixteen bytes at a time where the processor compares
// vectors of bytes).
size_t SamePieceBeforeTab(std::string_view raw, std::string_view layout) {
    size_t k = 0;
    for (; raw.size() - k >= 16 && layout.size() - k >= 16; k += 16) {
        const byte_scan::Mask same = byte_scan::SameMask(raw.data() + k, layout.data() + k);
        const byte_scan::Mask stop = byte_scan::MatchMask(raw.data() + k, '\t') | (~same & 0xffffu);
        if (stop != 0) return k + static_cast<size_t>(__builtin_ctz(stop));
    }
    const size_t common = std::min(raw.size(), layout.size());
    while (k < common && raw[k] != '\t' && raw[k] == layout[k]) ++k;
    return k;
}

// The blanks a text starts with (a tab's run: a few blanks mostly).
size_t LeadingBlanks(std::string_view text) {
    size_t k = 0;
    for (; text.size() - k >= 16; k += 16) {
        const byte_scan::Mask others = ~byte_scan::MatchMask(text.data() + k, ' ') & 0xffffu;
        if (others != 0) return k + static_cast<size_t>(__builtin_ctz(others));
    }
    while (k < text.size() && text[k] == ' ') ++k;
    return k;
}

// The text from byte `at` on (`at` is within it).
std::string_view Rest(std::string_view text, size_t at) {
    return std::string_view(text.data() + at, text.size() - at);
}

bool TabsExpandTo(std::string_view raw, std::string_view layout, int tabWidth, int* tabs) {
    if (tabWidth < 1 || layout.size() <= raw.size()) return false;
    // Each piece of the raw text between its tabs stands as it is in the
    // layout text, and each tab is blanks up to the next stop: read in
    // place, a block of bytes at a time where both texts have one (a table
    // of many columns has short fields), nothing written.
    const auto width = static_cast<size_t>(tabWidth);
    const size_t widthMask = (width & (width - 1)) == 0 ? width - 1 : 0;  // a power of two
    constexpr auto kBlock = static_cast<size_t>(byte_scan::kBlock);
    int count = 0;
    size_t i = 0;
    size_t j = 0;
    // Short pieces and stops at most a block apart, while both texts have
    // whole blocks left: the piece, its tab and the blanks after it are
    // each read in one block.
    if (widthMask != 0 && width <= kBlock) {
        while (raw.size() - i >= kBlock && layout.size() - j >= 2 * kBlock) {
            const byte_scan::Mask rawTabs = byte_scan::MatchMask(raw.data() + i, '\t');
            const byte_scan::Mask end =
                rawTabs | (~byte_scan::SameMask(raw.data() + i, layout.data() + j) & 0xffffu);
            if (end == 0) {
                i += kBlock;
                j += kBlock;
                continue;
            }
            const auto piece = static_cast<size_t>(__builtin_ctz(end));
            if (!(rawTabs >> piece & 1u)) return false;
            j += piece;
            i += piece + 1;
            const size_t blanks = (j | widthMask) + 1 - j;
            if ((~byte_scan::MatchMask(layout.data() + j, ' ') & byte_scan::FirstBits(blanks)) != 0) return false;
            j += blanks;
            ++count;
        }
    }
    for (;;) {
        size_t piece;
        if (raw.size() - i >= kBlock && layout.size() - j >= kBlock) {
            const byte_scan::Mask end = byte_scan::MatchMask(raw.data() + i, '\t') |
                                        (~byte_scan::SameMask(raw.data() + i, layout.data() + j) & 0xffffu);
            if (end == 0) {
                i += kBlock;
                j += kBlock;
                continue;
            }
            piece = static_cast<size_t>(__builtin_ctz(end));
        } else {
            piece = SamePieceBeforeTab(Rest(raw, i), Rest(layout, j));
        }
        i += piece;
        j += piece;
        if (i == raw.size()) {
            *tabs = count;
            return j == layout.size() && count > 0;
        }
        if (raw[i] != '\t') return false;
        const size_t stop = widthMask != 0 || width == 1 ? (j | widthMask) + 1 : (j / width + 1) * width;
        if (stop > layout.size()) return false;
        if (const size_t blanks = stop - j; blanks <= kBlock && layout.size() - j >= kBlock) {
            if ((~byte_scan::MatchMask(layout.data() + j, ' ') & byte_scan::FirstBits(blanks)) != 0) return false;
        } else if (LeadingBlanks(Rest(layout, j)) < blanks) {
            return false;
        }
        j = stop;
        ++i;
        ++count;
    }
}

// How far WriteRuns got: it goes on from there after NoRoom.
struct RunsRead {
    size_t i = 0;  // in the raw text
    size_t j = 0;  // in the layout text
    size_t lastEnd = 0;  // the end of the run before
    size_t count = 0;  // the runs written
};

// Writes the gap and length of each run from `out` on, counting them;
// NoRoom when they would pass `limit` (`read` then tells where to go on
// with more room), NotRuns when the raw text is not the layout text with
// runs of blanks made tabs.  A run costs a few dozen instructions: the
// state is kept in locals (the bytes written could be any object's, so
// that what is reached through a reference would be read again after each
// of them) and put back in `read` and `out` once.
RunsWritten WriteRuns(std::string_view layout, std::string_view raw, unsigned char*& out, const unsigned char* limit,
                      RunsRead& read) {
    size_t i = read.i;
    size_t j = read.j;
    size_t lastEnd = read.lastEnd;
    size_t count = read.count;
    unsigned char* at = out;
    const auto leave = [&](RunsWritten written) {
        read.i = i;
        read.j = j;
        read.lastEnd = lastEnd;
        read.count = count;
        out = at;
        return written;
    };
    const size_t rawSize = raw.size();
    const size_t layoutSize = layout.size();
    while (i < rawSize) {
        // Short pieces and runs (the fields of a table of many columns),
        // while both texts have whole blocks left: the piece and the run
        // after it are each read in one block.  Anything else (a tab with
        // blanks or a tab after it, a run of a block or more) is left to
        // the steps below.
        while (rawSize - i >= byte_scan::kBlock && layoutSize - j >= size_t{2} * byte_scan::kBlock &&
               static_cast<size_t>(limit - at) >= 2 * kMaxNumberBytes) {
            const byte_scan::Mask tabs = byte_scan::MatchMask(raw.data() + i, '\t');
            const byte_scan::Mask stop = tabs | (~byte_scan::SameMask(raw.data() + i, layout.data() + j) & 0xffffu);
            if (stop == 0) {
                i += byte_scan::kBlock;
                j += byte_scan::kBlock;
                continue;
            }
            const auto piece = static_cast<size_t>(__builtin_ctz(stop));
            if (!(tabs >> piece & 1u)) return leave(RunsWritten::NotRuns);
            const size_t next = i + piece + 1;
            if (next < rawSize && (raw[next] == ' ' || raw[next] == '\t')) break;
            const byte_scan::Mask others = ~byte_scan::MatchMask(layout.data() + j + piece, ' ') & 0xffffu;
            if (others == 0) break;
            const auto run = static_cast<size_t>(__builtin_ctz(others));
            if (run == 0) return leave(RunsWritten::NotRuns);
            j += piece;
            at = PutNumber(at, j - lastEnd);
            *at++ = static_cast<unsigned char>(run);
            ++count;
            j += run;
            lastEnd = j;
            i = next;
        }
        if (i >= rawSize) break;
        // The text up to the next tab stands as it is in the layout text.
        const size_t tab = i + SamePieceBeforeTab(Rest(raw, i), Rest(layout, j));
        if (tab == rawSize) {
            j += tab - i;
            i = tab;
            break;
        }
        if (raw[tab] != '\t') return leave(RunsWritten::NotRuns);
        if (static_cast<size_t>(limit - at) < 2 * kMaxNumberBytes) return leave(RunsWritten::NoRoom);
        j += tab - i;
        // The blanks that follow the tab in the raw text follow its run in
        // the layout text.
        size_t k = tab + 1;
        while (k < rawSize && raw[k] == ' ') ++k;
        if (k < rawSize && raw[k] == '\t') return leave(RunsWritten::NotRuns);
        const size_t following = k - (tab + 1);
        const size_t blanks = LeadingBlanks(Rest(layout, j));
        if (blanks < following + 1) return leave(RunsWritten::NotRuns);
        const size_t run = blanks - following;
        at = PutNumber(at, j - lastEnd);
        at = PutNumber(at, run);
        ++count;
        j += run;
        lastEnd = j;
        i = tab + 1;
    }
    return leave(count > 0 && j == layout.size() ? RunsWritten::Done : RunsWritten::NotRuns);
}

// The count in front of the runs written from `body` to `end`, in the room
// left for it before `body`; the whole goes to `runs`.
void KeepRuns(size_t count, unsigned char* body, const unsigned char* end, std::string& runs, size_t bodyAt) {
    unsigned char number[kMaxNumberBytes];
    const auto bytes = static_cast<size_t>(PutNumber(number, count) - number);
    std::memcpy(body - bytes, number, bytes);
    if (bodyAt == 0) {
        runs.assign(reinterpret_cast<const char*>(body - bytes), static_cast<size_t>(end - body) + bytes);
    } else {
        // `body` lies in `runs` itself, `bodyAt` bytes in.
        runs.resize(static_cast<size_t>(end - body) + bodyAt);
        runs.erase(0, bodyAt - bytes);
    }
}

}  // namespace

bool TabRuns::Encode(std::string_view layout, std::string_view raw, std::string& runs) {
    // The numbers go after room for the count, which is known at the end.
    // Those of a row of a few dozen columns are written on the stack, so
    // that the short result is kept without allocating for the longest.
    std::array<unsigned char, 256> local;
    unsigned char* out = local.data() + kMaxNumberBytes;
    RunsRead read;
    switch (WriteRuns(layout, raw, out, local.data() + local.size(), read)) {
        case RunsWritten::Done: KeepRuns(read.count, local.data() + kMaxNumberBytes, out, runs, 0); return true;
        case RunsWritten::NotRuns: return false;
        case RunsWritten::NoRoom: break;
    }
    // Many columns: the numbers go on in `runs` itself, which doubles
    // whenever they fill it (each line is read once).
    auto written = static_cast<size_t>(out - local.data());
    runs.assign(reinterpret_cast<const char*>(local.data()), written);
    for (;;) {
        runs.resize(2 * runs.size());
        auto* const start = reinterpret_cast<unsigned char*>(runs.data());
        out = start + written;
        switch (WriteRuns(layout, raw, out, start + runs.size(), read)) {
            case RunsWritten::Done:
                KeepRuns(read.count, start + kMaxNumberBytes, out, runs, kMaxNumberBytes);
                return true;
            case RunsWritten::NotRuns: return false;
            case RunsWritten::NoRoom: written = static_cast<size_t>(out - start); break;
        }
    }
}

void TabRuns::Decode(std::string_view layout, const unsigned char* runs, TextString& out) {
    // A run of one blank or more gives back one tab, so the raw text is
    // never longer than the layout text: it is made over a copy of that,
    // each piece moved left over the blanks dropped before it.
    out.AssignChars(layout.data(), static_cast<int>(layout.size()));
    char* const text = out.buffer;
    TabRuns::Walk walk(runs);
    size_t read = 0;  // in the layout text
    size_t write = 0;
    for (size_t start = 0, end = 0; walk.Next(&start, &end); read = end) {
        const size_t gap = start - read;
        if (write != read) std::memmove(text + write, text + read, gap);
        write += gap;
        text[write++] = '\t';
    }
    const size_t rest = layout.size() - read;
    if (write != read) std::memmove(text + write, text + read, rest);
    out.SubString(0, static_cast<int>(write + rest));
}

PreFormLine* BlockLines::NewRecordChunk() {
    if (runChunksUsed == runChunks) {
        runChunks = runs.empty() ? kFirstRunChunks : kRunChunks;
        const size_t bytes = runChunks * kChunkBytes;
        runs.emplace_back(bytes, PageRun::PagesWithin(runBytes, bytes, largePageBytes));
        runBytes += bytes;
        runChunksUsed = 0;
        const RecordRun run{reinterpret_cast<uintptr_t>(runs.back().data()), runs.back().size(), count};
        recordRuns.insert(std::upper_bound(recordRuns.begin(), recordRuns.end(), run,
                                           [](const RecordRun& a, const RecordRun& b) { return a.start < b.start; }),
                          run);
    }
    chunks.push_back(reinterpret_cast<PreFormLine*>(runs.back().data() + runChunksUsed * kChunkBytes));
    ++runChunksUsed;
    return chunks.back();
}

PreFormLine& BlockLines::Add(const AnalysedLine& line, bool utf8Text) {
    PreFormLine* at = NextRecord();
    const LineTextArena::LineScope scope(texts, count);
    PreFormLine& record = *new (at) PreFormLine(line, texts, utf8Text);
    NotePosition(line.position);
    ++count;
    return record;
}

PreFormLine& BlockLines::Add(const AnalysedLine& line, bool utf8Text, LineMeasures& measures) {
    PreFormLine& record = Add(line, utf8Text);
    measures.Note(record, line);
    return record;
}

PreFormLine& BlockLines::AddCopy(const BlockLines& from, size_t i) {
    PreFormLine* at = NextRecord();
    PreFormLine& record = *new (at) PreFormLine(*from[i]);
    NotePosition(from.Position(i));
    ++count;
    return record;
}

void LineMeasures::Note(const PreFormLine& line, const AnalysedLine& analysed) {
    // The line's indent counts here only: the record does not keep it.
    int indent = analysed.leadingBlanks > 0 ? analysed.leadingBlanks : 0;
    // The bar of a bar line stands in the layout text, where it may begin
    // the line's text.
    if (analysed.HasFlag(kFlagBarLine)) [[unlikely]]
        if (const int bar = BarOfBarLine(analysed); bar >= 0) indent = std::min(indent, bar);
    if (line.length - indent > 0) {
        if (longestLength < 0 || line.length > longestLength) longestLength = line.length;
        if (shortestLength < 0 || line.length < shortestLength) shortestLength = line.length;
        if (indent < smallestIndent && HasNonBlank(line.KeptText()) && line.length > 0 &&
            !IsRuleLine(analysed.textIsTagged ? analysed.taggedText->buffer : analysed.buffer))
            smallestIndent = indent;
    }
    if (analysed.HasFlag(kFlagHeaderLine)) ++mailHeaderLineCount;
}

std::string_view PassThroughText(const AnalysedLine& line) {
    const TextString& current = line.textIsTagged ? static_cast<const TextString&>(line.taggedText) : line;
    // Up to a NUL byte, as a copy of the text keeps it.
    return std::string_view(current.buffer,
                            strnlen(current.buffer, static_cast<size_t>(current.length > 0 ? current.length : 0)));
}

std::string_view PolicyLineText(const AnalysedLine& line) { return WithoutTrailingBlanks(line.taggedText); }

void BlockLines::StartPositionRun(const SourcePosition& position) {
    if (!positionRuns.empty()) {
        PositionRun& run = positionRuns.back();
        const int64_t gap = int64_t{position.line} - run.start.line;
        if (run.step < 0 && position.unit == run.start.unit && (gap == 0 || gap == 1)) {
            run.step = static_cast<int>(gap);
            nextUnit = position.unit;
            nextLine = int64_t{position.line} + run.step;
            return;
        }
    }
    positionRuns.push_back(PositionRun{count, position, -1});
    nextUnit = kNoUnit;
}

SourcePosition BlockLines::PositionInRuns(size_t i) const {
    // The last run that starts at or before line i.
    auto after = std::upper_bound(positionRuns.begin(), positionRuns.end(), i,
                                  [](size_t line, const PositionRun& run) { return line < run.firstLine; });
    return after == positionRuns.begin() ? SourcePosition() : (after - 1)->At(i);
}

void BlockLines::FindPosition(const PreFormLine& line) const {
    positionAsked = &line;
    positionFound = SourcePosition();
    const auto address = reinterpret_cast<uintptr_t>(&line);
    // The lines asked of follow one another: their run of pages is mostly
    // the one before.  Otherwise the last run that starts at or before the
    // record.
    auto holds = [address](const RecordRun& run) { return address - run.start < run.bytes; };
    if (runAsked >= recordRuns.size() || !holds(recordRuns[runAsked])) {
        auto after = std::upper_bound(recordRuns.begin(), recordRuns.end(), address,
                                      [](uintptr_t at, const RecordRun& run) { return at < run.start; });
        if (after == recordRuns.begin() || !holds(*(after - 1))) return;
        runAsked = static_cast<size_t>(after - 1 - recordRuns.begin());
    }
    // The chunks of a run are carved in order, line after line.
    const RecordRun& run = recordRuns[runAsked];
    const size_t i = run.firstLine + (address - run.start) / sizeof(PreFormLine);
    if (i < count) Position(i);
}

void BlockLines::SetLayout(size_t i, std::string_view text) {
    const LineTextArena::LineScope scope(texts, i);
    (*this)[i]->SetLayout(texts, text);
}

void BlockLines::CutLayoutFront(size_t i, int n) {
    const LineTextArena::LineScope scope(texts, i);
    (*this)[i]->CutLayoutFront(texts, n);
}
