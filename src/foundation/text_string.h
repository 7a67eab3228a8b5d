// TextString: the converter's own growable 8-bit string.
//
// Every engine subsystem keeps its texts in it.  The buffer is always
// NUL-terminated and is never shrunk; an empty text owns no buffer, a text
// gets one that fits it, and a growing text grows by half again each time.
// Texts are plain bytes with no character set implied.  Letter, digit and case tests are ASCII
// only and independent of the locale.
//
// Copies are deep, but a long text may be made another's without a copy
// (ShareBufferOf): both then hold one buffer, which neither changes; the
// first change of either gives that text a buffer of its own (copy on
// write).  A line many megabytes long and its copy that a reader keeps
// beside it are then held once.  Every change of a text goes through its
// operations here, which make the buffer its own first; code outside them
// that writes into `buffer` does so only within `capacity` (a shared buffer
// has none: see kSharedBuffer).
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/byte_scan.h"

// The longest text a TextString holds: its buffer (the text, its NUL and a
// byte to spare) is counted in an int32_t, so a text stays below 2 GiB.
// Every growth of a text is checked against it in 64 bits, where no sum of
// two lengths overflows: a text that would pass it is never made (see
// TextTooLarge), whatever the growth (an append, an insertion, a
// replacement, a reservation, tabs expanded).
constexpr int32_t kMaxTextLength = INT32_MAX - 2;

// Thrown where a text would grow beyond kMaxTextLength.  The text stays as
// it was.  `what()` says what was too large, in words that may follow
// "failed: " in a message.  Where a text grows nothing is known of what it
// is ("a text"); a caller that knows (a line of a file, a table cell) throws
// the failure again said of that (Naming), and the innermost caller that
// knows names it.
class TextTooLarge : public std::length_error {
public:
    // `wanted`: the length the text would have had.
    explicit TextTooLarge(int64_t wanted);
    int64_t Wanted() const { return wanted_; }
    bool Named() const { return named_; }
    // The same failure said of `subject` ("line 2", "a table cell of line
    // 2"), unless it is said of something already.
    TextTooLarge Naming(const std::string& subject) const;

private:
    TextTooLarge(int64_t wanted, const std::string& subject);
    int64_t wanted_;
    bool named_;
};

// Throws TextTooLarge for a text that would be `wanted` bytes long.
[[noreturn]] void ThrowTextTooLarge(int64_t wanted);

// The length of a text of `length` bytes grown by `extra`; TextTooLarge when
// it passes kMaxTextLength.
inline int GrownLength(int64_t length, int64_t extra) {
    const int64_t grown = length + extra;
    if (grown > kMaxTextLength) [[unlikely]]
        ThrowTextTooLarge(grown);
    return static_cast<int>(grown);
}

// Texts up to this long (a word, a short line) are copied inline rather
// than through a library call.
constexpr size_t kShortCopyBytes = 16;

