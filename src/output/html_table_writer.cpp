// The HTML table writer: a table's comment, start tag and caption, each row
// record as a TR element and the table's end.  Plain cells (see CellRecord)
// are written as their start tag, text and end tag; every other cell with
// its laid-out extras (stub and spacer cells, gutter text) and through the
// tidy passes.
#include "output/table_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "context/context.h"
#include "foundation/byte_scan.h"
#include "output/html_file.h"
#include "output/html_tidy.h"
#include "output/markup/colours.h"
#include "output/markup/escaping.h"
#include "output/output_document.h"
#include "output/paragraphs.h"
#include "policies/alignments.h"
#include "policies/fc.h"
#include "policies/tab_config.h"

using row_writing::Add;
using row_writing::kLongCellLine;

TableWriterScratch::TableWriterScratch() = default;
TableWriterScratch::~TableWriterScratch() = default;
TableWriterScratch::TableWriterScratch(TableWriterScratch&&) noexcept = default;
TableWriterScratch& TableWriterScratch::operator=(TableWriterScratch&&) noexcept = default;

namespace {

constexpr int kLongRowTag = 131;  // a longer row tag of a user table gets its ">" on a line of its own

void AppendVerticalAlignment(TextString& tag, VerticalAlignment vAlign) {
    switch (vAlign) {
        case VerticalAlignment::kTop: tag.Append(" VALIGN=\"TOP\""); break;
        case VerticalAlignment::kBottom: tag.Append(" VALIGN=\"BOTTOM\""); break;
        case VerticalAlignment::kCentre: tag.Append(" VALIGN=\"CENTER\""); break;
        case VerticalAlignment::kNone: break;
    }
}

// The short pieces of a plain cell's line, each padded to sixteen bytes so
// that it is copied as one block.
struct ShortPiece {
    char bytes[16] = {};
    size_t size = 0;
    constexpr ShortPiece() = default;
    constexpr ShortPiece(std::string_view text) : size(text.size()) {
        for (size_t i = 0; i < text.size() && i < 16; ++i) bytes[i] = text[i];
    }
};
// clang-format off
enum ShortPieceIndex {
    kNothing, kIndent, kHeaderName, kDataName, kAlignCentre, kAlignRight, kAlignLeft,
    kVAlignTop, kVAlignBottom, kVAlignCentre, kHeaderEnd, kDataEnd, kRowEnd, kIndentedRowEnd
};
// clang-format on
// clang-format off
constexpr ShortPiece kShortPieces[] = {
    ShortPiece(""), ShortPiece("    "), ShortPiece("<TH"), ShortPiece("<TD"),
    ShortPiece(" ALIGN=\"CENTER\""), ShortPiece(" ALIGN=\"RIGHT\""), ShortPiece(" ALIGN=\"LEFT\""),
    ShortPiece(" VALIGN=\"TOP\""), ShortPiece(" VALIGN=\"BOTTOM\""), ShortPiece(" VALIGN=\"CENTER\""),
    ShortPiece("</TH>"), ShortPiece("</TD>"), ShortPiece("</TR>"), ShortPiece("  </TR>")};
// clang-format on

// A row's start tag without a colour, padded to a block copied whole.
struct RowTag {
    char bytes[32] = {};
    size_t size = 0;
    constexpr RowTag(std::string_view text) : size(text.size()) {
        for (size_t i = 0; i < text.size() && i < sizeof bytes; ++i) bytes[i] = text[i];
    }
};
// By minimising (not, then so) and top alignment (none, then top).
constexpr RowTag kRowTags[2][2] = {{RowTag("  <TR>"), RowTag("  <TR VALIGN=\"TOP\">")},
                                   {RowTag("<TR>"), RowTag("<TR VALIGN=\"TOP\">")}};
static_assert(sizeof(" VALIGN=\"BOTTOM\"") - 1 <= 16, "short pieces fit sixteen bytes");

// The short piece of a data cell's vertical alignment.
constexpr ShortPieceIndex VAlignPiece(VerticalAlignment vAlign) {
    switch (vAlign) {
        case VerticalAlignment::kTop: return kVAlignTop;
        case VerticalAlignment::kBottom: return kVAlignBottom;
        case VerticalAlignment::kCentre: return kVAlignCentre;
        case VerticalAlignment::kNone: break;
    }
    return kNothing;
}

// Writes a user table's row tag: its colour or class and its vertical
// alignment, a long tag's ">" on a line of its own.
[[gnu::noinline]] void WriteUserTableRowStart(const RowRecord& row, RowWriterContext& out, bool minimise) {
    TextString& tag = out.scratch.rowTag;
    tag = minimise ? "<TR" : "  <TR";
    if (row.colour)
        AppendHTMLColourAttribute(tag, "BGCOLOR", *row.colour);
    else if (row.rowClass != RowRecord::RowClass::kNone)
        tag.Append(row.rowClass == RowRecord::RowClass::kOdd ? " CLASS=\"OddRow\"" : " CLASS=\"EvenRow\"");
    AppendVerticalAlignment(tag, row.vAlignment);
    if (tag.length + 1 > kLongRowTag) {
        out.writer->WriteText(out.policies, out.writer, tag.buffer);
        out.writer->WriteText(out.policies, out.writer, ">");
    } else {
        Add(tag, ">");
        out.writer->WriteText(out.policies, out.writer, tag.buffer);
    }
}

// Adds `line`, which the tidy passes leave as it is and which holds no
// newline, to the buffer of the buffering HTML file writer `html`, as
// WritePlainLine adds it.
void PutPlainLine(HTMLFile& html, FC* set, std::string_view line) {
    const int length = static_cast<int>(line.size());
    std::memcpy(html.BufferedPlainLineSpace(set, length), line.data(), line.size());
    html.EndPlainLine(length);
}

// PutPlainLine for a row tag of `size` bytes padded to a block of `N`
// (RowTag, ShortPiece), copied whole: its room is taken long enough for
// the block with the spare the buffer has after it.
template <size_t N>
void PutRowTag(HTMLFile& html, FC* set, const char (&bytes)[N], size_t size) {
    static_assert(N >= HTMLFile::kPlainLineSpare, "the room is the block less the spare");
    const size_t room = std::max(size, N - HTMLFile::kPlainLineSpare);
    std::memcpy(html.BufferedPlainLineSpace(set, static_cast<int>(room)), bytes, N);
    html.EndPlainLine(static_cast<int>(size));
}

// Writes the row's start tag, with the colour of a data row and a top
// vertical alignment when its cells differ in height.  A tag without a
// colour is one of four that hold nothing the tidy passes change; they go
// into the buffer of `buffered` (the buffering HTML file writer, or null)
// as they stand.
void WriteHtmlRowStart(const RowRecord& row, RowWriterContext& out, bool minimise, HTMLFile* buffered) {
    if (!row.colour) {
        const RowTag& tag = kRowTags[minimise ? 1 : 0][row.vAlignment != VerticalAlignment::kNone ? 1 : 0];
        if (buffered)
            PutRowTag(*buffered, out.policies, tag.bytes, tag.size);
        else
            out.writer->WriteText(out.policies, out.writer, tag.bytes);
        return;
    }
    TextString& tag = out.scratch.rowTag;
    tag.MakeEmpty();
    Add(tag, minimise ? "<TR" : "  <TR");
    const int before = tag.length;
    AppendHTMLColourAttribute(tag, "BGCOLOR", *row.colour);
    const bool coloured = tag.length != before;
    if (row.vAlignment == VerticalAlignment::kNone)
        Add(tag, ">");
    else
        tag.Append(" VALIGN=\"TOP\">");
    // Only a colour can make the tag anything but plain.
    if (buffered &&
        (!coloured || (HTML_TidyLeavesUnchanged(tag.view()) && !std::memchr(tag.buffer, '\n', tag.view().size()))))
        PutPlainLine(*buffered, out.policies, tag.view());
    else
        out.writer->WriteText(out.policies, out.writer, tag.buffer);
}

}  // namespace

