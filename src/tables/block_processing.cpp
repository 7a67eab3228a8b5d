// Block processing: the collected block is classified by the analysis and
// handed to the writer of its kind; the block's messages are collected here
// and reported once the block is written.
#include "context/code_locations.h"
#include "context/preprocessor.h"
#include "context/statement_codes.h"
#include "tables/preform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "context/keyword_tables.h"
#include "output/output_document.h"
#include "policies/fc.h"
#include "policies/tab_config.h"

namespace {

// True as soon as one character is neither a blank nor a tab; an empty text (length 0) gives
// false.
bool HasNonBlankText(LineText text) {
    for (int i = 0; i < text.length; ++i)
        if (!IsBlankOrTab(text.buffer[i])) return true;
    return false;
}

// Whether any line of the block holds text to write.  A block of blank or
// directive lines only writes nothing: no empty table, no table number used.
bool HasContent(const PreForm& engine) {
    // Null entries and directive lines never count, so a block made only of directives and blank
    // lines has no content even when its directives hold text.
    for (const PreFormLine* line : engine.Lines())
        if (line && !IsDirectiveLine(*line) && HasNonBlankText(line->KeptText())) return true;
    return false;
}

// The leading lines that the statistics skip as the table's header, for a
// block of `lines` lines.
int HeaderLinesToSkip(int lines) {
    // Examples: 30 lines skip 6 (30/5), 10 or 25 lines skip 5, 7 lines skip 5 (7-2), and a single
    // line gives -1, which is clamped to 0.
    int count = 0;
    if (lines > 25)
        count = lines / 5;
    else if (lines >= 8)
        count = 5;
    else
        count = lines - 2;
    return count < 0 ? 0 : count;
}

void FlushWriters(PreForm& engine) {
    // Nothing is flushed when the engine has no output document.
    if (engine.Document()) engine.Document()->FlushBuffer(engine.Policies(), engine.Document(), 1);
}

}  // namespace

// The order matters: the code location and the in-progress flag are set first, the output is
// chosen and written, leftover policy lines are applied, and the writers are flushed. Only then is
// the flag cleared and the block's messages reported with no line current. The saved code location
// is put back last.
void PreForm::Process(int specialFormatCode) {
    if (!policies) return;
    Context* context = policies->context;
    // Without a context the trackers are never touched, so there is nothing to restore before
    // returning.
    if (!context) {
        Message(MessageClass::kProgramErrorSpaced, "No Context passed to PreForm::Process", kLevelAlways);
        messages.ReportAtBlockEnd();
        return;
    }
    const int savedLocation = context->trackers.codeLocation;
    context->trackers.codeLocation = kWritingOutput;
    context->blockOutputInProgress = 1;

    // TakeCode resets the declared block first, so an unknown code is reported and leaves the
    // block with no declared kind.
    SetSpecialFormat(specialFormatCode);
    FlushWriters(*this);

    // A table marked by a directive uses the configuration its opening
    // directive queued; every other block the default one.
    TabConfig* config = nullptr;
    switch (kind.Kind()) {
        case DeclaredKind::kTable:
        case DeclaredKind::kUserTable:
        case DeclaredKind::kDelimited:
        case DeclaredKind::kUnderwriter:
        case DeclaredKind::kInversePyramid: config = policies->GetOldestTabConfig(); break;
        case DeclaredKind::kNone:
        case DeclaredKind::kCode:
        case DeclaredKind::kPreformatted:
        case DeclaredKind::kDiagram: break;
    }
    // A directive-marked table with no queued configuration also falls back to the default one.
    if (!config) config = policies->GetDefaultTabConfig();
    tabConfig = config;

    if (config) {
        // headerLineCount is only changed here when the policy asks for it; otherwise it keeps
        // whatever value it already had.
        if (config->GetInt(TabPol::IgnoreHeaderInAnalysis)) headerLineCount = HeaderLinesToSkip(lineCount);
        if (config->IsSet(TabPol::TableLayout)) {
            const TextString layout(config->GetText(TabPol::TableLayout));
            config->ParseTableLayoutTag(*policies, layout);
        }
        const TextString& delimiterText = config->GetText(TabPol::DelimiterCharacter);
        // Only the first character of the delimiter policy text is used.
        if (!delimiterText.IsEmpty()) kind.UseDelimiter(delimiterText.buffer[0]);
        // The table font starts from the document's current font, so in-cell FONT tags change it
        // from there.
        config->tableFont.CopyValues(context->documentState.currentFont);
    }
    dataRowCount = 0;

    // A block with nothing to write still writes the user's HTML and still applies its policy
    // lines below, but it uses no table and runs no analysis.
    if (HasContent(*this)) {
        Analyse();
        const BlockOutput output = ChooseOutput(config);
        // Text keeps the user's HTML where it stands; every other kind of
        // block has it before and after.
        const bool inPlace = output == BlockOutput::kText;
        // Pass-through lines with fewer than textEnd lines above them are written before the
        // output, and the rest after. For example, if the last text line has index 4, textEnd is
        // 5: a pass-through line with 3 lines above goes first, and one with 5 lines above goes
        // after.
        const size_t textEnd = inPlace ? 0 : PassThroughTextEnd();
        if (!inPlace) WritePassThroughLines(false, textEnd);
        switch (output) {
            case BlockOutput::kUserTable: ParseUserTable(); break;
            case BlockOutput::kDelimitedTable:
                // releaseWrittenTexts is only set for the length of this output and is cleared
                // again after it.
                releaseWrittenTexts = true;
                ParseTable(kParseTable);
                break;
            case BlockOutput::kRefused:
                Message(MessageClass::kProgramErrorSpaced, "Underwriter sections not supported in this variant",
                        kLevelAlways);
                break;
            case BlockOutput::kInversePyramid: OutputInversePyramid(); break;
            case BlockOutput::kPreformatted: OutputPreformatted(); break;
            case BlockOutput::kCodeSample: OutputCodeSample(); break;
            case BlockOutput::kMailHeader: OutputMailHeader(); break;
            case BlockOutput::kTextBlock: OutputTextBlock(); break;
            case BlockOutput::kTable:
                // A definition list keeps the written texts; a plain table may release them.
                releaseWrittenTexts = !verdict.canUseDefinitionList;
                ParseTable(verdict.canUseDefinitionList ? kParseDefinitionList : kParseTable);
                break;
            case BlockOutput::kText: OutputAsNormal(); break;
        }
        if (!inPlace) WritePassThroughLines(true, textEnd);
    } else {
        WritePassThroughLines(true, PassThroughTextEnd());
    }
    // The CHANGE_POLICY lines the output has not taken (all of them when
    // there is nothing to write) apply after the block.
    ApplyPolicyLinesBefore(lines.size());

    releaseWrittenTexts = false;
    FlushWriters(*this);
    context->blockOutputInProgress = 0;
    messages.ReportAtBlockEnd();
    context->trackers.codeLocation = savedLocation;
}