// Whether the `n` bytes at `a` and `b` are the same.  Texts up to
// kShortCopyBytes long are compared inline, from loads that overlap, rather
// than through a library call.
inline bool SameBytes(const char* a, const char* b, size_t n) {
    if (n > kShortCopyBytes) return std::memcmp(a, b, n) == 0;
    if (n >= 8) {
        uint64_t headA, tailA, headB, tailB;
        std::memcpy(&headA, a, 8);
        std::memcpy(&tailA, a + n - 8, 8);
        std::memcpy(&headB, b, 8);
        std::memcpy(&tailB, b + n - 8, 8);
        return ((headA ^ headB) | (tailA ^ tailB)) == 0;
    }
    if (n >= 4) {
        uint32_t headA, tailA, headB, tailB;
        std::memcpy(&headA, a, 4);
        std::memcpy(&tailA, a + n - 4, 4);
        std::memcpy(&headB, b, 4);
        std::memcpy(&tailB, b + n - 4, 4);
        return ((headA ^ headB) | (tailA ^ tailB)) == 0;
    }
    // Up to three bytes: the first, middle and last are all of them.
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// A scratch text that is refilled call after call keeps its room up to this
// size; one that has served a larger text (a whole file of short lines can be
// one table cell) gives its room back once that text is done, so that the
// copies of one large text do not stay beside the next.
constexpr int kKeptScratchBytes = 1 << 20;

class TextString {
public:
    // The text, always NUL-terminated; never null after construction.
    char* buffer = nullptr;
    // Number of bytes of text.
    int32_t length = 0;
    // The longest text that fits without growing (buffer size - 2; 0 while
    // no buffer is owned; kSharedBuffer while the buffer is shared).
    int32_t capacity = 0;

    // `capacity` of a text whose buffer other texts share (ShareBufferOf):
    // nothing fits in it, so that whatever would write into it gives the
    // text a buffer of its own first.
    static constexpr int32_t kSharedBuffer = -1;

    TextString();
    TextString(const TextString& other);
    TextString(TextString&& other) noexcept;
    TextString(const char* text);  // NOLINT: implicit on purpose, as C texts are passed everywhere
    explicit TextString(int value);
    explicit TextString(std::string_view text);
    virtual ~TextString();

    // Copies are made for nearly every line and cell: a copy that fits the
    // buffer already owned is made here, without a call.
    TextString& operator=(const TextString& other) {
        if (this == &other || other.length > capacity) return CopyGrowing(other);
        if (other.length > 0) {
            if (static_cast<size_t>(other.length) <= kShortCopyBytes)
                byte_scan::CopyShort(buffer, other.buffer, static_cast<size_t>(other.length));
            else
                std::memcpy(buffer, other.buffer, static_cast<size_t>(other.length));
        }
        length = other.length;
        if (capacity > 0) buffer[length] = '\0';  // the shared empty buffer has no room
        return *this;
    }
    TextString& operator=(TextString&& other) noexcept;
    TextString& operator=(const char* text);

    // ---- Construction and assignment ----
    // Room for a text of `n` bytes; TextTooLarge beyond kMaxTextLength.
    void Reserve(int64_t n);
    // Room for about `n` bytes, a guess of what a text will need: kept
    // within kMaxTextLength (a text that then grows beyond it fails where
    // it grows).
    void ReserveAbout(int64_t n) { Reserve(n < kMaxTextLength ? n : kMaxTextLength); }
    int Assign(const char* text);
    // A text that fits the buffer already owned is copied here, without a
    // call (lines and their copies are assigned several times each).
    int AssignChars(const char* source, int n) {
        if (n > 0 && n <= capacity && source != nullptr && source != buffer) {
            if (static_cast<size_t>(n) <= kShortCopyBytes)
                byte_scan::CopyShort(buffer, source, static_cast<size_t>(n));
            else
                std::memmove(buffer, source, static_cast<size_t>(n));
            length = n;
            buffer[n] = '\0';
            return 1;
        }
        return AssignCharsGrowing(source, n);
    }
    int AssignSubstring(const char* source, int start, int n);
    // Both empty the text; the buffer is kept (a shared one is let go).
    int Clear() {
        SetLength(0);
        return 1;
    }
    int MakeEmpty() {
        SetLength(0);
        return 1;
    }
    // Makes this text `other`'s text by sharing `other`'s buffer, without a
    // copy (see the top of this file); `other` keeps its text.  Meant for
    // long texts: a text of a few bytes costs less copied than shared.
    void ShareBufferOf(TextString& other);
    // The same for an `other` whose buffer is shared already; a copy of
    // any other.
    void JoinBufferOf(const TextString& other);
    // The same for the `n` bytes at `text`, which the caller knows to be
    // the whole text of a shared buffer that a text it keeps holds.
    void JoinSharedText(char* text, int n);
    // The bytes in front of a shared buffer's text: kSharedFrontRoom bytes
    // that belong to no text, given to the first caller that asks (a record
    // kept beside the text, which writes them); null for a text whose buffer
    // is not shared, and when the room was given already.  The room lasts
    // as long as the buffer, which the caller keeps by sharing it.
    char* ClaimFrontRoom() const;
    static constexpr int kSharedFrontRoom = 48;
    // Whether other texts may share this text's buffer.
    bool SharesBuffer() const { return capacity == kSharedBuffer; }
    // Gives a text whose buffer is shared a buffer of its own, holding its
    // text (a text the only one left on its buffer takes it over as it is).
    // Called by code that writes into `buffer` beyond what `capacity` says.
    void MakeWritable() {
        if (capacity < 0) [[unlikely]]
            Own(length);
    }

    // ---- Appending ----
    int AppendChar(char c);
    int Append(const char* text);
    int Append(const TextString& text) { return AppendBytes(text.buffer, text.length); }
    int AppendBytes(const char* text, int n);
    int AppendNumber(char style, int value, int addBlank);
    int AppendReal(double value, int addBlank);
    TextString operator+=(const TextString& other);
    TextString operator+=(const char* text);
    TextString operator+=(int value);
    TextString operator+(const TextString& other) const;
    TextString operator+(const char* text) const;

    // ---- Comparing and searching ----
    bool Matches(const char* text, int caseSensitive, int ignoreBlanks) const;
    bool StartsWith(const char* prefix, int caseSensitive) const;
    bool Find(int start, const char* text, int* position, int caseSensitive) const;
    bool FindChar(int start, char c, int* position, int caseSensitive) const;
    char* FindNoCase(const char* text) const;
    int CountChar(char c) const;
    // Whether the text holds byte `a` or byte `b` (the same byte twice to
    // look for one): a short text in one look at a block, in place where its
    // buffer holds sixteen bytes (a buffer holds two bytes more than its
    // room); a longer one sixteen bytes at a time, or by the library's
    // search for one byte.
    bool HoldsEither(char a, char b) const {
        const auto n = static_cast<size_t>(length);
        if (n > static_cast<size_t>(byte_scan::kBlock)) {
            if (a == b) return std::memchr(buffer, a, n) != nullptr;
            const auto hit = [a, b](const char* from) { return byte_scan::MatchMask(from, a, b) != 0; };
            size_t i = 0;
            for (; i + byte_scan::kBlock <= n; i += byte_scan::kBlock)
                if (hit(buffer + i)) return true;
            // The last sixteen bytes, overlapping those already looked at.
            return i < n && hit(buffer + n - byte_scan::kBlock);
        }
        if (capacity + 2 >= byte_scan::kBlock) [[likely]]
            return (byte_scan::MatchMask(buffer, a, b) & byte_scan::FirstBits(n)) != 0;
        return HoldsEitherInCopy(a, b);
    }

    // ---- Character predicates (refined by derived line classes) ----
    virtual bool HasNoLetters() const;
    virtual bool HasNoAlphanumerics() const;
    virtual bool IsUpperCase() const;
    virtual bool ContainsNoneOf(const char* set) const;

    // ---- Fields ----
    bool GetFieldFrom(const char* start, int n, char delimiter, TextString* out, int* offset) const;
    bool GetField(int n, char delimiter, TextString* out) const;
    bool GetFieldWithOffset(int n, char delimiter, TextString* out, int* offset) const;
    bool GetNextField(int* position, char delimiter, TextString* out) const;

    // ---- Editing in place ----
    bool InsertChar(int position, char c);
    int Insert(int position, const char* text);
    bool RemoveChar(int start, char c, int maxCount);
    bool ReplaceChar(int start, char from, char to, int maxCount);
    bool Replace(const char* find, const char* with, int maxCount, int caseSensitive);
    bool ReplaceFrom(int start, const char* find, const char* with, int maxCount, int caseSensitive,
                     const char* mask, int* count);
    bool SubString(int index, int n);
    // Takes the bytes of `set` (a blank brings the tab) off both ends, or off
    // the end only.
    int Trim(int trailingOnly, const char* set);
    int CollapseBlanks();
    void ExpandTabs(int tabWidth);
    void RemoveCharClass(int kind);

    // ---- Conversion to numbers ----
    bool ToReal(double* out) const;
    bool ToInteger(char style, int* out) const;

    // ---- Character-set transforms (text_string_charset.cpp) ----
    void ConvertDOSCharacters(int convertLineDrawing, int markUnknown, int* lineDrawingCount);
    void ConvertMacCharacters();
    void ConvertSmartPunctuation();
    void ConvertKOI8RToWindows1251();
    void DecodeURLEscapes();
    void RemoveTerminalEscapes(int* lineDrawingState, int* escapeSeen, TextString* message);
    bool ConvertUTF16ToUTF8(int bigEndian);

    // ---- Conveniences for modern callers ----
    const char* c_str() const { return buffer; }
    std::string_view view() const { return std::string_view(buffer, static_cast<size_t>(length)); }
    std::string str() const { return std::string(buffer, static_cast<size_t>(length)); }
    bool IsEmpty() const { return length == 0; }
    char At(int i) const { return (i >= 0 && i < length) ? buffer[i] : '\0'; }
    // Bytes allocated for `buffer` (0 while no buffer is owned).
    int BufferSize() const;

private:
    // HoldsEither of a short text whose buffer holds fewer than sixteen
    // bytes, from a copy.
    bool HoldsEitherInCopy(char a, char b) const;
    void SetLength(int n) {
        if (capacity < 0) [[unlikely]]
            OwnForLength(n);
        length = n;
        // Only an owned buffer has room (the shared empty one reports none).
        if (capacity > 0) buffer[length] = '\0';
    }
    // The same, with room for `room` bytes.
    void Own(int64_t room);
    // A shared text about to be cut to `n` bytes: let go (n 0) or owned.
    void OwnForLength(int n);
    // Lets go of a shared buffer (freed when no other text holds it); the
    // fields are left for the caller to set.
    void LeaveSharedBuffer();
    // A shared text about to be overwritten by `source` lets go of its
    // buffer (and becomes empty) unless `source` lies in it.
    void LeaveSharedBufferFor(const char* source) {
        if (capacity >= 0) [[likely]]
            return;
        if (source >= buffer && source <= buffer + length) return;
        OwnForLength(0);
    }
    // Assigns the `n` bytes at `source` to a shared text, which takes a
    // buffer of its own for them.  Returns 1.
    int AssignLeavingSharedBuffer(const char* source, int n);
    int AssignCharsGrowing(const char* source, int n);
    TextString& CopyGrowing(const TextString& other);
    bool MatchAt(int pos, const char* pattern, int patternLength, int caseSensitive) const;
};

// Whether a text's room passes kKeptScratchBytes or its buffer is shared (a
// long line's): a large text, better taken over than copied, and given back
// once done with.  (One comparison: a shared buffer's capacity, -1, is the
// largest as an unsigned number.)
inline bool IsLargeText(const TextString& text) {
    return static_cast<uint32_t>(text.capacity) > static_cast<uint32_t>(kKeptScratchBytes);
}

// A large text (IsLargeText) is emptied and gives its room back (a scratch
// text done with a large text); any other is left as it is.
inline void GiveBackLargeRoom(TextString& text) {
    if (IsLargeText(text)) text = TextString();
}

TextString operator+(const char* text, const TextString& string);
std::ostream& operator<<(std::ostream& stream, const TextString& string);
bool operator==(const TextString& a, const TextString& b);
bool operator==(const TextString& a, const char* b);

int CompareTextN(const char* a, const char* b, int n, int ignoreCase);

// The column (counted from 0) after `text` begun at `column`, each tab
// taking the text to the next multiple of `tabWidth` as ExpandTabs does, in
// 64 bits: the length the text expands to, for a text begun at 0.
int64_t ColumnAfterTabs(std::string_view text, int tabWidth, int64_t column = 0);

// ASCII-only character classes, independent of the locale.
inline bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiAlnum(unsigned char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
inline bool IsAsciiLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
inline bool IsAsciiUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline char ToUpperAscii(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return IsAsciiLower(u) ? static_cast<char>(u - 'a' + 'A') : c;
}
inline char ToLowerAscii(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return IsAsciiUpper(u) ? static_cast<char>(u - 'A' + 'a') : c;
}
inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
// Whether two texts are the same bytes, ASCII letters without regard to case.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpperAscii(a[i]) != ToUpperAscii(b[i])) return false;
    return true;
}
// Whether `pattern` stands in `text` at `at`, ASCII letters without regard
// to case.
inline bool MatchesIgnoringAsciiCase(std::string_view text, size_t at, std::string_view pattern) {
    return at <= text.size() && text.size() - at >= pattern.size() &&
           EqualsIgnoringAsciiCase(text.substr(at, pattern.size()), pattern);
}
// A text without the blanks and tabs at its ends.
inline std::string_view WithoutEndBlanks(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && IsBlankOrTab(text[first])) ++first;
    size_t last = text.size();
    while (last > first && IsBlankOrTab(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Number of blanks (spaces) at the start of a text.
inline int CountLeadingBlanks(const TextString& text) {
    int n = 0;
    while (n < text.length && text.buffer[n] == ' ') ++n;
    return n;
}

// Length of a text without its trailing blanks (spaces).
inline int LengthWithoutTrailingBlanks(const TextString& text) {
    int n = text.length;
    while (n > 0 && text.buffer[n - 1] == ' ') --n;
    return n;
}
