// Table output: the engine's side of a table found by the table engine.
// ParseTable calls OutputTableStart once, OutputTableRow once per assembled
// row and OutputTableEnd once; each fills the records of its step
// (output/table_records.h) and hands them to the table writer of each output
// that is on (output/table_writer.h), which writes the markup.  The
// user-specified tables fill their cells' records with OutputHtmlCell too.
#include "foundation/byte_scan.h"
#include "foundation/line_types.h"
#include "output/table_writer.h"
#include "policies/alignments.h"
#include "tables/preform.h"
#include "tables/engine_support.h"
#include "tables/rule_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "analysis/inline_tag_args.h"
#include "context/context.h"
#include "context/preprocessor.h"
#include "context/style_set.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "output/html_file.h"
#include "output/html_tidy.h"
#include "output/markup/colours.h"
#include "output/markup/escaping.h"
#include "output/output_document.h"
#include "output/paragraphs.h"
#include "output/rtf_file.h"
#include "output/rtf_paragraphs.h"
#include "policies/fc.h"
#include "policies/tab_config.h"

using row_writing::Add;
using row_writing::FindTag;
using row_writing::kIndentPositionWidth;

namespace {

using engine_support::ConfigOf;
using engine_support::IsOn;
using engine_support::Write;

constexpr int kTableGridBorder = 2;  // the BORDER of a table drawn as a grid
constexpr int kRtfColumnGap = 216;  // twips between the cell edges beyond the column widths
constexpr long kLeastFittedWidth = 720;  // twips: no column is narrowed below this (or its longest word)
constexpr int kDefaultPageWidth = 80;  // stands in for a "Page Width" of 0 or less
// The scratch texts of the cell writers keep their room from cell to cell up
// to kKeptScratchBytes (foundation/text_string.h); a larger one (a cell that holds
// a whole block) is given back once its cell is written.

// Padding short rows to the table's column count writes one empty cell per
// missing column.  A row thousands of columns wide followed by many short rows
// would turn a small input into a huge output, so the empty cells written at
// the ends of rows are counted per table; past this count a warning is given
// once and from then on the trailing empty cells of a row are written as one
// cell spanning them.
constexpr long kPaddingCellLimit = 200000;  // counted in PreForm::rowPadding

constexpr int kRtfCellLineExtra = 32;  // more than the RTF writer adds to a cell's text on its line

// The kinds of a cell's bytes: whether the tidy passes look for it (see
// HTML_TidyLeavesCellText), whether it may start a tag.
constexpr unsigned char kStopsPlain = 1;  // a byte the tidy passes look for
constexpr unsigned char kMayStartTag = 2;  // the first character of the tag start delimiter
static_assert(kTidyCellStopTable['<'] == kStopsPlain);

// The kinds of every byte value for cells scanned with the tag start
// delimiter `start`: the engine's table (PreForm::ScratchBuffers), built
// again only when the delimiter's first character changes (it rarely does).
const unsigned char* CellByteKinds(const PreForm& table, const TextString& start) {
    PreForm::ScratchBuffers::CellByteKinds& kinds = table.Scratch().cellByteKinds;
    const int first = start.IsEmpty() ? 256 : static_cast<unsigned char>(start.buffer[0]);
    if (first != kinds.builtFor) {
        kinds.of = kTidyCellStopTable;
        if (first < 256) {
            kinds.of[static_cast<unsigned char>(ToLowerAscii(static_cast<char>(first)))] |= kMayStartTag;
            kinds.of[static_cast<unsigned char>(ToUpperAscii(static_cast<char>(first)))] |= kMayStartTag;
        }
        kinds.builtFor = first;
    }
    return kinds.of.data();
}

// HTML_TidyLeavesCellText, for a text that also neither starts with a blank nor may
// hold a tag (the first character of the tag start delimiter `start` is not
// in it, in either letter case, as the cell tag scan looks for it).  `kinds`:
// CellByteKinds for `start`.
bool IsPlainUntaggedCellText(std::string_view text, const TextString& start, const unsigned char* kinds) {
    if (text.empty() || start.IsEmpty() || IsBlankOrTab(text.front()) || IsBlankOrTab(text.back())) return false;
    for (const char c : text)
        if (kinds[static_cast<unsigned char>(c)]) return false;
    return true;
}

// The same for a cell's own text, for the cells of a row: what the test
// reads of the delimiter is made once, when the row starts.  A text of at
// most sixteen bytes in a buffer of at least that many (most cells: their
// buffers are reused row after row) is looked at in one vector compare.
class PlainCellText {
public:
    // `kinds`: CellByteKinds for `start`.
    PlainCellText(const TextString& start, const unsigned char* kinds) : start(start), kinds(kinds) {
        if (!start.IsEmpty()) {
            vectors = true;
            lower = byte_scan::Needle(ToLowerAscii(start.buffer[0]));
            upper = byte_scan::Needle(ToUpperAscii(start.buffer[0]));
        }
    }

    bool Holds(const TextString& text) const {
        if (vectors && text.length > 0 && text.length <= byte_scan::kBlock && text.capacity >= byte_scan::kBlock) {
            const byte_scan::Mask stops =
                byte_scan::SetMask(text.buffer, kTidyCellStops) | byte_scan::MatchMask(text.buffer, lower, upper);
            const byte_scan::Mask blanks = byte_scan::MatchMask(text.buffer, ' ', '\t');
            // Only the text's own bytes count, not what its buffer holds
            // after it; blanks only at its ends.
            const unsigned own = (1u << text.length) - 1;
            const unsigned ends = 1u | (1u << (text.length - 1));
            return ((stops & own) | (blanks & ends)) == 0;
        }
        if (vectors && text.length > byte_scan::kBlock) return HoldsLong(text.view());
        return IsPlainUntaggedCellText(text.view(), start, kinds);
    }

private:
    // Holds for a text longer than a block: sixteen bytes looked at in one
    // compare, the bytes after the last whole block one by one.
    [[gnu::noinline]] bool HoldsLong(std::string_view text) const {
        if (IsBlankOrTab(text.front()) || IsBlankOrTab(text.back())) return false;
        const char* const bytes = text.data();
        size_t at = 0;
        for (; at + byte_scan::kBlock <= text.size(); at += byte_scan::kBlock)
            if ((byte_scan::SetMask(bytes + at, kTidyCellStops) | byte_scan::MatchMask(bytes + at, lower, upper)) !=
                0)
                return false;
        for (; at < text.size(); ++at)
            if (kinds[static_cast<unsigned char>(bytes[at])]) return false;
        return true;
    }

