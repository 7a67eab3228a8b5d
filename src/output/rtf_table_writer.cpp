// The RTF table writer: a table's caption and the group of its rows, each
// row record as an RTF table row (its definition, the paragraph its cells
// are in, one "\cell" per written cell, "\row") and the table's end.  A user
// table's row has its own forms: its cells' merges and vertical alignment in
// the definition, a paragraph kept with the next unless loose, and each
// cell in a group of its own with its font.
#include "output/table_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "context/context.h"
#include "context/style_set.h"
#include "foundation/byte_scan.h"
#include "output/markup/escaping.h"
#include "output/output_document.h"
#include "output/rtf_file.h"
#include "output/rtf_paragraphs.h"
#include "policies/alignments.h"
#include "policies/fc.h"
#include "policies/output_formats.h"
#include "policies/tab_config.h"

using row_writing::Add;
using row_writing::DecimalText;

namespace {

// Where a row's lines go.  Where the RTF writer takes a text as it stands
// (no encoding converts it, the output is buffered: the common case), the
// lines are put together in the writer's buffer itself (RTFFile::OpenLines),
// handed over some kilobytes at a time; else each goes to the writer's
// WriteText as it is made.
//
// The lines of a row that is not a user table's hold none of the forms the
// RTF writer's tidy pass rewrites ("\line\cell" or "\par\cell" within a
// line; "\b0}", "\i0}", two blanks, "\par " or "}}}" at its end): its
// markup is made of other words, and every cell line ends with "\cell" or
// "\cell}".  Only a cell text can bring one in, with a backslash or a line
// end of its own (NoteCellText); the lines of the other rows are handed over
// as plain ones (see RTFFile::WritePlainLines).
class RowLines {
public:
    // (No writer derives from the RTF writer: the type is compared, which
    // costs a row less than a cast that searches the class tree.)
    explicit RowLines(const RowWriterContext& out)
        : out_(out), rtf_(typeid(*out.writer) == typeid(RTFFile) ? static_cast<RTFFile*>(out.writer) : nullptr) {
        gathering_ = rtf_ && rtf_->TakesTextAsItStands(out.policies, out.writer);
    }
    RowLines(const RowLines&) = delete;
    RowLines& operator=(const RowLines&) = delete;

    // The document as an RTF writer, or null.
    RTFFile* Rtf() const { return rtf_; }