// Declared kinds win in a fixed order; after them come the analysis verdicts for diagram, code,
// mail header and text block, and plain text is the last resort. For a diagram: 5 lines with 1
// header and 2 blank leave 2 real lines, which gives preformatted; with only 1 real line the block
// stays text.
PreForm::BlockOutput PreForm::ChooseOutput(const TabConfig* config) const {
    if (Declared(DeclaredKind::kUserTable)) return BlockOutput::kUserTable;
    if (Declared(DeclaredKind::kDelimited)) return BlockOutput::kDelimitedTable;
    if (Declared(DeclaredKind::kUnderwriter)) return BlockOutput::kRefused;
    if (Declared(DeclaredKind::kInversePyramid)) return BlockOutput::kInversePyramid;
    if (Declared(DeclaredKind::kDiagram) ||
        (verdict.looksLikeDiagram && !Declared(DeclaredKind::kTable) && !Declared(DeclaredKind::kCode) &&
         !Declared(DeclaredKind::kPreformatted))) {
        // A single real line is not worth a diagram.
        return lineCount - headerLineCount - blankLineCount > 1 || Declared(DeclaredKind::kDiagram)
                   ? BlockOutput::kPreformatted
                   : BlockOutput::kText;
    }
    if (Declared(DeclaredKind::kCode) ||
        (verdict.looksLikeCode && !Declared(DeclaredKind::kTable) && !Declared(DeclaredKind::kPreformatted)))
        return config && config->GetInt(TabPol::UseCodeMarkup) ? BlockOutput::kCodeSample
                                                               : BlockOutput::kPreformatted;
    if (verdict.looksLikeMailHeader) return BlockOutput::kMailHeader;
    if (Declared(DeclaredKind::kPreformatted)) return BlockOutput::kPreformatted;
    if (verdict.isTextBlock) return BlockOutput::kTextBlock;
    // Example: 6 lines with 2 header, 1 rule and 1 blank leave 2 data lines, which is enough for a
    // table when the verdict says the block looks like one.
    if (Declared(DeclaredKind::kTable) ||
        (lineCount - headerLineCount - ruleLineCount - blankLineCount >= 2 && verdict.looksLikeTable))
        return BlockOutput::kTable;
    return BlockOutput::kText;
}

