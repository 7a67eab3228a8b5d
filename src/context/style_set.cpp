/*
 * Builds the fonts of the RTF paragraph styles and reads a styles file that can change them.
 * SetDefaultFonts fills one font per style from the font policies, with built-in fallbacks, and
 * then gives every style its fixed RTF font-table index. ReadStylesFile handles "define font"
 * lines, which go into the shared font list, and "define style" lines, which replace a style's
 * font while keeping that index. SetDefaultFonts overwrites every style font, so it must run
 * before the file is read or the file's fonts are lost. The loaded and refused flags make the file
 * be read at most once, while a failed open leaves both clear so a later call tries again.
 */
#include "context/style_set.h"

#include <algorithm>

#include "context/context.h"
#include "foundation/message_reporter.h"
#include "foundation/text_file.h"
#include "foundation/utilities.h"
#include "policies/fc.h"
#include "policies/policy_value.h"

namespace {

// The names a styles file uses, by style number.
// clang-format off
constexpr const char* kStyleNames[kStyleCount] = {
    "Normal",  "Body",     "ShortLine", "Bullet",   "Quoted",   "Hanging",  "Definition", "Table",    "Preform",
    "Diagram", "Code",     "Heading",   "Heading1", "Heading2", "Heading3", "Heading4",   "Heading5", "Heading6",
    "TOC",     "TOC1",     "TOC2",      "TOC3",     "TOC4",     "TOC5",     "TOC6",
};
// clang-format on

// The RTF font-table index of each style font, by style number.
// clang-format off
constexpr int kStyleFontIndexes[kStyleCount] = {
    100, 101, 111, 112, 113, 114, 115, 102, 103, 104, 105, 106, 161,
    162, 163, 164, 165, 166, 107, 171, 172, 173, 174, 175, 176,
};
// clang-format on

bool EqualsNoCase(const TextString& a, const TextString& b) {
    // Equal lengths are required first, so the Matches comparison only decides between texts of
    // the same size.
    return a.length == b.length && a.Matches(b.buffer, 0, 0);
}

// Reads a set font policy into a fresh font.  False when the policy was not
// set, is empty or does not read, so that the caller uses its fallback.
bool ReadFontPolicy(const FC* set, Pol id, FontSpec& font) {
    if (!set || !set->IsSet(id)) return false;
    const TextString& text = set->GetText(id);
    if (text.IsEmpty()) return false;
    TextString face;
    int bold = 0, italic = 0, size = 12;
    if (!ParseFontSpec(face, bold, italic, size, text.buffer)) return false;
    // The font is reset before the parsed parts are set, so nothing from the caller's font, such
    // as its index, carries over; on any false return the font is left untouched.
    font = FontSpec();
    font.SetFaceName(face);
    font.SetBold(bold);
    font.SetItalic(italic);
    font.SetSize(size);
    return true;
}

// `name` resolved against `directory`, with a separator between them when the
// directory text does not end in one.
void ResolveInDirectory(const TextString& directory, const TextString& name, TextString* out) {
    TextString base(directory);
    // An empty directory gets no separator, so the name is resolved against an empty base; "in"
    // with "a.sty" becomes "in/" and "a.sty".
    if (base.length > 0) {
        char last = base.buffer[base.length - 1];
        if (last != '/' && last != '\\') base.AppendChar('/');
    }
    ResolveRelativePath(base, name, out);
}

void Report(FC* set, const TextString& message, int level) {
    if (set) set->ReportMessage(message.buffer, level);
}

void Report(FC* set, MessageClass kind, const TextString& message, int level) {
    if (set) set->ReportMessage(kind, message.buffer, level);
}

}  // namespace

// Numbers outside 0 to kStyleCount-1 give an empty name instead of reading past the table.
const char* GetStyleName(int number) { return (number >= 0 && number < kStyleCount) ? kStyleNames[number] : ""; }

// ---------------------------------------------------------------------------
// RTFStyle

void RTFStyle::Set(int newNumber, int newBasedOn, const char* newName, int a, int b, int newPlain, int newInTable,
                   int newKeepWithNext, const FontSpec* font, int before, int after, int group) {
    number = newNumber;
    basedOn = newBasedOn;
    name.Assign(newName ? newName : "");
    alignA = a;
    alignB = b;
    plain = newPlain;
    inTable = newInTable;
    keepWithNext = newKeepWithNext;
    // Without a font the bold, italic, index and size fields keep whatever they held before.
    if (font) {
        bold = font->bold;
        italic = font->italic;
        fontIndex = font->fontIndex;
        pointSize = font->size;
        // Twice the point size, summed with ClampedSum: 12 points gives 24.
        halfPointSize = ClampedSum(font->size, font->size);
    }
    spaceBefore = before;
    spaceAfter = after;
    groupCode = group;
}

// ---------------------------------------------------------------------------
// Default fonts

