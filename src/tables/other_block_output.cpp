// The block kinds that are not tables (code samples, pre-formatted text and
// diagrams, blocks written as ordinary text, mail headers, text blocks and
// definition lists, the inverse pyramid): each line is converted here and
// handed to the format's block writer (output/block_writer.h) in the
// block's record; and the column merging of the analysis.
//
// Every block works on the lines' display texts, which the reader has
// already escaped for the output format: nothing escapes them again, so each
// "&", "<" or accented letter of the input is escaped exactly once.
#include "context/statement_codes.h"
#include "foundation/line_types.h"
#include "tables/preform.h"
#include "tables/engine_support.h"

#include <memory>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "output/block_writer.h"
#include "output/output_document.h"
#include "policies/fc.h"
#include "policies/tab_config.h"

namespace {

using engine_support::ConfigOf;

const TabConfig* Configuration(const PreForm& engine) {
    if (engine.Config()) return engine.Config();
    return engine.Policies() ? engine.Policies()->GetDefaultTabConfig() : nullptr;
}

// The record of a block with the engine's lines.
BlockRecord BlockOf(const PreForm& engine, BlockKind kind, bool userSpecified) {
    BlockRecord block;
    block.kind = kind;
    block.userSpecified = userSpecified;
    block.longBlock = static_cast<int>(engine.Lines().size()) > kBlockKeptLines;
    return block;
}

// A laid-out block's record: code, a diagram or pre-formatted text, as the
// text declared it or the analysis found it.
BlockRecord LaidOutBlock(const PreForm& engine) {
    if (engine.Declared(DeclaredKind::kCode) || engine.Verdict().looksLikeCode)
        return BlockOf(engine, BlockKind::kPreformattedCode, engine.Declared(DeclaredKind::kCode));
    if (engine.Declared(DeclaredKind::kDiagram) || engine.Verdict().looksLikeDiagram)
        return BlockOf(engine, BlockKind::kDiagram, engine.Declared(DeclaredKind::kDiagram));
    return BlockOf(engine, BlockKind::kPreformattedText, engine.Declared(DeclaredKind::kPreformatted));
}

// A scratch line that carries one block line through the output conversion
// and the tag execution; the output tracker follows the line written.
std::unique_ptr<AnalysedLine> ScratchLine(Context& context, const BlockLines& lines, const PreFormLine& line,
                                          const char* text) {
    auto scratch = std::make_unique<AnalysedLine>();
    scratch->SetText(text);
    TextString rawScratch;
    const LineText raw = line.Raw(rawScratch);
    scratch->rawText.Assign(raw.view());
    scratch->lineType = line.lineType;
    scratch->flags = line.flags;
    scratch->position = lines.PositionOf(line);
    scratch->originPosition = lines.OriginOf(line);
    context.trackers.output.position = scratch->position;
    return scratch;
}

// The positional link anchors of the line's source line put back.
void ApplyLinkDefinitions(FC& set, const BlockLines& lines, const PreFormLine& line, AnalysedLine& scratch) {
    TextString out;
    const TextString layout(line.Layout().view());
    const SourcePosition position = lines.PositionOf(line);
    set.ApplyLinkDefinitions(&position, &layout, 0, -1, -1, &scratch, &out);
    scratch.AssignChars(out.buffer, out.length);
}

// Runs the in-line tags of the line in one mode; returns the highest result.
int ExecuteTags(OutputDocument* document, FC& set, AnalysedLine& scratch, int mode, TextString& messages) {
    int result = -1;
    if (document) document->ExecuteLineTags(mode, document, &scratch, &set, &messages, &result);
    return result;
}

// The hanging indent of a two-column form: the first column's width in
// whole indent steps plus one step (and one more for Windows Help).
int HangingIndent(const PreForm& engine) {
    const int firstWidth = engine.Columns().Empty() ? 0 : engine.Columns().At(0).rtfWidth;
    int indent = (firstWidth / 360) * 360 + 360;
    if (engine.Policies()->IsOn(Pol::MakeWindowsHelpSource)) indent += 360;
    return indent;
}

// A mail-header value: the text after the key's colon, converted for output
// with its blanks collapsed and trimmed.
TextString ConvertHeaderValue(FC& set, Context& context, const BlockLines& lines, const PreFormLine& line,
                              const TextString& value) {
    std::unique_ptr<AnalysedLine> scratch = ScratchLine(context, lines, line, value.buffer);
    scratch->ConvertForOutput(set, nullptr, 1, 0, 0, 0, 1, 1);
    TextString out;
    out.AssignChars(scratch->buffer, scratch->length);
    out.CollapseBlanks();
    out.Trim(0, " ");
    context.ForgetLine(scratch.get());
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Code samples

void PreForm::OutputCodeSample() {
    if (!policies || !policies->context || !HasDocument("ParseTable")) return;
    FC& set = *policies;
    Context& context = *set.context;
    const BlockRecord block = BlockOf(*this, BlockKind::kCodeSample, Declared(DeclaredKind::kCode));
    Blocks().StartBlock(block);
    for (size_t i = 0; i < lines.size(); ++i) {
        ApplyPolicyLinesBefore(i);
        const PreFormLine& line = *lines[i];
        if (IsDirectiveLine(line)) continue;
        std::unique_ptr<AnalysedLine> scratch = ScratchLine(context, lines, line, line.Display().buffer);
        scratch->ApplyLinkDictionary(set);
        TextString text;
        text.AssignChars(scratch->buffer, scratch->length);
        context.ForgetLine(scratch.get());
        Blocks().WriteLine(block, text.view());
    }
    ApplyPolicyLinesBefore(lines.size());
    Blocks().EndBlock(block);
}

// ---------------------------------------------------------------------------
// Pre-formatted text and diagrams

void PreForm::OutputPreformatted() {
    if (!policies || !policies->context || !HasDocument("ParseTable")) return;
    FC& set = *policies;
    Context& context = *set.context;
    const BlockRecord block = LaidOutBlock(*this);
    const bool code = block.kind == BlockKind::kPreformattedCode;
    const bool diagram = block.kind == BlockKind::kDiagram;
    Blocks().StartBlock(block);

    const TabConfig* config = Configuration(*this);
    const int references = !code && config && config->GetInt(TabPol::ConvertXRefs) ? 1 : 0;
    // Emphasis (and the replacement pairs that carry an emphasis phrase from
    // one line to the next) only for pre-formatted text.
    const int emphasis = !code && !diagram ? 1 : 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ApplyPolicyLinesBefore(i);
        const PreFormLine& line = *lines[i];
        if (IsDirectiveLine(line)) continue;
        std::unique_ptr<AnalysedLine> scratch = ScratchLine(context, lines, line, line.Display().buffer);
        scratch->ConvertForOutput(set, line.Replacements(), 1, references, emphasis,
                                  emphasis && line.Replacements() ? 1 : 0, 1, 0);
        ApplyLinkDefinitions(set, lines, line, *scratch);
        TextString messages;
        const int result = ExecuteTags(document, set, *scratch, 5, messages);
        if (result >= 0 && !messages.IsEmpty()) set.ReportMessage(messages.buffer, kLevelAlways);
        TextString text;
        text.AssignChars(scratch->buffer, scratch->length);
        context.ForgetLine(scratch.get());
        Blocks().WriteLine(block, text.view());
    }
    ApplyPolicyLinesBefore(lines.size());
    Blocks().EndBlock(block);
}

// ---------------------------------------------------------------------------
// Ordinary text

void PreForm::OutputAsNormal() {
    if (!policies || !policies->context) return;
    FC& set = *policies;
    Context& context = *set.context;
    context.blockOutputInProgress = 0;
    if (!HasDocument("ParseTable")) return;

    BlockRecord block = BlockOf(*this, BlockKind::kText, false);
    if (verdict.looksLikeDiagram) {
        block.source = TextBlockSource::kDiagram;
        block.userSpecified = Declared(DeclaredKind::kDiagram);
    } else if (verdict.looksLikeMailHeader) {
        block.source = TextBlockSource::kMailHeader;
    }
    block.listLevel = TableIndentLevel(nullptr);
    block.indentLevel = set.GetIndentLevel(verdict.leftMargin);
    Blocks().StartBlock(block);

    // The user's HTML goes where it stands among the lines: `next` is the
    // first of it not written yet.
    size_t next = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (; next < aside.PassThrough().lines.size() && aside.PassThrough().lines[next].linesAbove <= i; ++next)
            WritePassThroughLine(aside.PassThrough().lines[next]);
        ApplyPolicyLinesBefore(i);
        const PreFormLine& line = *lines[i];
        const int type = line.lineType;
        // A rule drawn in the text (a line of dashes, an underline) that the
        // format draws no rule for is written as the line it is; the other
        // rules are dropped there.
        const bool drawnRule = type == kLineRuler || type == kLineUnderline;
        if (type == kLinePageBreak || type == kStatementLineRule || type == kStatementPage || drawnRule) {
            BlockRule rule;
            rule.drawn = drawnRule;
            rule.fullWidth = type == kLinePageBreak || type == kStatementPage;
            rule.length = line.length;
            if (Blocks().WriteRule(block, rule) || !drawnRule) continue;
        }
        // Ignored and dropped input lines are not part of the text.
        if (IsDirectiveLine(line) || type == kLineConsumed || type == kLineIgnored) continue;

        std::unique_ptr<AnalysedLine> scratch = ScratchLine(context, lines, line, line.Display().buffer);
        scratch->ConvertForOutput(set, line.Replacements(), 1, 1, 1, 0, 1, 1);
        ApplyLinkDefinitions(set, lines, line, *scratch);
        TextString messages;
        // Mode 3 gets its turn when no tag of mode 0 gave a result.
        int result = ExecuteTags(document, set, *scratch, 0, messages);
        if (result < 0) result = ExecuteTags(document, set, *scratch, 3, messages);
        const int textResult = ExecuteTags(document, set, *scratch, 5, messages);
        if (textResult > result) result = textResult;
        if (result > 0 && !messages.IsEmpty()) set.ReportMessage(messages.buffer, kLevelAlways);
        TextString text;
        text.AssignChars(scratch->buffer, scratch->length);
        context.ForgetLine(scratch.get());
        Blocks().WriteLine(block, text.view());
    }
    ApplyPolicyLinesBefore(lines.size());
    Blocks().EndBlock(block);
    for (; next < aside.PassThrough().lines.size(); ++next) WritePassThroughLine(aside.PassThrough().lines[next]);
}