    const TextString& start;
    const unsigned char* kinds;
    bool vectors = false;  // there is a delimiter
    byte_scan::Needle lower;
    byte_scan::Needle upper;
};

// Whether the table's cells can be plain cells at all: not under the rule
// set that removes spans from them, and not while font changes around a
// cell may write markup.
bool PlainCellsPossible(const PreForm& table) {
    return table.Policies()->ruleSetCode != kRuleSetSec && !engine_support::CellFontMarkupPossible(table);
}

// Whether a cell of such a table, holding `text`, is a plain cell: its text
// is a plain untagged cell text and it needs no contents link.  The HTML
// cell writer leaves such a text as it is.
inline bool IsPlainCell(const TableCell& cell, const TextString& text, const PlainCellText& plainText) {
    return cell.linkAnchor.IsEmpty() && plainText.Holds(text);
}

// A long text (a cell that holds a whole block) is searched by memchr for
// each letter case of the delimiter's first character.
constexpr size_t kTagSearchedFrom = 64;
[[gnu::noinline]] bool LongTextMayHoldTag(std::string_view text, const TextString& start) {
    const char lower = ToLowerAscii(start.buffer[0]);
    const char upper = ToUpperAscii(start.buffer[0]);
    return std::memchr(text.data(), lower, text.size()) ||
           (upper != lower && std::memchr(text.data(), upper, text.size()));
}

// Whether the text may hold a tag: whether the first character of the tag
// start delimiter is in it, in either letter case, as the cell tag scans
// look for it (true when there is no delimiter: the scans decide).
// `kinds`: CellByteKinds for `start`.
inline bool MayHoldTag(std::string_view text, const TextString& start, const unsigned char* kinds) {
    if (start.IsEmpty()) return true;
    if (text.size() >= kTagSearchedFrom) [[unlikely]]
        return LongTextMayHoldTag(text, start);
    for (const char c : text)
        if (kinds[static_cast<unsigned char>(c)] & kMayStartTag) return true;
    return false;
}

// The same for a text of a cell: one of at most sixteen bytes in a buffer
// of at least that many (most cells) is looked at in one vector compare.
inline bool MayHoldTag(const TextString& text, const TextString& start, const unsigned char* kinds) {
    if (!start.IsEmpty() && text.length <= byte_scan::kBlock && text.capacity >= byte_scan::kBlock) {
        const char first = start.buffer[0];
        return (byte_scan::MatchMask(text.buffer, ToLowerAscii(first), ToUpperAscii(first)) &
                byte_scan::FirstBits(static_cast<size_t>(text.length))) != 0;
    }
    return MayHoldTag(text.view(), start, kinds);
}

// A cell text that is no text of its own: nothing but blanks, or the
// writer's empty-cell text `emptyText` (TableWriter::EmptyCellText) that
// the cell splitter gives an empty cell.
bool IsNoText(const TextString& cellText, std::string_view emptyText) {
    const std::string_view text = WithoutEndBlanks(cellText.view());
    return text.empty() || (!emptyText.empty() && text == emptyText);
}
bool HasNoText(const TableCell& cell, std::string_view emptyText) { return IsNoText(cell.text, emptyText); }

// An empty cell that only fills a column: no text and no laid-out extras.
// (Padding cells have no laid-out extras.)
bool IsFillerCell(const TableCell& cell, std::string_view emptyText) {
    return HasNoText(cell, emptyText) && cell.stubText.IsEmpty() && cell.gutterText.IsEmpty();
}

int StepOf(const TableCell& cell) { return cell.span > 1 ? cell.span : 1; }

// A stub-indented column reserves room at its left for the deepest indent
// of its cells (kIndentPositionWidth a level): the positions a cell indented
// less leaves free are covered by its COLSPAN.
// STUB_INDENT levels are small; a level far beyond this would write
// thousands of spacer cells in every row.
constexpr int kMaxIndentPositions = 20;

// The indent positions that laid-out column `column` (from 0) reserves.
int ReservedIndentPositions(const TabConfig* config, int column) {
    const ColConfig* layout = config ? config->Column(column) : nullptr;
    if (!layout || layout->stubIndent <= 0 || config->largestStubIndent <= 0) return 0;
    return std::min(config->largestStubIndent, kMaxIndentPositions);
}

}  // namespace

// ---------------------------------------------------------------------------
// Table alignment

int PreForm::TableAlignment() const {
    const TabConfig* config = tabConfig ? tabConfig : (policies ? policies->GetDefaultTabConfig() : nullptr);
    if (config && config->IsSet(TabPol::TableAlignment)) {
        const int alignment = config->GetInt(TabPol::TableAlignment);
        if (alignment != kAlignmentNone) return alignment;
    }
    return centreTable ? kAlignmentCentre : kAlignmentLeft;
}

// ---------------------------------------------------------------------------
// Table start and end

HeaderRuleInput PreForm::HeaderRule() const {
    const TabConfig* config = ConfigOf(*this);
    const int lineTotal = static_cast<int>(lines.size());
    auto isRule = [&](int index) { return index >= 0 && index < lineTotal && lines[index]->isRuleLine; };
    HeaderRuleInput input;
    input.lineCount = lineCount;
    input.ruleLineCount = ruleLineCount;
    input.firstRuleLine = firstRuleLine;
    input.secondRuleLine = secondRuleLine;
    input.lastRuleLine = lastRuleLine;
    for (int index = 0; index < HeaderRuleInput::kHeadingRuleLines; ++index)
        input.ruleAt[static_cast<size_t>(index)] = isRule(index);
    input.ruleInLastTwo = isRule(lineCount - 1) || isRule(lineCount - 2);
    input.policyHeaderRows = config ? config->GetInt(TabPol::HeaderRows) : 0;
    input.policyHeaderColumns = config ? config->GetInt(TabPol::HeaderCols) : 0;
    return input;
}

bool PreForm::DecideTableHeader() {
    tableDecision.header = DecideHeaderRows(HeaderRule());
    firstRuleLine = tableDecision.header.firstRuleLine;
    return tableDecision.header.hasHeader;
}

// An indented table goes into the list level of its margin; one indented
// far without indent positions is centred instead.
int PreForm::TableIndentLevel(int* centre) const {
    if (centre) *centre = 0;
    if (!policies) return 0;
    int level = policies->GetIndentLevel(verdict.leftMargin);
    if (level == 0 && verdict.leftMargin > 0) {
        level = verdict.leftMargin / 6;
        if (level > 2) {
            if (centre) *centre = 1;
            level = 0;
        }
    }
    return level;
}

long PreForm::RtfTableOffset() const {
    if (userTable.tableMargin != 0) return std::max(0L, static_cast<long>(userTable.tableMargin) * 20);
    return static_cast<long>(policies ? policies->GetIndentLevel(verdict.leftMargin) : 0) * 360 - 108;
}

