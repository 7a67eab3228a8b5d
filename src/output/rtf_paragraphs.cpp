/*
 * Turns the paragraph styles held in the context's style set into RTF paragraph starts.
 * RTF_ReadParagraphStart gathers the selected parts of a style (reset, style number, spacing,
 * keep-with-next, font, alignment) into an RTFParagraphStart, and RTF_WriteParagraphStart renders
 * that into a text; RTF_StartPara chains the two. RTF_GetParagraphStart adds indentation to the
 * body style's start, and SetRTFStyle writes it to the document, closing the previous paragraph's
 * two groups and opening two new ones so that the group depth stays the same. The remaining
 * functions pick a style number for a line or block, following the heading the output tracker is
 * on, and write a table-of-contents field.
 */
#include "output/rtf_paragraphs.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "context/style_set.h"
#include "context/tracker.h"
#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "output/rtf_file.h"
#include "output/table_writer.h"
#include "policies/fc.h"

using row_writing::Add;

namespace {

// A null policy set counts as every policy off.
bool IsOn(FC* policies, Pol id) { return policies && policies->IsOn(id); }

bool IsArabicEncoding(FC* policies) {
    constexpr std::string_view kArabic = "windows-1256";
    if (!policies) return false;
    // Only a name as long can match it (most documents name none).
    const TextString& encoding = policies->GetText(Pol::CharacterEncoding);
    // The length is compared first so that Matches only runs on a name of the same length.
    return encoding.length == static_cast<int>(kArabic.size()) && encoding.Matches(kArabic.data(), 0, 0);
}

// The heading style (12-17) of a heading line type, or -1.
int HeadingStyleOfType(int lineType) {
    // Three ranges of line types are headings: for example, type 113 gives level 3 and so
    // kStyleHeading1 + 2, while 107 or 120 match no base and fall through to -1.
    for (int base : {100, 110, 130}) {
        const int level = lineType - base;
        if (level >= 1 && level <= 6) return kStyleHeading1 + level - 1;
    }
    return -1;
}

// The heading style of the line the output tracker is on, or -1.
int CurrentHeadingStyle(FC* policies) {
    // Each link from policies to context to tracker to current line may be missing, and any gap
    // means no heading.
    Context* context = policies ? policies->context : nullptr;
    if (!context) return -1;
    Tracker* tracker = context->pGetTracker();
    if (!tracker || !tracker->currentLine) return -1;
    return HeadingStyleOfType(tracker->currentLine->lineType);
}

// A null parts pointer selects every part; otherwise only the parts whose flag is nonzero are
// selected.
bool Selected(const RTFParagraphParts* parts, int RTFParagraphParts::*part) { return !parts || parts->*part; }

// A paragraph start, put together on the stack and handed to its text in
// one go: one is made for every row of a table.  Its longest form (every
// part, both font selections and numbers of eleven characters) takes less
// than 180 bytes.
class StartText {
public:
    // Nothing is bounds-checked here; the room of 256 bytes rests on the longest start staying
    // under 180.
    void Put(std::string_view piece) {
        std::memcpy(bytes + size, piece.data(), piece.size());
        size += piece.size();
    }
    void PutDecimal(int value) {
        // to_chars returns the end of the digits it wrote, so the new size is measured from that
        // pointer.
        size = static_cast<size_t>(std::to_chars(bytes + size, bytes + kRoom, value).ptr - bytes);
    }
    std::string_view View() const { return std::string_view(bytes, size); }

private:
    static constexpr size_t kRoom = 256;
    char bytes[kRoom];
    size_t size = 0;
};

}  // namespace

// Positions outside 0..kStyleCount-1, or a missing context, give null rather than an index into
// the style array.
RTFStyle* RTF_GetStyle(FC* policies, int position) {
    Context* context = policies ? policies->context : nullptr;
    if (!context || position < 0 || position >= kStyleCount) return nullptr;
    return &context->styleSet.styles[static_cast<size_t>(position)];
}

void RTF_GetStyleFont(FC* policies, RTFFile* document, const RTFStyle* style, const RTFFontOverride* override,
                      int* font, int* size, int* bold, int* italic) {
    // A default style stands in for a missing one; made only then, as it
    // holds a text.
    if (!style) [[unlikely]] {
        // The fallback is built in a separate non-inlined call so that its text is only
        // constructed on this rare path, and the recursion then takes the ordinary path with a
        // real style.
        [&]() __attribute__((noinline)) {
            const RTFStyle fallback;
            RTF_GetStyleFont(policies, document, &fallback, override, font, size, bold, italic);
        }
        ();
        return;
    }
    int f = style->fontIndex, s = style->pointSize, b = style->bold, i = style->italic;
    if (override) {
        const FontSpec* spec = override->font;
        // A face override applies only in mode 1 and only when the font spec has a font index of 0
        // or more.
        if (override->faceMode == 1 && spec && spec->fontIndex >= 0) f = spec->fontIndex;
        switch (override->sizeMode) {
            case 1:
                if (spec) s = spec->size;
                break;
            case 2: s = override->relativeSize; break;
            case 3:
                // Mode 3 is relative and is ignored when the result would be 4 or less: a 10-point
                // style with -5 becomes 5, but with -6 it stays 10.
                if (style->pointSize + override->relativeSize > 4) s = style->pointSize + override->relativeSize;
                break;
            default: break;
        }
        if (override->styleMode == 1 && spec) {
            b = spec->bold;
            i = spec->italic;
        } else if (override->styleMode == 2) {
            b = override->bold;
            i = override->italic;
        }
    }
    // Each output pointer is optional, so callers can ask for only the values they need.
    if (font) *font = f;
    if (size) *size = s;
    if (bold) *bold = b;
    if (italic) *italic = i;
}