    // Writes `line` as WriteText writes it: up to a NUL byte.
    void Write(const TextString& line) { Write({line.view()}, 0); }
    void Write(const char* line) { Write({std::string_view(line)}); }
    // Writes the line made of `pieces` as WriteText writes it: up to the
    // first NUL byte among them.  Only the piece `text` (an index into
    // `pieces`) may hold one; the others are markup.  Gathered, the pieces
    // are put together in the writer's buffer; else in a scratch text
    // handed to WriteText.
    static constexpr size_t kNoText = ~size_t{0};
    void Write(std::initializer_list<std::string_view> pieces, size_t text = kNoText) {
        if (!gathering_) {
            TextString& line = out_.scratch.rtfLine;
            line.MakeEmpty();
            for (const std::string_view piece : pieces) Add(line, piece);
            out_.writer->WriteText(out_.policies, out_.writer, line.buffer);
            GiveBackLargeRoom(line);
            return;
        }
        PutLine(Gathered(), pieces, text);
        if (gathered_->length - openedAt_ > kGatheredBytes) HandOver();
    }
    // Whether the lines are gathered.
    bool Gathering() const { return gathering_; }
    // Adds lines put together by PutLine, where the lines are gathered.
    void WriteGathered(std::string_view putLines) {
        Add(Gathered(), putLines);
        if (gathered_->length - openedAt_ > kGatheredBytes) HandOver();
    }
    // Appends the line made of `pieces` to `to` as the lines are gathered
    // (see Write), with its newline.
    static void PutLine(TextString& to, std::initializer_list<std::string_view> pieces, size_t text = kNoText) {
        int64_t total = int64_t{to.length} + 1;
        for (const std::string_view piece : pieces) total += static_cast<int64_t>(piece.size());
        to.Reserve(total);
        char* at = to.buffer + to.length;
        size_t index = 0;
        for (const std::string_view piece : pieces) {
            const size_t kept = index++ == text ? BeforeNul(piece) : piece.size();
            if (kept > 0) std::memcpy(at, piece.data(), kept);
            at += kept;
            if (kept < piece.size()) break;
        }
        *at++ = '\n';
        *at = '\0';
        to.length = static_cast<int>(at - to.buffer);
    }
    // A cell's line, done with once written: a large one is handed to the
    // RTF writer's buffer rather than copied there.
    void WriteCell(TextString& line) {
        if (line.length >= RTFFile::kHandOverBytes && rtf_) {
            HandOver();
            rtf_->WriteHandedOver(out_.policies, out_.writer, line);
            return;
        }
        Write(line);
    }
    // Hands over what is gathered; the row's lines are all written then.
    void HandOver() {
        if (!gathered_) return;
        rtf_->CloseLines(plain_);
        gathered_ = nullptr;
    }
    // The lines written from here on may hold a form the tidy pass rewrites
    // (a user table's, a large cell's).
    void NotPlain() { plain_ = false; }
    // Notes the text of a cell line written: one with a backslash, a line
    // end or a NUL byte may make the line one the tidy pass rewrites.  A
    // short text (most cells) is looked at in one block, read from its
    // buffer, which holds two bytes more than its room (see TextString).
    void NoteCellText(const TextString& text) {
        if (plain_ && HoldsFormByte(text)) plain_ = false;
    }
    // Whether `text` holds a backslash, a line end or a NUL byte.
    static bool HoldsFormByte(const TextString& text) {
        const auto n = static_cast<size_t>(text.length);
        const bool oneBlock = n <= static_cast<size_t>(byte_scan::kBlock) && text.capacity + 2 >= byte_scan::kBlock;
        return oneBlock ? (byte_scan::MatchMask(text.buffer, '\\', '\n', '\0') & byte_scan::FirstBits(n)) != 0
                        : byte_scan::FindFirstOf(text.buffer, n, '\\', '\n', '\0') < n;
    }
    // Room for `bytes` more at the end of the gathered lines, where the
    // lines are gathered: the caller puts them there and ends them with
    // EndPut (a line ended by its newline each, none holding a NUL byte).
    char* PutSpace(size_t bytes) {
        TextString& to = Gathered();
        to.Reserve(int64_t{to.length} + static_cast<int64_t>(bytes) + 1);
        return to.buffer + to.length;
    }
    void EndPut(const char* end) {
        gathered_->length = static_cast<int>(end - gathered_->buffer);
        gathered_->buffer[gathered_->length] = '\0';
        if (gathered_->length - openedAt_ > kGatheredBytes) HandOver();
    }
    // How many bytes of `text` WriteText would write: up to a NUL byte.
    static size_t WrittenPart(std::string_view text) { return BeforeNul(text); }

private:
    static constexpr int kGatheredBytes = 16 << 10;
    // How many bytes of `piece` come before a NUL byte (all when it holds
    // none); most pieces are short, and looked at byte by byte.
    static size_t BeforeNul(std::string_view piece) {
        constexpr size_t kShortPiece = 32;
        if (piece.size() > kShortPiece) {
            const void* nul = std::memchr(piece.data(), '\0', piece.size());
            return nul ? static_cast<size_t>(static_cast<const char*>(nul) - piece.data()) : piece.size();
        }
        size_t n = 0;
        while (n < piece.size() && piece[n] != '\0') ++n;
        return n;
    }
    // The writer's buffer the lines are gathered in, opened by the first of
    // them (a buffer past the writer's threshold is flushed then), and its
    // length then.
    TextString& Gathered() {
        if (!gathered_) {
            gathered_ = &rtf_->OpenLines(out_.policies, out_.writer);
            openedAt_ = gathered_->length;
        }
        return *gathered_;
    }
    const RowWriterContext& out_;
    RTFFile* rtf_;
    TextString* gathered_ = nullptr;
    int openedAt_ = 0;
    bool gathering_ = false;
    bool plain_ = true;  // no line gathered may hold a form the tidy pass rewrites
};

// The rule borders of a row's cells, from the lines around it.
std::string_view RowBorders(const RowRecord& row) {
    // By the rule below and the rule above.
    constexpr std::string_view kBorders[2][2] = {{"", "\\clbrdrt\\brdrs"},
                                                 {"\\clbrdrb\\brdrs", "\\clbrdrb\\brdrs\\clbrdrt\\brdrs"}};
    if (row.winHelp) return {};
    return kBorders[row.ruleBelow ? 1 : 0][row.ruleAbove ? 1 : 0];
}

// The half gap each side of a cell's text (the definition's "\\trgaph"),
// twips per list level, twips per point.
constexpr long kCellGap = 108;
constexpr long kIndentStep = 360;
constexpr long kTwipsPerPoint = 20;
// A cell's gutter text ends this many twips after its right tab.
constexpr int kGutterTabGap = 30;
// The farthest a cell's edge is placed from the margin, either side.
constexpr long kFarthestEdge = 1L << 30;

// The row's left edge in twips from the margin.  A user table's stands at
// the table's margin, but no farther left than the page's margin lets the
// cells' gap stand, or else at its list level's indent less the cells' gap.
long LeftEdge(const RowRecord& row, FC* policies) {
    if (!row.userTable) return row.leftEdge;
    if (row.tableMargin == 0) return static_cast<long>(row.indentLevel) * kIndentStep - kCellGap;
    int top = 0, bottom = 0, left = 0, right = 0;
    RTF_GetMargins(policies, &top, &bottom, &left, &right);
    return std::max(static_cast<long>(row.tableMargin) * kTwipsPerPoint, kCellGap - left);
}

// A cell's right edge in twips from the margin (`leftEdge`: the row's).
long RightEdge(const RowRecord& row, const CellRecord& cell, long leftEdge) {
    if (!row.userTable) return cell.rightEdge;
    return std::clamp(leftEdge + cell.edge * kTwipsPerPoint, -kFarthestEdge, kFarthestEdge);
}

// A user table's cell merge with the cell above.
const char* CellMerge(const CellRecord& cell) {
    return cell.merge == CellRecord::Merge::kFirst       ? "\\clvmgf"
           : cell.merge == CellRecord::Merge::kContinued ? "\\clvmrg"
                                                         : "";
}

std::string_view RowVAlignment(const RowRecord& row) {
    constexpr std::string_view kBottom = "\\clvertalb";
    constexpr std::string_view kCentre = "\\clvertalc";
    switch (row.rtfVAlignment) {
        case VerticalAlignment::kBottom: return kBottom;
        case VerticalAlignment::kCentre: return kCentre;
        case VerticalAlignment::kNone:
        case VerticalAlignment::kTop: break;
    }
    return "";
}

// The lines of the row definition (see WriteRtfRowDefinition), for a row
// whose lines are gathered.  The rows of a table mostly share their
// definition: what it is made of (its key) is kept with its lines, which
// are put together again only for a row whose definition differs.  The
// row's key is compared with the kept one as it is read, and kept only
// when it differs.
std::string_view KeptRowDefinition(const RowRecord& row, RowWriterContext& out) {
    const std::string_view borders = RowBorders(row);
    const std::string_view vAlignment = RowVAlignment(row);
    const long leftEdge = LeftEdge(row, out.policies);
    // The key: the row's part, then two values per cell.
    const long head[] = {leftEdge, static_cast<long>(borders.size()), row.ruleBelow ? 1 : 0,
                         static_cast<long>(row.rtfVAlignment)};
    constexpr size_t kHead = std::size(head);
    TextString& kept = out.scratch.rtfDefinition;
    std::vector<long>& keptKey = out.scratch.rtfDefinitionKeptKey;
    bool same = !kept.IsEmpty() && keptKey.size() == kHead + 2 * row.cells.size() &&
                std::equal(head, head + kHead, keptKey.begin());
    for (size_t c = 0; same && c < row.cells.size(); ++c) {
        const CellRecord& cell = row.cells[c];
        same = keptKey[kHead + 2 * c] == RightEdge(row, cell, leftEdge) &&
               keptKey[kHead + 2 * c + 1] == static_cast<long>(cell.merge);
    }
    if (!same) {
        ++out.scratch.rtfFormsMade;
        keptKey.assign(head, head + kHead);
        for (const CellRecord& cell : row.cells) {
            keptKey.push_back(RightEdge(row, cell, leftEdge));
            keptKey.push_back(static_cast<long>(cell.merge));
        }
        kept.MakeEmpty();
        RowLines::PutLine(kept, {"\\trowd \\trgaph108\\trleft", DecimalText(static_cast<int>(leftEdge)).View()});
        for (const CellRecord& cell : row.cells)
            RowLines::PutLine(kept, {borders, CellMerge(cell), vAlignment, "\\cellx",
                                     DecimalText(static_cast<int>(RightEdge(row, cell, leftEdge))).View()});
    }
    return kept.view();
}

// The row definition: "\trowd" with the table's offset and one "\cellx" per
// written cell (its right edge), with rule borders from the lines around;
// in a user table with the cells' merges and vertical alignment.
// Its first line, and the lines of the row's cells.
// (`leftEdge`: the row's.)
void WriteRowDefinitionStart(long leftEdge, RowLines& lines) {
    lines.Write({"\\trowd \\trgaph108\\trleft", DecimalText(static_cast<int>(leftEdge)).View()});
}
void WriteCellDefinitions(const RowRecord& row, long leftEdge, RowLines& lines) {
    for (const CellRecord& cell : row.cells)
        lines.Write({RowBorders(row), CellMerge(cell), RowVAlignment(row), "\\cellx",
                     DecimalText(static_cast<int>(RightEdge(row, cell, leftEdge))).View()});
}
void WriteRtfRowDefinition(const RowRecord& row, RowWriterContext& out, RowLines& lines) {
    if (lines.Gathering()) {
        lines.WriteGathered(KeptRowDefinition(row, out));
        return;
    }
    const long leftEdge = LeftEdge(row, out.policies);
    WriteRowDefinitionStart(leftEdge, lines);
    WriteCellDefinitions(row, leftEdge, lines);
}

// The paragraph the row's cells are in, and the group the cells open.
// Rows are kept with the next one, except in large blocks, in Windows Help
// source and on the last line of the block.
// The line of that paragraph, for a row that is not a user table's: its
// keep, its start and the brace (see WriteRtfRowParagraph).
struct ParagraphLine {
    std::string_view keep;
    std::string_view start;
};
constexpr std::string_view kLooseParagraph = "\\widctlpar\\intbl\\adjustright";
constexpr std::string_view kKeptParagraph = "\\keepn\\widctlpar\\intbl\\adjustright";

ParagraphLine RowParagraphLine(const RowRecord& row, RowWriterContext& out, RTFFile* rtf) {
    if (row.lastLine && !row.onlyLine) return {kLooseParagraph, {}};
    TableWriterScratch& scratch = out.scratch;
    if (scratch.rtfParagraphStartKept && scratch.rtfParagraphStartLoose == row.loose)
        return {row.loose ? kLooseParagraph : kKeptParagraph, scratch.rtfParagraphStart.view()};
    // The rows of a table mostly share their paragraph's start: it is made
    // again only for a row whose start is read differently.
    const RTFFontOverride font = row_writing::TableFontOverride(out.policies);
    const RTFParagraphParts looseParts{1, 1, 1, 1, 1, 1, 0};
    const RTFParagraphStart read = RTF_ReadParagraphStart(
        out.policies, rtf, kStyleTable, nullptr, row.loose ? &looseParts : nullptr, font.font ? &font : nullptr);
    TextString& start = out.scratch.rtfParagraphStart;
    if (read != out.scratch.rtfParagraphStartRead) {
        ++out.scratch.rtfFormsMade;
        RTF_WriteParagraphStart(read, start);
        out.scratch.rtfParagraphStartRead = read;
    }
    scratch.rtfParagraphStartKept = scratch.rowSettingsStand;
    scratch.rtfParagraphStartLoose = row.loose;
    return {row.loose ? kLooseParagraph : kKeptParagraph, start.view()};
}

void WriteRtfRowParagraph(const RowRecord& row, RowWriterContext& out, RowLines& lines) {
    if (row.userTable) {
        lines.Write({row.loose ? kLooseParagraph : kKeptParagraph, "{"});
        return;
    }
    const ParagraphLine line = RowParagraphLine(row, out, lines.Rtf());
    lines.Write({line.keep, line.start, "{"});
}

// A user table's cell: in a group of its own, with its font size, bold (in
// a header row or column too) and italic, and its gutter text at a right
// tab or its alignment.
void WriteUserTableCell(const RowRecord& row, const CellRecord& cell, RowWriterContext& out, RowLines& lines) {
    if (cell.noText) {
        lines.Write("\\cell");
        return;
    }
    // The font size ends with a blank so that a text starting with a digit
    // is not read as part of the number.
    TextString& opening = out.scratch.rtfOpening;
    TextString& closing = out.scratch.rtfClosing;
    opening = "\\fs";
    opening.AppendNumber('1', cell.fontSize * 2, 0);
    opening.Append(" ");
    closing.MakeEmpty();
    if (cell.bold || row.headerRow || cell.headerColumn) {
        opening.Append("\\b ");
        closing.Append("\\b0 ");
    }
    if (cell.italic) {
        opening.Append("\\i ");
        closing.Insert(0, "\\i0 ");
    }
    TextString& line = out.scratch.rtfCellLine;
    line = "{";
    if (cell.gutter) {
        // The gutter text ends at its end, at a right tab just before it.
        const int end = cell.gutterEnd * static_cast<int>(kTwipsPerPoint);
        opening.Append("\\tqr\\tx");
        opening.AppendNumber('1', end - kGutterTabGap, 0);
        opening.Append("\\tx");
        opening.AppendNumber('1', end, 0);
        line.Append(opening);
        if (cell.gutter) line.Append(*cell.gutter);
        line.Append("\\tab ");
        line.Append(*cell.text);
        line.Append("\\tab ");
    } else {
        if (cell.alignment == kAlignmentCentre) opening.Append("\\qc ");
        if (cell.alignment == kAlignmentRight) opening.Append("\\qr ");
        line.Append(opening);
        line.Append(*cell.text);
    }
    line.Append(closing);
    line.Append("\\cell}");
    lines.Write(line);
}

// The pieces of a cell's "\cell" line (not a user table's): its text
// (with its tags carried out; a blank for the merged end of the row),
// bold in the header row and columns, with the cell's alignment; the first
// cell's text opens with a prefix.
struct CellLine {
    std::string_view opening;
    std::string_view prefix;
    TextString* text;
    std::string_view closing;
    bool Large() const {
        return opening.size() + prefix.size() + static_cast<size_t>(text->length) + closing.size() >=
               static_cast<size_t>(RTFFile::kHandOverBytes);
    }
};

std::string_view FirstCellPrefix(const RowRecord& row) {
    constexpr std::string_view kLoose = "\\intbl ";
    constexpr std::string_view kKept = "\\keepn\\intbl ";
    return (row.lastLine || row.looseCells) ? kLoose : kKept;
}

// A cell line's openings by boldness and alignment (left, centre, right),
// and its closings: plain, grouped, bold.
constexpr std::string_view kCellOpenings[2][3] = {{"", "{\\qc ", "{\\qr "}, {"{\\b ", "{\\b \\qc ", "{\\b \\qr "}};
constexpr std::string_view kCellClosings[3] = {"\\cell", "\\cell}", "\\b0 \\cell}"};

inline CellLine CellLineOf(const RowRecord& row, const CellRecord& cell, bool first, RowWriterContext& out) {
    const bool merged = cell.merged;
    TextString& text = merged ? out.scratch.rtfCellText : *cell.text;
    if (merged) text = " ";
    const bool bold = !merged && (row.headerRow || cell.headerColumn);
    const int alignment = merged ? 0 : cell.alignment;
    const int aligned = alignment == kAlignmentCentre ? 1 : alignment == kAlignmentRight ? 2 : 0;
    const std::string_view opening = kCellOpenings[bold ? 1 : 0][aligned];
    const std::string_view closing = kCellClosings[bold ? 2 : aligned != 0 ? 1 : 0];
    return {opening, first ? FirstCellPrefix(row) : std::string_view(), &text, closing};
}

// One "\cell" line per written cell (see CellLine); merged trailing cells
// are one.
void WriteRtfCells(const RowRecord& row, RowWriterContext& out, RowLines& lines) {
    if (row.userTable) {
        for (const CellRecord& cell : row.cells) WriteUserTableCell(row, cell, out, lines);
        return;
    }
    TextString& line = out.scratch.rtfCellLine;
    bool first = true;
    for (const CellRecord& cell : row.cells) {
        const CellLine pieces = CellLineOf(row, cell, first, out);
        first = false;
        TextString& text = *pieces.text;
        if (!pieces.Large()) {
            // A short line: its pieces go to the row's lines as they are.
            lines.NoteCellText(text);
            lines.Write({pieces.opening, pieces.prefix, text.view(), pieces.closing}, 2);
            continue;
        }
        lines.NotPlain();
        // A large cell (a whole block) is handed over; the cell's own text
        // ends the line when no group opens it.
        const std::string_view opening = pieces.opening;
        const std::string_view closing = pieces.closing;
        if (!pieces.prefix.empty()) text.Insert(0, pieces.prefix.data());  // a literal: NUL-ended
        if (opening.empty()) {
            Add(text, closing);
            lines.WriteCell(text);
        } else {
            line.MakeEmpty();
            Add(line, opening);
            line.Append(text);
            Add(line, closing);
            lines.WriteCell(line);
        }
        // A text that served a large cell gives its room back.
        for (TextString* scratch : {&text, &line}) GiveBackLargeRoom(*scratch);
    }
}

}  // namespace