namespace {

// The widths a table's columns get in `room` twips when their widths
// `widths` do not fit: the columns narrower than an equal share of the room
// keep their widths, the others share what is left in proportion to their
// widths, none narrower than its `least` width.  False when even the least
// widths do not fit: `fitted` then holds them for the columns that share.
bool ShareRoom(const std::vector<long>& widths, const std::vector<long>& least, long room,
               std::vector<long>& fitted) {
    const size_t count = widths.size();
    fitted = widths;
    const long share = room > 0 ? room / static_cast<long>(count) : 0;
    std::vector<bool> shared(count, false);
    long rest = room;
    long wideLeast = 0;
    for (size_t k = 0; k < count; ++k) {
        if (fitted[k] < share) {
            rest -= fitted[k];
        } else {
            shared[k] = true;
            wideLeast += least[k];
        }
    }
    if (rest < wideLeast) {
        for (size_t k = 0; k < count; ++k)
            if (shared[k]) fitted[k] = least[k];
        return false;
    }
    // In proportion; a column that would come out below its least width
    // takes that width and the others share again what is left.
    for (bool again = true; again;) {
        again = false;
        long sharedWidths = 0;
        for (size_t k = 0; k < count; ++k)
            if (shared[k]) sharedWidths += widths[k];
        if (sharedWidths <= 0) break;
        for (size_t k = 0; k < count; ++k) {
            if (!shared[k]) continue;
            const long width = static_cast<long>(static_cast<double>(rest) * widths[k] / sharedWidths);
            if (width < least[k]) {
                fitted[k] = least[k];
                rest -= least[k];
                shared[k] = false;
                again = true;
                break;
            }
            fitted[k] = width;
        }
    }
    return true;
}

// The width in twips of the longest word of each column's titles: the cells
// of the table's header rows, or, in a table without them, of its first
// line (a table that a program prints names its columns on its first line,
// often without a rule under it).  Header cells are written bold, and
// measured so.  A cell that spans columns sets no column's width.  Each
// word is given the width of a blank beside it.
std::vector<long> TitleWordWidths(PreForm& table) {
    const int count = table.Columns().Count();
    std::vector<long> widths(static_cast<size_t>(count), 0);
    if (!table.Policies() || count <= 0) return widths;
    const int total = std::min(table.LineState().lineCount, static_cast<int>(table.Lines().size()));
    auto isTitleLine = [&](int i) {
        const PreFormLine& line = *table.Lines()[static_cast<size_t>(i)];
        return IsTableTextLine(line) && !line.isBlank && !line.isRuleLine && !line.continuesRecord;
    };
    int leadingBlanks = 0;
    int first = 0;
    for (; first < total && !isTitleLine(first); ++first)
        if (table.Lines()[static_cast<size_t>(first)]->isBlank) ++leadingBlanks;
    const bool headerRows = table.HeaderRowCount() > 0;
    const int end = std::min(total, headerRows ? leadingBlanks + table.HeaderRowCount() : first + 1);
    const double blank = engine_support::TextTwips(table, " ", headerRows);
    // A cell in which no tag starts is measured as it stands: a title that
    // holds a whole file is not copied once more.
    const TextString& tagStart = table.Policies()->GetText(Pol::StartTagDelimiter);
    TextString plain;
    std::string word;
    for (int i = first; i < end; ++i) {
        if (!isTitleLine(i)) continue;
        table.SplitIntoScratchRow(i);
        for (int c = 0; c < count && c < table.Rows().scratchRow.Count(); ++c) {
            const TableCell& cell = *table.Rows().scratchRow.CellAt(c);
            if (cell.span != 1) continue;
            const bool tagged =
                !tagStart.IsEmpty() && cell.text.view().find(tagStart.buffer[0]) != std::string_view::npos;
            if (tagged) RemoveInLineTags(*table.Policies(), nullptr, nullptr, cell.text, plain);
            const std::string_view text = tagged ? plain.view() : cell.text.view();
            for (size_t at = 0; at < text.size();) {
                const size_t start = text.find_first_not_of(" \t\n", at);
                if (start == std::string_view::npos) break;
                const size_t stop = std::min(text.find_first_of(" \t\n", start), text.size());
                word.assign(text.substr(start, stop - start));
                const double width = engine_support::TextTwips(table, word.c_str(), headerRows) + blank;
                widths[static_cast<size_t>(c)] =
                    std::max(widths[static_cast<size_t>(c)], static_cast<long>(std::ceil(width)));
                at = stop;
            }
        }
    }
    return widths;
}

// Widens the columns of `widths` that are narrower than their titles'
// longest words (`titles`) to those words, as far as the room allows: the
// room the page has left beside the columns, and what the other columns can
// give up down to their own titles and their `floors`, which they give in
// proportion to what they can give.  The columns that need the least are
// widened first, each fully or not at all.  The total width grows only into
// the room left.
void WidenForTitles(std::vector<long>& widths, const std::vector<long>& titles, const std::vector<long>& floors,
                    long room) {
    const size_t count = widths.size();
    long total = 0;
    for (const long width : widths) total += width;
    const long free = std::max(0L, room - total);
    std::vector<long> slack(count, 0);
    long totalSlack = 0;
    std::vector<size_t> narrow;
    for (size_t k = 0; k < count; ++k) {
        slack[k] = std::max(0L, widths[k] - std::max(floors[k], titles[k]));
        totalSlack += slack[k];
        if (titles[k] > widths[k]) narrow.push_back(k);
    }
    std::stable_sort(narrow.begin(), narrow.end(),
                     [&](size_t a, size_t b) { return titles[a] - widths[a] < titles[b] - widths[b]; });
    long taken = 0;
    size_t widened = 0;
    for (; widened < narrow.size(); ++widened) {
        const long need = titles[narrow[widened]] - widths[narrow[widened]];
        if (taken + need > free + totalSlack) break;
        taken += need;
    }
    if (widened == 0) return;
    // What the free room does not cover, the other columns give up.
    long give = std::max(0L, taken - free);
    if (give > 0 && totalSlack > 0) {
        long given = 0;
        for (size_t k = 0; k < count; ++k) {
            const long part = static_cast<long>(static_cast<double>(slack[k]) * static_cast<double>(give) /
                                                static_cast<double>(totalSlack));
            widths[k] -= part;
            slack[k] -= part;
            given += part;
        }
        // The rounding's rest, a twip at a time.
        for (size_t k = 0; k < count && given < give; ++k) {
            const long part = std::min(slack[k], give - given);
            widths[k] -= part;
            given += part;
        }
    }
    for (size_t k = 0; k < widened; ++k) widths[narrow[k]] = titles[narrow[k]];
}

// The longest run of bytes other than blanks and tabs in `text`: the blanks
// and tabs are found sixteen bytes at a time, and the runs measured between
// them (every line of a table is read so for the page's fit).
int LongestWord(std::string_view text) {
    const char* const p = text.data();
    const size_t n = text.size();
    size_t longest = 0;
    size_t wordStart = 0;  // where the run after the last blank or tab began
    size_t i = 0;
    for (; i + byte_scan::kBlock <= n; i += byte_scan::kBlock) {
        for (byte_scan::Mask blanks = byte_scan::MatchMask(p + i, ' ', '\t'); blanks != 0; blanks &= blanks - 1) {
            const size_t at = i + static_cast<size_t>(__builtin_ctz(blanks));
            longest = std::max(longest, at - wordStart);
            wordStart = at + 1;
        }
    }
    for (; i < n; ++i) {
        if (p[i] != ' ' && p[i] != '\t') continue;
        longest = std::max(longest, i - wordStart);
        wordStart = i + 1;
    }
    return static_cast<int>(std::max(longest, n - wordStart));
}

}  // namespace

// The columns get their widths in twips for the page.  Where the page has
// room, no column is narrower than the longest word of its titles (see
// TitleWordWidths), so that no title is broken inside a word.  A table
// whose columns do not fit between the page margins is narrowed (see
// ShareRoom): no column narrower than its longest word or
// kLeastFittedWidth, whichever is smaller, and long cells wrap in their
// columns; when even those least widths do not fit, they are used and the
// table is reported wider than the page.  Then the columns too narrow for
// their titles are widened with the room the page has left and the room the
// other columns can give up (see WidenForTitles); a column whose longest
// word is wider than kLeastFittedWidth, and breaks whatever its width, gives
// up room down to its own title's word.
void PreForm::FitRtfTableToPage() {
    const int count = columns.Count();
    if (count <= 0 || !policies) return;
    int paperWidth = 0, paperHeight = 0, top = 0, bottom = 0, left = 0, right = 0;
    RTF_GetPaperSize(policies, &paperWidth, &paperHeight);  // the landscape width when landscape
    RTF_GetMargins(policies, &top, &bottom, &left, &right);
    // The room for the columns: the widest cell edge stays within the
    // printable width.
    const long room =
        static_cast<long>(paperWidth) - left - right - RtfTableOffset() - static_cast<long>(count) * kRtfColumnGap;
    const std::vector<long> titles = TitleWordWidths(*this);
    std::vector<long> natural(static_cast<size_t>(count));
    long naturalTotal = 0;
    long wantedTotal = 0;
    long characters = 0;
    for (int k = 0; k < count; ++k) {
        natural[static_cast<size_t>(k)] = columns.At(k).rtfWidth;
        naturalTotal += natural[static_cast<size_t>(k)];
        wantedTotal += std::max(natural[static_cast<size_t>(k)], titles[static_cast<size_t>(k)]);
        characters += std::max(columns.At(k).width, 0);
    }
    std::vector<long> fitted = natural;
    auto use = [&] {
        for (int k = 0; k < count; ++k) columns.SetRtfWidth(k, static_cast<int>(fitted[static_cast<size_t>(k)]));
    };
    if (wantedTotal <= room) {
        for (int k = 0; k < count; ++k)
            fitted[static_cast<size_t>(k)] =
                std::max(fitted[static_cast<size_t>(k)], titles[static_cast<size_t>(k)]);
        use();
        return;
    }

    // The least width of each column: its longest word (at the columns'
    // own twips per character), at most kLeastFittedWidth and at most its
    // natural width.
    const double perCharacter =
        characters > 0 ? static_cast<double>(naturalTotal) / static_cast<double>(characters) : 0.0;
    std::vector<long> least(static_cast<size_t>(count), kLeastFittedWidth);
    // What a column gives up for the titles of others: down to its least
    // width, but none is kept for a column whose longest word is wider than
    // kLeastFittedWidth (that word breaks at any width the column gets).
    std::vector<long> floors(static_cast<size_t>(count), kLeastFittedWidth);
    if (!Declared(DeclaredKind::kDelimited) && perCharacter > 0) {
        std::vector<int> longestWord(static_cast<size_t>(count), 0);
        const int lineTotal = std::min(lineCount, static_cast<int>(lines.size()));
        for (int i = 0; i < lineTotal; ++i) {
            const PreFormLine& line = *lines[static_cast<size_t>(i)];
            if (line.isBlank || line.isRuleLine) continue;
            const LineText text = line.Layout();
            int start = 0;
            for (int k = 0; k < count && start < text.length; ++k) {
                const int boundary = columns.At(k).boundary;
                const int end = k == count - 1 ? text.length : std::min(text.length, boundary + 1);
                if (end > start) {
                    const int word =
                        LongestWord(std::string_view(text.buffer + start, static_cast<size_t>(end - start)));
                    longestWord[static_cast<size_t>(k)] = std::max(longestWord[static_cast<size_t>(k)], word);
                }
                start = std::max(start, end);
            }
        }
        for (int k = 0; k < count; ++k) {
            const long word = std::lround(longestWord[static_cast<size_t>(k)] * perCharacter);
            least[static_cast<size_t>(k)] = std::min<long>(kLeastFittedWidth, word);
            floors[static_cast<size_t>(k)] = word > kLeastFittedWidth ? 0 : word;
        }
    }
    for (int k = 0; k < count; ++k) {
        least[static_cast<size_t>(k)] = std::min(least[static_cast<size_t>(k)], natural[static_cast<size_t>(k)]);
        floors[static_cast<size_t>(k)] = std::min(floors[static_cast<size_t>(k)], least[static_cast<size_t>(k)]);
    }

    if (naturalTotal > room && !ShareRoom(natural, least, room, fitted))
        Message(MessageClass::kWarning, "Table is wider than the page", kLevelAlways);
    WidenForTitles(fitted, titles, floors, room);
    use();
}