RTFParagraphStart RTF_ReadParagraphStart(FC* policies, RTFFile* document, int position, const RTFStyle* style,
                                         const RTFParagraphParts* parts, const RTFFontOverride* override) {
    RTFParagraphStart start;
    if (!style) style = RTF_GetStyle(policies, position);
    // With no style found, the start keeps its default values and is never marked as styled.
    if (!style) return start;
    start.styled = 1;
    start.reset = Selected(parts, &RTFParagraphParts::reset);
    if (start.reset) {
        start.plain = style->plain;
        start.inTable = style->inTable;
    }
    start.styleNumber = Selected(parts, &RTFParagraphParts::styleNumber);
    if (start.styleNumber) start.number = style->number;
    start.spacing = Selected(parts, &RTFParagraphParts::spacing);
    if (start.spacing) {
        start.spaceBefore = style->spaceBefore;
        start.spaceAfter = style->spaceAfter;
    }
    const bool keep = Selected(parts, &RTFParagraphParts::keepWithNext);
    // Keep-with-next is honoured only for the six heading positions, or for every style when
    // Windows Help source is being made.
    start.keepWithNext =
        keep && style->keepWithNext &&
        (IsOn(policies, Pol::MakeWindowsHelpSource) || (position >= kStyleHeading1 && position <= kStyleHeading6));
    // The separating blank goes in whenever the keep or spacing part is selected, even when
    // neither writes a control word.
    start.blank = keep || start.spacing;
    start.font = Selected(parts, &RTFParagraphParts::font);
    if (start.font) {
        RTF_GetStyleFont(policies, document, style, override, &start.fontIndex, &start.size, &start.bold,
                         &start.italic);
        start.arabic = IsArabicEncoding(policies);
    }
    if (Selected(parts, &RTFParagraphParts::alignment)) {
        // The two flags map (0,1) to right, (1,1) to justified and (0,0) to centred; (1,0) writes
        // no \q word, which leaves RTF's default left alignment.
        if (style->alignA == 0 && style->alignB == 1)
            start.alignment = 'r';
        else if (style->alignA == 1 && style->alignB == 1)
            start.alignment = 'j';
        else if (style->alignA == 0 && style->alignB == 0)
            start.alignment = 'c';
    }
    start.japanese = IsOn(policies, Pol::InputJapanese);
    return start;
}

void RTF_WriteParagraphStart(const RTFParagraphStart& start, TextString& out) {
    // The output is emptied first, so an unstyled start yields an empty text.
    out.MakeEmpty();
    if (!start.styled) return;
    StartText text;
    if (start.reset) {
        text.Put("\\pard");
        if (start.plain) text.Put("\\plain");
        if (start.inTable) text.Put("\\intbl");
        text.Put(" ");
    }
    if (start.styleNumber) {
        text.Put("\\s");
        text.PutDecimal(start.number);
    }
    if (start.spacing) {
        if (start.spaceBefore != 0) {
            text.Put("\\sb");
            text.PutDecimal(start.spaceBefore);
        }
        if (start.spaceAfter != 0) {
            text.Put("\\sa");
            text.PutDecimal(start.spaceAfter);
        }
    }
    if (start.keepWithNext) text.Put("\\keepn\\widctlpar");
    if (start.blank) text.Put(" ");
    if (start.font) {
        if (start.arabic) {
            // For the Arabic encoding, the associated font \af is set to the same index between
            // the left-to-right and right-to-left switches.
            text.Put("\\ltrch \\af");
            text.PutDecimal(start.fontIndex);
            text.Put(" \\rltch ");
        }
        text.Put("\\f");
        text.PutDecimal(start.fontIndex);
        text.Put("\\fs");
        // RTF sizes are in half points, so a 12-point size becomes \fs24.
        text.PutDecimal(ClampedSum(start.size, start.size));  // half points
        text.Put(start.bold ? "\\b" : "\\b0");
        text.Put(start.italic ? "\\i" : "\\i0");
    }
    if (start.alignment != 0) {
        const char alignment[] = {'\\', 'q', static_cast<char>(start.alignment)};
        text.Put(std::string_view(alignment, sizeof alignment));
    }
    if (start.japanese) text.Put("\\loch\\af100\\hich\\af100\\dbch\\f16 ");
    Add(out, text.View());
}