namespace row_writing {

// The table font (face, size and style) in place of a paragraph style's
// font; its font is null without a Context.
RTFFontOverride TableFontOverride(const FC* policies) {
    RTFFontOverride font;
    font.faceMode = 1;
    font.sizeMode = 1;
    font.styleMode = 1;
    font.font = policies && policies->context ? &policies->context->styleSet.fonts[kStyleTable] : nullptr;
    return font;
}

}  // namespace row_writing

namespace {

constexpr std::string_view kRowEnd = "}\\nowidctlpar\\widctlpar\\intbl\\adjustright {\\row }";

// PutGatheredRow for a row of one short cell whose text holds no NUL byte:
// the row's fixed text, the lines before the cell's text and the end of
// its line with the row's last line after it, is kept with what it was
// made of, so that the row is its three pieces copied.  False, and nothing
// written, for any other row.
bool PutOneCellRow(const RowRecord& row, RowWriterContext& out, RowLines& lines, std::string_view definition,
                   const ParagraphLine& paragraph) {
    const CellLine pieces = CellLineOf(row, row.cells.front(), true, out);
    const TextString& text = *pieces.text;
    if (pieces.Large()) return false;
    if (RowLines::HoldsFormByte(text)) {
        // The line may be one the tidy pass rewrites; a NUL byte would end
        // it as WriteText reads it.
        if (RowLines::WrittenPart(text.view()) < static_cast<size_t>(text.length)) return false;
        lines.NotPlain();
    }
    TableWriterScratch& scratch = out.scratch;
    const std::array<const void*, 4> leadKey = {paragraph.keep.data(), paragraph.start.data(), pieces.opening.data(),
                                                pieces.prefix.data()};
    if (scratch.rtfRowLead.IsEmpty() || leadKey != scratch.rtfRowLeadKey ||
        scratch.rtfRowLeadMade != scratch.rtfFormsMade) {
        TextString& lead = scratch.rtfRowLead;
        lead.MakeEmpty();
        for (const std::string_view piece :
             {definition, paragraph.keep, paragraph.start, std::string_view("{\n"), pieces.opening, pieces.prefix})
            Add(lead, piece);
        scratch.rtfRowLeadKey = leadKey;
        scratch.rtfRowLeadMade = scratch.rtfFormsMade;
    }
    if (scratch.rtfRowTail.IsEmpty() || pieces.closing.data() != scratch.rtfRowTailKey) {
        TextString& tail = scratch.rtfRowTail;
        tail.MakeEmpty();
        for (const std::string_view piece :
             {pieces.closing, std::string_view("\n"), kRowEnd, std::string_view("\n")})
            Add(tail, piece);
        scratch.rtfRowTailKey = pieces.closing.data();
    }
    const TextString& lead = scratch.rtfRowLead;
    const TextString& tail = scratch.rtfRowTail;
    char* at = lines.PutSpace(static_cast<size_t>(lead.length) + static_cast<size_t>(text.length) +
                              static_cast<size_t>(tail.length));
    // An empty text may have no buffer at all: std::copy takes it as it is.
    for (const std::string_view piece : {lead.view(), text.view(), tail.view()})
        at = std::copy(piece.begin(), piece.end(), at);
    lines.EndPut(at);
    return true;
}

// A row that is not a user table's, whose lines are gathered and whose
// cells are all short: its lines are put together in the gathered buffer
// at once, their room taken with one call, each piece copied once.  False,
// and nothing written, for any other row.
bool PutGatheredRow(const RowRecord& row, RowWriterContext& out, RowLines& lines) {
    if (row.userTable || !lines.Gathering()) return false;
    // A piece may be empty with no bytes behind it (a row without a
    // paragraph start): std::copy takes that as it is, memcpy may not.
    auto put = [](char* at, std::string_view piece) { return std::copy(piece.begin(), piece.end(), at); };
    const std::string_view definition = KeptRowDefinition(row, out);
    const ParagraphLine paragraph = RowParagraphLine(row, out, lines.Rtf());
    if (row.cells.size() == 1 && PutOneCellRow(row, out, lines, definition, paragraph)) return true;
    size_t bytes = definition.size() + paragraph.keep.size() + paragraph.start.size() + 2 + kRowEnd.size() + 1;
    bool first = true;
    for (const CellRecord& cell : row.cells) {
        const CellLine pieces = CellLineOf(row, cell, first, out);
        first = false;
        if (pieces.Large()) return false;
        bytes += pieces.opening.size() + pieces.prefix.size() + static_cast<size_t>(pieces.text->length) +
                 pieces.closing.size() + 1;
    }
    char* at = lines.PutSpace(bytes);
    at = put(at, definition);
    at = put(at, paragraph.keep);
    at = put(at, paragraph.start);
    *at++ = '{';
    *at++ = '\n';
    first = true;
    for (const CellRecord& cell : row.cells) {
        const CellLine pieces = CellLineOf(row, cell, first, out);
        first = false;
        const TextString& text = *pieces.text;
        at = put(at, pieces.opening);
        at = put(at, pieces.prefix);
        if (RowLines::HoldsFormByte(text)) {
            // The line may be one the tidy pass rewrites; a NUL byte ends it
            // as WriteText reads it.
            lines.NotPlain();
            const size_t kept = RowLines::WrittenPart(text.view());
            at = put(at, text.view().substr(0, kept));
            if (kept == static_cast<size_t>(text.length)) at = put(at, pieces.closing);
        } else {
            at = put(at, text.view());
            at = put(at, pieces.closing);
        }
        *at++ = '\n';
    }
    at = put(at, kRowEnd);
    *at++ = '\n';
    lines.EndPut(at);
    return true;
}

// A piece of a user table's row (see RowRecord::Piece): the lines the
// whole row would have for its cells, the first piece of the definition
// opening the row, the first of the cells opening its paragraph and the
// last closing the row.
void WriteUserTableRowPiece(const RowRecord& row, RowWriterContext& out, RowLines& lines) {
    lines.NotPlain();
    if (row.piece == RowRecord::Piece::kDefinition) {
        const long leftEdge = LeftEdge(row, out.policies);
        if (row.firstPiece) {
            lines.Write("");
            WriteRowDefinitionStart(leftEdge, lines);
        }
        WriteCellDefinitions(row, leftEdge, lines);
        return;
    }
    if (row.firstPiece) WriteRtfRowParagraph(row, out, lines);
    WriteRtfCells(row, out, lines);
    if (row.lastPiece) lines.Write({kRowEnd});
}

}  // namespace