// The reset happens before the switch, so any earlier kind or delimiter never survives a new code.
bool DeclaredBlock::TakeCode(int specialFormatCode) {
    *this = DeclaredBlock();
    switch (specialFormatCode) {
        case kSpecialNone: break;
        case kSpecialTable: kind_ = DeclaredKind::kTable; break;
        case kSpecialCode: kind_ = DeclaredKind::kCode; break;
        case kSpecialDiagram: kind_ = DeclaredKind::kDiagram; break;
        case kSpecialPreformatted: kind_ = DeclaredKind::kPreformatted; break;
        case kSpecialUserTableAlias:
        case kSpecialUserTable: kind_ = DeclaredKind::kUserTable; break;
        case kSpecialDelimitedTable: kind_ = DeclaredKind::kDelimited; break;
        // Comma-delimited tables are delimited tables built with ',' as their delimiter.
        case kSpecialCommaDelimitedTable: *this = DeclaredBlock(DeclaredKind::kDelimited, ',', true); break;
        case kSpecialUnderwriter: kind_ = DeclaredKind::kUnderwriter; break;
        case kSpecialInversePyramid: kind_ = DeclaredKind::kInversePyramid; break;
        default: return false;
    }
    return true;
}

void PreForm::SetSpecialFormat(int specialFormatCode) {
    if (!kind.TakeCode(specialFormatCode)) {
        // The text reads, for example, "Special Format Code 42", with the number in decimal.
        TextString message("Special Format Code ");
        message.AppendNumber('1', specialFormatCode, 0);
        Message(MessageClass::kUnsupportedCase, message.buffer, kLevelAlways);
    }
}

// Without policies the text goes straight to stderr and is never held. Otherwise a message is held
// only when its level is at least kLevelAlways minus the reporting level, so raising
// ErrorReportingLevel lets lower levels through.
void PreForm::Message(const char* text, int level) {
    if (!text) return;
    if (!policies) {
        std::fputs(text, stderr);
        std::fputc('\n', stderr);
        return;
    }
    if (level < kLevelAlways - policies->GetInt(Pol::ErrorReportingLevel)) return;
    messages.Add(text, level);
}

size_t PreForm::PassThroughTextEnd() const {
    // The lines up to the last one of text; the user's HTML among them
    // stands above or inside the table.
    if (aside.PassThrough().lines.empty()) return 0;
    // The scan runs backwards, so it stops at the last table text line that holds non-blank text;
    // a block with none gives 0.
    for (size_t i = lines.size(); i > 0; --i) {
        const PreFormLine& line = *lines[i - 1];
        if (IsTableTextLine(line) && HasNonBlankText(line.KeptText())) return i;
    }
    return 0;
}

void PreForm::WritePassThroughLines(bool below, size_t textEnd) {
    // `below` selects which side of textEnd is written, so the two calls in Process write each
    // line exactly once.
    for (const PassThroughLines::Line& line : aside.PassThrough().lines)
        if ((line.linesAbove >= textEnd) == below) WritePassThroughLine(line);
}

void PreForm::WritePassThroughLine(const PassThroughLines::Line& line) {
    // Only a writer that takes the user's own markup writes it.
    if (!document || !Writer().TakesUserMarkup()) return;
    // The scratch buffer is reused for every pass-through line, so its room carries over from line
    // to line.
    TextString& text = scratchBuffers.passThroughLine;
    const std::string_view bytes = aside.PassThrough().TextOf(line);
    text.AssignChars(bytes.data(), static_cast<int>(bytes.size()));
    document->WriteText(policies, document, text.buffer);
}

void PreForm::ApplyPolicyLinesBefore(size_t lineIndex) {
    // The range is half-open, [first, end); lines taken here are not taken again.
    const auto [first, end] = TakePolicyLinesBefore(lineIndex);
    for (size_t k = first; k < end; ++k) ApplyPolicyLine(aside.PolicyText(k));
}

void PreForm::ApplyPolicyLine(std::string_view text) {
    if (!policies) return;
    Context* context = policies->context;
    TextString line(text);

    if (context) {
        const TextString& directive = context->directives[kDirChangePolicy];
        int removed = 0;
        // `removed` stays 0 when the directive text is empty or is not found. That failure is only
        // reported in the output pass, so other passes stay silent.
        if (!directive.IsEmpty()) line.ReplaceFrom(0, directive.buffer, "", 1, 1, nullptr, &removed);
        if (removed == 0 && context->IsOutputPass()) {
            TextString message("Failed to remove directive \"");
            message.Append(directive);
            message.Append("\" from input line (may be case sensitive)");
            policies->ReportMessage(MessageClass::kTagError, message.buffer, kLevelAlways);
        }
    }

    // The line is trimmed before it is shown in the "Changed - " warning and before it is parsed,
    // so the rule set and format defaults are applied from the changed policies.
    line.Trim(0, " ");
    TextString message("Changed - ");
    message.Append(line);
    policies->ReportMessage(MessageClass::kPolicy, message.buffer, kLevelWarning);

    int category = 0;
    policies->ParsePolicyLine(line, category, false);
    policies->ApplyRuleSetAndFormatDefaults(0);
}
