/*
 * Builds the HTML that opens and closes a font run, either in one call (GetStartFontMarkup,
 * GetEndFontMarkup) or in two steps: a step that decides, then a step that appends.
 * TakeUpStartFont and ReadFontEnd run the same IsMarkupWanted test, so end markup appears under
 * exactly the conditions that produced start markup. Start markup is the FONT tag with its
 * attributes followed by the bold and italic opening tags. AppendEndFontMarkup inserts the
 * matching closers in front of "</FONT>", so the tags nest in reverse order. GetChangeFontMarkup
 * joins the two for a switch between fonts and skips fonts that are alike. Taking up a start font
 * clears the Context's pending font flag.
 */
#include "output/font_markup.h"

#include "context/context.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "output/markup/colours.h"
#include "policies/fc.h"

namespace {

// Whether the builders write anything at all for this kind and font.  Fonts
// must be written as FONT tags; then only the forced kind, or a given font
// while "Add FONT markup" is on, gets markup.  A font that was never filled
// in is reported but still marked up.  Nothing is written outside an output
// pass.
bool IsMarkupWanted(int kind, FC* policies, const FontSpec* font, const char* invalidFontMessage) {
    Context* context = policies->context;
    // Unless the kind is forced, markup needs both the policy and a font; for example, kind 3 with
    // a null font returns false here and no report is made.
    if (kind != kFontKindForced && !(policies->IsOn(Pol::AddFontMarkup) && font)) return false;
    // The report comes before the output-pass test, so an unset font is reported even when the
    // result is false because no pass is running.
    if (font && !font->set) policies->ReportMessage(MessageClass::kProgramError, invalidFontMessage, kLevelAlways);
    return context->IsOutputPass() != 0;
}

// A missing FC or Context counts as the switch being off, so every public builder returns before
// it dereferences policies->context.
bool IsFontTagSwitchOn(const FC* policies) {
    return policies && policies->context && policies->context->fontTagSwitch;
}

}  // namespace

void GetStartFontMarkup(int kind, FC* policies, const FontSpec* font, TextString* out) {
    if (!out) return;
    out->MakeEmpty();
    // When the start is not taken up, out is left empty.
    if (TakeUpStartFont(kind, policies, font)) AppendStartFontMarkup(kind, policies, font, out);
}

bool TakeUpStartFont(int kind, FC* policies, const FontSpec* font) {
    if (!IsFontTagSwitchOn(policies)) return false;
    Context* context = policies->context;
    // The flag is cleared before the markup test, so a pending font change is dropped even when no
    // markup results, for example outside an output pass.
    context->documentState.pendingFontFlag = 0;
    return IsMarkupWanted(kind, policies, font, "Invalid font passed to GetStartFontMarkup");
}

void AppendStartFontMarkup(int kind, FC* policies, const FontSpec* font, TextString* out) {
    // CLASS and STYLE attributes are written only for HTML versions above 1.
    const int version = policies->GetInt(Pol::HTMLVersion);
    out->Append("<FONT");
    // The forced kind may come without a font: the tag then carries no
    // attributes rather than reading a font that is not there.
    if (font) {
        if (font->faceName.length > 0) {
            out->Append(" FACE=\"");
            out->Append(font->faceName);
            out->Append("\"");
        }
        // The class name is "CF", then the alternate face, then "B" and/or "I"; for example,
        // alternate face "Mono" in bold italic gives CLASS="CFMonoBI".
        if (version > 1 && policies->IsOn(Pol::LabelStyleClasses) && font->alternateFace.length > 0) {
            out->Append(" CLASS=\"CF");
            out->Append(font->alternateFace);
            if (font->bold) out->Append("B");
            if (font->italic) out->Append("I");
            out->Append("\"");
        }
        if (!policies->IsOn(Pol::SuppressAllColourMarkup)) AppendHTMLColourAttribute(*out, "COLOR", font->colour);
        TextString style;
        if (policies->IsOn(Pol::AddFontSizeMarkup)) {
            const int delta = policies->GetInt(Pol::DeltaFontSize);
            // Delta plus font size: size 10 with delta 2 gives 12 points.
            const int points = ClampedSum(delta, font->size);
            const bool lineKinds = kind == 1 || kind == 2;
            if (version > 1 && policies->IsOn(Pol::AddFontStyleMarkup)) {
                style.Append(" font-size:");
                style.AppendNumber('1', points, 0);
                style.Append("pt;");
                const int lineHeight = ClampedSum(delta, font->lineHeight);
                // Line height is written only under the Tarnell rule set, for kinds other than 1
                // and 2, when the adjusted height is above 7 and the font's height is not exactly
                // size + 2. For example, size 10 with height 14 and delta 0 writes
                // line-height:14pt, while height 12 writes nothing.
                if (policies->ruleSetCode == kRuleSetTarnell && !lineKinds && lineHeight > 7 &&
                    font->lineHeight != ClampedSum(font->size, 2)) {
                    style.Append(" line-height:");
                    style.AppendNumber('1', lineHeight, 0);
                    style.Append("pt;");
                }
            }
            // Kinds 1 and 2 take their size from the style alone.
            if (style.length == 0 || !lineKinds) {
                out->Append(" SIZE=");
                out->AppendNumber('1', PointSizeToHTMLSize(points), 0);
            }
        }
        style.Trim(0, nullptr);
        if (style.length > 0) {
            out->Append(" STYLE=\"");
            out->Append(style);
            out->Append("\"");
        }
    }
    out->Append(">");

    // Emphasis opens after the closing ">", so it nests inside the FONT tag.
    if (font && policies->IsOn(Pol::AddEmphasisAndBoldMarkup)) {
        const bool strongEm = policies->IsOn(Pol::UseEmAndStrongMarkup);
        if (font->bold) out->Append(strongEm ? "<STRONG>" : "<B>");
        if (font->italic) out->Append(strongEm ? "<EM>" : "<I>");
    }
}