// The border: the configuration's size when it gives one; else a grid for
// a table with header rows, none for a short or ruled table, no attribute
// at all for a names-and-values list (which reads better without a grid).
void PreForm::DecideTableBorder(const TabConfig* config, bool header) {
    TableDecision& decision = tableDecision;
    decision.bordered = false;
    if (config && config->IsSet(TabPol::BorderSize)) {
        const int size = config->GetInt(TabPol::BorderSize);
        decision.borderSize = size > 0 ? size : 0;
        decision.bordered = size > 0;
    } else if (header && lineCount > 3) {
        decision.borderSize = kTableGridBorder;
        decision.bordered = true;
    } else if (ruleLineCount > 1 || firstRuleLine > 3 ||
               lineCount - headerLineCount - blankLineCount - ruleLineCount < 4) {
        decision.borderSize = 0;
    } else if (columns.Count() == 2 && columns.At(0).hasDominantValue) {
        decision.borderSize = TableDecision::kNoBorderAttribute;
    } else {
        decision.borderSize = kTableGridBorder;
        decision.bordered = true;
    }
    decision.cellSpacing = 0;
    if (config && config->IsSet(TabPol::CellSpacing) && config->GetInt(TabPol::CellSpacing) >= 1)
        decision.cellSpacing = config->GetInt(TabPol::CellSpacing);
    decision.cellPadding = decision.bordered ? 2 : 4;
    if (config && config->IsSet(TabPol::CellPadding))
        decision.cellPadding = std::max(0, config->GetInt(TabPol::CellPadding));
}

void PreForm::OutputTableStart(int* bordered, int* hasHeader) {
    int ownBordered = 0;
    int ownHeader = 0;
    if (!bordered) bordered = &ownBordered;
    if (!hasHeader) hasHeader = &ownHeader;
    *bordered = 0;
    *hasHeader = 0;
    if (!policies) return;
    TabConfig* config = ConfigOf(*this);
    rowPadding = PaddingState{};
    rtfCellEdges.clear();
    TableWriter& writer = Writer();

    // The decision, before anything is written.
    TableDecision& decision = tableDecision;
    const bool header = DecideTableHeader();
    decision.indentLevel = TableIndentLevel(&centreTable);
    if (config) {
        config->centreTable = centreTable;
        // Percentage widths of the cells refer to this width.
        config->totalWidth = engine_support::LaidOutTableWidth(config);
    }
    decision.alignment = TableAlignment();
    DecideTableBorder(config, header);
    decision.width.MakeEmpty();
    decision.colours.MakeEmpty();
    if (config) {
        engine_support::AppendTableWidth(decision.width, *config);
        engine_support::AppendTableColours(decision.colours, *config, policies);
    }

    if (document && writer.IndentsByListLevel()) HTML_ChangeIndentLevel(document, decision.indentLevel, policies);
    if (config)
        for (int c = 0; c < config->columnCount; ++c)
            if (config->largestStubIndent > kMaxIndentPositions && ReservedIndentPositions(config, c) > 0) {
                Message(MessageClass::kWarning, "Stub indent too deep; levels beyond 20 are written at level 20",
                        kLevelAlways);
                break;
            }

    decision.source = Declared(DeclaredKind::kTable)       ? TableSource::kUser
                      : Declared(DeclaredKind::kDelimited) ? TableSource::kDelimited
                      : verdict.isTextBlock                ? TableSource::kTextBlock
                                                           : TableSource::kDetected;
    decision.caption = config && config->IsSet(TabPol::Caption) ? &config->GetText(TabPol::Caption) : nullptr;
    if (document) writer.StartTable(decision);
    *bordered = decision.bordered ? 1 : 0;
    *hasHeader = header ? 1 : 0;
    ReadRowSettings();
}

void PreForm::ReadRowSettings() {
    RowSettings& kept = rowSettings;
    const TabConfig* config = ConfigOf(*this);
    kept.laidOut = config && config->columnCount > 0;
    kept.colourDataRows =
        config && config->GetInt(TabPol::ColourDataRows) && !IsOn(policies, Pol::SuppressAllColourMarkup);
    kept.percentWidths = config && config->GetInt(TabPol::UsePercentageWidths);
    kept.percentBase = engine_support::PercentBase(config);
    kept.cellAlignment = config ? config->GetInt(TabPol::CellAlignment) : 0;
    kept.winHelp = IsOn(policies, Pol::MakeWindowsHelpSource);
    Writer().RowSettingsRead();
}

// The caption of a block written as an RTF table, before its rows (see
// RtfTableWriter::StartTable), without the rows' group: only the RTF blocks
// that are no table write it (the definition list).
void PreForm::OutputRtfCaption() {
    if (!policies || !document) return;
    const TabConfig* config = ConfigOf(*this);
    if (!config || !config->IsSet(TabPol::Caption) || config->GetText(TabPol::Caption).IsEmpty()) return;
    TableStart caption;
    caption.caption = &config->GetText(TabPol::Caption);
    caption.rtfGroup = false;
    Writer().StartTable(caption);
}

void PreForm::OutputTableEnd() {
    if (!policies) return;
    TableEnd end;
    end.source = tableDecision.source;
    end.alignment = TableAlignment();
    if (document) Writer().EndTable(end);
    Writer().RowSettingsEnd();
}

namespace {

// For the first column of a names-and-values list (its first column has a
// dominant value), the column's share of the page as a width; else 0.
int FirstColumnShare(const PreForm& table, int column) {
    if (column != 1 || table.Columns().Empty() || !table.Columns().At(0).hasDominantValue) return 0;
    const long characters = static_cast<long>(table.Columns().At(0).width) + table.Verdict().leftMargin;
    int page = table.Policies()->GetInt(Pol::PageWidth);
    if (page <= 0) page = kDefaultPageWidth;
    long scaled = characters * 800 / page;
    if (scaled < characters) scaled = characters * 120 / 100;
    return static_cast<int>(std::clamp(scaled, 0L, 1L << 30));
}

}  // namespace

// ---------------------------------------------------------------------------
// Rows

namespace {

// What the shared steps find out about a row; both row writers read it.
struct RowShape {
    RowState* rows = nullptr;  // the engine's rows, which the steps change
    int lineIndex = 0;
    int count = 0;  // the cells of the row
    int highest = 0;  // the highest line count up to the first cell with text
    bool uniform = true;  // every cell has `highest` lines
    int tailStart = 0;  // the first of the empty cells that only fill the columns
    bool mergeTail = false;  // those are written as one cell (see kPaddingCellLimit)
    bool headerRow = false;
    bool winHelp = false;
    bool lastLine = false;
    const std::vector<unsigned char>* plainCells = nullptr;  // per cell: 1 for a plain cell
    bool emptyCells = false;  // some cells may be empty cells written as plain cells
    // The writer's empty-cell text where a document is written (else none):
    // a cell that holds it has no text of its own (IsNoText).
    std::string_view emptyText;
    // The cells' texts are finished for the writer (see ConvertRowCells):
    // some may be plain cells, written from their own texts.
    bool finishesCells = false;
    bool rulesInText = false;  // the writer draws rules in the cells' texts