// ---------------------------------------------------------------------------
// Mail headers

void PreForm::OutputMailHeader() {
    if (!policies || !policies->context) return;
    FC& set = *policies;
    Context& context = *set.context;
    context.blockOutputInProgress = 0;
    if (!HasDocument("OutputMailHeader")) return;

    const PreFormLine* dateLine = nullptr;
    const PreFormLine* senderLine = nullptr;
    const PreFormLine* subjectLine = nullptr;
    TextString date, sender, subject;
    for (size_t i = 0; i < lines.size() && !(dateLine && senderLine && subjectLine); ++i) {
        const PreFormLine& line = *lines[i];
        const TextString text(line.Display().view());
        int colon = -1;
        if (!text.FindChar(0, ':', &colon, 1)) continue;
        // The key as the header test saw it: without the line's indentation.
        TextString key;
        key.AssignChars(text.buffer, colon);
        key.Trim(0, " ");
        TextString value;
        value.AssignChars(text.buffer + colon + 1, text.length - colon - 1);
        if (!dateLine && key.Matches("Date", 0, 0)) {
            dateLine = &line;
            date = value;
        } else if (!senderLine && key.Matches("From", 0, 0)) {
            senderLine = &line;
            sender = value;
        } else if (!subjectLine && (key.Matches("Subject", 0, 0) || key.Matches("Subj", 0, 0))) {
            subjectLine = &line;
            subject = value;
        }
    }
    if (!subjectLine || !senderLine) {
        OutputAsNormal();
        return;
    }
    subject = ConvertHeaderValue(set, context, lines, *subjectLine, subject);
    sender = ConvertHeaderValue(set, context, lines, *senderLine, sender);
    if (dateLine) date = ConvertHeaderValue(set, context, lines, *dateLine, date);

    MailHeaderRecord header;
    header.subject = subject.view();
    header.sender = sender.view();
    header.hasDate = dateLine != nullptr;
    if (dateLine) header.date = date.view();
    header.position = lines.empty() ? SourcePosition() : lines.Position(0);
    Blocks().WriteMailHeader(BlockOf(*this, BlockKind::kMailHeader, false), header);
}