void WriteRtfRow(const RowRecord& row, RowWriterContext& out) {
    RowLines lines(out);
    if (PutGatheredRow(row, out, lines)) {
        lines.HandOver();
        return;
    }
    if (row.userTable && row.piece != RowRecord::Piece::kWhole) {
        WriteUserTableRowPiece(row, out, lines);
        lines.HandOver();
        return;
    }
    if (row.userTable) {
        lines.NotPlain();
        lines.Write("");
    }
    WriteRtfRowDefinition(row, out, lines);
    WriteRtfRowParagraph(row, out, lines);
    WriteRtfCells(row, out, lines);
    lines.Write({kRowEnd});
    lines.HandOver();
}

// The caption is a paragraph of its own, before the table's rows: "Body"
// with the table font, centred and kept with the table.  Its text is
// written as it is kept, as the HTML caption is: a TABLE_CAPTION line's
// text is converted for the output format when it is read.
void row_writing::WriteRtfCaption(FC* policies, OutputDocument* writer, const TextString& caption) {
    if (caption.IsEmpty() || !writer) return;
    const RTFFontOverride font = TableFontOverride(policies);
    const RTFParagraphParts parts{1, 1, 1, 1, 0, 0, 0};  // its own alignment and keep
    TextString line;
    RTF_StartPara(policies, dynamic_cast<RTFFile*>(writer), kStyleBody, nullptr, line, &parts,
                  font.font ? &font : nullptr);
    line.Insert(0, "{");
    line.Append("\\keepn\\qc ");
    // A caption from a policy file reaches here raw, one from the document
    // escaped already: either way no brace of it may open or close a group.
    TextString text = RTF_EscapeMarkupOnce(caption);
    RTF_WriteValueForPage(policies, text);
    line.Append(text);
    line.Append("\\par}");
    writer->WriteText(policies, writer, line.buffer);
}

