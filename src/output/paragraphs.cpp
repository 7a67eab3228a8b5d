/*
 * Writes the HTML markup for paragraphs, line breaks, extra leading and list indentation, for the
 * body text and for contents pages. Body indentation is kept in two stacks that must move
 * together: the Context's DocumentState (currentIndentLevel and the block list that writes and
 * closes tags) and the FC's indentationLevels, which holds each open list's tag so its end tag can
 * be derived. HTML_StartPara always ends the open paragraph through HTML_EndPara and writes any
 * pending leading before pushing its <P>. Contents pages keep their depth in a caller-owned
 * counter and write their list tags directly, bypassing both stacks.
 */
#include "output/paragraphs.h"

#include <cstdint>

#include "context/block_list.h"
#include "context/context.h"
#include "output/font_markup.h"
#include "output/output_document.h"
#include "policies/alignments.h"
#include "policies/fc.h"

namespace {

// More line breaks than this are never written for one request: a huge
// leading (from a tag argument) would otherwise build a text of hundreds of
// megabytes.
constexpr int64_t kMaxLineBreaks = 1000;

bool IsOpenDocument(OutputDocument* document) { return document && document->IsOpen(); }

void Report(FC* set, MessageClass kind, const TextString& text, int level) {
    set->ReportMessage(kind, text.buffer, level);
}

// "UL DUMMY" is the indentation list that is written as a plain "UL".
void ReplaceDummyList(FC* set, TextString* text) {
    // The text is changed only when the indentation markup code is -1; any other code writes the
    // tag as it stands.
    if (set->GetInt(Pol::IndentationMarkupCode) == -1) text->Replace("UL DUMMY", "UL", 0, 1);
}

// The first `count` blank-separated words of a text, joined by one blank.
TextString FirstWords(const TextString& text, int count) {
    TextString words;
    int position = 0;
    TextString word;
    // Empty fields from repeated blanks are skipped, so FirstWords("OL  type=\"a\" start=3", 2)
    // gives "OL type=\"a\"".
    while (count > 0 && text.GetNextField(&position, ' ', &word)) {
        if (word.IsEmpty()) continue;
        if (!words.IsEmpty()) words.AppendChar(' ');
        words.Append(word);
        --count;
    }
    return words;
}

bool ContainsNoCase(const TextString& text, const TextString& pattern) {
    // An empty pattern never matches; Find is the case-blind search that the tag scan also uses.
    int position = -1;
    return !pattern.IsEmpty() && text.Find(0, pattern.buffer, &position, 0);
}

// Opens one list level of the body text with `tag` (no angle brackets).
void OpenIndentLevel(OutputDocument* document, FC* set, const TextString& tag) {
    DocumentState& state = set->context->documentState;
    TextString text("<");
    text.Append(tag);
    text.Append(">");
    // The tag is indented at the level before the increment, so an opening tag lines up with its
    // parent's content.
    HTML_IndentSource(set, state.currentIndentLevel, &text);
    state.blocks.Add(set, document, text);
    state.currentIndentLevel += 1;
    set->indentationLevels.Add(tag.buffer);
}

// Closes the innermost list level of the body text.
void CloseIndentLevel(OutputDocument* document, FC* set) {
    DocumentState& state = set->context->documentState;
    StringList& open = set->indentationLevels;
    TextString endTag("</");
    // Only the first word of the opening tag is closed: "OL type=\"a\"" ends with "</OL>". With
    // nothing on the stack the default indentClose is used.
    if (open.count > 0)
        endTag.Append(FirstWords(TextString(open.TextAt(open.count - 1)), 1));
    else
        endTag.Append(set->indentClose);
    endTag.Append(">");
    // The open paragraph is ended before the level drops, so its </P> is still closed inside the
    // list and indented at the inner level.
    HTML_EndPara(document, set, "CloseIndentLevel");
    state.currentIndentLevel -= 1;
    if (open.count > 0) open.RemoveAt(open.count - 1);
    HTML_IndentSource(set, state.currentIndentLevel, &endTag);
    state.blocks.Decrement(set, document, endTag);
}

bool IsHeadingOpen(const BlockList& blocks) {
    // Every block is checked, not only the innermost one, so a heading anywhere in the stack
    // counts.
    for (int i = 0; i < blocks.Count(); ++i)
        if (blocks.GetAt(i)->type == kBlockHeading) return true;
    return false;
}

// The STYLE value of a paragraph for HTML 4.0: its alignment and, with
// incremental indentation, its margins.
TextString ParagraphStyle(FC* set, int alignment) {
    Context* context = set->context;
    TextString margins;
    // The left margin loses 20 points per open list level (see HTML_AdjustMarginForIndent): an
    // indent change of 50 at level 2 gives margin-left:10pt.
    if (set->IsOn(Pol::UseIncrementalIndentation) && context->pGetTracker()->value0 == 0) {
        const InlineTagState& tags = context->documentState.inlineTagState;
        const int left = HTML_AdjustMarginForIndent(set, tags.indentChange[0]);
        const int right = HTML_ClampMargin(set, tags.indentChange[1]);
        if (left > 0 || right > 0) {
            margins.Assign("margin-left:");
            margins.AppendNumber('1', left, 0);
            margins.Append("pt; margin-right:");
            margins.AppendNumber('1', right, 0);
            margins.Append("pt; ");
        }
    }
    TextString style;
    // Right and justified paragraphs carry the margins; centred ones never do.
    if (alignment == kAlignmentRight) {
        style.Assign("text-align:right; ");
        style.Append(margins);
    } else if (alignment == kAlignmentCentre) {
        style.Assign("text-align:center; ");
    } else if (alignment > kAlignmentJustified) {
        style.Assign("text-align:justify; ");
        style.Append(margins);
        set->ReportMessage(MessageClass::kUnsupportedCase, "Alignment code in HTML_StartPara", kLevelAlways);
    } else {
        style = margins;
    }
    style.Trim(0, " ");
    return style;
}

}  // namespace

