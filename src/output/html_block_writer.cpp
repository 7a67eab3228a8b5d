// The HTML block writer: code samples in CODE, pre-formatted text and
// diagrams in PRE, each framed by a comment that says what the block is and
// whether the text declared it; ordinary text as a paragraph of lines;
// rules; mail headers as a heading with the sender and date below it.
// Text blocks are tables in HTML, and definition lists are RTF's alone.
#include "output/block_writer.h"

#include "foundation/line_types.h"
#include "output/html_write_heading_anchor.h"
#include "output/output_document.h"
#include "output/paragraphs.h"

namespace {

// The comments that open and close a block, by what it is.
struct BlockComments {
    const char* start;
    const char* end;
};

// The framing comments depend on kind and userSpecified, and text blocks also on their source. The
// kinds kTextBlock, kMailHeader and kDefinitionList get a null pair; StartBlock and EndBlock test
// for null and then write no comment.
BlockComments CommentsOf(const BlockRecord& block) {
    const bool user = block.userSpecified;
    switch (block.kind) {
        case BlockKind::kCodeSample:
            return user ? BlockComments{"<!-- User-specified CODE sample -->",
                                        "<!-- End of user-specified CODE sample -->"}
                        : BlockComments{"<!-- Automatically detected CODE sample -->",
                                        "<!-- End of automatically detected CODE sample -->"};
        // Preformatted code uses the same start comments as a code sample; only its end comments
        // differ, in their lower-case "end".
        case BlockKind::kPreformattedCode:
            return user ? BlockComments{"<!-- User-specified CODE sample -->",
                                        "<!-- end of user-specified CODE sample -->"}
                        : BlockComments{"<!-- Automatically detected CODE sample -->",
                                        "<!-- end of automatically detected CODE sample -->"};
        case BlockKind::kDiagram:
            return user ? BlockComments{"<!-- User-specified DIAGRAM -->", "<!-- end of user-specified DIAGRAM -->"}
                        : BlockComments{"<!-- Automatically detected DIAGRAM -->",
                                        "<!-- end of automatically detected DIAGRAM -->"};
        case BlockKind::kPreformattedText:
            return user ? BlockComments{"<!-- User-specified pre-formatted text -->",
                                        "<!-- end of user-specified pre-formatted text -->"}
                        : BlockComments{"<!-- Automatically detected pre-formatted text -->",
                                        "<!-- end of automatically detected pre-formatted text -->"};
        case BlockKind::kText:
            switch (block.source) {
                case TextBlockSource::kDiagram:
                    return user ? BlockComments{"<!-- User-specified DIAGRAM being output as \"NORMAL\" -->",
                                                "<!-- end of user-specified DIAGRAM being output as \"NORMAL\" -->"}
                                : BlockComments{"<!-- Outputting auto-detected one-line DIAGRAM as \"NORMAL\" -->",
                                                "<!-- end of auto-detected one-line DIAGRAM as \"NORMAL\" -->"};
                // A mail-header source gets the same pair whether user-specified or not.
                case TextBlockSource::kMailHeader:
                    return {"<!-- Outputting auto-detected mail header as \"NORMAL\" -->",
                            "<!-- end of auto-detected mail header as \"NORMAL\" -->"};
                // Ordinary text leaves the inner switch and takes the generic formatted-text pair
                // below.
                case TextBlockSource::kText: break;
            }
            return {"<!-- Outputting formatted text as \"NORMAL\" -->",
                    "<!-- end of formatted text output as \"NORMAL\" -->"};
        case BlockKind::kInversePyramid:
            return {"<!-- User-specified INVERSE PYRAMID -->", "<!-- End of INVERSE PYRAMID -->"};
        case BlockKind::kTextBlock:
        case BlockKind::kMailHeader:
        case BlockKind::kDefinitionList: break;
    }
    return {nullptr, nullptr};
}

// IsCode selects the blocks whose lines get comment highlighting, and IsLaidOut the ones framed by
// PRE. A code sample is code but not laid out, so it uses CODE and explicit <BR> breaks instead of
// PRE.
bool IsCode(const BlockRecord& block) {
    return block.kind == BlockKind::kCodeSample || block.kind == BlockKind::kPreformattedCode;
}

bool IsLaidOut(const BlockRecord& block) {
    return block.kind == BlockKind::kPreformattedCode || block.kind == BlockKind::kDiagram ||
           block.kind == BlockKind::kPreformattedText;
}

}  // namespace