void StyleSet::SetDefaultFonts(FC* set) {
    // The base size is 10 when the policy is unset. The code size is the smaller of base and 8, so
    // base 12 gives 8 and base 6 gives 6.
    const int base = (set && set->IsSet(Pol::BaseFontSize)) ? set->GetInt(Pol::BaseFontSize) : 10;
    const int codeSize = std::min(base, 8);

    FontSpec normal;
    int normalSize = base;
    // normalSize follows a policy font's own size, otherwise the base; the TOC4 to TOC6 sizes
    // below are derived from it.
    if (ReadFontPolicy(set, Pol::DefaultFont, normal)) {
        normalSize = normal.size;
    } else {
        normal = FontSpec();
        normal.SetFaceName("Times New Roman");
        normal.SetSize(base);
    }
    fonts[kStyleNormal] = normal;
    for (int style : {kStyleBody, kStyleShortLine, kStyleBullet, kStyleQuoted, kStyleHanging, kStyleDefinition})
        fonts[static_cast<size_t>(style)] = normal;
    // Only the Quoted copy becomes italic; the other body styles keep the normal slant.
    fonts[kStyleQuoted].SetItalic(1);

    // A failed read leaves the table font untouched, so it is overwritten with the normal font.
    if (!ReadFontPolicy(set, Pol::TableFont, fonts[kStyleTable])) fonts[kStyleTable] = normal;

    FontSpec fixed;
    if (!ReadFontPolicy(set, Pol::FixedFont, fixed)) {
        fixed = normal;
        fixed.SetFaceName("Courier New");
        fixed.SetSize(codeSize);
    }
    // Fixed-pitch is forced on the policy font as well as on the fallback.
    fixed.SetProportional(0);
    for (int style : {kStylePreform, kStyleDiagram, kStyleCode}) fonts[static_cast<size_t>(style)] = fixed;

    FontSpec heading;
    // headingSize is the base even in the fallback, where the heading font itself keeps the normal
    // font's size.
    int headingSize = base;
    if (ReadFontPolicy(set, Pol::HeadingFont, heading)) {
        headingSize = heading.size;
    } else {
        heading = normal;
        heading.SetFaceName("Arial");
        heading.SetBold(1);
    }
    fonts[kStyleHeading] = heading;
    struct HeadingStep {
        int style, extraSize, bold, italic;
    };
    // -1: the level keeps the heading font's weight or slant.
    // clang-format off
    constexpr HeadingStep kHeadingSteps[] = {
        {kStyleHeading1, 4, 1, -1}, {kStyleHeading2, 2, 1, 1}, {kStyleHeading3, 2, 1, -1},
        {kStyleHeading4, 0, -1, 1}, {kStyleHeading5, 0, -1, 1}, {kStyleHeading6, 0, -1, 1},
    };
    // clang-format on
    for (const HeadingStep& step : kHeadingSteps) {
        FontSpec& font = fonts[static_cast<size_t>(step.style)];
        font = heading;
        // With base 10 and no heading policy, Heading1 is 14, Heading2 and Heading3 are 12, and
        // Heading4 to Heading6 are 10.
        font.SetSize(headingSize + step.extraSize);
        // A step value of -1 keeps the heading font's setting, so the fallback Heading4 stays bold
        // and becomes italic.
        if (step.bold >= 0) font.SetBold(step.bold);
        if (step.italic >= 0) font.SetItalic(step.italic);
    }

    FontSpec contents;
    if (!ReadFontPolicy(set, Pol::ContentsFont, contents)) contents = normal;
    fonts[kStyleTOC] = contents;
    // The loop relies on TOC1 to TOC6 being consecutive style numbers.
    for (int style = kStyleTOC1; style <= kStyleTOC6; ++style) {
        FontSpec& font = fonts[static_cast<size_t>(style)];
        font = contents;
        // TOC4 to TOC6 are one point below the normal size, so 10 gives 9; TOC1 to TOC3 keep the
        // contents size.
        if (style >= kStyleTOC4) font.SetSize(ClampedSum(normalSize, -1));
    }

    // Every style gets its table index last, replacing any index the copied fonts carried.
    for (int style = 0; style < kStyleCount; ++style)
        fonts[static_cast<size_t>(style)].SetFontIndex(kStyleFontIndexes[style]);
}

// ---------------------------------------------------------------------------
// The font list

FontSpec* StyleSet::FindFont(const TextString& name) const {
    // A linear search by alternate face name; the first match wins.
    for (const auto& font : fontList)
        if (EqualsNoCase(font->alternateFace, name)) return font.get();
    return nullptr;
}

void StyleSet::AddFont(const FontSpec& font) {
    // A second font with an already listed name is ignored, so the first definition stays.
    if (FindFont(font.alternateFace)) return;
    fontList.push_back(std::make_unique<FontSpec>(font));
}

