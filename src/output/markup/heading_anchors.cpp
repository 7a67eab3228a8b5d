/*
 * Builds the anchor names that heading and contents lines are linked by, and splits a numbered
 * heading's text into its number and title. GetHeadingLinkName chooses by line type. Headings
 * named by their text get that text folded by MakeAnchorText: lowercase, with some punctuation and
 * unmapped high bytes turned into '_'. Numbered headings and contents lines become "Section_"
 * followed by the section word that SectionNumberWord picks out. When the level's numbering style
 * has a prefix, that word is looked for among the second and third words instead of the first.
 * GetLineHeadingLinkName is the entry point for a TextLine.
 */
#include "output/markup/heading_anchors.h"

#include <array>

#include "context/context.h"
#include "context/section_numbers.h"
#include "foundation/line_types.h"
#include "foundation/text_line.h"
#include "foundation/utilities.h"
#include "output/markup/entities.h"
#include "output/markup/escaping.h"
#include "policies/fc.h"
#include "policies/heading_level_spec.h"
#include "policies/output_formats.h"

namespace {

// What an accented Latin-1 letter becomes in an anchor name; 0 for a byte
// that becomes '_'.
char PlainLatin1Letter(unsigned char c) {
    if ((c >= 192 && c <= 194) || c == 196 || (c >= 224 && c <= 226) || c == 228) return 'a';
    if ((c >= 200 && c <= 203) || (c >= 232 && c <= 235)) return 'e';
    if ((c >= 204 && c <= 207) || (c >= 236 && c <= 239)) return 'i';
    if ((c >= 210 && c <= 212) || c == 214 || (c >= 242 && c <= 244) || c == 246) return 'o';
    if ((c >= 217 && c <= 220) || (c >= 249 && c <= 252)) return 'u';
    // Any byte outside the ranges above returns 0, and MakeAnchorText turns it into '_'.
    return 0;
}

// These types are named after their section number ("Section_..."), not after their text.
bool IsNumberedType(int lineType) {
    return (lineType >= kLineNumberedHeading && lineType <= kLineNumberedHeadingLast) ||
           (lineType >= kLineContents && lineType <= kLineContentsLast);
}

// The anchors of these types are built from the heading text itself through MakeAnchorText.
bool IsNamedByText(int lineType) {
    return (lineType >= kLineUnderlinedHeading && lineType <= kLineUnderlinedHeadingLast) ||
           lineType == kLineCapitalisedHeading || lineType == kLineEmbeddedHeading ||
           (lineType >= kLineKeyPhraseHeading && lineType <= kLineKeyPhraseHeadingLast) ||
           lineType == kLineMailHeading;
}

// The numbering style of the heading or contents level of a numbered type.
const HeadingLevelSpec* LevelStyle(const FC* policies, int lineType) {
    if (!policies) return nullptr;
    const int level = GetHeadingLevel(lineType);
    // The two policy arrays are indexed by level - 1, so a level outside 1..6 has no style.
    if (level < 1 || level > 6) return nullptr;
    const auto index = static_cast<size_t>(level - 1);
    // Any type at or above kLineContents takes the contents style; lower types take the heading
    // style.
    return lineType >= kLineContents ? &policies->contentsLevels[index] : &policies->headingLevels[index];
}

// The word that holds the section number of a numbered heading text.
TextString SectionNumberWord(const TextString& text, int lineType, FC* policies, int useNumbering) {
    TextString number;
    // Without numbering or a prefix style, the number is simply the first blank-separated word.
    text.GetField(1, ' ', &number);
    const HeadingLevelSpec* style = LevelStyle(policies, lineType);
    if (!useNumbering || !style || !style->hasPrefix) return number;
    // A prefix ("Chapter") stands before the number.
    TextString second;
    text.GetField(2, ' ', &second);
    // With a prefix, the first of words two and three that parses as a section number wins. For
    // "Chapter 3.1 Intro", the word "3.1" is returned if it parses.
    for (int field = 2; field <= 3; ++field) {
        TextString word;
        if (!text.GetField(field, ' ', &word) || word.IsEmpty()) continue;
        TextString stripped(word);
        char separator = '.';
        // The decoration is stripped only for the parse check; the returned word keeps it as
        // written.
        StripNumberDecoration(policies, stripped, separator, 0);
        std::array<int, 6> levels{};
        int deepest = -1;
        if (ParseSectionNumber(policies, stripped, separator, nullptr, nullptr, levels, deepest)) return word;
    }
    // When neither word parses, the second word is returned as it stands.
    return second;
}

// Whether a word (decoration stripped) reads as a section number.
bool IsSectionNumberWord(FC* policies, const TextString& word) {
    TextString stripped(word);
    char separator = '.';
    StripNumberDecoration(policies, stripped, separator, 0);
    std::array<int, 6> levels{};
    int deepest = -1;
    return ParseSectionNumber(policies, stripped, separator, nullptr, nullptr, levels, deepest);
}

// The n-th blank-separated word (from 1); empty when there are fewer.
TextString NthWord(const TextString& text, int n) {
    // Leading and repeated blanks are skipped, so "  a  b" gives "a" for n=1 and "b" for n=2. An n
    // below 1 never matches and yields empty once the words run out.
    int position = 0;
    for (int index = 1;; ++index) {
        while (position < text.length && text.buffer[position] == ' ') ++position;
        if (position >= text.length) return TextString();
        int end = position;
        while (end < text.length && text.buffer[end] != ' ') ++end;
        if (index == n) {
            TextString word;
            word.AssignSubstring(text.buffer, position, end - position);
            return word;
        }
        position = end;
    }
}

}  // namespace