void GetEndFontMarkup(int kind, FC* policies, const FontSpec* font, TextString* out) {
    if (!out) return;
    out->MakeEmpty();
    const FontEnd end = ReadFontEnd(kind, policies, font);
    if (end.marked) AppendEndFontMarkup(policies, end, out);
}

FontEnd ReadFontEnd(int kind, FC* policies, const FontSpec* font) {
    FontEnd end;
    if (!IsFontTagSwitchOn(policies)) return end;
    // The same condition as the start markup: closing tags are written only
    // where the start markup opened them.
    if (!IsMarkupWanted(kind, policies, font, "Invalid font passed to GetEndFontMarkup")) return end;
    end.marked = true;
    // The end step works from FontEnd alone and has no font to check, so emphasis records that a
    // font was given.
    end.emphasis = font != nullptr;
    end.bold = font && font->bold;
    end.italic = font && font->italic;
    return end;
}

void AppendEndFontMarkup(FC* policies, const FontEnd& end, TextString* out) {
    // from marks where "</FONT>" begins. Each closer inserted there goes in front of the ones
    // already present, so bold then italic gives "</I></B></FONT>", the mirror of "<B><I>".
    const int from = out->length;
    out->Append("</FONT>");
    if (end.emphasis && policies->IsOn(Pol::AddEmphasisAndBoldMarkup)) {
        const bool strongEm = policies->IsOn(Pol::UseEmAndStrongMarkup);
        if (end.bold) out->Insert(from, strongEm ? "</STRONG>" : "</B>");
        if (end.italic) out->Insert(from, strongEm ? "</EM>" : "</I>");
    }
}

void GetChangeFontMarkup(int kind, FC* policies, const FontSpec* from, const FontSpec* to, TextString* endMarkup,
                         TextString* startMarkup, const char*) {
    if (endMarkup) endMarkup->MakeEmpty();
    if (startMarkup) startMarkup->MakeEmpty();
    // Both outputs were emptied above, so these early returns leave them empty.
    if (!policies || !policies->context || (!from && !to)) return;
    if (from && to) {
        // Compare fills nine equality flags. The fonts count as alike only when all nine are
        // non-zero, and then no markup is made.
        int equal[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        from->Compare(*to, &equal[0], &equal[1], &equal[2], &equal[3], &equal[4], &equal[5], &equal[6], &equal[7],
                      &equal[8]);
        bool same = true;
        for (int flag : equal) same = same && flag != 0;
        if (same) return;
    }
    const DocumentState& state = policies->context->documentState;
    // Either an output pass or RTF output lets the markup be built; otherwise the case is reported
    // and both outputs stay empty.
    if (!state.outputPass && !state.rtfOutput) {
        policies->ReportMessage(MessageClass::kUnsupportedCase, "output format in GetChangeFontMarkup",
                                kLevelAlways);
        return;
    }
    // scratch takes the markup of any side the caller gave no buffer for. That font is still taken
    // up (pending flag cleared, unset font reported) even though its text is discarded.
    TextString scratch;
    GetEndFontMarkup(kind, policies, from, endMarkup ? endMarkup : &scratch);
    GetStartFontMarkup(kind, policies, to, startMarkup ? startMarkup : &scratch);
}