int StyleSet::SetStyleFont(FC* set, const TextString& styleName, const FontSpec& font) {
    for (int style = 0; style < kStyleCount; ++style) {
        // Style names are compared with kStyleNames, so the names a styles file uses must match
        // them.
        if (!EqualsNoCase(styleName, TextString(kStyleNames[style]))) continue;
        FontSpec& target = fonts[static_cast<size_t>(style)];
        // The style keeps its place in the RTF font table: a font read from
        // a styles file has no index of its own.
        const int index = target.fontIndex;
        target = font;
        target.SetFontIndex(index);
        // Returns 1 when the style was found, and 0 after an error report for an unknown name.
        return 1;
    }
    TextString message("Unknown Style \"");
    message.Append(styleName);
    message.AppendChar('"');
    Report(set, MessageClass::kError, message, kLevelAlways);
    return 0;
}

void FindStyleByName(FC* set, const TextString& styleName, const FontSpec& font) {
    // Does nothing without a set or an attached context.
    if (!set || !set->context) return;
    set->context->styleSet.SetStyleFont(set, styleName, font);
}

// ---------------------------------------------------------------------------
// The styles file

namespace {

// Splits "name, description" at the first comma: the name trimmed, the
// description trimmed with runs of blanks reduced to one.
void SplitDefinition(const TextString& text, TextString* name, TextString* description) {
    int comma = -1;
    // "Body, Arial 10" gives the name "Body" and the description "Arial 10"; without a comma the
    // whole text is the name and the description is empty.
    if (text.FindChar(0, ',', &comma, 1)) {
        name->AssignChars(text.buffer, comma);
        description->Assign(text.buffer + comma + 1);
    } else {
        *name = text;
        description->MakeEmpty();
    }
    name->Trim(0, " ");
    description->Trim(0, " ");
    description->CollapseBlanks();
}

// Builds the font of a definition line; false (with a warning) when the
// description is not a font specification.
bool BuildFont(FC* set, const TextString& name, const TextString& description, FontSpec* font) {
    TextString face;
    int bold = 0, italic = 0, size = 12;
    if (!ParseFontSpec(face, bold, italic, size, description.buffer)) {
        TextString message("\"");
        message.Append(description);
        message.Append("\" is not a valid font specification");
        Report(set, MessageClass::kWarning, message, kLevelAlways);
        return false;
    }
    *font = FontSpec();
    font->SetFaceName(face);
    font->SetBold(bold);
    font->SetItalic(italic);
    font->SetSize(size);
    // The definition's name becomes the alternate face that FindFont and AddFont match on.
    font->SetAlternateFace(name);
    return true;
}

}  // namespace

void StyleSet::ReadStylesFile(FC* set) {
    if (!set) return;
    const TextString& fileName = set->GetText(Pol::StyleFile);
    // Nothing happens when no file is named, or once the file has been loaded or refused.
    if (fileName.IsEmpty() || loaded || refused) return;

    TextFile file;
    TextString path;
    // The input directory is tried first, and the policy directory only if that open fails.
    ResolveInDirectory(set->GetText(Pol::InputDirectory), fileName, &path);
    bool opened = file.OpenForRead(path.buffer);
    Context* context = set->context;
    if (!opened && context && !context->runParameters.policyDirectory.IsEmpty()) {
        ResolveInDirectory(context->runParameters.policyDirectory, fileName, &path);
        opened = file.OpenForRead(path.buffer);
    }
    // A refusal is remembered, so later calls do not try the file again.
    if (!opened && set->ReportRefusedFile(file)) {
        refused = 1;
        return;
    }
    if (!opened) {
        TextString message("** Failed to open styles file ");
        message.Append(path);
        message.Append(" ***");
        AppendReason(message, file.openFailure);
        Report(set, message, kLevelAlways);
        return;  // not loaded: the next call tries again
    }

    TextString line;
    while (file.ReadLine(line)) {
        int position = -1;
        // Everything from the first '!' on is cut off before the keyword is looked for.
        if (line.FindChar(0, '!', &position, 1)) line.SubString(0, position);  // the rest is a comment
        // Lines without a ':' are skipped.
        if (!line.FindChar(0, ':', &position, 1)) continue;
        TextString keyword;
        keyword.AssignChars(line.buffer, position);
        keyword.Trim(0, " ");
        if (keyword.IsEmpty()) continue;
        TextString rest(line.buffer + position + 1);
        rest.Trim(0, " ");

        // For "define style: Heading1, Arial 14" the keyword is "define style" and the rest is
        // "Heading1, Arial 14".
        const bool isFont = keyword.Matches("define font", 0, 0);
        const bool isStyle = keyword.Matches("define style", 0, 0);
        if (!isFont && !isStyle) continue;

        TextString name, description;
        SplitDefinition(rest, &name, &description);
        FontSpec font;
        // A bad specification is warned about and skipped, and the remaining lines are still read.
        if (!BuildFont(set, name, description, &font)) continue;
        if (isFont)
            AddFont(font);
        else
            SetStyleFont(set, name, font);
    }
    file.CloseAll();
    // Marked loaded after the whole file is read, even if no line applied.
    loaded = 1;
}