void SplitHeadingNumber(FC* policies, const int* lineType, int noEscaping, const TextString* text,
                        TextString* number, TextString* title) {
    // A null text is treated as empty and a null type as 0.
    TextString work(text ? *text : TextString());
    const int type = lineType ? *lineType : 0;
    // "1)Intro": the closing bracket of a first word gets a blank after it.
    const TextString first = NthWord(work, 1);
    // If the first word holds exactly one closing bracket, a blank goes after it: "1)Intro"
    // becomes "1) Intro", so the number splits off as its own word. Two or more brackets leave the
    // text untouched.
    int brackets = 0, bracketAt = -1;
    for (int i = 0; i < first.length; ++i) {
        const char c = first.buffer[i];
        if (c == ')' || c == ']' || c == '}') {
            if (bracketAt < 0) bracketAt = i;
            ++brackets;
        }
    }
    if (brackets == 1) {
        int start = 0;
        while (start < work.length && work.buffer[start] == ' ') ++start;
        // bracketAt is an offset within the first word, so the count of leading blanks is added to
        // place the blank correctly in work.
        work.Insert(start + bracketAt + 1, " ");
    }
    // Escaping happens before the split, so both number and title come out already escaped for RTF
    // or HTML. noEscaping or null policies skips this step.
    if (!noEscaping && policies) {
        if (policies->context && policies->context->outputFormat == kOutputRTF)
            RTF_EscapeText(policies, work);
        else
            HTML_EscapeText(policies, work);
    }

    TextString numberText, titleText(work);
    const HeadingLevelSpec* style = LevelStyle(policies, type);
    const bool prefixed = style && style->hasPrefix;
    // With a prefix style, words two and three are appended until one parses as a section number.
    // "Chapter 3 Intro" gives number "Chapter 3" and title "Intro".
    if (type >= kLineNumberedHeading && type <= kLineNumberedHeadingLast) {
        numberText = NthWord(work, 1);
        titleText.Replace(numberText.buffer, "", 1, 1);
        for (int n = 2; prefixed && n <= 3; ++n) {
            const TextString word = NthWord(work, n);
            if (word.IsEmpty()) break;
            numberText.AppendChar(' ');
            numberText.Append(word);
            titleText.Replace(word.buffer, "", 1, 1);
            if (IsSectionNumberWord(policies, word)) break;
        }
        titleText.Trim(0, " ");
    } else if (type >= kLineContents && type <= kLineContentsLast) {
        numberText = NthWord(work, 1);
        titleText.Replace(numberText.buffer, "", 1, 1);
        const TextString second = NthWord(work, 2);
        if (prefixed && !second.IsEmpty()) {
            numberText.AppendChar(' ');
            numberText.Append(second);
            titleText.Replace(second.buffer, "", 1, 1);
        }
        titleText.Trim(0, " ");
    }
    // Either output may be null; only the non-null ones are written.
    if (number) *number = numberText;
    if (title) *title = titleText;
}