void HTML_IndentSource(FC* set, int levels, TextString* text) {
    if (!set || !set->context || !text) return;
    // Nothing happens outside the output pass. With MinimiseHTMLFileSize the text is trimmed but
    // not indented; otherwise each level adds two blanks, so level 3 gives six.
    if (!set->context->documentState.outputPass) return;
    if (!IsRuleSet(set->ruleSetCode)) text->Trim(0, " \t");
    if (set->IsOn(Pol::MinimiseHTMLFileSize)) return;
    for (int level = 0; level < levels; ++level) text->Insert(0, "  ");
}

void HTML_EndPara(OutputDocument* document, FC* set, const char* /*label*/) {
    if (!document || !set || !set->context) return;
    if (!document->paragraphOpen) return;
    DocumentState& state = set->context->documentState;
    // The flag is cleared before the block is closed, so that closing the
    // paragraph block can never ask for the paragraph to be ended again.
    document->paragraphOpen = 0;
    TextString endTag("</P>");
    HTML_IndentSource(set, state.currentIndentLevel, &endTag);
    state.blocks.Decrement(set, document, endTag);
    // Any value that is not positive is never written as leading: HTML_StartPara only acts on a
    // positive value and then resets it to 0.
    state.pendingVerticalSpace = -12;
}

void HTML_StartPara(OutputDocument* document, FC* set, int newParagraph, const char* label, int /*nextLine*/,
                    int alignment, const SourcePosition* /*position*/) {
    if (!document || !set || !set->context) return;
    Context* context = set->context;
    DocumentState& state = context->documentState;

    // For a line break, "<BR>" is written only when no paragraph is open and LookForWhiteSpace is
    // on. Otherwise an empty text is still passed to WriteText, which flushes the pending output.
    if (!newParagraph) {
        // A line break is no block: it is written, never pushed, so the
        // block list keeps only blocks that are closed again.  An open
        // paragraph stays open (and known to be open) so that it is still
        // closed by its own end tag.
        const char* text = (!document->paragraphOpen && set->IsOn(Pol::LookForWhiteSpace)) ? "<BR>" : "";
        TextString line(text);
        HTML_IndentSource(set, state.currentIndentLevel, &line);
        state.documentStarted = 0;
        document->WriteText(set, document, line.buffer);
        return;
    }

    HTML_EndPara(document, set, label);
    // Leading requested before this paragraph is written ahead of its <P>.
    if (state.pendingVerticalSpace > 0) HTML_ExtraLeading(set, state.pendingVerticalSpace, document);
    state.pendingVerticalSpace = 0;

    // No alignment is treated as left, which adds no ALIGN attribute.
    if (alignment == kAlignmentNone) alignment = kAlignmentLeft;
    TextString text("<P");
    if (alignment == kAlignmentCentre)
        text.Append(" ALIGN=\"CENTER\"");
    else if (alignment == kAlignmentRight)
        text.Append(" ALIGN=\"RIGHT\"");
    else if (alignment > kAlignmentJustified)
        set->ReportMessage(MessageClass::kUnsupportedCase, "Alignment code in HTML_StartPara", kLevelAlways);
    // For HTML version 2 and above a STYLE attribute is added alongside any ALIGN attribute.
    if (set->GetInt(Pol::HTMLVersion) >= 2) {
        const TextString style = ParagraphStyle(set, alignment);
        if (!style.IsEmpty()) {
            text.Append(" STYLE=\"");
            text.Append(style);
            text.Append("\"");
        }
    }
    text.Append(">");
    // The pending font change is applied first, so the font markup written right after <P>
    // reflects it.
    document->paragraphOpen = 1;
    context->ApplyPendingFontChange(set);
    TextString fontMarkup;
    GetStartFontMarkup(0, set, context->GetCurrentFont(), &fontMarkup);
    text.Append(fontMarkup);

    HTML_IndentSource(set, state.currentIndentLevel, &text);
    state.documentStarted = 0;
    state.blocks.Add(set, document, text);
}