    // Padding cells beyond the cells marked are not plain.
    bool IsPlain(int c) const {
        return static_cast<size_t>(c) < plainCells->size() && (*plainCells)[static_cast<size_t>(c)] != 0;
    }
    bool IsMerged(int c) const { return mergeTail && c >= tailStart; }
};

// The highest line count up to the first cell with text; a row without
// any text is not written (false).  The padding cells (see TableCellRow)
// are alike: the first of them stands for all.
bool MeasureRowLines(const TableCellRow& row, RowShape& shape) {
    const int count = shape.count;
    const int real = std::min(count, row.PaddingStart());
    const TableCellRow::Padding& padding = row.PaddingCells();
    int highest = 0;
    int firstFilled = -1;
    for (int c = 0; c < real; ++c) {
        const TableCell& cell = *row.CellAt(c);
        highest = std::max(highest, cell.lineCount);
        if (!HasNoText(cell, shape.emptyText)) {
            firstFilled = c;
            break;
        }
    }
    if (firstFilled < 0 && real < count) {
        highest = std::max(highest, padding.fields.lineCount);
        if (!IsNoText(padding.text, shape.emptyText)) firstFilled = real;
    }
    if (firstFilled < 0) return false;
    bool uniform = real >= count || padding.fields.lineCount == highest;
    for (int c = 0; c < real && uniform; ++c) uniform = row.CellAt(c)->lineCount == highest;
    shape.highest = highest;
    shape.uniform = uniform;
    return true;
}

// The written cells of a row stand where a walk over its cells by their
// spans stops.  Walks the cells before the row's padding (all of them where
// `wholeRow` is set), and gives the first cell it did not reach: the
// padding cells from there on are the rest of the row's written cells, and
// those the walk stepped over (covered by a cell's span) are filled in, so
// that a change made to the padding as a whole is made to written cells
// only.
template <typename Visit>
int WalkCellsBeforePadding(const TableCellRow& row, int count, bool wholeRow, Visit&& visit) {
    const int stop = wholeRow ? count : std::min(count, row.PaddingStart());
    int c = 0;
    while (c < stop) {
        const TableCell& cell = *row.CellAt(c);
        visit(c);
        c += StepOf(cell);
    }
    if (c > stop && c < count) row.FillInBefore(c);
    return std::min(c, count);
}

// Marks the plain cells in `plainCells` and finds the empty cells that only
// fill the columns after the last cell with text; gives their count.
inline long MarkPlainCellsAndTail(const PreForm& table, const TextString& tagStart,
                                  std::vector<unsigned char>& plainCells, RowShape& shape) {
    // Whether each cell is a plain cell whose text the HTML cell writer
    // leaves as it is (see IsPlainUntaggedCellText): such a cell holds no
    // tag, has text, and is written from its own text.
    const TableCellRow& row = table.Rows().cellRow;
    const int count = shape.count;
    const bool cellsMayBePlain = shape.finishesCells && PlainCellsPossible(table);
    const PlainCellText plainText(tagStart, CellByteKinds(table, tagStart));
    // Padding cells are alike: when they are not plain cells they are
    // dealt with as one.
    const TableCellRow::Padding& padding = row.PaddingCells();
    const bool plainPadding = row.PaddingStart() < count && cellsMayBePlain && plainText.Holds(padding.text);
    const int walked = std::min(count, plainPadding ? count : row.PaddingStart());
    plainCells.assign(static_cast<size_t>(walked), 0);

    // The empty cells that only fill the columns after the last cell with
    // text, and whether they are written as one cell (see kPaddingCellLimit).
    int tailStart = 0;
    long tailCells = 0;
    const int rest = WalkCellsBeforePadding(row, count, plainPadding, [&](int c) {
        const TableCell& cell = *row.CellAt(c);
        const bool plain = cellsMayBePlain && IsPlainCell(cell, cell.text, plainText);
        plainCells[static_cast<size_t>(c)] = plain ? 1 : 0;
        if (!plain && IsFillerCell(cell, shape.emptyText)) {
            ++tailCells;
            shape.emptyCells = cellsMayBePlain;
        } else {
            tailStart = std::min(count, c + StepOf(cell));
            tailCells = 0;
        }
    });
    if (rest < count) {
        if (IsNoText(padding.text, shape.emptyText)) {
            tailCells += count - rest;
            shape.emptyCells = shape.emptyCells || cellsMayBePlain;
        } else {
            tailStart = count;
            tailCells = 0;
        }
    }
    shape.tailStart = tailStart;
    return tailCells;
}

// Counts a row's trailing empty cells against the table's padding limit;
// whether they are written as one cell.
bool MergesTrailingCells(PreForm& table, RowState& rows, long tailCells) {
    RowState::PaddingState& padding = rows.rowPadding;
    padding.filledCells += tailCells;
    if (!padding.merging && padding.filledCells > kPaddingCellLimit) {
        padding.merging = true;
        table.Message(MessageClass::kWarning,
                      "Table has too many empty cells; empty cells at the ends of rows are merged", kLevelAlways);
    }
    return padding.merging && tailCells > 1;
}

// The cell tags read whether a cell is a header cell and where it
// stands; the placement of WS tags is read before the tags are handled
// (a plain cell holds no tag).
void PlaceCellsAndReadWSTags(PreForm& table, const RowShape& shape, const TextString& tagStart) {
    const int lineIndex = shape.lineIndex;
    const unsigned char* const kinds = CellByteKinds(table, tagStart);
    const int rowNumber =
        shape.headerRow ? lineIndex : lineIndex - table.HeaderRowCount() - table.Rows().leadingBlankCount;
    TableCellRow& row = shape.rows->cellRow;
    TableCellRow::Padding& padding = row.PaddingCells();
    // Padding cells are placed as one, unless their text may hold a tag.
    const bool taggedPadding = row.PaddingStart() < shape.count && MayHoldTag(padding.text, tagStart, kinds);
    const int rest = WalkCellsBeforePadding(row, shape.count, taggedPadding, [&](int c) {
        TableCell* cell = row.CellAt(c);
        cell->isHeaderCell = shape.headerRow ? 1 : 0;
        cell->row = rowNumber;
        if (cell->column < 0) cell->column = c;
        if (!shape.IsPlain(c) && MayHoldTag(cell->text, tagStart, kinds)) table.ProcessWSTags(cell, &cell->text);
    });
    if (rest < shape.count) {
        padding.fields.isHeaderCell = shape.headerRow ? 1 : 0;
        padding.fields.row = rowNumber;
        if (padding.fields.column < 0) padding.numbered = true;
    }
}

// ---------------------------------------------------------------------------
// The row record

// The row's flags.
void FillRow(const PreForm& table, const RowShape& shape, RowRecord& row) {
    row.closingLine = shape.lineIndex;
    row.headerRow = shape.headerRow;
    row.lastLine = shape.lastLine;
    row.onlyLine = table.LineState().lineCount == 1;
    row.winHelp = shape.winHelp;
    row.loose = table.LineState().lineCount < 2 || table.LineState().lineCount >= kLooseTableLines || shape.winHelp;
    row.looseCells = table.LineState().lineCount >= kLooseTableLines || shape.winHelp;
}

// The row's place and looks: its left edge and the rule lines around it, a
// data row's colour (the count of data rows starts again at each header
// row), its vertical alignment and how its cells' widths are given.
void FillRowLayout(PreForm& table, const RowShape& shape, RowRecord& row) {
    row.leftEdge = table.RtfTableOffset();

    const int lineIndex = shape.lineIndex;
    row.ruleAbove = false;
    row.ruleBelow = false;
    if (!shape.winHelp) {
        const int total = static_cast<int>(table.Lines().size());
        auto isRule = [&](int index) {
            if (index < 0 || index >= total) return false;
            const PreFormLine& entry = *table.Lines()[static_cast<size_t>(index)];
            return entry.lineType == kLineRuler || entry.isRuleLine != 0;
        };
        // The further lines of a record belong to the record's row: the
        // lines around the row are those around the whole record.
        auto continues = [&](int index) {
            return index >= 0 && index < total && table.Lines()[static_cast<size_t>(index)]->continuesRecord;
        };
        int first = lineIndex;
        while (first > 0 && continues(first)) --first;
        int after = lineIndex + 1;
        while (continues(after)) ++after;
        row.ruleBelow = isRule(after);
        row.ruleAbove = isRule(first - 1);
    }

    const RowState::RowSettings& kept = shape.rows->rowSettings;
    row.colour = nullptr;
    if (shape.headerRow) {
        shape.rows->dataRowCount = 0;
    } else {
        ++shape.rows->dataRowCount;
        if (kept.colourDataRows)
            row.colour = &ConfigOf(table)->GetText(shape.rows->dataRowCount % 2 == 1 ? TabPol::OddRowColour
                                                                                     : TabPol::EvenRowColour);
    }
    row.vAlignment = shape.uniform && shape.highest <= 1 ? VerticalAlignment::kNone : VerticalAlignment::kTop;
    row.percentWidths = kept.percentWidths;
    row.percentBase = kept.percentBase;
}

// An empty cell holds the writer's empty-cell text, which the cell splitter
// gives it.  Where no font markup can go around it (see
// PlainCellsPossible), it needs no link and no byte of it can start a tag,
// the cell's finish would only take the line break off it again: such a
// cell is written as a plain cell whose start tag has no horizontal
// alignment.  Marks them in the row's record (rows seldom have any: kept
// out of FillRowCells' loop over the cells).
void MarkEmptyPlainCells(PreForm& table, bool laidOutTable, const RowShape& shape, RowRecord& row) {
    const std::string_view emptyText = shape.emptyText;
    const bool headerRow = shape.headerRow;
    const TextString& tagStart = table.Policies()->GetText(Pol::StartTagDelimiter);
    if (laidOutTable || MayHoldTag(emptyText, tagStart, CellByteKinds(table, tagStart))) return;
    for (CellRecord& record : row.cells) {
        const TableCell& cell = *table.Rows().cellRow.CellAt(record.column);
        if (record.merged || record.plainMarkup || record.rule || record.drawnRule ||
            cell.text.view() != emptyText || !cell.linkAnchor.IsEmpty() || !cell.gutterText.IsEmpty() ||
            !cell.stubText.IsEmpty() || (!headerRow && record.headerColumn))
            continue;
        record.ownText = true;
        record.plainMarkup = true;
        record.onlySpacing = true;
        record.width = FirstColumnShare(table, record.column + 1);
    }
}

// Rule lines, of either kind (IsRuleLine, IsBorderedRule), are made of rule
// characters, borders and blanks: a text that starts with a letter, a digit
// or a byte beyond ASCII (most cells) is none, and is not looked at further.
bool MayBeRuleLine(char first) {
    return !IsAsciiAlnum(static_cast<unsigned char>(first)) && static_cast<unsigned char>(first) < 0x80;
}

// A cell's vertical alignment: what is known of it otherwise (`given`),
// replaced by the one of the cell's VALIGN tag when it has one; none when
// that is the row's (`row`), which says it already.
VerticalAlignment WithOwnVAlign(const TableCell& cell, VerticalAlignment given, VerticalAlignment row) {
    const VerticalAlignment own =
        cell.vAlignmentOverride != VerticalAlignment::kNone ? cell.vAlignmentOverride : given;
    return own == row ? VerticalAlignment::kNone : own;
}

// One record per written cell: its place (column, spans, right edge from
// the row's left edge), its alignments (its own, and the configured one),
// its font and text, whether it is a header column's, a rule or a drawn
// rule line, its vertical alignment, and whether it is written as plain
// markup from its own text (a plain cell of a table without a layout);
// the empty cells that end the row one merged cell.  Whether some cell
// is not written as plain markup (its text is then finished, see
// ConvertRowCells).
bool FillRowCells(PreForm& table, const RowShape& shape, RowRecord& row) {
    const int count = shape.count;
    // Cell edges in twips, from the left of the table: the same for every
    // row of the table (made by its first).
    std::vector<long>& edges = shape.rows->rtfCellEdges;
    if (static_cast<int>(edges.size()) != count) {
        edges.assign(static_cast<size_t>(count), 0);
        long edge = 0;
        for (int c = 0; c < count; ++c) {
            const int width = c < table.Columns().Count() ? table.Columns().At(c).rtfWidth : 0;
            edge += width + kRtfColumnGap;
            edges[static_cast<size_t>(c)] = edge;
        }
    }
    const RowState::RowSettings& kept = shape.rows->rowSettings;
    const bool laidOutTable = kept.laidOut;
    const TabConfig* config = laidOutTable ? ConfigOf(table) : nullptr;
    const int configAlignment = kept.cellAlignment;

    // A cell holds a rule of the in-line conversion only where the writer
    // draws rules in the text.
    const bool rulesInText = shape.rulesInText;

    row.cells.clear();
    table.Scratch().rowCells.clear();
    bool finished = false;
    for (int c = 0; c < count; c += StepOf(*table.Rows().cellRow.CellAt(c))) {
        TableCell* cell = table.Rows().cellRow.CellAt(c);
        CellRecord& record = row.cells.emplace_back();
        table.Scratch().rowCells.push_back(cell);
        record.column = c;
        record.text = &cell->text;
        record.font = cell->font;
        record.span = cell->span;
        record.rowSpan = cell->rowSpan;
        record.alignment = cell->alignment;
        record.headerColumn = c < table.Rows().headerColumnCount;
        if (shape.IsMerged(c)) {
            record.merged = true;
            record.span = count - c;
            record.rightEdge = row.leftEdge + edges[static_cast<size_t>(count - 1)];
            finished = true;
            break;
        }
        const int last = std::min(count - 1, c + StepOf(*cell) - 1);
        record.rightEdge = row.leftEdge + edges[static_cast<size_t>(last)];
        record.configuredAlignment = configAlignment != 0 ? configAlignment : cell->alignment;
        // A plain cell is written from its own text, which the cell writer
        // then does not change; any other from a copy.
        const bool plainText = shape.IsPlain(c);
        const TextString& text = cell->text;
        bool isRule = rulesInText && !plainText && row_writing::HoldsRule(text.view());
        if (!isRule && cell->lineCount == 1 && text.length > 3 && MayBeRuleLine(text.buffer[0]) &&
            (IsRuleLine(text.buffer) || IsBorderedRule(text.view()))) {
            record.drawnRule = true;
            isRule = true;
        }
        record.ownText = plainText;
        record.rule = isRule;
        VerticalAlignment vAlign = cell->vAlignment;
        const ColConfig* layout = laidOutTable ? config->Column(c) : nullptr;
        if (layout && layout->vAlignment >= 0) vAlign = VerticalAlignmentOfCode(layout->vAlignment);
        record.vAlignment = WithOwnVAlign(*cell, vAlign, row.vAlignment);
        record.plainMarkup = plainText && !record.drawnRule && !laidOutTable && cell->gutterText.IsEmpty() &&
                             cell->stubText.IsEmpty() && (shape.headerRow || !record.headerColumn);
        if (record.plainMarkup)
            record.width = FirstColumnShare(table, c + 1);
        else
            finished = true;
        if (last == count - 1) break;
    }
    if (shape.emptyCells) MarkEmptyPlainCells(table, laidOutTable, shape, row);
    return finished;
}

// A large cell text (IsLargeText) taken over as the text the RTF row is
// written from, with room for what the writer adds to the line, made by
// growing the block in place (or moving it without a copy of its pages).
[[gnu::noinline]] void TakeLargeCellText(TextString& text, TextString& cellText) {
    text = std::move(cellText);
    text.ReserveAbout(int64_t{text.length} + kRtfCellLineExtra);
}

// A cell text shorter than this is written by the row writer as it stands
// where the cells' texts are not finished (it changes only the texts of
// lines it hands over whole, far longer).
constexpr int kTextWrittenAsItStands = 1 << 12;

// Where the cells' texts are not finished: runs the tags of each written
// cell of the row over a copy of its text (an empty text as a blank),
// which the cell's record then points at.  A large text (a long line's,
// whose buffer it may share) is taken over rather than copied: nothing
// reads a cell's text once its row is written.  A short text that can hold
// no tag (most cells), which the tags would leave as it is, is written from
// the cell itself.
void RunCellTags(PreForm& table, RowRecord& row) {
    std::vector<TextString>& texts = table.Scratch().cellTexts;
    if (texts.size() < row.cells.size()) texts.resize(row.cells.size());
    const TextString& tagStart = table.Policies()->GetText(Pol::StartTagDelimiter);
    const unsigned char* const kinds = CellByteKinds(table, tagStart);
    for (size_t i = 0; i < row.cells.size(); ++i) {
        CellRecord& record = row.cells[i];
        if (record.merged) continue;
        TableCell* cell = table.Scratch().rowCells[i];
        if (cell->text.length > 0 && cell->text.length < kTextWrittenAsItStands &&
            !MayHoldTag(cell->text, tagStart, kinds)) {
            record.text = &cell->text;
            continue;
        }
        TextString& text = texts[i];
        // Room for what the writer adds to the line, so that a large text
        // is not moved again to take it.
        if (int64_t{cell->text.length} + kRtfCellLineExtra <= text.capacity) [[likely]] {
            text = cell->text;
        } else if (IsLargeText(cell->text)) {
            TakeLargeCellText(text, cell->text);
        } else {
            text.ReserveAbout(int64_t{cell->text.length} + kRtfCellLineExtra);
            text = cell->text;
        }
        if (text.IsEmpty()) text = " ";
        table.ProcessCellTags(cell, &text, cell->position);
        record.text = &text;
    }
}

// Where the cells' texts are finished: fills the record of every cell that
// is not written as plain markup (see PreForm::OutputHtmlCell): a rule line
// becomes a rule, and the empty cells that end the row one spanning filler
// cell.
void FinishCells(PreForm& table, RowRecord& row) {
    PreForm::ScratchBuffers& scratch = table.Scratch();
    if (scratch.cellGutters.size() < row.cells.size()) {
        scratch.cellGutters.resize(row.cells.size());
        scratch.cellStubs.resize(row.cells.size());
        scratch.cellLinks.resize(row.cells.size());
    }
    for (size_t i = 0; i < row.cells.size(); ++i) {
        CellRecord& record = row.cells[i];
        if (record.plainMarkup) continue;
        TableCell* cell = table.Rows().cellRow.CellAt(record.column);
        HtmlCellPlace place;
        place.column = record.column + 1;
        place.headerRow = row.headerRow;
        if (record.merged) {
            TableCell filler(table.Policies(), cell->position, cell->font);
            filler.span = record.span;
            TextString& text = scratch.mergedCellText;
            text.MakeEmpty();
            const TextString none;
            table.OutputHtmlCell(place, &filler, &none, &none, &text, record, scratch.cellGutters[i],
                                 scratch.cellStubs[i], scratch.cellLinks[i]);
            record.ownText = false;
            break;
        }
        if (record.drawnRule) cell->text = row_writing::RuleCellText(row_writing::CellRule::kRowRule);
        place.vAlign = record.vAlignment;
        place.rowVAlign = row.vAlignment;
        place.rule = record.rule;
        place.headerColumn = record.headerColumn;
        const bool ownText = record.ownText;
        table.OutputHtmlCell(place, cell, &cell->gutterText, &cell->stubText, &cell->text, record,
                             scratch.cellGutters[i], scratch.cellStubs[i], scratch.cellLinks[i]);
        record.ownText = ownText;
    }
}

// The row record of a row the shared steps have shaped, filled with the
// facts of the row and its cells and handed to the writer's row writer,
// which writes of them what its format takes.  The cells' texts are
// converted first: finished with their fonts where the writer takes font
// markup (the font tags run inside the cell's font: FinishCells), else
// with their tags carried out (RunCellTags).
void WriteShapedRow(PreForm& table, const RowShape& shape) {
    RowRecord& row = table.Scratch().rowRecord;
    FillRow(table, shape, row);
    if (!table.Document()) return;
    FillRowLayout(table, shape, row);
    const bool unfinished = FillRowCells(table, shape, row);
    if (!shape.finishesCells)
        RunCellTags(table, row);
    else if (unfinished)
        FinishCells(table, row);
    table.WriteRowRecord(row);
}

// The shared steps for a row of one cell that is no padding cell (a block
// of one column): what MeasureRowLines, MarkPlainCellsAndTail and
// PlaceCellsAndReadWSTags find and do for it, without their walks over the
// cells.  Such a cell is no filler when it has text, so the row has no
// trailing empty cells; false, as MeasureRowLines gives, when it has none
// (the row is not written).
bool ShapeOneCellRow(PreForm& table, const TextString& tagStart, RowShape& shape) {
    TableCell& cell = *table.Rows().cellRow.CellAt(0);
    // Most cell texts have no blanks around them, and one that is not as
    // long as the empty-cell text cannot be it (IsNoText).
    const TextString& text = cell.text;
    const bool plainlyText = text.length > 0 && text.length != static_cast<int>(shape.emptyText.size()) &&
                             !IsBlankOrTab(text.buffer[0]) && !IsBlankOrTab(text.buffer[text.length - 1]);
    if (!plainlyText && HasNoText(cell, shape.emptyText)) return false;
    shape.highest = std::max(0, cell.lineCount);
    shape.uniform = cell.lineCount == shape.highest;
    const unsigned char* const kinds = CellByteKinds(table, tagStart);
    const bool plain = shape.finishesCells && PlainCellsPossible(table) &&
                       IsPlainCell(cell, cell.text, PlainCellText(tagStart, kinds));
    std::vector<unsigned char>& plainCells = table.Scratch().plainCells;
    plainCells.assign(1, plain ? 1 : 0);
    shape.plainCells = &plainCells;
    shape.tailStart = 1;
    shape.mergeTail = MergesTrailingCells(table, *shape.rows, 0);
    shape.headerRow = shape.lineIndex < table.HeaderRowCount() + table.Rows().leadingBlankCount;
    shape.winHelp = table.Rows().rowSettings.winHelp;
    shape.lastLine = shape.lineIndex >= table.LineState().lineCount - 1;
    cell.isHeaderCell = shape.headerRow ? 1 : 0;
    cell.row = shape.headerRow ? shape.lineIndex
                               : shape.lineIndex - table.HeaderRowCount() - table.Rows().leadingBlankCount;
    if (cell.column < 0) cell.column = 0;
    if (!plain && MayHoldTag(cell.text, tagStart, kinds)) table.ProcessWSTags(&cell, &cell.text);
    return true;
}

}  // namespace

