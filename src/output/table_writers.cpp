// The writer factory: the writers of a format, its document's, its
// tables' and its other blocks', and the Context's flags of the document
// being written; and how the engine reads a text converted for a format.
#include "analysis/inline_tag_args.h"
#include "context/context.h"
#include "output/block_writer.h"
#include "output/html_file.h"
#include "output/rtf_file.h"
#include "output/table_writer.h"
#include "output/font_markup.h"
#include "policies/fc.h"

#include <string>
#include <string_view>
#include "policies/output_format_table.h"

// A null context reads as HTML, so callers with no context get the HTML output format.
int OutputFormatOfContext(const Context* context) { return context ? context->outputFormat : kOutputHTML; }

// Only HTML and RTF get a document writer. Any other format returns null before the document state
// is touched, so its pass and RTF flags keep whatever values they had.
std::unique_ptr<OutputDocument> MakeDocumentWriter(int format, FC& policies, DocumentState& state) {
    std::unique_ptr<OutputDocument> writer;
    switch (format) {
        case kOutputHTML: writer = std::make_unique<HTMLFile>(); break;
        case kOutputRTF: writer = std::make_unique<RTFFile>(policies); break;
        default: return nullptr;  // no writer writes plain text or PDF
    }
    state.outputPass = 1;
    state.outputInt = 0;
    // The RTF flag is 1 only for an RTF writer. Making an HTML writer clears a flag left by an
    // earlier RTF document.
    state.rtfOutput = format == kOutputRTF ? 1 : 0;
    return writer;
}

std::shared_ptr<TableWriter> MakeTableWriter(int format, FC* policies, OutputDocument* document) {
    // The writer is chosen by the format table's writtenAs entry, not by the format number itself.
    // Every format whose entry is not RTF, the plain-text format included, gets the HTML table
    // writer.
    switch (OutputFormatOf(format).writtenAs) {
        case kOutputRTF: return std::make_shared<RtfTableWriter>(policies, document);
        default: return std::make_shared<HtmlTableWriter>(policies, document);
    }
}

std::shared_ptr<BlockWriter> MakeBlockWriter(int format, FC* policies, OutputDocument* document) {
    switch (OutputFormatOf(format).writtenAs) {
        case kOutputRTF: return std::make_shared<RtfBlockWriter>(policies, document);
        default: return std::make_shared<HtmlBlockWriter>(policies, document);
    }
}

// The table writer and the block writer are built on the same document pointer that the returned
// set carries, so all three write to one document.
FormatWriters MakeFormatWriters(int format, FC* policies, OutputDocument* document) {
    return {document, MakeTableWriter(format, policies, document), MakeBlockWriter(format, policies, document)};
}

// Null policies, or policies with no context, give the HTML writers.
FormatWriters MakeWritersOfContext(FC* policies, OutputDocument* document) {
    return MakeFormatWriters(OutputFormatOfContext(policies ? policies->context : nullptr), policies, document);
}

namespace {

constexpr row_writing::CellBreakMarks kControlWordBreaks{{"\\par ", "\\line"}, {"\\par", "\\line"}, false, true};
constexpr row_writing::CellBreakMarks kTagBreaks{{"<BR>", ""}, {"<BR>", ""}, true, false};

}  // namespace

// True selects the RTF control-word marks and false the HTML tag marks. These are the same two
// constants that the RTF and HTML table writers return from CellBreaks.
const row_writing::CellBreakMarks& row_writing::CellBreakMarksOf(bool controlWords) {
    return controlWords ? kControlWordBreaks : kTagBreaks;
}

const row_writing::CellBreakMarks& HtmlTableWriter::CellBreaks() const { return kTagBreaks; }
const row_writing::CellBreakMarks& RtfTableWriter::CellBreaks() const { return kControlWordBreaks; }

// A heavy row rule and a drawn line each get their own rule. A row rule, or any value outside the
// enumeration, falls through to a plain "<HR>".
const char* row_writing::RuleCellText(CellRule rule) {
    switch (rule) {
        case CellRule::kHeavyRowRule: return "<HR SIZE=5 NOSHADE>";
        case CellRule::kDrawnLine: return "<HR NOSHADE>";
        case CellRule::kRowRule: break;
    }
    return "<HR>";
}

// The match is case-sensitive, so a cell holding only "<hr>" is not taken for a rule.
bool row_writing::HoldsRule(std::string_view text) { return text.find("<HR") != std::string_view::npos; }