int HTML_ExtraLeading(FC* set, int points, OutputDocument* document) {
    if (!set || !set->context) return 1;
    DocumentState& state = set->context->documentState;
    // Leading is refused inside an open heading unless Hn markup is suppressed.
    if (IsHeadingOpen(state.blocks) && !set->IsOn(Pol::SuppressHnMarkup)) {
        set->ReportMessage(MessageClass::kProgramError, "Call to HTML_ExtraLeading from inside heading",
                           kLevelAlways);
        return 1;
    }
    // Five points or less writes nothing and leaves pendingVerticalSpace untouched.
    if (!state.outputPass || points <= 5) return 1;

    TextString text;
    const BlockEntry* current = state.blocks.GetCurrent();
    // Inside a list, PInsideListUsageCode decides on one extra <BR>: code 3 always adds it, code 1
    // only on the block's first item, and code 2 only on its later items.
    if (state.listNestingCount > 0 && set->GetInt(Pol::ListMarkupCode) == 1 && current) {
        const int usage = set->GetInt(Pol::PInsideListUsageCode);
        if (usage == 3 || (usage == 1 && current->itemCount == 1) || (usage == 2 && current->itemCount != 1))
            text.Append("<BR>");
    }
    // One <BR> is written per 12 points, rounded up: 6 gives 1, 13 gives 2 and 30 gives 3. The
    // 64-bit sum avoids overflow for a huge value.
    int64_t breaks = (static_cast<int64_t>(points) + 11) / 12;
    if (breaks > kMaxLineBreaks) breaks = kMaxLineBreaks;
    for (int64_t i = 0; i < breaks; ++i) text.Append("<BR>");
    HTML_IndentSource(set, state.currentIndentLevel, &text);
    state.pendingVerticalSpace = 0;

    if (!text.IsEmpty() && document) document->WriteLine(set, document, &text, 0);
    return 1;
}