// Writes one assembled row: the shared steps (which cells have text, which
// are plain, which only pad the row, where each stands), then the row
// record, filled with the facts of the row and its cells, and handed to the
// writer's row writer.
void PreForm::OutputTableRow(int lineIndex) {
    if (!policies || columns.Count() <= 0) return;
    const int count = cellRow.Count();
    if (count == 0) return;
    TableWriter& writer = Writer();

    RowShape shape;
    shape.rows = this;
    shape.lineIndex = lineIndex;
    shape.count = count;
    // Where a document is written, the empty cells hold the writer's
    // empty-cell text (see IsNoText), and cells whose texts are finished
    // may be plain cells.
    if (document) {
        shape.emptyText = writer.EmptyCellText();
        shape.finishesCells = writer.TakesFontMarkup();
        shape.rulesInText = writer.DrawsRulesInText();
    }
    const TextString& tagStart = policies->GetText(Pol::StartTagDelimiter);
    if (count == 1 && cellRow.PaddingStart() == 1) {
        if (!ShapeOneCellRow(*this, tagStart, shape)) return;
    } else {
        if (!MeasureRowLines(cellRow, shape)) return;
        std::vector<unsigned char>& plainCells = scratchBuffers.plainCells;
        shape.plainCells = &plainCells;
        const long tailCells = MarkPlainCellsAndTail(*this, tagStart, plainCells, shape);
        shape.mergeTail = MergesTrailingCells(*this, *this, tailCells);

        shape.headerRow = lineIndex < HeaderRowCount() + leadingBlankCount;
        shape.winHelp = rowSettings.winHelp;
        shape.lastLine = lineIndex >= lineCount - 1;

        PlaceCellsAndReadWSTags(*this, shape, tagStart);
    }
    WriteShapedRow(*this, shape);
}