namespace {

// An RTF section of the page as the policies give it (`turned`: its width
// and height swapped, a landscape page), after a paragraph mark that ends
// the section before it.
void WriteSection(FC* policies, OutputDocument* writer, bool turned) {
    int width = 0, height = 0, top = 0, bottom = 0, left = 0, right = 0;
    RTF_GetPaperSize(policies, &width, &height);
    RTF_GetMargins(policies, &top, &bottom, &left, &right);
    if (turned) std::swap(width, height);
    TextString text(turned ? "\\sectd \\lndscpsxn\\psz9" : "\\sectd ");
    const std::pair<const char*, int> parts[] = {{"\\pgwsxn", width},  {"\\pghsxn", height},
                                                 {"\\marglsxn", left}, {"\\margrsxn", right},
                                                 {"\\margtsxn", top},  {"\\margbsxn", bottom}};
    for (const auto& [word, value] : parts) {
        text.Append(word);
        text.AppendNumber('1', value, 0);
    }
    text.Append(turned ? "\\linex0\\headery709\\footery709\\colsx709\\endnhere"
                       : "\\psz9\\linex0\\headery709\\footery709\\colsx709\\endnhere");
    writer->WriteText(policies, writer, "\\par \\sect");
    writer->WriteText(policies, writer, text.buffer);
}

}  // namespace