namespace row_writing {

[[gnu::noinline]] void AddGrowing(TextString& text, const char* from, int n) { text.AppendBytes(from, n); }

// Position of the first `pattern` (an upper-case tag such as "<BR>") at or
// after `from`, in any letter case; npos when there is none.
size_t FindTag(std::string_view text, std::string_view pattern, size_t from) {
    if (from >= text.size() || pattern.size() < 2) return std::string_view::npos;
    // Every cell line is searched (a cell of many short lines has a "<"
    // every few bytes): the next "<" is looked for in the next sixteen bytes
    // in one compare, beyond them by memchr, and the letter after it rules
    // out most places before the full compare.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char second = ToUpperAscii(pattern[1]);
    // The line break, looked for after every cell line, is compared in one
    // word: its letters' case bits masked off, its "<" and ">" as they are.
    const bool lineBreak = pattern.size() == 4 && std::memcmp(pattern.data(), "<BR>", 4) == 0;
    constexpr unsigned char kBreakBytes[4] = {'<', 'B', 'R', '>'};
    constexpr unsigned char kBreakMask[4] = {0xFF, 0xDF, 0xDF, 0xFF};
    uint32_t breakWord;
    uint32_t caseMask;
    std::memcpy(&breakWord, kBreakBytes, sizeof breakWord);
    std::memcpy(&caseMask, kBreakMask, sizeof caseMask);
    for (const char* at = begin + from; at < end; ++at) {
        if (end - at >= byte_scan::kBlock) {
            if (const byte_scan::Mask found = byte_scan::MatchMask(at, '<')) {
                at += __builtin_ctz(found);
            } else {
                // Beyond those sixteen bytes the next "<" may be far off
                // (a long text of words): memchr takes larger steps.
                at = static_cast<const char*>(std::memchr(at + 16, '<', static_cast<size_t>(end - at - 16)));
                if (!at) break;
            }
        }
        while (at < end && *at != '<') ++at;
        if (at == end) break;
        if (lineBreak && end - at >= 4) {
            uint32_t word;
            std::memcpy(&word, at, sizeof word);
            if ((word & caseMask) == breakWord) return static_cast<size_t>(at - begin);
            continue;
        }
        if (static_cast<size_t>(end - at) < pattern.size() || ToUpperAscii(at[1]) != second) continue;
        size_t matched = 2;
        while (matched < pattern.size() && ToUpperAscii(at[matched]) == ToUpperAscii(pattern[matched])) ++matched;
        if (matched == pattern.size()) return static_cast<size_t>(at - begin);
    }
    return std::string_view::npos;
}

// Writes the text of one HTML cell as lines cut after each "<BR>"; a "<BR>"
// followed by nothing but the end tag stays on its line, so that the last
// line runs to the end tag.  Continuation lines are indented by 6 blanks
// unless the HTML is minimised; lines longer than 131 characters go through
// the wrapping writer.  `cell` is the caller's scratch text: a long cell
// that is one line goes to the writer as it stands, not copied first.  A
// line of several is put together in `line`, the caller's scratch text too.
void WriteCellLines(FC* set, OutputDocument* document, TextString& cell, std::string_view endTag, bool minimise,
                    TextString& line, bool knownPlain) {
    const std::string_view text = cell.view();
    // Where the HTML file writer buffers, a line of several goes straight
    // into its buffer, added as WriteText adds a line; not from a text with
    // a NUL byte, which ends the line WriteText is given.
    HTMLFile* html = nullptr;
    // Whether the lines cut from the cell are known to be left as they are
    // by the tidy passes of the writer's flush (worked out below).
    bool plainCell = false;
    auto emit = [&](std::string_view piece, bool continuation, bool last) {
        if (!continuation && piece.size() == text.size() && piece.size() > static_cast<size_t>(kLongCellLine)) {
            document->WriteLine(set, document, &cell, 0);
            return;
        }
        const std::string_view indent = continuation && !minimise ? "      " : "";
        const int length = static_cast<int>(indent.size() + piece.size());
        if (html && length <= kLongCellLine) {
            char* const at = html->BufferedPlainLineSpace(set, length);
            std::memcpy(at, indent.data(), indent.size());
            std::memcpy(at + indent.size(), piece.data(), piece.size());
            // A line of a plain cell is plain as the cell is, but for the
            // last one (which may be blank) and one whose "&" the indent
            // puts a blank in front of: those are looked at on their own.
            if (plainCell && !last && !(indent.size() > 0 && piece.front() == '&'))
                html->EndPlainLine(length);
            else
                html->EndLineWritten(length);
            return;
        }
        line.MakeEmpty();
        if (continuation && !minimise) Add(line, "      ");
        line.AppendBytes(piece.data(), static_cast<int>(piece.size()));
        if (line.length > kLongCellLine)
            document->WriteLine(set, document, &line, 0);
        else
            document->WriteText(set, document, line.buffer);
    };
    size_t start = 0;
    bool continuation = false;
    const size_t firstBreak = FindTag(text, "<BR>", 0);
    if ((firstBreak == std::string_view::npos || text.substr(firstBreak + 4) == endTag) &&
        cell.length <= kLongCellLine) {
        // The common case: the whole cell on one line.
        document->WriteText(set, document, cell.buffer);
        return;
    }
    if (!std::memchr(text.data(), '\0', text.size())) html = row_writing::BufferingHtmlFile(set, document);
    // A cell the passes leave as it is, in one line, is cut after its line
    // breaks into lines they leave as they are: no tag or "-->" spans a cut
    // (each cut follows a "<BR>"), and the lines begin and end where the
    // cell's "<BR>" tags end, which the check looks past.
    plainCell =
        html && !std::memchr(text.data(), '\n', text.size()) && (knownPlain || HTML_TidyLeavesUnchanged(text));
    for (size_t at = firstBreak; at != std::string_view::npos; at = FindTag(text, "<BR>", at + 4)) {
        const size_t cut = at + 4;
        if (cut >= text.size() || text.substr(cut) == endTag) break;
        emit(text.substr(start, cut - start), continuation, false);
        continuation = true;
        start = cut;
    }
    if (start < text.size() || !continuation) emit(text.substr(start), continuation, true);
}

void AppendCellAttributes(TextString& markup, const CellAttributes& cell, FC* set, bool percent, int percentBase) {
    if (cell.width > 0 && cell.visibleColumns <= 1) {
        Add(markup, " WIDTH=");
        if (percent) {
            TextString share;
            FormatPercentWidth(set, cell.width, &share, percentBase);
            markup.Append(share);
        } else {
            markup.AppendNumber('1', cell.width, 0);
        }
    }
    if (cell.span > 1) {
        Add(markup, " COLSPAN=");
        markup.AppendNumber('1', cell.span, 0);
    }
    if (cell.rowSpan > 1) {
        Add(markup, " ROWSPAN=");
        markup.AppendNumber('1', cell.rowSpan, 0);
    }
    const char* alignAttribute =
        cell.alignment == kAlignmentCentre
            ? " ALIGN=\"CENTER\""
            : (cell.alignment == kAlignmentRight ? " ALIGN=\"RIGHT\"" : (cell.header ? " ALIGN=\"LEFT\"" : nullptr));
    if (alignAttribute && !cell.onlySpacing) Add(markup, alignAttribute);
    if (!cell.header) AppendVerticalAlignment(markup, cell.vAlign);
    Add(markup, ">");
}

// Writes a cell line the tidy passes leave as it is; the HTML file writer
// takes it without scanning it again.  `piece`: WriteCellLines' scratch.
void WritePlainCellLine(FC* set, OutputDocument* writer, TextString& line, std::string_view endTag, bool minimise,
                        TextString& piece) {
    if (line.length <= kLongCellLine && typeid(*writer) == typeid(HTMLFile))
        static_cast<HTMLFile*>(writer)->WritePlainLine(set, writer, line);
    else
        WriteCellLines(set, writer, line, endTag, minimise, piece);
}

HTMLFile* BufferingHtmlFile(FC* set, OutputDocument* writer) {
    if (typeid(*writer) != typeid(HTMLFile)) return nullptr;
    HTMLFile* const html = static_cast<HTMLFile*>(writer);
    return html->IsBuffered(set, html) ? html : nullptr;
}

bool PutLongCellLineInBuffer(FC* set, OutputDocument* writer, std::string_view start, std::string_view text,
                             std::string_view end) {
    const size_t length = start.size() + text.size() + end.size();
    if (FindTag(text, "<BR>", 0) != std::string_view::npos) return false;
    HTMLFile* const html = BufferingHtmlFile(set, writer);
    if (!html) return false;
    char* at = html->BufferedPlainLineSpace(set, GrownLength(0, static_cast<int64_t>(length)));
    for (const std::string_view piece : {start, text, end}) {
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    html->EndLineWritten(static_cast<int>(length));
    return true;
}

}  // namespace row_writing

namespace {

using row_writing::PlainStartTag;

// Copies `n` bytes as blocks of sixteen: up to fifteen bytes more are
// written after them (the caller's room has that much to spare).
inline char* CopyBlocks(char* at, const char* from, size_t n) {
    for (size_t i = 0; i < n; i += 16) std::memcpy(at + i, from + i, 16);
    return at + n;
}

// Makes `startTag` the start tag of a cell with the alignments given, unless
// it is that already.
template <bool onlySpacing>
inline void MatchStartTag(PlainStartTag& startTag, const row_writing::PlainCellOutput& out, int alignment,
                          VerticalAlignment vAlign, bool header) {
    if (startTag.alignment == alignment && startTag.vAlign == vAlign && startTag.onlySpacing == onlySpacing) return;
    const ShortPiece& indent = kShortPieces[out.minimise ? kNothing : kIndent];
    const ShortPiece& name = kShortPieces[header ? kHeaderName : kDataName];
    const ShortPiece& align = kShortPieces[onlySpacing                     ? kNothing
                                           : alignment == kAlignmentCentre ? kAlignCentre
                                           : alignment == kAlignmentRight  ? kAlignRight
                                           : header                        ? kAlignLeft
                                                                           : kNothing];
    const ShortPiece& valign = kShortPieces[header ? kNothing : VAlignPiece(vAlign)];
    char* at = startTag.bytes;
    for (const ShortPiece* piece : {&indent, &name, &align, &valign}) {
        std::memcpy(at, piece->bytes, 16);
        at += piece->size;
    }
    *at++ = '>';
    startTag.size = static_cast<size_t>(at - startTag.bytes);
    startTag.alignment = alignment;
    startTag.vAlign = vAlign;
    startTag.onlySpacing = onlySpacing;
}

// Puts a cell's line together at `at`: the start tag, the text (sixteen
// bytes of it at once where `wholeBlock` allows, see WritePlainCellAs) and
// the end tag, with sixteen bytes of room to spare after it.
inline void PutPlainCell(char* at, const PlainStartTag& startTag, std::string_view text, bool wholeBlock,
                         const ShortPiece& end) {
    at = CopyBlocks(at, startTag.bytes, startTag.size);
    if (wholeBlock && text.size() <= 16)
        std::memcpy(at, text.data(), 16);
    else
        std::memcpy(at, text.data(), text.size());
    at += text.size();
    std::memcpy(at, end.bytes, 16);
}

// The common case of WritePlainCellAs, in line in the loop over a row's
// cells: a cell whose start tag holds at most its alignments, written as a
// short line straight into the buffer of a buffering HTML file writer.
// False, and nothing written, for any other.
template <bool onlySpacing>
inline bool WriteShortPlainCell(const row_writing::PlainCellOutput& out, const CellRecord& cell,
                                std::string_view text, bool header, PlainStartTag& startTag, bool wholeBlock) {
    HTMLFile* const html = out.buffered;
    if (!html || cell.width != 0 || cell.span > 1 || cell.rowSpan > 1) return false;
    MatchStartTag<onlySpacing>(startTag, out, cell.configuredAlignment, cell.vAlignment, header);
    const ShortPiece& end = kShortPieces[header ? kHeaderEnd : kDataEnd];
    const size_t length = startTag.size + text.size() + end.size;
    if (length > static_cast<size_t>(kLongCellLine)) return false;
    static_assert(HTMLFile::kPlainLineSpare >= 16, "the last piece is copied as sixteen bytes");
    PutPlainCell(html->BufferedPlainLineSpace(out.set, static_cast<int>(length)), startTag, text, wholeBlock, end);
    html->EndPlainLine(static_cast<int>(length));
    return true;
}

// WritePlainCell, for plain cells (`onlySpacing` false) and for the empty
// cells written as plain cells, whose start tag has no horizontal alignment
// (a separate instance: most cells are plain ones).  `startTag`: the row's
// (see PlainStartTag).  `wholeBlock`: sixteen bytes may be read from the
// text's start, whatever its length (a text's buffer of that many).
// `giving`: the text `text` views, when the caller gives it up; a large one
// then becomes the line in the buffer rather than be copied there.
template <bool onlySpacing>
void WritePlainCellAs(const row_writing::PlainCellOutput& out, const CellRecord& cell, std::string_view text,
                      bool header, PlainStartTag& startTag, bool wholeBlock, TextString* giving = nullptr) {
    using row_writing::CellAttributes;
    using row_writing::FindTag;
    if (WriteShortPlainCell<onlySpacing>(out, cell, text, header, startTag, wholeBlock)) return;
    TextString& markup = out.markup;
    const std::string_view endTag = header ? "</TH>" : "</TD>";
    const int alignment = cell.configuredAlignment;
    const VerticalAlignment vAlign = cell.vAlignment;
    if (cell.width == 0 && cell.span <= 1 && cell.rowSpan <= 1) {
        // The start tag holds at most the alignments.  The pieces are put
        // together in one go, each short one as sixteen bytes (the text's
        // room has that much to spare).
        MatchStartTag<onlySpacing>(startTag, out, alignment, vAlign, header);
        const ShortPiece& end = kShortPieces[header ? kHeaderEnd : kDataEnd];
        const size_t length = startTag.size + text.size() + end.size;
        // A long line without a line break is written into the HTML file
        // writer's buffer as WriteLine writes it (see WriteCellLines),
        // without a copy beside the buffer.
        HTMLFile* const html = out.buffered;
        if (html && FindTag(text, "<BR>", 0) == std::string_view::npos) {
            if (giving && IsLargeText(*giving)) [[unlikely]] {
                html->AddLineTakingText(out.set, std::string_view(startTag.bytes, startTag.size), *giving,
                                        std::string_view(end.bytes, end.size));
                return;
            }
            PutPlainCell(html->BufferedPlainLineSpace(out.set, static_cast<int>(length)), startTag, text, wholeBlock,
                         end);
            html->EndLineWritten(static_cast<int>(length));
            return;
        }
        markup.Reserve(static_cast<int64_t>(length) + 16);
        PutPlainCell(markup.buffer, startTag, text, wholeBlock, end);
        markup.length = static_cast<int>(length);
        markup.buffer[length] = '\0';
    } else {
        markup.MakeEmpty();
        if (!out.minimise) Add(markup, "    ");
        Add(markup, header ? "<TH" : "<TD");
        CellAttributes attributes;
        attributes.width = cell.width;
        attributes.visibleColumns = attributes.span = cell.span;
        attributes.rowSpan = cell.rowSpan;
        attributes.alignment = alignment;
        attributes.vAlign = vAlign;
        attributes.onlySpacing = onlySpacing;
        attributes.header = header;
        AppendCellAttributes(markup, attributes, out.set, out.percent, out.percentBase);
        if (row_writing::WriteLongCellLineInBuffer(out.set, out.writer, markup.view(), text, endTag)) return;
        Add(markup, text);
        Add(markup, endTag);
    }
    row_writing::WritePlainCellLine(out.set, out.writer, markup, endTag, out.minimise, out.piece);
}

}  // namespace

void row_writing::WritePlainCell(const PlainCellOutput& out, const CellRecord& cell, std::string_view text,
                                 bool header) {
    PlainStartTag startTag;
    WritePlainCellAs<false>(out, cell, text, header, startTag, false);
}

namespace {

// What the cells of a row written in full share.
struct CellFrame {
    FC* policies;
    OutputDocument* writer;
    const char* cellTag;  // "<TD" or "<TH"
    const char* endTag;  // "</TD>" or "</TH>"
    bool minimise;
    bool headerRow;
    bool percent;  // widths as percentages of percentBase
    int percentBase;
    TableWriterScratch& scratch;
};

// A laid-out column with a stub writes the stub text (formatted; an empty
// one as "&nbsp;") in a cell of its own in front of the cell.  Header rows
// get one too (without vertical alignment, as header cells never carry
// it), so that every row has the same columns.
void WriteStubCell(const CellFrame& frame, int stubWidth, VerticalAlignment vAlign, const TextString* stubText,
                   TextString& extra) {
    extra = frame.minimise ? "" : "    ";
    Add(extra, frame.cellTag);
    Add(extra, " WIDTH=");
    extra.AppendNumber('1', stubWidth, 0);
    if (!frame.headerRow) AppendVerticalAlignment(extra, vAlign);
    Add(extra, ">");
    if (stubText) extra.Append(*stubText);
    Add(extra, frame.endTag);
    row_writing::WriteCellLines(frame.policies, frame.writer, extra, frame.endTag, frame.minimise,
                                frame.scratch.cellLinePiece);
}

// One spacer cell for each of `steps` indent positions.
void WriteIndentCells(const CellFrame& frame, int steps, TextString& extra) {
    extra = frame.minimise ? "" : "    ";
    Add(extra, frame.cellTag);
    Add(extra, " WIDTH=");
    if (frame.percent) {
        TextString share;
        FormatPercentWidth(frame.policies, row_writing::kIndentPositionWidth, &share, frame.percentBase);
        extra.Append(share);
    } else {
        extra.AppendNumber('1', row_writing::kIndentPositionWidth, 0);
    }
    Add(extra, ">&nbsp;");
    Add(extra, frame.endTag);
    for (int step = 0; step < steps; ++step) frame.writer->WriteText(frame.policies, frame.writer, extra.buffer);
}

// One cell written in full from its record, `text` its text (taken over):
// its stub and spacer cells, its start tag, its gutter text, and its text as
// one line when the tidy passes would leave it as it is, else strong where
// it should be and through the tidy passes.
void WriteHtmlCell(const RowRecord& row, const CellRecord& cell, TextString& text, RowWriterContext& out,
                   bool minimise) {
    if (cell.hidden) return;
    FC* const policies = out.policies;
    OutputDocument* const writer = out.writer;
    TableWriterScratch& scratch = out.scratch;
    const bool header = row.headerRow;
    if (cell.plainMarkup) {
        const row_writing::PlainCellOutput plain{policies,
                                                 writer,
                                                 minimise,
                                                 row.percentWidths,
                                                 row.percentBase,
                                                 scratch.plainCellMarkup,
                                                 scratch.cellLinePiece,
                                                 row_writing::BufferingHtmlFile(policies, writer)};
        row_writing::WritePlainCell(plain, cell, text.view(), header);
        return;
    }
    // A finished text is one the tidy passes leave as it is when they would
    // only take off the line break in front of the end tag.
    bool plainText = cell.plainText;
    if (cell.finish) {
        row_writing::FinishHtmlCellText(policies, cell, text, scratch.finishCopy);
        plainText = !cell.strong && !cell.gutter && HTML_TidyLeavesCellText(text.view());
    }
    const char* cellTag = header ? "<TH" : "<TD";
    const char* endTag = header ? "</TH>" : "</TD>";
    const CellFrame frame{policies,          writer,          cellTag, endTag, minimise, header,
                          row.percentWidths, row.percentBase, scratch};
    if (cell.stubWidth >= 0) WriteStubCell(frame, cell.stubWidth, cell.vAlignment, cell.stub, scratch.stubCell);
    if (cell.indentSteps > 0) WriteIndentCells(frame, cell.indentSteps, scratch.indentCell);

    TextString& markup = scratch.cellMarkup;
    markup.MakeEmpty();
    if (!minimise) Add(markup, "    ");
    Add(markup, cellTag);
    row_writing::CellAttributes attributes;
    attributes.width = cell.width;
    attributes.visibleColumns = cell.visibleColumns;
    attributes.span = cell.span;
    attributes.rowSpan = cell.rowSpan;
    attributes.alignment = cell.configuredAlignment;
    attributes.onlySpacing = cell.onlySpacing;
    attributes.vAlign = cell.vAlignment;
    attributes.header = header;
    row_writing::AppendCellAttributes(markup, attributes, policies, row.percentWidths, row.percentBase);

    // Gutter text stands in front of the cell's text, as a currency sign
    // stands in front of the amounts of its column.
    if (cell.gutter) {
        markup.Append(*cell.gutter);
        Add(markup, "&nbsp;");
    }

    if (plainText) {
        // The tidy passes would only take off the line break in front of
        // the end tag: the cell is written as one line as it stands.
        if (row_writing::WriteLongCellLineInBuffer(policies, writer, markup.view(), text.view(), endTag)) return;
        Add(markup, text.view());
        Add(markup, endTag);
        row_writing::WritePlainCellLine(policies, writer, markup, endTag, minimise, scratch.cellLinePiece);
        if (markup.capacity > kKeptScratchBytes) markup = TextString();
        return;
    }
    // The markup goes around the text in the text's own buffer, which the
    // tidy passes then take over: a cell that holds a whole block is never
    // held twice.
    const bool emStrong = policies && policies->IsOn(Pol::UseEmAndStrongMarkup);
    if (cell.strong) Add(markup, emStrong ? "<STRONG>" : "<B>");
    text.Insert(0, markup.buffer);
    if (cell.strong) Add(text, emStrong ? "</STRONG>" : "</B>");
    if (cell.rule)
        Add(text, endTag);
    else
        Add(text, header ? "<BR></TH>" : "<BR></TD>");

    if (!scratch.tidy) scratch.tidy = std::make_unique<TidyBuffer>();
    TidyBuffer& buffer = *scratch.tidy;
    HTML_ScanTidyBuffer(policies, &buffer, std::move(text));
    HTML_TidyEmphasis(policies, &buffer);
    // The passes tell when they left a plain cell: it is not looked at again.
    row_writing::WriteCellLines(policies, writer, buffer.text, endTag, minimise, scratch.cellLinePiece,
                                policies && buffer.plainAfterPasses);
    if (buffer.text.capacity > kKeptScratchBytes) buffer.text = TextString();
}

// A user table's row: its cells as they come, each from its own text; a
// place a cell written before covers is spanned by that cell's markup.
void WriteUserTableCells(const RowRecord& row, RowWriterContext& out, bool minimise) {
    for (const CellRecord& cell : row.cells)
        if (!cell.covered) WriteHtmlCell(row, cell, *cell.text, out, minimise);
}

const char* StartComment(TableSource source) {
    switch (source) {
        case TableSource::kUser: return "<!-- User-specified TABLE structure -->";
        case TableSource::kDelimited: return "<!-- User-specified DELIMITED TABLE structure -->";
        case TableSource::kTextBlock: return "<!-- Automatically detected Text Block structure -->";
        case TableSource::kTagged: return "<!-- User-specified TAGGED TABLE -->";
        case TableSource::kDetected: break;
    }
    return "<!-- Automatically detected TABLE structure -->";
}

const char* EndComment(TableSource source) {
    switch (source) {
        case TableSource::kUser: return "<!-- end of user-specified TABLE structure -->";
        case TableSource::kDelimited: return "<!-- end of DELIMITED TABLE structure -->";
        case TableSource::kTextBlock: return "<!-- end of automatically detected Text Block structure -->";
        case TableSource::kTagged: return "<!-- end of user-specified TAGGED TABLE -->";
        case TableSource::kDetected: break;
    }
    return "<!-- end of automatically detected TABLE structure -->";
}

}  // namespace

namespace {

// A row of one short plain cell without a colour, where the buffering HTML
// file writer `html` takes the row's start tag and the cell's line without
// a flush due before the next line: the row's three lines go into its
// buffer with one call for their room, as the row's start, the cell and
// the row's end put them there one by one.  False, and nothing done, for
// any other row (see WriteHtmlRowStart and WriteShortPlainCell).
bool WriteOneCellRow(const RowRecord& row, RowWriterContext& out, const row_writing::PlainCellOutput& plain,
                     HTMLFile& html, PlainStartTag& startTag) {
    if (row.colour || row.cells.size() != 1) return false;
    const CellRecord& cell = row.cells.front();
    if (cell.merged || !cell.plainMarkup || cell.onlySpacing || cell.width != 0 || cell.span > 1 || cell.rowSpan > 1)
        return false;
    const bool minimise = plain.minimise;
    const bool top = row.vAlignment != VerticalAlignment::kNone;
    // The row's tags by minimising and top alignment, each copied as a
    // block of its room (the row's room has that much to spare: its cell's
    // line comes after the start tag, and the end tag is short).
    const RowTag& tag = kRowTags[minimise ? 1 : 0][top ? 1 : 0];
    const ShortPiece& rowEnd = kShortPieces[minimise ? kRowEnd : kIndentedRowEnd];
    MatchStartTag<false>(startTag, plain, cell.configuredAlignment, cell.vAlignment, row.headerRow);
    const ShortPiece& end = kShortPieces[row.headerRow ? kHeaderEnd : kDataEnd];
    const size_t cellLength = startTag.size + static_cast<size_t>(cell.text->length) + end.size;
    if (cellLength > static_cast<size_t>(kLongCellLine)) return false;
    const int tagLength = static_cast<int>(tag.size);
    const int lineLength = static_cast<int>(cellLength);
    if (!html.TakesWithoutFlush(tagLength + 1 + lineLength + 1)) return false;

    // The cell's text as the loop over the cells takes it.
    TextString* given = cell.text;
    if (!cell.ownText) {
        TextString& text = out.scratch.cellText;
        std::swap(text, *cell.text);
        cell.text->MakeEmpty();
        given = &text;
    }
    const int endLength = static_cast<int>(rowEnd.size);
    // The shortest such row: "<TR>", "<TD></TD>", "</TR>" and their newlines.
    constexpr size_t kShortestRow = 4 + 1 + 9 + 1 + 5;
    static_assert(sizeof tag.bytes <= kShortestRow + HTMLFile::kPlainLineSpare, "a row tag's block fits the room");
    char* at = html.BufferedPlainLineSpace(out.policies, tagLength + 1 + lineLength + 1 + endLength);
    std::memcpy(at, tag.bytes, sizeof tag.bytes);
    at += tagLength + 1;
    PutPlainCell(at, startTag, given->view(), given->capacity >= 16, end);
    at += lineLength + 1;
    std::memcpy(at, rowEnd.bytes, 16);
    html.EndPlainLines(std::array<int, 3>{tagLength, lineLength, endLength});
    return true;
}

}  // namespace

void WriteHtmlRow(const RowRecord& row, RowWriterContext& out) {
    const bool minimise = out.policies && out.policies->IsOn(Pol::MinimiseHTMLFileSize);
    if (row.userTable) {
        // The cells are laid out by their markup: the pieces of the row's
        // definition (its cells' edges and merges) write nothing.
        if (row.piece == RowRecord::Piece::kDefinition) return;
        if (row.firstPiece) WriteUserTableRowStart(row, out, minimise);
        WriteUserTableCells(row, out, minimise);
        if (row.lastPiece) out.writer->WriteText(out.policies, out.writer, minimise ? "</TR>" : "  </TR>");
        return;
    }
    // Row tags and plain cells go to the buffer of the HTML file writer as
    // lines it need not scan again.
    HTMLFile* const buffered = row_writing::BufferingHtmlFile(out.policies, out.writer);

    const row_writing::PlainCellOutput plain{out.policies,
                                             out.writer,
                                             minimise,
                                             row.percentWidths,
                                             row.percentBase,
                                             out.scratch.plainCellMarkup,
                                             out.scratch.cellLinePiece,
                                             buffered};
    // The tag is kept from row to row too: the rows of a table mostly
    // share it.
    // It is made again for a row of the other kind, or minimised otherwise.
    PlainStartTag& startTag = out.scratch.plainStartTag;
    if (startTag.header != row.headerRow || startTag.minimise != minimise) {
        startTag.alignment = -1;
        startTag.header = row.headerRow;
        startTag.minimise = minimise;
    }
    if (buffered && WriteOneCellRow(row, out, plain, *buffered, startTag)) return;
    WriteHtmlRowStart(row, out, minimise, buffered);

    // A cell written from its own text (a plain text) leaves it as it is;
    // any other is taken over into a scratch text, which the cell writer
    // changes: the row's cells are reset before they are read again, so
    // the text is moved, not copied (a cell may hold a whole block).
    TextString& text = out.scratch.cellText;
    for (const CellRecord& cell : row.cells) {
        TextString* given = cell.text;
        if (!cell.ownText) {
            std::swap(text, *cell.text);
            cell.text->MakeEmpty();
            given = &text;
        }
        if (cell.merged) {
            WriteHtmlCell(row, cell, *given, out, minimise);
            break;
        }
        // The row's HTML is written last and a cell's text is not read once
        // it is written: a large one gives its room back at once, not after
        // the flush that writing the rest of the row may start.  (A short
        // plain cell, the common case, has no room to give back.)
        if (cell.plainMarkup) {
            const bool wholeBlock = given->capacity >= 16;
            if (cell.onlySpacing) {
                WritePlainCellAs<true>(plain, cell, given->view(), row.headerRow, startTag, wholeBlock);
            } else if (!WriteShortPlainCell<false>(plain, cell, given->view(), row.headerRow, startTag,
                                                   wholeBlock)) {
                WritePlainCellAs<false>(plain, cell, given->view(), row.headerRow, startTag, wholeBlock, given);
                GiveBackLargeRoom(*given);
            }
        } else {
            WriteHtmlCell(row, cell, *given, out, minimise);
            GiveBackLargeRoom(*given);
        }
    }

    const ShortPiece& rowEnd = kShortPieces[minimise ? kRowEnd : kIndentedRowEnd];
    if (buffered)
        PutRowTag(*buffered, out.policies, rowEnd.bytes, rowEnd.size);
    else
        out.writer->WriteText(out.policies, out.writer, rowEnd.bytes);
}

// The comment naming the structure, the start tag (a DIV around a table
// not aligned left) kept in the document's block list, and the caption in
// the page's encoding.
void HtmlTableWriter::StartTable(const TableStart& table) {
    FC* const policies = out.policies;
    OutputDocument* const writer = out.writer;
    Context* context = policies ? policies->context : nullptr;
    if (table.listLevel >= 0) HTML_ChangeIndentLevel(writer, table.listLevel, policies);
    if (table.htmlComment) writer->WriteText(policies, writer, StartComment(table.source));
    if (table.commentOnly) return;
    TextString tag;
    if (table.alignment != kAlignmentLeft) {
        tag.Append("<DIV ALIGN=\"");
        tag.Append(table.alignment == kAlignmentCentre ? "CENTER"
                                                       : (table.alignment == kAlignmentRight ? "RIGHT" : "LEFT"));
        tag.Append("\">");
    }
    tag.Append("<TABLE ID=\"table_");
    tag.AppendNumber('1', context ? context->tableCounter++ : 0, 0);
    tag.Append("\"");
    // A tagged table names its width first, the others their border.
    if (table.source == TableSource::kTagged) tag.Append(table.width);
    if (table.borderSize != TableStart::kNoBorderAttribute) {
        tag.Append(" BORDER=");
        tag.AppendNumber('1', table.borderSize, 0);
    }
    if (table.source != TableSource::kTagged) tag.Append(table.width);
    tag.Append(" CELLSPACING=");
    tag.AppendNumber('1', table.cellSpacing, 0);
    tag.Append(" CELLPADDING=");
    tag.AppendNumber('1', table.cellPadding, 0);
    tag.Append(table.colours);
    tag.Append(">");
    if (context)
        context->documentState.blocks.Add(policies, writer, tag);
    else
        writer->WriteText(policies, writer, tag.buffer);
    if (table.caption && !table.caption->IsEmpty()) {
        TextString text(*table.caption);
        HTML_WriteValueForPage(policies, text);
        TextString line("<CAPTION>");
        line.Append(HTML_EscapeMarkupOnce(text));
        line.Append("</CAPTION>");
        writer->WriteText(policies, writer, line.buffer);
    }
}

void HtmlTableWriter::EndTable(const TableEnd& table) {
    FC* const policies = out.policies;
    OutputDocument* const writer = out.writer;
    Context* context = policies ? policies->context : nullptr;
    TextString end("</TABLE>");
    if (table.alignment != 1) end.Append("</DIV>");
    if (context)
        context->documentState.blocks.Decrement(policies, writer, end);
    else
        writer->WriteText(policies, writer, end.buffer);
    writer->WriteText(policies, writer, EndComment(table.source));
}

void HtmlTableWriter::WriteAfterTable(const AfterTable& after) {
    if (after.listLevel < 0 || !out.writer) return;
    HTML_ChangeIndentLevel(out.writer, after.listLevel, out.policies);
    Context* context = out.policies ? out.policies->context : nullptr;
    if (after.inListItem && context) {
        TextString paragraph("<P CLASS=\"bullet par2\">");
        context->documentState.blocks.Add(out.policies, out.writer, paragraph);
    }
}

void HtmlTableWriter::EscapeCellText(FC* set, TextString& text) const { HTML_EscapeText(set, text); }

// A tag's text may hold markup characters escaped already: it is escaped
// once more only where it is not.
void HtmlTableWriter::EscapeTagText(TextString& text) const { text = HTML_EscapeMarkupOnce(text); }

int HtmlTableWriter::ColumnWidth(const ColConfig& column) const { return column.HtmlWidth(); }
int HtmlTableWriter::ColumnSpacing(const ColConfig& column) const { return column.HtmlSpacing(); }

void HtmlTableWriter::WriteParagraph(const TextString& text, const char* className) {
    if (!out.writer) return;
    TextString escaped(text);
    HTML_EscapeText(out.policies, escaped);
    TextString line(className ? "<P CLASS=\"" : "<P>");
    if (className) {
        line.Append(className);
        line.Append("\">");
    }
    line.Append(escaped);
    line.Append("</P>");
    out.writer->WriteText(out.policies, out.writer, line.buffer);
}