// ---------------------------------------------------------------------------
// One HTML cell

namespace {

// Whether the first byte of `text` other than a blank or tab stands before
// any tag and any NUL byte, and can begin neither "&nbsp;" nor "<BR>": then
// the text left without its tags keeps it, and is neither blank nor only
// spacing whatever the tags are.  The first byte of a start delimiter is
// looked for in either case, as the tags are.
bool ShowsTextBeforeTags(std::string_view text, const TextString& tagStart) {
    if (tagStart.IsEmpty() || IsBlankOrTab(tagStart.buffer[0])) return false;
    const char first = tagStart.buffer[0];
    for (const char c : text) {
        if (IsBlankOrTab(c)) continue;
        return c != '\0' && c != '&' && c != '<' && ToLowerAscii(c) != ToLowerAscii(first);
    }
    return false;
}

// What is left of a cell's text without its layout tags (trimmed, unless
// the cell is plain), which decides whether the cell is blank or holds
// only spacing.  Most cells hold neither layout tags nor spans to remove:
// their text is read as it is; so is a text that shows text of its own
// before its tags (ShowsTextBeforeTags), for which the tags decide
// nothing.  The view is valid while `cleaned` is not changed.
std::string_view TextLeftWithoutLayoutTags(FC& policies, const TextString& text, const TextString& tagStart,
                                           bool plainCell, TextString& cleaned) {
    std::string_view left = text.view();
    const bool tagged = !plainCell && (tagStart.IsEmpty() || left.find(tagStart.view()) != std::string_view::npos) &&
                        !ShowsTextBeforeTags(left, tagStart);
    if (tagged || policies.ruleSetCode == kRuleSetSec) {
        if (tagged)
            RemoveInLineTags(policies, nullptr, "EXTRA_LEADING,FOLIO,FONT,COLOR,COLOUR,LEADING,WS", text, cleaned);
        else
            cleaned = text;
        if (policies.ruleSetCode == kRuleSetSec) row_writing::TakeOutMarkedSpans(cleaned);
        left = cleaned.view();
    }
    return plainCell ? left : WithoutEndBlanks(left);
}

// The COLSPAN of a cell of a laid-out table (column counted from 1) and
// the visible columns it covers: hidden columns inside its span drop out,
// and the stub cells of the other spanned columns and the `freeIndents`
// indent positions the cell leaves free come in.
void CountLaidOutSpan(const TabConfig& config, int column, int cellSpan, int freeIndents, int& span,
                      int& visibleColumns) {
    visibleColumns = 0;
    const long first = column - 1;
    const long last = first + std::max(1, cellSpan) - 1;
    long covered = 0;
    for (long k = first; k <= std::min<long>(last, config.columnCount - 1); ++k) {
        const ColConfig* spanned = config.Column(static_cast<int>(k));
        if (!spanned || spanned->hidden) continue;
        covered += k > first && spanned->stubWidth >= 0 ? 2 : 1;
        ++visibleColumns;
    }
    // Columns beyond the layout are plain columns.
    if (last >= config.columnCount) {
        const long beyond = last - std::max<long>(first, config.columnCount) + 1;
        covered += beyond;
        visibleColumns = static_cast<int>(std::min<long>(visibleColumns + beyond, 1L << 30));
    }
    span = static_cast<int>(std::min<long>(covered + freeIndents, 1L << 30));
}

}  // namespace