void RtfTableWriter::StartTable(const TableStart& table) {
    if (table.landscape && out.writer) WriteSection(out.policies, out.writer, true);
    if (table.caption) row_writing::WriteRtfCaption(out.policies, out.writer, *table.caption);
    if (table.rtfGroup) out.writer->WriteText(out.policies, out.writer, "{");
}

void RtfTableWriter::EndTable(const TableEnd& table) {
    if (table.rtfGroup) out.writer->WriteText(out.policies, out.writer, "}");
}

void RtfTableWriter::WriteAfterTable(const AfterTable& after) {
    if (after.landscape && out.writer) WriteSection(out.policies, out.writer, false);
}

void RtfTableWriter::EscapeCellText(FC* set, TextString& text) const { RTF_EscapeText(set, text); }

int RtfTableWriter::ColumnWidth(const ColConfig& column) const { return column.GetWidth(kOutputRTF); }
int RtfTableWriter::ColumnSpacing(const ColConfig& column) const { return column.GetSpacing(kOutputRTF); }

// RTF has no paragraph classes: `className` is not used.
void RtfTableWriter::WriteParagraph(const TextString& text, const char*) {
    if (!out.writer) return;
    TextString line(text);
    RTF_EscapeText(out.policies, line);
    line.Append("\\par");
    out.writer->WriteText(out.policies, out.writer, line.buffer);
}