void RTF_StartPara(FC* policies, RTFFile* document, int position, const RTFStyle* style, TextString& out,
                   const RTFParagraphParts* parts, const RTFFontOverride* override) {
    RTF_WriteParagraphStart(RTF_ReadParagraphStart(policies, document, position, style, parts, override), out);
}

void RTF_GetParagraphStart(FC* policies, RTFFile* document, int kind, int indentLevel, TextString& out,
                           const RTFParagraphParts* parts) {
    TextString start;
    RTF_StartPara(policies, document, kStyleBody, nullptr, start, parts);
    // Without a document the default step is 360 twips, so indent level 2 gives \li720.
    const int step = document ? document->indentStep : 360;
    const int left = indentLevel * step;
    int first = left;
    if (kind == kRTFParagraphOrdinary && policies) {
        const int blocks = policies->GetInt(Pol::FirstLineIndentation);
        if (blocks != 0) {
            // Each first-line block is 360 twips: at level 2 with one block, first is 1080 and
            // \fi360 is written.
            first = left + 360 * blocks;
            // When a negative block count cancels the left indent exactly, a positive
            // new-paragraph offset puts the first line at 360 instead.
            if (first == 0 && policies->GetInt(Pol::NewParagraphOffset) > 0) first = 360;
        }
    }
    // The leading brace opens the paragraph group that SetRTFStyle later closes with the first of
    // its two closing braces.
    out = "{";
    out.Append(start);
    if (Selected(parts, &RTFParagraphParts::indentation)) {
        if (left != 0) {
            out.Append("\\li");
            out.AppendNumber('1', left, 0);
        }
        // "\fi" counts from the left indent, so only the difference goes in.
        if (first != left) {
            out.Append("\\fi");
            out.AppendNumber('1', first - left, 0);
        }
    }
}

void SetRTFStyle(FC* policies, RTFFile* document, int kind, int indentLevel) {
    if (!document) return;
    // These two braces close the text and paragraph groups opened by the previous SetRTFStyle call
    // or left open by the header.
    document->WriteText(policies, document, "}}");
    TextString start;
    RTF_GetParagraphStart(policies, document, kind, indentLevel, start, nullptr);
    // The second brace opens the text group, so the document again has both groups open.
    start.Append("{");
    if (IsOn(policies, Pol::InputJapanese)) start.Append("\\loch\\af5\\hich\\af5\\dbch\\f16 ");
    document->WriteText(policies, document, start.buffer);
    // The kind and level are recorded so that RTF_SetStyleIfChanged can skip writing when neither
    // changes.
    document->paragraphKind = kind;
    document->indentLevel = indentLevel;
}

bool RTF_SetStyleIfChanged(FC* policies, RTFFile* document, int kind, int indentLevel) {
    if (!document || (document->paragraphKind == kind && document->indentLevel == indentLevel)) return false;
    SetRTFStyle(policies, document, kind, indentLevel);
    return true;
}

// The kind argument is ignored; only the current heading decides between a heading style and the
// body style.
int RTF_GetStyleForKind(FC* policies, int) {
    const int heading = CurrentHeadingStyle(policies);
    return heading >= 0 ? heading : static_cast<int>(kStyleBody);
}

int RTF_GetStyleForBlock(FC* policies, int styleKind) {
    // Kind 0 names no style at all; every other kind takes the heading's
    // style while a heading is written.
    if (styleKind == 0) return 255;
    const int heading = CurrentHeadingStyle(policies);
    if (heading >= 0) return heading;
    switch (styleKind) {
        case 2: return 11;
        case 3: return 3;
        case 4: return 4;
        case 5: return 6;
        case 6: return 5;
        case 7: return 8;
        case 8: return 7;
        case 9: return 2;
        default: return kStyleBody;
    }
}

void RTF_WriteContentsField(FC* policies, RTFFile* document, int first, int second) {
    // The field is written only for a call with first at most 0 and second equal to 1, and never
    // for Windows Help source.
    if (!document || IsOn(policies, Pol::MakeWindowsHelpSource) || first > 0 || second != 1) return;
    TextString field("{\\field{\\*\\fldinst {\\kerning0 TOC ");
    // The \o switch limits the listed levels only when a positive maximum is set: a maximum of 3
    // writes \\o "1-3".
    if (policies && policies->IsSet(Pol::MaximumContentsLevel) && policies->GetInt(Pol::MaximumContentsLevel) > 0) {
        field.Append("\\\\o \"1-");
        field.AppendNumber('1', policies->GetInt(Pol::MaximumContentsLevel), 0);
        field.Append("\" ");
    }
    field.Append("\\\\* MERGEFORMAT }}{\\fldrslt {\\b (Update this field (F9) to get Contents list) }}}\\par ");
    // The field goes out as one unwrapped line through WriteLine, so it is buffered like any other
    // output line.
    document->WriteLine(policies, document, &field, 0);
}