void HTML_SetIndentLevel(OutputDocument* document, int level, FC* set, const char* startTag) {
    if (!set || !set->context) return;
    DocumentState& state = set->context->documentState;

    TextString tag(startTag ? startTag : "");
    // One trailing '>' and then one leading '<' are stripped, so "<OL type=\"a\">" becomes "OL
    // type=\"a\"".
    if (tag.length > 0 && tag.buffer[tag.length - 1] == '>') tag.SubString(0, tag.length - 1);
    if (tag.length > 0 && tag.buffer[0] == '<') tag.SubString(1, tag.length);

    StringList& open = set->indentationLevels;
    // A mismatch between the two stacks is reported, but processing continues.
    if (open.count != state.currentIndentLevel) {
        TextString message("IndentLevel ");
        message.AppendNumber('1', open.count, 0);
        message.Append(" does not match FC level ");
        message.AppendNumber('1', state.currentIndentLevel, 0);
        Report(set, MessageClass::kProgramError, message, kLevelAlways);
    }
    if (!IsOpenDocument(document)) {
        set->ReportMessage(MessageClass::kProgramError, "File not open in HTML_SetIndentLevel!", kLevelAlways);
        return;
    }
    if (level < 0) {
        TextString message("Invalid Indent Level ");
        message.AppendNumber('1', level, 0);
        Report(set, MessageClass::kError, message, kLevelMinorError);
        level = 0;
    }
    // The paragraph is ended only when the level actually changes.
    if (level != state.currentIndentLevel) HTML_EndPara(document, set, "HTML_SetIndentLevel");

    // Without a tag of its own the innermost level takes the default one.
    const TextString innermostTag = tag.IsEmpty() ? set->indentOpen : tag;
    // Intermediate levels take the default indentOpen, and only the innermost level takes the
    // requested tag. For example, going from 0 to 2 with "OL" opens indentOpen and then OL.
    while (state.currentIndentLevel < level)
        OpenIndentLevel(document, set, state.currentIndentLevel + 1 == level ? innermostTag : set->indentOpen);
    while (state.currentIndentLevel > level && state.currentIndentLevel > 0) CloseIndentLevel(document, set);

    // A different list type at the same level replaces the innermost list;
    // roman items inside an alphabetic list keep it.
    if (tag.IsEmpty() || state.currentIndentLevel <= 0 || open.count == 0) return;
    // Lists are compared by their first two words, ignoring case.
    const TextString wanted = FirstWords(tag, 2);
    const TextString innermost(open.TextAt(open.count - 1));
    if (ContainsNoCase(innermost, wanted)) return;
    if (ContainsNoCase(innermost, TextString("OL type=\"a\"")) &&
        ContainsNoCase(wanted, TextString("OL type=\"i\"")))
        return;
    CloseIndentLevel(document, set);
    OpenIndentLevel(document, set, tag);
}

void HTML_ChangeIndentLevel(OutputDocument* document, int level, FC* set) {
    if (!set) return;
    HTML_SetIndentLevel(document, level, set, set->indentOpen.buffer);
}

void HTML_SetIndentFromPosition(FC* set, OutputDocument* document, int position) {
    // Positions map to 20 units per level, rounded to the nearest: 9 gives 0, 10 gives 1, 29 gives
    // 1 and 30 gives 2.
    const int level = position <= 0 ? 0 : static_cast<int>((static_cast<int64_t>(position) + 10) / 20);
    HTML_ChangeIndentLevel(document, level, set);
}

// Contents levels live only in *currentLevel. Their tags go straight to the document and never
// touch the block list or indentationLevels.
void HTML_SetContentsIndentLevel(OutputDocument* document, int level, int* currentLevel, FC* set) {
    if (!set || !currentLevel) return;
    if (!IsOpenDocument(document)) {
        set->ReportMessage(MessageClass::kProgramError, "File not open in HTML_SetContentsIndentLevel!",
                           kLevelAlways);
        return;
    }
    if (level < 0) {
        TextString message("Invalid Indent Level ");
        message.AppendNumber('1', level, 0);
        Report(set, MessageClass::kError, message, kLevelMinorError);
        level = 0;
    }
    if (level == *currentLevel) return;
    // A paragraph is started before the list tags, which also ends any paragraph that is still
    // open.
    HTML_StartPara(document, set, 1, "HTML_SetContentsIndentLevel", 0, 0, nullptr);
    while (*currentLevel < level) {
        TextString text("<");
        text.Append(set->indentOpen);
        text.Append(">");
        HTML_IndentSource(set, *currentLevel, &text);
        ReplaceDummyList(set, &text);
        document->WriteLine(set, document, &text, 0);
        *currentLevel += 1;
    }
    // The counter drops before each end tag is written, so a closing tag is indented at the same
    // depth as its opening tag.
    while (*currentLevel > level) {
        *currentLevel -= 1;
        TextString text("</");
        text.Append(set->indentClose);
        text.Append(">");
        HTML_IndentSource(set, *currentLevel, &text);
        ReplaceDummyList(set, &text);
        document->WriteLine(set, document, &text, 0);
    }
}

int HTML_AdjustMarginForIndent(FC* set, int margin) {
    const int level = (set && set->context) ? set->context->documentState.currentIndentLevel : 0;
    // Each open level subtracts 20 points and the result is clamped at 0. For example, a margin of
    // 30 at level 2 gives 0.
    const int64_t adjusted = static_cast<int64_t>(margin) - 20 * static_cast<int64_t>(level);
    return adjusted < 0 ? 0 : static_cast<int>(adjusted);
}

int HTML_ClampMargin(FC* /*set*/, int margin) { return margin < 0 ? 0 : margin; }
