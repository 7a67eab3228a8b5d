// The lines of an HTML cell's text as the cell writes them: each piece
// between two line breaks trimmed, an empty one kept with a non-breaking
// space, and a superscript or subscript at the very start kept on its line.
#include "output/table_writer.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "foundation/text_string.h"

namespace {

using row_writing::FindTag;

// The pieces of a cell text between its line breaks, trimmed; an empty
// piece keeps its line with "&nbsp;", except an empty last piece after a
// break.  Done in place: every piece but an empty one gets shorter or stays
// as long, so that what is written never reaches what is still to be read;
// from a "&nbsp;" that would reach it on, the rest is built in `copy` (the
// caller's scratch text, which is left holding the text's earlier buffer).
// Bytes that already stand where they go are not moved: a text with nothing
// to trim is only read.
void FormatLineBreakPieces(TextString& text, TextString& copy) {
    const std::string_view in = text.view();
    char* const data = text.buffer;
    // A text whose buffer is shared (a long line's) is never written in
    // place.
    const bool inPlace = !text.SharesBuffer();
    bool copying = false;
    size_t write = 0;
    auto put = [&](const char* from, size_t n, size_t room) {
        if (!copying && from == data + write) {
            write += n;
            return;
        }
        if (!copying && (!inPlace || write + n > room)) {
            copying = true;
            copy.MakeEmpty();
            copy.ReserveAbout(static_cast<int64_t>(in.size()) + 16);
            copy.AppendBytes(data, static_cast<int>(write));
        }
        if (copying) {
            copy.AppendBytes(from, static_cast<int>(n));
        } else {
            if (n > 0) std::memmove(data + write, from, n);
            write += n;
        }
    };
    size_t start = 0;
    bool afterBreak = false;
    for (;;) {
        const size_t at = FindTag(in, "<BR>", start);
        const bool last = at == std::string_view::npos;
        const size_t pieceEnd = last ? in.size() : at;
        std::string_view piece = in.substr(start, pieceEnd - start);
        if (!piece.empty() && (IsBlankOrTab(piece.front()) || IsBlankOrTab(piece.back())))
            piece = WithoutEndBlanks(piece);
        // The bytes up to the next piece's start may be written over; after
        // the last piece, the whole buffer.
        const size_t room = last ? static_cast<size_t>(text.capacity) : at + 4;
        if (!piece.empty())
            put(piece.data(), piece.size(), room);
        else if (!(last && afterBreak))
            put("&nbsp;", 6, room);
        if (last) break;
        // The text's own "<BR>" where it is one in upper case.
        put(std::memcmp(data + at, "<BR>", 4) == 0 ? data + at : "<BR>", 4, room);
        afterBreak = true;
        start = at + 4;
    }
    if (copying) {
        std::swap(text, copy);
        GiveBackLargeRoom(copy);
    } else {
        text.SubString(0, static_cast<int>(write));
    }
}

}  // namespace

void HTML_FormatCellLines(const TextString* text, TextString* out) {
    TextString scratch;
    HTML_FormatCellLines(text, out, scratch);
}

void HTML_FormatCellLines(const TextString* text, TextString* out, TextString& scratch) {
    if (!out) return;
    if (text && out != text) *out = *text;
    // The text is formatted in its own buffer: a cell may hold a whole block,
    // and a second copy of it would double what the cell costs.
    const std::string_view in = out->view();
    if (!in.empty() && in.find('<') == std::string_view::npos && !IsBlankOrTab(in.front()) &&
        !IsBlankOrTab(in.back()))
        return;  // nothing to trim, no line breaks and no raised start
    if (in.find('<') == std::string_view::npos) {
        const std::string_view trimmed = WithoutEndBlanks(in);
        if (trimmed.empty())
            out->Assign("&nbsp;");
        else
            out->SubString(static_cast<int>(trimmed.data() - in.data()), static_cast<int>(trimmed.size()));
    } else {
        FormatLineBreakPieces(*out, scratch);
    }
    // A superscript or subscript at the very start would be raised above an
    // empty line; a blank in front keeps it on the line.  (The first
    // superscript decides when there is one: a subscript at the start of a
    // text with a superscript later is left as it is.)
    const std::string_view formatted = out->view();
    bool protect = MatchesIgnoringAsciiCase(formatted, 0, "<SUP>");
    if (!protect && MatchesIgnoringAsciiCase(formatted, 0, "<SUB>"))
        protect = FindTag(formatted, "<SUP>", 0) == std::string_view::npos;
    if (protect) out->Insert(0, "&nbsp;");
}
