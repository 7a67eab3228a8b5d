// The RTF block writer: each block a group in the paragraph style of its
// kind (code, diagram, pre-formatted text, hanging text, the mail header's
// heading and quotes), its lines ended by paragraph marks; ordinary text in
// the ordinary paragraph style; definition lists in a hanging form with a
// tab between term and definition.  RTF draws no rule of the text: a drawn
// rule is written as the line it is, a page break or rule directive not at
// all.
#include "output/block_writer.h"

#include "context/style_set.h"
#include "output/rtf_file.h"
#include "output/rtf_paragraphs.h"
#include "output/table_writer.h"

namespace {

RTFFile* AsRTF(OutputDocument* document) { return dynamic_cast<RTFFile*>(document); }

// The paragraph style of a block laid out as it stands.
int LaidOutStyle(BlockKind kind) {
    switch (kind) {
        case BlockKind::kCodeSample:
        case BlockKind::kPreformattedCode: return kStyleCode;
        case BlockKind::kDiagram: return kStyleDiagram;
        default: return kStylePreform;
    }
}

bool IsCode(const BlockRecord& block) {
    return block.kind == BlockKind::kCodeSample || block.kind == BlockKind::kPreformattedCode;
}

TextString Trimmed(std::string_view text) {
    TextString out(text);
    out.Trim(0, " ");
    return out;
}

}  // namespace

// Every option for a short block, all but keep-with-next for a long one, so
// that a reader can break it across pages.
TextString RtfBlockWriter::StyleStart(const BlockRecord& block, int style) {
    constexpr RTFParagraphParts kWithoutKeep{1, 1, 1, 1, 1, 1, 0};
    TextString out;
    RTF_StartPara(Policies(), AsRTF(Document()), style, nullptr, out, block.longBlock ? &kWithoutKeep : nullptr);
    return out;
}

void RtfBlockWriter::StartBlock(const BlockRecord& block) {
    switch (block.kind) {
        case BlockKind::kCodeSample:
        case BlockKind::kPreformattedCode:
        case BlockKind::kDiagram:
        case BlockKind::kPreformattedText:
            Write((TextString("{") + StyleStart(block, LaidOutStyle(block.kind))).view());
            break;
        case BlockKind::kText:
            RTF_SetStyleIfChanged(Policies(), AsRTF(Document()), kRTFParagraphOrdinary, block.indentLevel);
            break;
        case BlockKind::kTextBlock: {
            // The hanging indent, narrowed where the second column would
            // not fit between the margins.
            int indent = block.hangingIndent;
            int paperWidth = 0, paperHeight = 0, top = 0, bottom = 0, left = 0, right = 0;
            RTF_GetPaperSize(Policies(), &paperWidth, &paperHeight);
            RTF_GetMargins(Policies(), &top, &bottom, &left, &right);
            if (paperWidth - left - right < indent + block.secondColumnWidth)
                indent = paperWidth - block.secondColumnWidth - left - right;
            if (indent < 0) indent = 0;
            TextString start("{");
            start.Append(StyleStart(block, kStyleHanging));
            start.Append("\\li");
            start += indent;
            start.Append("\\widctlpar\\jclisttab");
            Write(start.view());
            break;
        }
        case BlockKind::kDefinitionList: {
            const RTFFile* rtf = AsRTF(Document());
            const int margin = block.margin > 0 ? block.margin : 0;
            const int left = block.hangingIndent + ((margin + 3) / 6) * (rtf ? rtf->indentStep : 360);
            TextString start("{");
            start.Append(StyleStart(block, kStyleHanging));
            start.Append("\\li");
            start += left;
            start.Append("\\fi");
            start += -block.hangingIndent;
            start.Append("\\widctlpar\\jclisttab\\tx");
            start += left;
            // The caption goes ahead of the list, after its start was made.
            if (block.caption) row_writing::WriteRtfCaption(Policies(), Document(), *block.caption);
            Write(start.view());
            break;
        }
        case BlockKind::kMailHeader:
        case BlockKind::kInversePyramid: break;
    }
}

void RtfBlockWriter::EndBlock(const BlockRecord& block) {
    switch (block.kind) {
        case BlockKind::kCodeSample: Write("\\par}"); break;
        case BlockKind::kPreformattedCode:
        case BlockKind::kDiagram:
        case BlockKind::kPreformattedText:
        case BlockKind::kTextBlock:
        case BlockKind::kDefinitionList: Write("}"); break;
        case BlockKind::kText:
        case BlockKind::kMailHeader:
        case BlockKind::kInversePyramid: break;
    }
}

void RtfBlockWriter::WriteLine(const BlockRecord& block, std::string_view text) {
    // RTF keeps blanks, so a line keeps its own indentation.
    TextString line;
    if (block.kind == BlockKind::kTextBlock) {
        line = Trimmed(text);
    } else {
        line.AssignChars(text.data(), static_cast<int>(text.size()));
    }
    if (IsCode(block)) HighlightCodeComment(Policies(), line, true);
    line.Append(block.kind == BlockKind::kText ? "\\par " : "\\par");
    Write(line.view());
}

void RtfBlockWriter::WriteEmptyLine(const BlockRecord&) { Write(""); }

bool RtfBlockWriter::WriteRule(const BlockRecord&, const BlockRule&) { return false; }

void RtfBlockWriter::WriteDefinition(const BlockRecord&, std::string_view term, std::string_view definition) {
    Write("{");
    Write((Trimmed(term) + "\\tab").view());
    Write(Trimmed(definition).view());
    Write("\\par}");
}

void RtfBlockWriter::WriteMailHeader(const BlockRecord& block, const MailHeaderRecord& header) {
    const TextString subject(header.subject);
    Write((TextString("{") + StyleStart(block, kStyleBody)).view());
    Write((TextString("{") + StyleStart(block, kStyleHeading2) + " " + subject + "\\par}").view());
    Write(
        (TextString("{") + StyleStart(block, kStyleQuoted) + " " + TextString(header.sender) + "\\i0\\par}").view());
    if (header.hasDate)
        Write((TextString("{") + StyleStart(block, kStyleQuoted) + " " + TextString(header.date) + "\\i0\\par}")
                  .view());
    Write("}");
}