// ---------------------------------------------------------------------------
// Text blocks

void PreForm::OutputTextBlock() {
    if (!policies || !HasDocument("ParseTable")) return;
    // A format that writes no hanging form makes the block a table.
    if (!Writer().HangsTwoColumnBlocks()) {
        releaseWrittenTexts = true;
        ParseTable(kParseTextBlock);
        releaseWrittenTexts = false;
        return;
    }
    BlockRecord block = BlockOf(*this, BlockKind::kTextBlock, false);
    block.hangingIndent = HangingIndent(*this);
    block.secondColumnWidth = columns.Count() > 1 ? columns.At(1).rtfWidth : 0;
    Blocks().StartBlock(block);
    for (size_t i = 0; i < lines.size(); ++i) {
        ApplyPolicyLinesBefore(i);
        const PreFormLine& line = *lines[i];
        if (IsDirectiveLine(line)) continue;
        SplitLineIntoCells(&scratchRow, static_cast<int>(i), 0);
        TableCell* cell = scratchRow.GetAt(1);
        if (!cell) {
            Blocks().WriteEmptyLine(block);
            continue;
        }
        TextString text(cell->text);
        ApplyCellFontAndLink(cell, &text, cell->font, cell->position, 0);
        Blocks().WriteLine(block, text.view());
    }
    ApplyPolicyLinesBefore(lines.size());
    Blocks().EndBlock(block);
}