void HtmlBlockWriter::StartBlock(const BlockRecord& block) {
    const BlockComments comments = CommentsOf(block);
    if (comments.start) Write(comments.start);
    // The order is comment, then CODE or PRE, then the paragraph; EndBlock closes these in
    // reverse, with the comment last.
    if (block.kind == BlockKind::kCodeSample) Write("<CODE>");
    if (IsLaidOut(block)) Write("<PRE>");
    if (block.kind == BlockKind::kText) {
        // A text block is indented to its list level for its paragraph and returned to level 0 in
        // EndBlock.
        HTML_ChangeIndentLevel(Document(), block.listLevel, Policies());
        HTML_StartPara(Document(), Policies(), 1, "ON1", 0, 1, nullptr);
    }
}

void HtmlBlockWriter::EndBlock(const BlockRecord& block) {
    if (block.kind == BlockKind::kCodeSample) Write("</CODE>");
    if (IsLaidOut(block)) Write("</PRE>");
    if (block.kind == BlockKind::kText) {
        HTML_EndPara(Document(), Policies(), "ON2");
        HTML_ChangeIndentLevel(Document(), 0, Policies());
    }
    const BlockComments comments = CommentsOf(block);
    if (comments.end) Write(comments.end);
}

void HtmlBlockWriter::WriteLine(const BlockRecord& block, std::string_view text) {
    TextString html;
    html.AssignChars(text.data(), static_cast<int>(text.size()));
    // For example, "   x" first writes "&nbsp;&nbsp;&nbsp;" in its own Write call; the line that
    // follows still carries its three blanks.
    if (block.kind == BlockKind::kCodeSample) {
        // HTML runs leading blanks together: the indentation goes ahead as
        // non-breaking spaces.
        size_t blanks = 0;
        while (blanks < text.size() && text[blanks] == ' ') ++blanks;
        if (blanks > 0) {
            TextString spaces;
            // Six bytes are reserved per blank, the length of "&nbsp;".
            spaces.Reserve(static_cast<int64_t>(blanks) * 6);
            for (size_t k = 0; k < blanks; ++k) spaces.Append("&nbsp;");
            Write(spaces.view());
        }
    }
    // Highlighting works on the copy in html, after the indentation was already written from the
    // raw text.
    if (IsCode(block)) HighlightCodeComment(Policies(), html, false);
    // Only CODE samples and text get an explicit <BR>; PRE blocks keep their own line ends.
    if (block.kind == BlockKind::kCodeSample || block.kind == BlockKind::kText) html.Append("<BR>");
    Write(html.view());
}

void HtmlBlockWriter::WriteEmptyLine(const BlockRecord&) { Write(""); }

bool HtmlBlockWriter::WriteRule(const BlockRecord&, const BlockRule& rule) {
    // A rule drawn shorter than three quarters of a line of 80 characters
    // keeps its share of the width, at the left.
    constexpr int kFullLine = 80;
    constexpr int kLongestShare = 74;
    TextString line("<HR NOSHADE");
    if (!rule.fullWidth) {
        // The width is a truncated percentage of an 80-character line. Length 40 gives
        // WIDTH="50%". Length 60 gives 75, which is above 74, so the rule is drawn full width.
        // Lengths below 1 also give full width.
        const int percent = rule.length * 100 / kFullLine;
        if (percent >= 1 && percent <= kLongestShare) {
            line.Append(" ALIGN=\"LEFT\" WIDTH=\"");
            line += percent;
            line.Append("%\"");
        }
    }
    line.Append(">");
    Write(line.view());
    // The rule is always reported as written.
    return true;
}

void HtmlBlockWriter::WriteMailHeader(const BlockRecord&, const MailHeaderRecord& header) {
    const TextString subject(header.subject);
    // The subject serves as all three text arguments of the anchor, which is written before the
    // start comment.
    HTML_WriteHeadingAnchor(Policies(), Document(), kLineMailHeading, header.position, subject, subject, subject);
    Write("<!-- Start of auto-detected Mail header -->");
    Write((TextString("<H2>") + subject + "</H2>").view());
    Write((TextString("<EM>") + TextString(header.sender) + "</EM><BR>").view());
    // The sender line is always written; the date line only when the header has a date.
    if (header.hasDate) Write((TextString("<EM>") + TextString(header.date) + "</EM><BR>").view());
    Write("<!-- end of auto-detected mail header -->");
    // The header ends with the same paragraph end and return to indent level 0 as a text block's
    // EndBlock.
    HTML_EndPara(Document(), Policies(), "ON2");
    HTML_ChangeIndentLevel(Document(), 0, Policies());
}
