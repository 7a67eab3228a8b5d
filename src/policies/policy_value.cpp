/*
 * Holds the typed policy values that are read from and written to policy files, and the groups
 * that own them. A PolicyLine is prepared once per input line and then offered to a PolicyGroup.
 * The group first checks the line against its own section heading, then hands it to each value in
 * id order until one claims it by key. Each value kind parses and formats its own text, while
 * shared helpers settle repeats and rule-set precedence through the isSet, fromRuleSet and
 * ruleSetStored flags. Writing pads keys to a fixed column and writes empty or none values as
 * "(none)", which the parsers accept again.
 */
#include "policies/policy_value.h"

#include <cstring>

#include "foundation/fonts.h"
#include "foundation/message_reporter.h"
#include "foundation/text_file.h"
#include "foundation/utilities.h"
#include "policies/alignments.h"
#include "policies/colour_values.h"
#include "policies/fc.h"

namespace {

bool EqualsNoCase(const TextString& text, const char* word) { return text.Matches(word, 0, 0); }

// Maps alignment codes back to the words written in policy files; any code other than the four
// listed reads "(none)".
const char* AlignmentName(int code) {
    switch (code) {
        case kAlignmentLeft: return "left";
        case kAlignmentCentre: return "center";
        case kAlignmentRight: return "right";
        case kAlignmentJustified: return "justified";
        default: return "(none)";
    }
}

// Keys whose repeated lines are dropped without a message.
bool IsQuietlyRepeatedKey(const TextString& key) {
    // A repeat of one of these keys makes PassesRepeatRule return false with no report, and the
    // line is not marked refused.
    return key.Matches("Use .HTM extension", 1, 0) || key.Matches("Make Directory", 1, 0) ||
           key.Matches("Directory filename", 1, 0);
}

// A value quoted in a message, cut when it is long.
void AppendQuoted(TextString& out, const char* text) {
    out.AppendChar('"');
    out.Append(MessageExcerpt(TextString(text)));
    out.AppendChar('"');
}

// The value kinds share these steps; each passes the field that holds its
// current value.
template <class Kind, class Field>
void CopyCurrentValue(Kind& self, const PolicyValue& other, Field field) {
    // Values of different kinds never copy: the cast fails and this value is left as it was.
    // fromRuleSet is not copied, so the target keeps its own rule-set marker.
    const auto* source = dynamic_cast<const Kind*>(&other);
    if (!source) return;
    self.*field = source->*field;
    self.isSet = source->isSet;
    self.ruleSetStored = source->ruleSetStored;
}

template <class Kind, class Field>
void MergeCurrentValue(Kind& self, bool withFlags, const PolicyValue& other, Field field) {
    const auto* source = dynamic_cast<const Kind*>(&other);
    // An unset source changes nothing, so merging only carries over values that were actually
    // given.
    if (!source || !source->isSet) return;
    // A value the rule set stored does not replace the user's own: the
    // user's value stays, as it does when the rule set is applied to it.
    if (source->ruleSetStored && self.IsUsersValue()) {
        // The policy still records that a rule set offered a value, so OfferRuleSetValue skips
        // later non-forced offers.
        if (withFlags) self.fromRuleSet = 1;
        return;
    }
    self.*field = source->*field;
    self.ruleSetStored = source->ruleSetStored;
    // Without withFlags only the value and ruleSetStored move; isSet and fromRuleSet stay as they
    // were.
    if (withFlags) {
        self.isSet = source->isSet;
        self.fromRuleSet = source->fromRuleSet;
    }
}

// A rule set offers a value: it is stored unless the user set the policy
// (then the user's value, described by `describeKept`, is reported as kept).
template <class Store, class Describe>
void OfferRuleSetValue(PolicyValue& value, FC& set, bool force, Store store, Describe describeKept) {
    // Only the first offer from a rule set takes effect unless force is given; fromRuleSet is set
    // at the end of every call that gets past this test.
    if (value.fromRuleSet && !force) return;
    // A forced offer overwrites even a value the user gave.
    if (!value.IsUsersValue() || force) {
        store();
        value.isSet = 1;
        value.ruleSetStored = 1;
    } else {
        // Example for a Bool policy the user set to Yes: kept becomes " : Yes", and ReportOverride
        // reports "Ruleset overrided - " followed by the key and " : Yes".
        TextString kept(" : ");
        describeKept(kept);
        value.ReportOverride(set, kept);
    }
    value.fromRuleSet = 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// PolicyLine

void PolicyLine::Prepare(const char* line) {
    text.Assign(line);
    // Tabs become blanks first, so the blank clean-up that follows sees only one kind of blank.
    for (int i = 0; i < text.length; ++i)
        if (text.buffer[i] == '\t') text.buffer[i] = ' ';
    text.CollapseBlanks();
    text.Trim(0, " ");
    // With no colon the value stays empty, so isNone, isYes and isNo all come out false below.
    value.MakeEmpty();
    int colon = -1;
    if (text.FindChar(0, ':', &colon, 1)) {
        value.Assign(text.buffer + colon + 1);
        value.Trim(0, " ");
    }
    // alternativeKey is cleared here, so a caller must set it after Prepare for Claim to use it.
    alternativeKey.MakeEmpty();
    isNone = EqualsNoCase(value, "(none)") || EqualsNoCase(value, "none");
    isYes = EqualsNoCase(value, "Yes") || EqualsNoCase(value, "true");
    isNo = EqualsNoCase(value, "no") || EqualsNoCase(value, "false");
    // Every line starts unclaimed and accepted; parsers clear accepted to refuse a line.
    taken = 0;
    accepted = 1;
    category = 0;
}

void PolicyLine::Report(const char* message, int level) const {
    // Messages are dropped when the line carries no reporter.
    if (reporter) reporter->OutputMessage(message, level);
}

// ---------------------------------------------------------------------------
// Shared steps

bool PolicyValue::Claim(PolicyLine& line, MessageClass kind, const char* missingKeyMessage) const {
    // A line claimed by one value is never looked at by another, which is how
    // PolicyGroup::ParseLine stops after the first match.
    if (line.taken) return false;
    // An empty key is a program error: it is reported and the value claims nothing.
    if (key.length == 0) {
        line.Report(ClassedMessage(kind, missingKeyMessage).buffer, kLevelAlways);
        return false;
    }
    // The key must start the line, while the alternative key may appear anywhere in it.
    bool mine = line.text.StartsWith(key.buffer, 0);
    if (!mine && line.alternativeKey.length > 0) mine = line.text.FindNoCase(line.alternativeKey.buffer) != nullptr;
    if (!mine) return false;
    line.taken = 1;
    line.category = category;
    return true;
}

bool PolicyValue::PassesRepeatRule(PolicyLine& line) const {
    // The first line for a policy always passes.
    if (!isSet) return true;
    // A line for a value that came from a rule set replaces it, with an info message quoting the
    // line.
    if (fromRuleSet && line.checkRepeats) {
        TextString message("Ruleset overrided : ");
        message.Append(MessageExcerpt(line.text));
        line.Report(MessageClass::kInfo, message.buffer, kLevelAlways);
        return true;
    }
    // A second user line for the same policy is refused and the first value is kept. Without
    // checkRepeats, the later line simply replaces the earlier one.
    if (line.checkRepeats) {
        if (IsQuietlyRepeatedKey(key)) return false;
        TextString message("Ignoring repeated policy \\");
        message.Append(key);
        message.AppendChar('\\');
        line.Report(MessageClass::kPolicy, message.buffer, kLevelAlways);
        line.accepted = 0;
        return false;
    }
    return true;
}

void PolicyValue::WriteKeyAndValue(TextFile& sink, const TextString& valueText) const {
    TextString line(key);
    // Keys are padded to 42 columns so the colons line up. A 10-character key gets 32 blanks
    // before ": ", and a key of 42 or more characters gets two blanks.
    if (line.length >= 42) {
        line.Append("  ");
    } else {
        while (line.length < 42) line.AppendChar(' ');
    }
    line.Append(": ");
    line.Append(valueText);
    sink.PutLine(line.buffer);
}

void PolicyValue::ReportOverride(FC& set, const TextString& keptValue) const {
    // With no context on the rule set, nothing is reported.
    if (!set.context) return;
    TextString message("Ruleset overrided - ");
    message.Append(key);
    message.Append(keptValue);
    set.ReportMessage(MessageClass::kInfo, message.buffer, kLevelAlways);
}

void PolicyValue::Init(int newId, int newKind, int newSection, int newCategory, const void* defaultValue,
                       const char* choices, const char* newKey) {
    id = newId;
    kind = newKind;
    sectionCode = newSection;
    // Name sets the key, category and default and clears the flags, so Init leaves the value in
    // its reset state.
    Name(newKey, newCategory, defaultValue, choices);
}

std::unique_ptr<PolicyValue> MakePolicyValue(int kind) {
    // An unknown kind gives null, which PolicyGroup::Add turns into a refusal.
    switch (kind) {
        case kPolicyInt: return std::make_unique<IntPolicyValue>();
        case kPolicyBool: return std::make_unique<BoolPolicyValue>();
        case kPolicyText: return std::make_unique<TextPolicyValue>();
        case kPolicyAlignment: return std::make_unique<AlignmentPolicyValue>();
        case kPolicyColour: return std::make_unique<ColourPolicyValue>();
        case kPolicyFont: return std::make_unique<FontPolicyValue>();
        case kPolicyChoice: return std::make_unique<ChoicePolicyValue>();
        default: return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Number values (Int, Bool, Alignment; Choice shares copy and merge)

void NumberPolicyValue::Name(const char* newKey, int newCategory, const void* defaultValue, const char*) {
    key.Assign(newKey);
    category = newCategory;
    // A null default gives 0. The same number becomes both the current value and the one Reset
    // returns to.
    iDefault = iValue = defaultValue ? *static_cast<const int*>(defaultValue) : 0;
    isSet = 0;
    fromRuleSet = 0;
    ruleSetStored = 0;
}

void NumberPolicyValue::CopyFrom(const PolicyValue& other) {
    CopyCurrentValue(*this, other, &NumberPolicyValue::iValue);
}

void NumberPolicyValue::MergeFrom(bool withFlags, const PolicyValue& other) {
    MergeCurrentValue(*this, withFlags, other, &NumberPolicyValue::iValue);
}

void NumberPolicyValue::Reset() {
    // Reset returns to the default from Name and drops all three flags, as if no line or rule set
    // had given a value.
    iValue = iDefault;
    isSet = 0;
    fromRuleSet = 0;
    ruleSetStored = 0;
}

void NumberPolicyValue::SetRuleSetValue(FC& set, const void* value, bool force) {
    OfferRuleSetValue(
        *this, set, force, [&] { iValue = *static_cast<const int*>(value); },
        [&](TextString& kept) {
            // The kept value is described the way each kind reads: Int as a number, Bool as Yes or
            // No, and Alignment and Choice as their stored code in quotes.
            if (kind == kPolicyInt) {
                kept.AppendNumber('1', iValue, 0);
            } else if (kind == kPolicyBool) {
                kept.Append(iValue ? "Yes" : "No");
            } else {
                TextString number(iValue);
                AppendQuoted(kept, number.buffer);
            }
        });
}

void NumberPolicyValue::WriteLine(TextFile& sink, bool all) const {
    // Without all, only values that were set are written, so a partial file holds just the values
    // given by the user or a rule set.
    if (!all && !isSet) return;
    TextString valueText;
    FormatValue(valueText);
    WriteKeyAndValue(sink, valueText);
}

int NumberPolicyValue::GetValueText(PolicyLine& query, TextString& out) const {
    if (!Claim(query, MessageClass::kProgramError, "Missing text policy text")) return 0;
    FormatValue(out);
    if (kind == kPolicyInt) out.Trim(1, " ");  // no trailing blank in answers
    return 1;
}

void IntPolicyValue::ParseLine(PolicyLine& line) {
    if (!Claim(line, MessageClass::kProgramError, "Missing Int policy text")) return;
    if (!PassesRepeatRule(line)) return;
    // none stores -1 and counts as given.
    if (line.isNone) {
        iValue = -1;
        MarkGiven();
        return;
    }
    int number = 0;
    // Text that is not a number refuses the line and clears isSet, while iValue keeps whatever it
    // held.
    if (!line.value.ToInteger('1', &number)) {
        line.accepted = 0;
        isSet = 0;
        return;
    }
    // The range applies only when minimum is below maximum. For example, with 1 and 10 a value of
    // 12 reports a message ending "(1:10)", refuses the line and clears isSet.
    if (minimum < maximum && (number < minimum || number > maximum)) {
        TextString written;
        written.AppendNumber('1', number, 0);
        line.Report(OutsideRangeMessage(written, minimum, maximum).buffer, kLevelAlways);
        line.accepted = 0;
        isSet = 0;
        return;
    }
    // The lowest and highest bounds refuse without a message and, unlike the checks above, leave
    // isSet as it was.
    if (number < lowest || number > highest) {
        line.accepted = 0;
        return;
    }
    iValue = number;
    MarkGiven();
}

void IntPolicyValue::FormatValue(TextString& out) const {
    out.MakeEmpty();
    out.AppendNumber('1', iValue, 1);
}

void BoolPolicyValue::ParseLine(PolicyLine& line) {
    if (!Claim(line, MessageClass::kProgramError, "Missing Bool policy text")) return;
    if (!PassesRepeatRule(line)) return;
    // Only the words Prepare recognised are taken. Anything else is reported as an error and
    // leaves the value and isSet unchanged.
    if (line.isYes || line.isNo) {
        iValue = line.isYes ? 1 : 0;
        MarkGiven();
        return;
    }
    TextString message("Don't understand policy value : ");
    message.Append(MessageExcerpt(line.value));
    line.Report(MessageClass::kError, message.buffer, kLevelAlways);
    line.accepted = 0;
}

void BoolPolicyValue::FormatValue(TextString& out) const { out.Assign(iValue ? "Yes" : "No"); }

void AlignmentPolicyValue::ParseLine(PolicyLine& line) {
    if (!Claim(line, MessageClass::kProgramError, "Missing text policy text")) return;
    if (!PassesRepeatRule(line)) return;
    // The value is the line's from here on, even when it is refused.
    ruleSetStored = 0;
    // none stores 0 and keeps the line accepted without touching isSet.
    if (line.isNone) {
        iValue = 0;
        return;
    }
    // Only the first letter counts, so "Centre", "center" and "c" all give the centre code. A
    // result of 0 refuses the line and leaves the policy unset.
    iValue = ParseAlignmentLetter(line.value.buffer);
    line.accepted = iValue != 0;
    isSet = iValue != 0;
}

void AlignmentPolicyValue::FormatValue(TextString& out) const { out.Assign(AlignmentName(iValue)); }

// ---------------------------------------------------------------------------
// Text values (Text, Colour, Font)

void TextPolicyValue::Name(const char* newKey, int newCategory, const void* defaultValue, const char*) {
    key.Assign(newKey);
    category = newCategory;
    // The default text is held twice: tDefault for Reset and tValue as the current value.
    tDefault.Assign(static_cast<const char*>(defaultValue));
    tValue.Assign(static_cast<const char*>(defaultValue));
    isSet = 0;
    fromRuleSet = 0;
    ruleSetStored = 0;
}

void TextPolicyValue::CopyFrom(const PolicyValue& other) {
    CopyCurrentValue(*this, other, &TextPolicyValue::tValue);
}

void TextPolicyValue::MergeFrom(bool withFlags, const PolicyValue& other) {
    MergeCurrentValue(*this, withFlags, other, &TextPolicyValue::tValue);
}

void TextPolicyValue::Reset() {
    tValue = tDefault;
    isSet = 0;
    fromRuleSet = 0;
    ruleSetStored = 0;
}

void TextPolicyValue::SetRuleSetValue(FC& set, const void* value, bool force) {
    OfferRuleSetValue(
        *this, set, force, [&] { tValue.Assign(static_cast<const char*>(value)); },
        [&](TextString& kept) { AppendQuoted(kept, tValue.buffer); });
}

void TextPolicyValue::WriteLine(TextFile& sink, bool all) const {
    if (!all && !isSet) return;
    TextString valueText;
    FormatValue(valueText);
    WriteKeyAndValue(sink, valueText);
}

int TextPolicyValue::GetValueText(PolicyLine& query, TextString& out) const {
    if (!Claim(query, MessageClass::kProgramError, "Missing text policy text")) return 0;
    FormatValue(out);
    return 1;
}

void TextPolicyValue::ParseLine(PolicyLine& line) {
    if (!Claim(line, MessageClass::kProgramError, "Missing text policy text")) return;
    if (!PassesRepeatRule(line)) return;
    // none stores empty text, which FormatValue writes back as "(none)", so a written file reads
    // back the same.
    if (line.isNone)
        tValue.MakeEmpty();
    else
        tValue = line.value;
    MarkGiven();
}

void TextPolicyValue::FormatValue(TextString& out) const {
    if (tValue.length == 0)
        out.Assign("(none)");
    else
        out = tValue;
}

namespace {

TextString NotStandardColourMessage(const TextString& colour) {
    TextString message(MessageClassWord(MessageClass::kWarning));
    AppendQuoted(message, colour.buffer);
    message.Append(" is not a standard HTML colour");
    return message;
}

TextString InvalidFontMessage(const char* font) {
    TextString message(MessageClassWord(MessageClass::kWarning));
    AppendQuoted(message, font);
    message.Append(" is not a valid font specification");
    return message;
}

}  // namespace

void ColourPolicyValue::Name(const char* newKey, int newCategory, const void* defaultValue, const char* choices) {
    TextPolicyValue::Name(newKey, newCategory, defaultValue, choices);
    // Defaults are kept in the normalised form that parsing gives, so that a
    // written default reads back as the same text.
    TextString normalised;
    if (tDefault.length > 0 && NormaliseHTMLColour(tDefault, &normalised)) tDefault = tValue = normalised;
}

void ColourPolicyValue::SetRuleSetValue(FC& set, const void* value, bool force) {
    OfferRuleSetValue(
        *this, set, force,
        [&] {
            // An empty offer is stored as empty. Any other text is normalised, or stored as given
            // with a warning when it is not a standard colour.
            tValue.Assign(static_cast<const char*>(value));
            TextString normalised;
            if (tValue.length == 0) return;
            if (NormaliseHTMLColour(tValue, &normalised))
                tValue = normalised;
            else
                set.ReportMessage(NotStandardColourMessage(tValue).buffer, kLevelWarning);
        },
        [&](TextString& kept) { AppendQuoted(kept, tValue.buffer); });
}

void ColourPolicyValue::ParseLine(PolicyLine& line) {
    if (!Claim(line, MessageClass::kProgramError, "Missing text policy text")) return;
    if (!PassesRepeatRule(line)) return;
    if (line.isNone) {
        tValue.MakeEmpty();
        MarkGiven();
        return;
    }
    // A colour that does not normalise is reported and refused, yet tValue keeps the raw text.
    // isSet then follows accepted, so the policy reads as unset.
    tValue = line.value;
    if (tValue.length > 0) {
        TextString normalised;
        if (NormaliseHTMLColour(tValue, &normalised)) {
            tValue = normalised;
        } else {
            line.Report(NotStandardColourMessage(tValue).buffer, kLevelWarning);
            line.accepted = 0;
        }
    }
    isSet = line.accepted;
    ruleSetStored = 0;
}

void FontPolicyValue::Name(const char* newKey, int newCategory, const void* defaultValue, const char*) {
    key.Assign(newKey);
    category = newCategory;
    const char* text = static_cast<const char*>(defaultValue);
    // A default that is not a valid spec is replaced by empty text.
    if (IsValidFontSpec(text))
        tValue.Assign(text);
    else
        tValue.MakeEmpty();
    tDefault = tValue;
    isSet = 0;
    fromRuleSet = 0;
    ruleSetStored = 0;
}

void FontPolicyValue::SetRuleSetValue(FC& set, const void* value, bool force) {
    const char* text = static_cast<const char*>(value);
    OfferRuleSetValue(
        *this, set, force,
        [&] {
            // An invalid font is reported and the current text stays, though OfferRuleSetValue
            // still marks the value as stored by the rule set.
            if (IsValidFontSpec(text))
                tValue.Assign(text);
            else
                set.ReportMessage(InvalidFontMessage(text).buffer, kLevelAlways);
        },
        [&](TextString& kept) { AppendQuoted(kept, tValue.buffer); });
}

void FontPolicyValue::ParseLine(PolicyLine& line) {
    if (!Claim(line, MessageClass::kProgramError, "Missing text policy text")) return;
    if (!PassesRepeatRule(line)) return;
    if (line.isNone) {
        tValue.MakeEmpty();
        MarkGiven();
        return;
    }
    if (IsValidFontSpec(line.value.buffer)) {
        // A size beyond what HTML and RTF can express is refused as an
        // unreadable value is, and the font in force stays.
        TextString face;
        int bold = 0, italic = 0, size = kFontPolicySmallest;
        // ParseFontSpec gives 12 when no size is written, so a spec without a size passes this
        // test only when 12 lies within the bounds.
        if (ParseFontSpec(face, bold, italic, size, line.value.buffer) &&
            (size < kFontPolicySmallest || size > kFontPolicyLargest)) {
            line.accepted = 0;
            return;
        }
        tValue = line.value;
        MarkGiven();
        return;
    }
    // An invalid spec is reported and refused, and it clears isSet.
    line.Report(InvalidFontMessage(line.value.buffer).buffer, kLevelAlways);
    line.accepted = 0;
    isSet = 0;
}

void FontPolicyValue::GetFontSpec(FontSpec& font) const {
    TextString face;
    int bold = 0, italic = 0, size = 12;
    // A current value that does not parse leaves font untouched.
    if (!ParseFontSpec(face, bold, italic, size, tValue.buffer)) return;
    font.SetFaceName(face);
    font.SetBold(bold);
    font.SetItalic(italic);
    font.SetSize(size);
}

// ---------------------------------------------------------------------------
// Choice values

void ChoicePolicyValue::Name(const char* newKey, int newCategory, const void* defaultValue, const char* choices) {
    NumberPolicyValue::Name(newKey, newCategory, defaultValue, choices);
    // The choices are a comma-separated text whose items are numbered from 1. Reset restores this
    // list along with the number.
    tDefaultChoices.Assign(choices);
    tChoices.Assign(choices);
}

void ChoicePolicyValue::Reset() {
    NumberPolicyValue::Reset();
    tChoices = tDefaultChoices;
}

void ChoicePolicyValue::ParseLine(PolicyLine& line) {
    if (!Claim(line, MessageClass::kProgramError, "Missing text policy text")) return;
    if (!PassesRepeatRule(line)) return;
    // A choice item that reads like the none word ("None" of the language
    // list) is that item, so that a written choice reads back unchanged.
    int index = -1;
    if (FindChoice(line.value, index)) {
        iValue = index;
        MarkGiven();
        return;
    }
    if (line.isNone) {
        iValue = -1;
        MarkGiven();
        return;
    }
    // Text that matches neither an item nor the none word refuses the line and clears isSet.
    line.accepted = 0;
    isSet = 0;
}

void ChoicePolicyValue::FormatValue(TextString& out) const { GetChoiceText(out); }

int ChoicePolicyValue::GetValueText(PolicyLine& query, TextString& out) const {
    if (!Claim(query, MessageClass::kProgramError, "Missing text policy text")) return 0;
    return GetChoiceText(out);
}

int ChoicePolicyValue::GetChoiceText(TextString& out) const {
    // Example with choices "Left,Centre,Right": iValue 2 gives "Centre" and returns 1, and -1
    // gives "(none)" and 1. A value of 0 or 7 leaves "(none)" and returns 0.
    out.Assign("(none)");
    if (iValue == -1) return 1;
    if (iValue > 0) {
        TextString item;
        if (tChoices.GetField(iValue, ',', &item)) {
            out = item;
            return 1;
        }
    }
    return 0;
}

int ChoicePolicyValue::FindChoice(const TextString& text, int& index) const {
    // Both sides have their blanks collapsed and the lengths must agree, so an item never matches
    // a text that merely begins like it. With no match, index is -1.
    TextString wanted(text);
    wanted.Trim(0, " ");
    wanted.CollapseBlanks();
    TextString item;
    for (int n = 1; tChoices.GetField(n, ',', &item); ++n) {
        item.CollapseBlanks();
        if (item.length == wanted.length && item.Matches(wanted.buffer, 0, 0)) {
            index = n;
            return 1;
        }
    }
    index = -1;
    return 0;
}

// ---------------------------------------------------------------------------
// Free helpers

int ParseFontSpec(TextString& face, int& bold, int& italic, int& size, const char* text) {
    // Outputs are written only on success, so the caller's starting values survive a failed parse.
    if (!text) return 0;
    TextString work(" ");
    work.Append(text);
    TextString fields;
    if (!SplitAtSeparators(&work, ",", 0, &fields) || fields.length == 0) return 0;
    // The first character of the split result serves as the separator between its parts; parts 2,
    // 3 and 4 are the face, the style and the size.
    char marker = fields.buffer[0];
    TextString faceText, styleText, sizeText;
    bool hasFace = fields.GetField(2, marker, &faceText);
    bool hasStyle = fields.GetField(3, marker, &styleText);
    bool hasSize = fields.GetField(4, marker, &sizeText);
    faceText.Trim(0, " ");
    // A face is required and must pass IsUsableFontFace, while style and size are optional.
    if (!hasFace || faceText.length == 0 || !IsUsableFontFace(faceText)) return 0;
    int newBold = 0, newItalic = 0, newSize = 12;
    if (hasStyle) {
        styleText.Trim(0, " ");
        // Example: face part "Arial", style part "italic bold" and size part "14" give bold 1,
        // italic 1 and size 14. An unknown style word or a non-numeric size fails the whole spec.
        if (styleText.length == 0 || EqualsNoCase(styleText, "normal") || EqualsNoCase(styleText, "regular")) {
        } else if (EqualsNoCase(styleText, "bold")) {
            newBold = 1;
        } else if (EqualsNoCase(styleText, "italic")) {
            newItalic = 1;
        } else if (EqualsNoCase(styleText, "bold italic") || EqualsNoCase(styleText, "italic bold")) {
            newBold = newItalic = 1;
        } else {
            return 0;
        }
    }
    if (hasSize) {
        sizeText.Trim(0, " ");
        if (!sizeText.ToInteger('1', &newSize)) return 0;
    }
    face = faceText;
    bold = newBold;
    italic = newItalic;
    size = newSize;
    return 1;
}

int IsValidFontSpec(const char* text) {
    if (!text) return 0;
    TextString face;
    int bold = 0, italic = 0, size = 12;
    // Validity is exactly what ParseFontSpec accepts; the parsed parts are thrown away.
    return ParseFontSpec(face, bold, italic, size, text);
}

TextString OutsideRangeMessage(const TextString& number, int minimum, int maximum) {
    // Example: number "250" with minimum 1 and maximum 100 yields the policy-class message
    // "Ignored - Value 250 is outside allowed range (1:100)".
    TextString message = ClassedMessage(MessageClass::kPolicy, "Ignored - Value ");
    message.Append(MessageExcerpt(number));
    message.Append(" is outside allowed range (");
    message.AppendNumber('1', minimum, 0);
    message.AppendChar(':');
    message.AppendNumber('1', maximum, 0);
    message.AppendChar(')');
    return message;
}

void WriteOptionalIntLine(TextFile& sink, bool all, const IntPolicyValue& value) {
    if (!all && !value.isSet) return;
    // Only positive numbers are written as numbers; 0 and -1 (the none value that
    // IntPolicyValue::ParseLine stores) are written as "(none)". The set check is done here, which
    // is why WriteLine gets true.
    if (value.iValue > 0) {
        value.WriteLine(sink, true);
        return;
    }
    // Same layout as the value's own line, with "(none)" as the value.
    TextString line(value.key);
    if (line.length >= 42)
        line.Append("  ");
    else
        while (line.length < 42) line.AppendChar(' ');
    line.Append(": (none)");
    sink.PutLine(line.buffer);
}

int IsPolicySectionHeader(const TextString& line) {
    // clang-format off
    static const char* const kHeadings[] = {
        "[General Analysis]", "[Analysis]",   "[Bullets]",          "[Contents]",           "[Debug]",
        "[Directory Page]",   "[Headings]",   "[Added HTML]",       "[Added RTF]",          "[Composition Units]",
        "[Hyperlinks]",       "[File generation]", "[Frames]",      "[Tarnell]",            "[Messages]",
        "[Page Formatting]",  "[Pre-formatted text]", "[Preprocessor]", "[Rule Set]",       "[Style]",
        "[Tagging]",          "[Link Dictionary]", "[Switch to file]", "[Table generation]",
        // Written by the policy-file writer, so every file it writes reads back.
        "[Text Substitution]",
    };
    // clang-format on
    for (const char* heading : kHeadings)
        if (line.length == static_cast<int>(std::strlen(heading)) && line.Matches(heading, 0, 0)) return 1;
    return line.FindNoCase("-----") != nullptr ? 1 : 0;
}

// ---------------------------------------------------------------------------
// PolicyGroup

int PolicyGroup::Add(int newId, int newKind, int newSection, int newCategory, const void* defaultValue,
                     const char* choices, const char* newKey) {
    // Ids are unique within a group, so a repeated id is refused.
    if (Find(newId)) return 0;
    std::unique_ptr<PolicyValue> value = MakePolicyValue(newKind);
    if (!value) return 0;
    value->Init(newId, newKind, newSection, newCategory, defaultValue, choices, newKey);
    // Values stay sorted by id; with ids 3, 5 and 9, a new id 6 goes before 9.
    // PolicyGroup::ParseLine offers lines in this order.
    auto at = values.begin();
    while (at != values.end() && (*at)->id <= newId) ++at;
    values.insert(at, std::move(value));
    // count mirrors the vector size after each add.
    count = static_cast<int>(values.size());
    return 1;
}

PolicyValue* PolicyGroup::Find(int wanted) const {
    for (const auto& value : values)
        if (value->id == wanted) return value.get();
    return nullptr;
}

void PolicyGroup::Write(TextFile& sink, bool all) const {
    // A group with nothing set writes nothing, not even its heading, unless all is asked for.
    if (!all) {
        bool anySet = false;
        for (const auto& value : values) anySet = anySet || value->isSet;
        if (!anySet) return;
    }
    sink.PutLine("");
    sink.PutLine("");
    sink.PutLine(sectionName.buffer);
    sink.PutLine("");
    for (const auto& value : values) value->WriteLine(sink, all);
}

void PolicyGroup::SetSection(int code, const char* name) {
    sectionCode = code;
    sectionName.Assign(name);
}

void PolicyGroup::ResetAll() {
    for (auto& value : values) value->Reset();
}

void PolicyGroup::ParseLine(PolicyLine& line) {
    if (line.taken) return;
    // The group's own heading is claimed with category 2, so no value sees it.
    if (line.text.length == sectionName.length && line.text.Matches(sectionName.buffer, 0, 0)) {
        line.taken = 1;
        line.category = 2;
        return;
    }
    // The first value whose Claim matches ends the search, and a line it refuses is still taken.
    for (auto& value : values) {
        value->ParseLine(line);
        if (line.taken) return;
    }
}

int PolicyGroup::GetInt(int wanted) {
    PolicyValue* value = Find(wanted);
    // A missing id or a value of another kind gives the group's defaultInt instead.
    if (!value || value->kind != kPolicyInt) return defaultInt;
    auto* number = static_cast<IntPolicyValue*>(value);
    // Each successful read is counted in readCount.
    number->readCount++;
    return number->iValue;
}

int PolicyGroup::SetBool(int wanted, int b) {
    PolicyValue* value = Find(wanted);
    if (!value || value->kind != kPolicyBool) return 0;
    // The value is stored directly: isSet and the rule-set flags are left as they were.
    static_cast<BoolPolicyValue*>(value)->iValue = b;
    return 1;
}

int ParseAlignmentLetter(const char* word) {
    // A null word gives kAlignmentNone, as does any first letter other than the four listed.
    if (!word) return kAlignmentNone;
    switch (ToUpperAscii(word[0])) {
        case 'L': return kAlignmentLeft;
        case 'C': return kAlignmentCentre;
        case 'R': return kAlignmentRight;
        case 'J': return kAlignmentJustified;
        default: return kAlignmentNone;
    }
}