void MakeAnchorText(FC*, const TextString* text, TextString* out) {
    if (!out) return;
    // A null text leaves decoded empty, giving an empty anchor. text and out may be the same
    // string, as GetHeadingLinkName passes them; the result is built separately and assigned last.
    TextString decoded;
    if (text) {
        EntityDecodeOptions options;
        options.text = text;
        options.result = &decoded;
        options.latin1 = 1;
        // Entities are decoded to Latin-1 bytes first, so accented letters written as entities
        // reach PlainLatin1Letter as single bytes.
        DecodeEntities(options);
    }
    TextString anchor;
    for (int i = 0; i < decoded.length; ++i) {
        // Folding runs before the high-byte check. "What? It's OK" becomes "what__it_s_ok".
        const char c = ToLowerAscii(decoded.buffer[i]);
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 128) {
            const char plain = PlainLatin1Letter(byte);
            anchor.AppendChar(plain ? plain : '_');
        } else if (c == ' ' || c == '!' || c == '"' || c == '%' || c == '&' || c == '\'' || c == '*' || c == ':' ||
                   c == '<' || c == '>' || c == '?') {
            anchor.AppendChar('_');
        } else {
            anchor.AppendChar(c);
        }
    }
    *out = anchor;
}

void GetHeadingLinkName(const TextString& text, int lineType, FC* policies, int useNumbering, TextString& out) {
    GetHeadingLinkName(&text, lineType, policies, useNumbering, &out);
}

void GetHeadingLinkName(const TextString* text, int lineType, FC* policies, int useNumbering, TextString* out) {
    if (!out) return;
    TextString name;
    // kLineNoAnchor, a null text and an empty text all yield an empty name.
    if (lineType == kLineNoAnchor || !text || text->IsEmpty()) {
        *out = name;
        return;
    }
    TextString copy(*text);
    copy.CollapseBlanks();
    // Trimming the characters ' ', '-', '=' and '*' keeps underline or bullet decoration out of
    // the anchor.
    copy.Trim(0, " -=*");
    if (lineType == kLineMailHeading) {
        int lineFeed = -1;
        // Only the first line of a mail heading names its anchor.
        if (copy.FindChar(0, '\n', &lineFeed, 1)) copy.SubString(0, lineFeed);
    }
    if (IsNamedByText(lineType)) MakeAnchorText(policies, &copy, &copy);
    // Names over 60 characters become their first 30 characters, then "__", then the MakeShortName
    // form of the whole text. This happens before the numbered case below, which reads its section
    // word from the cut text.
    if (copy.length > 60) {
        TextString shortName(copy);
        MakeShortName(&shortName);
        copy.SubString(0, 30);
        copy.Append("__");
        copy.Append(shortName);
    }

    if (IsNamedByText(lineType)) {
        name = copy;
    } else if (IsNumberedType(lineType)) {
        // The section word of "2.3 Results" is "2.3", which NormaliseSectionReference may rewrite
        // before it is appended to "Section_".
        TextString number = SectionNumberWord(copy, lineType, policies, useNumbering);
        NormaliseSectionReference(policies, number);
        name.Assign("Section_");
        name.Append(number);
    } else {
        // Any other type is reported as unsupported but still gets a name: "Section_" plus the
        // first word of the folded text.
        if (policies) {
            TextString message("Unknown heading type GetHeadingLinkName - ");
            message.AppendNumber('1', lineType, 0);
            message.AppendChar(' ');
            policies->ReportMessage(MessageClass::kUnsupportedCase, message.buffer, kLevelAlways);
        }
        MakeAnchorText(policies, &copy, &copy);
        TextString first;
        copy.GetField(1, ' ', &first);
        name.Assign("Section_");
        name.Append(first);
    }
    *out = name;
}

void GetLineHeadingLinkName(const TextLine* line, FC* policies, int useNumbering, TextString* out) {
    // A null out is ignored and a null line gives an empty name. Otherwise the line, read as its
    // TextString base, is passed on with its own lineType.
    if (!out) return;
    if (!line) {
        out->MakeEmpty();
        return;
    }
    const TextString text(static_cast<const TextString&>(*line));
    GetHeadingLinkName(&text, line->lineType, policies, useNumbering, out);
}