// ---------------------------------------------------------------------------
// Definition lists (RTF form of a two-column table)

// The record of a definition list: its hanging form and its caption.
BlockRecord PreForm::DefinitionListBlock() const {
    BlockRecord block = BlockOf(*this, BlockKind::kDefinitionList, false);
    block.hangingIndent = HangingIndent(*this);
    block.margin = verdict.leftMargin;
    const TabConfig* config = ConfigOf(*this);
    if (config && config->IsSet(TabPol::Caption)) block.caption = &config->GetText(TabPol::Caption);
    return block;
}

void PreForm::StartDefinitionList(int* bordered, int* hasHeader) {
    if (!policies) return;
    const bool header = DecideTableHeader();
    if (hasHeader) *hasHeader = header ? 1 : 0;
    if (bordered) *bordered = 0;
    if (document) Blocks().StartBlock(DefinitionListBlock());
}

void PreForm::OutputDefinitionRow(int) {
    if (!policies) return;
    TableCell* term = cellRow.GetAt(0);
    TableCell* definition = cellRow.GetAt(1);
    if (term) ApplyCellFontAndLink(term, &term->text, term->font, term->position, 0);
    if (definition) ApplyCellFontAndLink(definition, &definition->text, definition->font, definition->position, 0);
    const bool holdsLines = (term && term->lineCount > 0) || (definition && definition->lineCount > 0);
    if (!holdsLines || !document) return;
    Blocks().WriteDefinition(DefinitionListBlock(), term ? term->text.view() : std::string_view(),
                             definition ? definition->text.view() : std::string_view());
}

void PreForm::EndDefinitionList() {
    if (policies && document) Blocks().EndBlock(DefinitionListBlock());
}

// ---------------------------------------------------------------------------
// Inverse pyramid

void PreForm::OutputInversePyramid() {
    if (!policies || !HasDocument("ParseTable")) return;
    const BlockRecord block = BlockOf(*this, BlockKind::kInversePyramid, true);
    Blocks().StartBlock(block);
    OutputPreformatted();
    Blocks().EndBlock(block);
}

// ---------------------------------------------------------------------------
// Column merging

void PreForm::MergeColumns(int first, int last) {
    const int before = columns.Count();
    columns.Merge(first, last);
    if (columns.Count() < before) cellRow.RemoveRange(first, last);
}

void PreForm::MergeLastTwoColumns() {
    const int before = columns.Count();
    columns.MergeLastTwo();
    if (columns.Count() == before) return;
    const SourcePosition where = lines.empty() ? SourcePosition() : lines.Origin(0);
    cellRow.Reset(columns.Count(), policies, where, LineFont(0));
}