void PreForm::OutputHtmlCell(const HtmlCellPlace& place, TableCell* cell, const TextString* gutterText,
                             const TextString* stubText, TextString* text, CellRecord& record, TextString& gutterOut,
                             TextString& stubOut, TextString& linkOut) {
    record.text = text;
    record.finish = false;
    record.linesDone = false;
    record.extraLeading = 0;
    record.empty = false;
    record.openFont = nullptr;
    record.closeFont = FontEnd{};
    record.link = nullptr;
    record.hidden = true;  // until it is known to be written
    if (!policies || !document || !cell || !text) return;
    const int column = place.column;
    const VerticalAlignment vAlign = place.vAlign;
    const TabConfig* config = ConfigOf(*this);
    const bool laidOut = config && config->columnCount > 0;
    const ColConfig* layout = laidOut ? config->Column(column - 1) : nullptr;
    if (layout && layout->hidden) return;
    record.hidden = false;
    const bool hasGutter = gutterText && !gutterText->IsEmpty();
    const bool hasStub = stubText && !stubText->IsEmpty();
    if (hasGutter && !laidOut)
        Message(MessageClass::kProgramError, "Gutter text found where not expected", kLevelAlways);
    const int configAlignment = config ? config->GetInt(TabPol::CellAlignment) : 0;
    record.rowSpan = cell->rowSpan;
    record.vAlignment = vAlign;
    record.rule = place.rule;
    record.gutter = nullptr;
    record.stub = nullptr;
    record.stubWidth = -1;
    record.indentSteps = 0;

    // A plain cell that holds no tag, needs no font markup, link or emphasis,
    // and stands in a table without a layout: see WritePlainCell.
    const TextString& tagStart = policies->GetText(Pol::StartTagDelimiter);
    const bool strong = !place.headerRow && place.headerColumn;
    record.strong = strong;
    const bool plainCell = place.extraLeading < 6 && PlainCellsPossible(*this) &&
                           IsPlainCell(*cell, *text, PlainCellText(tagStart, CellByteKinds(*this, tagStart)));
    if (plainCell && !laidOut && !hasGutter && !hasStub && !strong) {
        record.plainMarkup = true;
        record.onlySpacing = false;
        record.width = FirstColumnShare(*this, column);
        record.span = cell->span;
        record.configuredAlignment = configAlignment != 0 ? configAlignment : cell->alignment;
        return;
    }
    record.plainMarkup = false;

    // A laid-out column with a stub has a stub cell in front of the cell,
    // its text (none: an empty one) formatted as the cell's is.
    if (layout && layout->stubWidth >= 0) {
        if (hasStub)
            stubOut = *stubText;
        else
            stubOut.MakeEmpty();
        HTML_FormatCellLines(&stubOut, &stubOut, scratchBuffers.lineBreakCopy);
        record.stubWidth = layout->stubWidth;
        record.stub = &stubOut;
    }

    // Indent positions: one spacer cell per level of the cell's stub
    // indent; the positions it does not fill are covered by its COLSPAN.
    const int reserved = laidOut ? ReservedIndentPositions(config, column - 1) : 0;
    const int indentSteps = std::clamp(cell->stubIndent, 0, reserved);
    record.indentSteps = indentSteps;

    // Extra leading: one line break for each 12 points from 6 up, in front
    // of the text (the leading's breaks are spacing, and a cell with them
    // shows something).
    const int leadingBreaks = place.extraLeading >= 6 ? (place.extraLeading - 6) / 12 + 1 : 0;
    const TableWriter& writer = Writer();
    TextString breaks;
    for (int k = 0; k < leadingBreaks; ++k) Add(breaks, writer.CellLineBreak());

    // A plain cell comes through the tags, the font and link markup and the
    // line formatting unchanged: those steps are left out for it.
    const std::string_view remaining =
        TextLeftWithoutLayoutTags(*policies, *text, tagStart, plainCell, scratchBuffers.cleanedText);
    const bool blank = leadingBreaks == 0 && remaining.empty();
    record.onlySpacing = !plainCell && !hasStub && !hasGutter && writer.ShowsOnlySpacing(remaining);

    bool linked = false;
    if (plainCell) {
        // Nothing to do.
    } else if (IsOn(policies, Pol::ApplyFontToEmptyCells)) {
        // The font markup goes around the empty-cell mark: the leading, the
        // mark and the line formatting come before the tags run.
        if (!breaks.IsEmpty()) text->Insert(0, breaks.buffer);
        if (blank) {
            text->Trim(0, " ");
            Add(*text, writer.EmptyCellText());
        }
        HTML_FormatCellLines(text, text, scratchBuffers.lineBreakCopy);
        record.linesDone = true;
        linked = RunCellTagsInFont(cell, text, cell->font, cell->position, 1, record);
    } else {
        // The tags run behind the leading's breaks, as the text is written
        // (a tag that trims the cell's blanks finds them in front of them);
        // the writer puts them there again.
        if (!breaks.IsEmpty()) text->Insert(0, breaks.buffer);
        linked = RunCellTagsInFont(cell, text, cell->font, cell->position, 1, record);
        record.extraLeading = place.extraLeading;
        record.empty = blank;
        if (!breaks.IsEmpty()) {
            if (text->view().starts_with(breaks.view()))
                text->SubString(breaks.length, text->length - breaks.length);
            else
                record.extraLeading = 0;  // the breaks stay where the tags left them
        }
    }
    record.finish = !plainCell;
    if (linked) {
        linkOut = cell->linkAnchor;
        record.link = &linkOut;
    }
    // The cell's tags have run (here, or when a user table's cell was read):
    // a VALIGN tag among them gives the cell its own vertical alignment.
    record.vAlignment = WithOwnVAlign(*cell, vAlign, place.rowVAlign);

    // The columns the cell covers.  Without a layout that is its span; in a
    // laid-out table hidden columns inside the span drop out, and the stub
    // cells of the other spanned columns and the indent positions the cell
    // leaves free come in.
    int span = cell->span;
    int visibleColumns = span;
    if (laidOut) CountLaidOutSpan(*config, column, cell->span, reserved - indentSteps, span, visibleColumns);
    record.span = span;
    record.visibleColumns = visibleColumns;

    // Width: the laid-out columns' width (less the indent positions filled
    // in front of the cell), or for the first column of a names-and-values
    // list its share of the page.
    int width = 0;
    if (laidOut) {
        width = GetSpanWidth(cell, reserved > 0 ? 1 : 0, column - 1, cell->span);
        width -= indentSteps * kIndentPositionWidth;
    }
    if (width <= 0) width = FirstColumnShare(*this, column);
    record.width = width;

    record.configuredAlignment = configAlignment != 0 ? configAlignment : cell->alignment;
    // A user table has already given its cells the column's alignment where
    // COLUMN_DETAILS set one, and the content's otherwise.
    if (layout && !Declared(DeclaredKind::kUserTable)) record.configuredAlignment = layout->alignment;

    // Gutter text stands in front of the cell's text, formatted as it is.
    const bool gutter = hasGutter && laidOut;
    if (gutter) {
        gutterOut = *gutterText;
        HTML_FormatCellLines(&gutterOut, &gutterOut, scratchBuffers.lineBreakCopy);
        record.gutter = &gutterOut;
    }
    // Whether the tidy passes would only take off the line break in front
    // of the end tag: the cell is then written as one line as it stands (a
    // finished text is looked at by the writer once it is finished).
    record.plainText = !strong && !gutter && plainCell;
}