// Scans from the left, consuming blanks, tabs, "&nbsp;" and "<BR>" in any ASCII case, and fails at
// the first other character. An empty text is true. For example, " &NBSP;<br>" is true and
// "&nbsp;x" is false.
bool HtmlTableWriter::ShowsOnlySpacing(std::string_view text) const {
    size_t at = 0;
    while (at < text.size()) {
        if (IsBlankOrTab(text[at])) {
            ++at;
        } else if (MatchesIgnoringAsciiCase(text, at, "&nbsp;")) {
            at += 6;
        } else if (MatchesIgnoringAsciiCase(text, at, "<BR>")) {
            at += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Only blanks and tabs count as spacing here, so a cell holding "\par" is not empty.
bool RtfTableWriter::ShowsOnlySpacing(std::string_view text) const {
    for (const char c : text)
        if (!IsBlankOrTab(c)) return false;
    return true;
}

namespace {

// Removes every piece of `text` from `start` up to the next `end`
// (inclusive); an unclosed start is left in place.
void RemoveSpans(TextString& text, std::string_view start, char end) {
    const std::string_view in = text.view();
    // When no start occurs at all, the text is left as it is and not copied.
    if (in.find(start) == std::string_view::npos) return;
    std::string out;
    out.reserve(in.size());
    size_t at = 0;
    while (at < in.size()) {
        const size_t found = in.find(start, at);
        if (found == std::string_view::npos) break;
        // The end is looked for only after the whole start string. Given "a<R1>b", the text before
        // "<R" is kept and everything up to and including '>' is skipped, which leaves "ab".
        const size_t close = in.find(end, found + start.size());
        // At the first start with no end, the rest of the text is copied unchanged, including any
        // later starts.
        if (close == std::string_view::npos) break;
        out.append(in.substr(at, found - at));
        at = close + 1;
    }
    out.append(in.substr(at));
    text.AssignChars(out.data(), static_cast<int>(out.size()));
}

}  // namespace

bool row_writing::IsEmptyCellMark(std::string_view text) {
    // Ties the length constant to the literal. The match needs the exact length, so "&nbsp; " is
    // not an empty-cell mark.
    static_assert(std::string_view("&nbsp;").size() == kEmptyCellMarkLength);
    return text.size() == kEmptyCellMarkLength && MatchesIgnoringAsciiCase(text, 0, "&nbsp;");
}

void row_writing::TakeOutMarkedSpans(TextString& text) {
    // Runs the "<R" pass before the comment pass. Each pass rescans the whole text.
    RemoveSpans(text, "<R", '>');
    RemoveSpans(text, "<!--", '>');
}

void row_writing::PutCellFontAndLink(FC* policies, const CellRecord& cell, TextString& text) {
    if (cell.openFont) {
        TextString opening;
        AppendStartFontMarkup(kFontKindCell, policies, cell.openFont, &opening);
        // The font opening goes before any leading the caller inserted, and the closing goes at
        // the end. The link anchor added next encloses both.
        text.Insert(0, opening.buffer);
    }
    if (cell.closeFont.marked) AppendEndFontMarkup(policies, cell.closeFont, &text);
    if (cell.link) {
        TextString linked("<A HREF=\"#");
        linked.Append(*cell.link);
        linked.Append("\">");
        linked.Append(text);
        linked.Append("</A>");
        text = linked;
    }
}

void row_writing::FinishHtmlCellText(FC* policies, const CellRecord& cell, TextString& text, TextString& scratch) {
    if (!cell.linesDone && cell.extraLeading >= 6) {
        // One line break for each 12 points from 6 up.
        TextString breaks;
        // Gives one "<BR>" for each 12 points, counting down while 6 or more remain. An extra
        // leading of 17 gives one break (17, 5), 18 gives two (18, 6) and 30 gives three.
        for (int points = cell.extraLeading; points >= 6; points -= 12) Add(breaks, "<BR>");
        text.Insert(0, breaks.buffer);
    }
    PutCellFontAndLink(policies, cell, text);
    // A cell whose lines are done still gets its font and link, but gets no empty-cell mark and no
    // line formatting.
    if (cell.linesDone) return;
    if (cell.empty) {
        text.Trim(0, " ");
        Add(text, "&nbsp;");
    }
    HTML_FormatCellLines(&text, &text, scratch);
}

void row_writing::TakeOutSpacingMarks(const CellBreakMarks& marks, TextString& text) {
    // Text using control-word marks is unchanged. With no policy set and no markup removal, the
    // tag path drops "<BR>" and turns "&nbsp;" into a blank.
    if (!marks.controlWords) ReadCellTextAsWords(nullptr, false, text, CellBreakReading::kRemoved, false);
}

void row_writing::ReadCellTextAsWords(FC* set, bool controlWords, TextString& text, CellBreakReading breaks,
                                      bool removeMarkup) {
    const bool blank = breaks == CellBreakReading::kBlank;
    if (controlWords) {
        // A paragraph mark taken out takes its delimiting blank with it.
        if (!blank) text.Replace("\\par ", "", 0, 1);
        text.Replace("\\par", blank ? " " : "", 0, 1);
        text.Replace("\\line", blank ? " " : "", 0, 1);
        return;
    }
    // A line break taken out with the other tags needs no turn of its own.
    if (blank || !removeMarkup) text.Replace("<BR>", blank ? " " : "", 0, 0);
    if (removeMarkup && set) RemoveTags(*set, "<", ">", nullptr, nullptr, text, text);
    // On the tag path, "&nbsp;" becomes a blank whichever break reading was asked for.
    text.Replace("&nbsp;", " ", 0, 0);
}
