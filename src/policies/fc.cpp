/*
 * Holds one set of conversion policies: a value per catalogue policy, a default table
 * configuration with a queue of per-table copies, the set's own lists (indent and hanging
 * positions, bullet and definition characters, heading numbering, section filter, link dictionary,
 * text commands) and derived markup strings. ResetPolicies names every policy with its default,
 * and ApplyRuleSetAndFormatDefaults then derives dependent values in a fixed order. CopyPolicies,
 * MergeChangedPolicies, SetContext and ApplyRunParameters all rerun that derivation after changing
 * inputs. An attached Context supplies the output format, the rule set and the message sink, and
 * it receives the font tag switch, character conversion flag and file name root. Without a
 * context, messages go to standard error when "Display messages" is on.
 */
#include "policies/fc.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "context/context.h"
#include "foundation/message_reporter.h"
#include "foundation/product_identity.h"
#include "foundation/run_status.h"
#include "foundation/utilities.h"
#include "policies/catalogue_tokens.h"
#include "policies/colour_values.h"
#include "policies/link_dictionary.h"
#include "policies/output_formats.h"
#include "policies/tab_config.h"
#include "policies/text_commands.h"

namespace {

using namespace catalogue_tokens;

// One definition per POLICY line of the catalogue, with its flags turned into two booleans (OPT
// and SET). GetPolicyDefinition indexes this array by the numeric value of a Pol, so the catalogue
// must list policies in id order.
const PolicyDefinition kCatalogue[] = {
#define POLICY(id, key, kind, category, number, text, section, flags) \
    {Pol::id, key, kind, category, number, text, PolicySection::section, (flags) == OPT, (flags) == SET},
#include "policies/policy_catalogue.def"
#undef POLICY
};
// Checks only the count of entries, not their order.
static_assert(sizeof kCatalogue / sizeof kCatalogue[0] == kPolicyCount);

struct PolicyRange {
    Pol id;
    int minimum;
    int maximum;
};
// Built from the POLICY_RANGE lines of the same catalogue; POLICY lines expand to nothing here.
// NamePolicies copies these bounds into the int policies.
const PolicyRange kPolicyRanges[] = {
#define POLICY(id, key, kind, category, number, text, section, flags)
#define POLICY_RANGE(id, minimum, maximum) {Pol::id, minimum, maximum},
#include "policies/policy_catalogue.def"
#undef POLICY_RANGE
#undef POLICY
};

// The five font policies and their defaults by output format.
struct FontDefault {
    // The font policy, then its default for HTML and for RTF output; each RTF size is two points
    // smaller.
    Pol id;
    const char* html;
    const char* rtf;
};
const FontDefault kFontDefaults[] = {
    {Pol::DefaultFont, "Times New Roman, Regular, 12", "Times New Roman, Regular, 10"},
    {Pol::HeadingFont, "Arial, Regular, 12", "Arial, Regular, 10"},
    {Pol::ContentsFont, "Arial, Regular, 12", "Arial, Regular, 10"},
    {Pol::TableFont, "Times New Roman, Regular, 12", "Times New Roman, Regular, 10"},
    {Pol::FixedFont, "Courier New, Regular, 10", "Courier New, Regular, 8"},
};

bool EqualsNoCase(const TextString& text, const char* word) { return text.Matches(word, 0, 0); }

// Splits a file name into its folder (without the separator) and the
// separator found; the search stops before the first character.
void SplitFolder(const char* name, TextString* folder, char* separator, int* nameStart) {
    // Example: "docs/readme.txt" gives folder "docs", separator '/' and nameStart 5. With no
    // separator, or with only one at index 0 as in "/x", the folder stays empty and nameStart is
    // 0.
    int length = static_cast<int>(std::strlen(name));
    folder->MakeEmpty();
    *separator = 0;
    *nameStart = 0;
    for (int i = length - 1; i >= 1; --i) {
        char c = name[i];
        if (c == '/' || c == '\\' || c == ']') {
            folder->AssignChars(name, i);
            *separator = c;
            *nameStart = i + 1;
            return;
        }
    }
}

// The same three separators that SplitFolder looks for.
bool EndsWithSeparator(const TextString& text) {
    if (text.length == 0) return false;
    char c = text.buffer[text.length - 1];
    return c == '/' || c == '\\' || c == ']';
}

}  // namespace

// Relies on kCatalogue being in id order (see above).
const PolicyDefinition& GetPolicyDefinition(Pol id) { return kCatalogue[static_cast<int>(id)]; }

const char* GetProofingLanguageChoices() {
    // Built once; the returned buffer lives until the program ends, and the choices are separated
    // by commas.
    static const TextString choices(
        "None,Afrikaans,Albanian,Basque,Belarusian,Bulgarian,Catalan,Croatian,Czech,Danish,Dutch (Belgian),"
        "Dutch (Standard),English (Australia),English (Canada),English (Carribean),English (Ireland),"
        "English (Jamaica),English (New Zealand),English (South Africa),English (United Kingdom),"
        "English (United States),Estonian,Finnish,French (Belgian),French (Canadia),French (Luxembourg),"
        "French (Standard),French (Swiss),German (Austria),German (Liechtenstein),German (Luxembourg),"
        "German (Standard),German (Swiss),Greek,Hungarian,Icelandic,Indonesian,Italian (Standard),"
        "Italian (Swiss),Japanese,Korean,Latvian,Lithuanian,Macedonian (FYROM),Malay (Malaysia),"
        "Norwegian (Bokmal),Norwegian (Nynorsk),Polish,Portuguese (Brazilian),Portuguese (Standard),Romanian,"
        "Russian,Serbian (Cyrillic),Slovak,Slovenian,Spanish (Argentina),Spanish (Bolivia),Spanish (Chile),"
        "Spanish (Colombia),Spanish (Costa Rica),Spanish (Dominican Republic),Spanish (Ecuador),"
        "Spanish (El Salvador),Spanish (Guatemala),Spanish (Honduras),Spanish (International Sort),"
        "Spanish (Mexico),Spanish (Nicaragua),Spanish (Panama),Spanish (Paraguay),Spanish (Peru),"
        "Spanish (Peurto Rico),Spanish (Traditional Sort),Spanish (Uruguay),Spanish (Venezuela),Swedish,"
        "Turkish,Ukrainian");
    return choices.buffer;
}

// ---------------------------------------------------------------------------
// Construction and access

FC::FC()
    : textCommands(std::make_unique<TextCommandList>()),
      linkDictionary(std::make_unique<LinkDictionary>()),
      defaultTabConfig(std::make_unique<TabConfig>()) {
    // Creates one value per catalogue entry, of the kind that entry names and in catalogue order.
    // ResetPolicies then names them and derives the defaults, and its null argument also clears
    // the owned lists.
    policies.reserve(kPolicyCount);
    for (const PolicyDefinition& definition : kCatalogue) policies.push_back(MakePolicyValue(definition.kind));
    ResetPolicies(nullptr);
}

// Empties the link dictionary, text commands, section filter and table queue before the owned
// objects are released.
FC::~FC() { ClearOwnedLists(); }

// The reference dynamic_cast throws std::bad_cast when the policy is of another kind, whereas
// SetInt and SetText quietly ignore a kind mismatch.
IntPolicyValue& FC::IntPolicy(Pol id) { return dynamic_cast<IntPolicyValue&>(Policy(id)); }
BoolPolicyValue& FC::BoolPolicy(Pol id) { return dynamic_cast<BoolPolicyValue&>(Policy(id)); }
TextPolicyValue& FC::TextPolicy(Pol id) { return dynamic_cast<TextPolicyValue&>(Policy(id)); }
ChoicePolicyValue& FC::ChoicePolicy(Pol id) { return dynamic_cast<ChoicePolicyValue&>(Policy(id)); }
NumberPolicyValue& FC::NumberPolicy(Pol id) { return dynamic_cast<NumberPolicyValue&>(Policy(id)); }

// What a text read gives for a policy that holds no text.
const TextString& FC::NoText() {
    static const TextString empty;
    return empty;
}

// Does nothing when the policy is not a NumberPolicyValue. Without markSet the value changes but
// the policy does not count as given, so later derivation steps may still overwrite it.
void FC::SetInt(Pol id, int value, bool markSet) {
    auto* number = dynamic_cast<NumberPolicyValue*>(&Policy(id));
    if (!number) return;
    number->iValue = value;
    if (markSet) number->MarkGiven();
}

void FC::SetText(Pol id, const char* text, bool markSet) {
    auto* value = dynamic_cast<TextPolicyValue*>(&Policy(id));
    if (!value) return;
    value->tValue.Assign(text);
    if (markSet) value->MarkGiven();
}

// Linear search that requires the key lengths to be equal before matching; returns the first
// match, or null when none matches.
PolicyValue* FC::FindPolicy(const char* key) {
    for (auto& value : policies)
        if (value->key.length == static_cast<int>(std::strlen(key)) && value->key.Matches(key, 0, 0))
            return value.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Reset, copy and merge

void FC::NamePolicies() {
    // RTF defaults apply only when a context is attached and its format is RTF; without a context
    // the HTML defaults are used.
    bool rtf = context && context->outputFormat == kOutputRTF;
    TextString title;
    for (const PolicyDefinition& definition : kCatalogue) {
        PolicyValue& value = Policy(definition.id);
        const char* key = definition.key;
        if (definition.kind == Text || definition.kind == Colour || definition.kind == Font) {
            const char* text = definition.defaultText;
            // The delimiter policies are read as they stand when this entry is reached in
            // catalogue order.
            if (definition.id == Pol::DocumentTitle) {
                // "Converted from "[[FILENAME]]" on [[TIMESTAMP]]" with the current delimiters.
                const TextString& start = GetText(Pol::StartTagDelimiter);
                const TextString& end = GetText(Pol::EndTagDelimiter);
                title.Assign("Converted from \"");
                title.Append(start);
                title.Append("FILENAME");
                title.Append(end);
                title.Append("\" on ");
                title.Append(start);
                title.Append("TIMESTAMP");
                title.Append(end);
                text = title.buffer;
            }
            // For the five font policies, the format's font default replaces the catalogue text.
            for (const FontDefault& font : kFontDefaults)
                if (font.id == definition.id) text = rtf ? font.rtf : font.html;
            // The contents font is named with a capital "Of" for RTF output and a lower-case "of"
            // for HTML.
            if (definition.id == Pol::ContentsFont) key = rtf ? "Table of Contents font" : "Table of contents font";
            value.Name(key, definition.category, text, nullptr);
        } else {
            int number = definition.defaultNumber;
            if (definition.id == Pol::BaseFontSize && rtf) number = 10;
            const char* choices = definition.defaultText;
            // The proofing language policy takes its choices from the long list above instead of
            // the catalogue text.
            if (definition.id == Pol::LanguageForProofing) choices = GetProofingLanguageChoices();
            value.Name(key, definition.category, &number, choices);
        }
    }
    // Ranges go to lowest and highest. ListMarkupCode is then given minimum 0 and maximum 2, which
    // are different fields.
    for (const PolicyRange& range : kPolicyRanges) {
        IntPolicyValue& value = IntPolicy(range.id);
        value.lowest = range.minimum;
        value.highest = range.maximum;
    }
    IntPolicy(Pol::ListMarkupCode).minimum = 0;
    IntPolicy(Pol::ListMarkupCode).maximum = 2;
}

void FC::ResetPolicies(const char* keep) {
    // A non-null keep is used only as a flag: it keeps the owned lists and the table policy
    // registration, and it gives the placeholder generator text and the ".html" extension. The
    // link dictionary and the text commands are cleared either way.
    if (!keep) ClearOwnedLists();
    ruleSetChosen = 0;
    listSet = PolicyListFlags{};
    ruleSetCode = kRuleSetNone;
    indentClose.Assign("DIV");
    indentOpen.Assign("DIV STYLE=\"margin-left:24pt; margin-right:0pt;\"");
    if (!keep) defaultTabConfig->RegisterTabConfigPolicies(false);
    linkDictionary->Clear();
    textCommands->Clear();

    // Naming comes before ResetRunState because SetOutputExtension reads the policies just named,
    // and the derivation at the end reads everything set before it.
    NamePolicies();
    indentMode = 0;
    indentCount = 1;
    // Six indent positions: the first level starts at column 0, and -1 ends the list, because
    // GetIndentLevel stops at the first negative entry.
    indentPositions = {0, -1, -1, -1, -1, -1};
    hangingCount = 0;
    hangingPositions = {-1, -1, -1, -1, -1, -1};
    indentationLevels.Clear();
    dashDefinition = 1;
    dashStrong = 0;
    colonDefinition = 1;
    colonStrong = 0;
    bulletDerived = 0;
    bulletsExpected = 1;
    ownBulletSwitch = 1;
    // -1 means no bullet characters of the set's own; RecomputeBulletsExpected counts them only
    // when bulletCount is greater than zero.
    bulletCount = -1;
    bulletChars.fill(0xFF);
    for (HeadingLevelSpec& spec : headingLevels) spec.Reset();
    for (HeadingLevelSpec& spec : contentsLevels) spec.Reset();
    numberingPrefixes = false;
    recognisedHeadings = 0;
    usenetGroups.Clear();
    sectionFilter.Clear();

    fileLabel.Assign("unknown");
    ResetRunState(keep);
    // The product name and version are used only when a context is attached and nothing is kept.
    if (keep || !context) {
        generatorText.Assign("qqqqqqqq ?.?");
    } else {
        TextString name, version, full;
        GetProductInfo(name, version, full);
        generatorText = name + " " + version;
    }
    // LoadReporter dereferences the context, so it is called only when one is attached.
    if (context) LoadReporter();
    tabConfigQueue.clear();
    ApplyRuleSetAndFormatDefaults(0);
}

void FC::SetOutputExtension() {
    // Order of precedence: RTF output gives ".rtf"; DOS names give ".HTM" and turn "Use .htm
    // extension" on without marking it set; then ".htm", then a given extension, and finally
    // ".html".
    if (context && context->outputFormat == kOutputRTF) {
        names.outputExtension.Assign(".rtf");
    } else if (IsOn(Pol::UseDOSFilenames)) {
        names.outputExtension.Assign(".HTM");
        SetInt(Pol::UseHTMExtension, 1, false);
    } else if (IsOn(Pol::UseHTMExtension)) {
        names.outputExtension.Assign(".htm");
    } else if (GetText(Pol::OutputFileExtension).length > 0) {
        names.outputExtension = GetText(Pol::OutputFileExtension);
    } else {
        names.outputExtension.Assign(".html");
    }
}

void FC::ResetRunState(const char* keep) {
    // Clears the per-run names, indentation levels and preprocessor state. The extension is
    // derived from the policies only when a context is attached and nothing is kept.
    names.contentsFileName.MakeEmpty();
    names.policyFileName.MakeEmpty();
    names.sectionName.MakeEmpty();
    indentationLevels.Clear();
    preprocessor.Reset();
    if (keep || !context)
        names.outputExtension.Assign(".html");
    else
        SetOutputExtension();
}

void FC::CopyPolicies(const FC& other) {
    // Copying a set onto itself would reset it first and lose it, hence this guard.
    if (&other == this) return;
    // The reset clears this set's lists and sets its listSet flags to zero. Policy values and
    // table policies are then copied index by index, every owned list is taken, and the defaults
    // are rederived.
    ResetPolicies(nullptr);
    ruleSetCode = other.ruleSetCode;
    indentOpen = other.indentOpen;
    indentClose = other.indentClose;
    for (int i = 0; i < kPolicyCount; ++i)
        policies[static_cast<size_t>(i)]->CopyFrom(*other.policies[static_cast<size_t>(i)]);
    for (int i = 0; i < kTablePolicyCount; ++i)
        defaultTabConfig->Policy(static_cast<TabPol>(i))
            .CopyFrom(other.defaultTabConfig->Policy(static_cast<TabPol>(i)));

    for (int list = 0; list < kOwnListCount; ++list) TakeList(list, other);
    RecomputeBulletsExpected();
    ApplyRuleSetAndFormatDefaults(0);
}

void FC::MergeChangedPolicies(const FC& other, int withFlags) {
    if (&other == this) return;
    // The rule set is taken only when the other set chose one; withFlags also records this set as
    // having chosen it.
    if (other.ruleSetChosen) {
        ruleSetCode = other.ruleSetCode;
        if (withFlags) ruleSetChosen = 1;
    }
    for (int i = 0; i < kPolicyCount; ++i)
        policies[static_cast<size_t>(i)]->MergeFrom(withFlags != 0, *other.policies[static_cast<size_t>(i)]);
    for (int i = 0; i < kTablePolicyCount; ++i)
        defaultTabConfig->Policy(static_cast<TabPol>(i))
            .MergeFrom(withFlags != 0, other.defaultTabConfig->Policy(static_cast<TabPol>(i)));
    // The extension is taken when the other set had DOS file names set.
    if (other.IsSet(Pol::UseDOSFilenames)) names.outputExtension = other.names.outputExtension;

    // Each list only when the other set's policy file supplied it.
    int* given[kOwnListCount] = {&listSet.indentPositions, &listSet.hangingPositions, &listSet.definitionChars,
                                 &listSet.bulletChars,     &listSet.headingNumbering, &listSet.usenetGroups,
                                 &listSet.sectionFilter,   &listSet.linkDictionary,   &listSet.textCommands};
    // clang-format off
    const int* otherGiven[kOwnListCount] = {
        &other.listSet.indentPositions, &other.listSet.hangingPositions, &other.listSet.definitionChars,
        &other.listSet.bulletChars,     &other.listSet.headingNumbering, &other.listSet.usenetGroups,
        &other.listSet.sectionFilter,   &other.listSet.linkDictionary,   &other.listSet.textCommands};
    // clang-format on
    for (int list = 0; list < kOwnListCount; ++list) {
        if (!*otherGiven[list]) continue;
        // An indent list that the other set flagged but that holds no levels is not taken.
        if (list == kIndentList && other.indentCount <= 0) continue;
        TakeList(list, other);
        if (withFlags) *given[list] = 1;
    }
    // With a context, the styles file is read against the merged values before the defaults are
    // rederived.
    if (context) context->styleSet.ReadStylesFile(this);
    ApplyRuleSetAndFormatDefaults(0);
}

// Takes one of the set's own lists from another set.
void FC::TakeList(int list, const FC& other) {
    // The link dictionary and the text commands are cleared and then refilled through AddAll with
    // this set as owner, instead of sharing the other set's objects. An unknown list code does
    // nothing.
    switch (list) {
        case kIndentList:
            indentMode = other.indentMode;
            indentCount = other.indentCount;
            indentPositions = other.indentPositions;
            break;
        case kHangingList:
            hangingCount = other.hangingCount;
            hangingPositions = other.hangingPositions;
            break;
        case kDefinitionCharList:
            dashDefinition = other.dashDefinition;
            dashStrong = other.dashStrong;
            colonDefinition = other.colonDefinition;
            colonStrong = other.colonStrong;
            break;
        case kBulletCharList:
            bulletCount = other.bulletCount;
            bulletChars = other.bulletChars;
            ownBulletSwitch = other.ownBulletSwitch;
            break;
        case kHeadingNumberingList:
            headingLevels = other.headingLevels;
            contentsLevels = other.contentsLevels;
            numberingPrefixes = other.numberingPrefixes;
            recognisedHeadings = other.recognisedHeadings;
            break;
        case kUsenetList: usenetGroups.Assign(&other.usenetGroups); break;
        case kSectionList: sectionFilter.Assign(&other.sectionFilter); break;
        case kLinkList:
            linkDictionary->Clear();
            linkDictionary->AddAll(this, *other.linkDictionary);
            break;
        case kTextCommandList:
            textCommands->Clear();
            textCommands->AddAll(this, *other.textCommands);
            break;
        default: break;
    }
}

void FC::CopyReporterSettings(const FC& other) {
    // Copies only between two different attached contexts; with either context missing, nothing
    // happens.
    if (context && other.context && context != other.context) context->sink.CopySettings(other.context->sink);
}

void FC::ClearOwnedLists() {
    // Only these four are cleared here; the position and character lists are reset by
    // ResetPolicies.
    if (linkDictionary) linkDictionary->Clear();
    if (textCommands) textCommands->Clear();
    sectionFilter.Clear();
    tabConfigQueue.clear();
}

void FC::RecomputeBulletsExpected() {
    // 1 when any bullet-recognition policy is on or the set has bullet characters of its own, and
    // 0 otherwise.
    bulletsExpected =
        (IsOn(Pol::ExpectNumberedBullets) || IsOn(Pol::ExpectAlphabeticBullets) || IsOn(Pol::RecogniseOBullet) ||
         IsOn(Pol::RecogniseDashBullet) || IsOn(Pol::ExpectRomanNumeralBullets) || bulletCount > 0)
            ? 1
            : 0;
}

void FC::CountNumberingPrefixes() {
    const auto anyPrefix = [](const auto& levels) {
        return std::any_of(levels.begin(), levels.end(),
                           [](const HeadingLevelSpec& spec) { return spec.prefix.length > 0; });
    };
    // True when any heading level or contents level has a non-empty prefix.
    numberingPrefixes = anyPrefix(headingLevels) || anyPrefix(contentsLevels);
}

// ---------------------------------------------------------------------------
// Context, rule sets and format defaults

void FC::SetContext(Context* newContext) {
    context = newContext;
    // A null context leaves the generator text as it was. The defaults are rederived because the
    // output format and the rule set come from the context.
    if (context) {
        TextString name, version, full;
        GetProductInfo(name, version, full);
        generatorText = name + " " + version;
    }
    ApplyRuleSetAndFormatDefaults(0);
}

// A set without a context reports HTML.
int FC::RunOutputFormat() const { return context ? context->outputFormat : kOutputHTML; }

void FC::AddMetaTag(const char* name, const char* content) {
    if (context) context->AddMetaTag(name, content);
}

void FC::ApplyRunParameters(Context& run) {
    RunParameters& parameters = run.runParameters;
    // The value always; the "set" flag only when the parameter is on.
    auto apply = [&](Pol id, int on) {
        SetInt(id, on ? 1 : 0, false);
        if (on) Policy(id).MarkGiven();
    };
    apply(Pol::MakeDirectory, parameters.index);
    apply(Pol::UseDOSFilenames, parameters.dosNames);
    // The extension is chosen here without regard to RTF. A non-HTML format, handled below, reruns
    // the derivation, and its SetOutputExtension then gives ".rtf".
    if (parameters.dosNames)
        names.outputExtension.Assign(".HTM");
    else if (GetText(Pol::OutputFileExtension).length > 0)
        names.outputExtension = GetText(Pol::OutputFileExtension);
    else
        names.outputExtension.Assign(".html");
    apply(Pol::KeepItSimple, parameters.simple);
    apply(Pol::OutputPolicyFile, parameters.documentPolicies);
    apply(Pol::CreateLogFile, parameters.logFile);
    if (parameters.logFile) SetText(Pol::OutputLogFilename, parameters.logFileName.buffer, true);
    apply(Pol::PlaceDocumentInFrames, parameters.frames);
    apply(Pol::ShowTagsInOutput, parameters.tags);
    // Inverted compared with apply: the messages policy is marked set only when messages are
    // turned off.
    SetInt(Pol::DisplayMessages, parameters.messages ? 1 : 0, false);
    if (!parameters.messages) Policy(Pol::DisplayMessages).MarkGiven();
    // A contents list is forced on and marked set when asked for. Otherwise it is cleared only
    // when no policy file has already set it.
    if (parameters.contentsList)
        SetInt(Pol::AddContentsList, 1, true);
    else if (!IsSet(Pol::AddContentsList))
        SetInt(Pol::AddContentsList, 0, false);
    // Only a non-HTML format changes the run's format and rerun the derivation.
    if (parameters.format != kOutputHTML) {
        run.outputFormat = parameters.format;
        ApplyRuleSetAndFormatDefaults(0);
    }
    if (parameters.compositionUnit) SetInt(Pol::InputIsCompositionUnit, 1, true);
    if (parameters.outputDirectory.length > 0)
        SetText(Pol::OutputDirectory, parameters.outputDirectory.buffer, true);
    if (parameters.ruleSetName.length > 0) {
        TextString line("Rule set to be used : ");
        line.Append(parameters.ruleSetName);
        int category = 0;
        // The rule set name is checked by parsing it as the policy line "Rule set to be used :
        // name". A non-zero result counts as unrecognised: the error is reported and the name is
        // cleared.
        if (ParsePolicyLine(line, category, false) != 0) {
            TextString message("CTX.Command ERROR: Unrecognised RuleSet \"");
            message.Append(parameters.ruleSetName);
            message.AppendChar('"');
            ReportMessage(message.buffer, kLevelAlways);
            parameters.ruleSetName.MakeEmpty();
        } else {
            ApplyRuleSetAndFormatDefaults(0);
        }
    }
}

void FC::ApplyRuleSetValues(int force) {
    bool forced = force != 0;
    // Each helper passes the force flag on to the policy's SetRuleSetValue, number policies by
    // address and text policies as a string.
    auto number = [&](Pol id, int value) { Policy(id).SetRuleSetValue(*this, &value, forced); };
    auto text = [&](Pol id, const char* value) { Policy(id).SetRuleSetValue(*this, value, forced); };
    auto table = [&](TabPol id, int value) { defaultTabConfig->Policy(id).SetRuleSetValue(*this, &value, forced); };

    // Any rule set fixes the indent list to one level at column 0 and marks that list as given.
    indentMode = 1;
    indentCount = 1;
    indentPositions = {0, -1, -1, -1, -1, -1};
    listSet.indentPositions = 1;

    number(Pol::PageWidth, 80);
    number(Pol::TextJustification, 4);
    number(Pol::FirstLineIndentation, 0);
    for (Pol id : {Pol::KeepItSimple,
                   Pol::ExpectNumberedHeadings,
                   Pol::ExpectUnderlinedHeadings,
                   Pol::ExpectCapitalisedHeadings,
                   Pol::ExpectEmbeddedHeadings,
                   Pol::UseNumberedSequenceInFileNames,
                   Pol::ExpectNumberedBullets,
                   Pol::ExpectAlphabeticBullets,
                   Pol::ExpectRomanNumeralBullets,
                   Pol::ExpectCodeSamples,
                   Pol::LookForWhiteSpace,
                   Pol::LookForMailHeaders,
                   Pol::LookForPreformattedText,
                   Pol::LookForDiagrams,
                   Pol::LookForCharacterEncodings,
                   Pol::LookForIndentation,
                   Pol::LookForShortLines,
                   Pol::LookForBullets,
                   Pol::LookForQuotedText,
                   Pol::LookForUnderlinedText,
                   Pol::LookForHorizontalRulers,
                   Pol::LookForHangingParagraphs,
                   Pol::SearchForDefinitions,
                   Pol::AttemptTableGeneration,
                   Pol::SearchForEmphasis,
                   Pol::BreakUpLongHTMLLines,
                   Pol::ExpectContentsList,
                   Pol::MonitorTagGeneration})
        number(id, 0);
    for (Pol id :
         {Pol::IgnoreMultipleBlankLines, Pol::MinimiseHTMLFileSize, Pol::RemoveRedundantTags, Pol::AddContentsList})
        number(id, 1);
    table(TabPol::AddTableWidth, 1);
    table(TabPol::UsePercentageWidths, 1);
    table(TabPol::CellSpacing, 0);
    table(TabPol::CellPadding, 0);
    text(Pol::StartTagDelimiter, "[_[");
    text(Pol::EndTagDelimiter, "]_]");
    for (Pol id : {Pol::CreateNEWSLinks, Pol::CreateGopherLinks, Pol::CreateTelnetLinks, Pol::CreateFTPLinks})
        number(id, 0);
    number(Pol::CrossRefsAtLevel, 0);
    number(Pol::ContentsStyleCode, 1);
    number(Pol::UseEmAndStrongMarkup, 0);
    number(Pol::PInsideListUsageCode, 1);
    number(Pol::SuppressURLMessages, 1);
    for (Pol id : {Pol::SuppressINFOMessages, Pol::SuppressWARNINGMessages, Pol::SuppressTAGERRORMessages,
                   Pol::SuppressProgramERRORMessages})
        number(id, 0);
    number(Pol::BaseFontSize, 10);
    number(Pol::DeltaFontSize, 0);
    number(Pol::FontStretchFactor, 0);
    for (Pol id : {Pol::AddFontMarkup, Pol::AddFontSizeMarkup, Pol::ApplyFontToEmptyCells, Pol::LabelStyleClasses,
                   Pol::AddFontStyleMarkup})
        number(id, 1);

    // The Tarnell rule set and every other recognised rule set differ in HTML version, indentation
    // markup, entity use and style sheet.
    if (ruleSetCode == kRuleSetTarnell) {
        number(Pol::HTMLVersion, 2);
        number(Pol::ListMarkupCode, 1);
        number(Pol::IndentationMarkupCode, 2);
        number(Pol::UseIncrementalIndentation, 1);
        number(Pol::UseOfMicrosoftEntitiesCode, -1);
        number(Pol::UseOfHTML40EntitiesCode, 1);
        number(Pol::CreateEmbeddedStyleSheet, 1);
    } else {
        number(Pol::AvoidTagBreaks, 1);
        number(Pol::CreateMailtoLinks, 0);
        number(Pol::CreateHyperlinks, 0);
        number(Pol::HTMLVersion, 1);
        number(Pol::ListMarkupCode, 1);
        number(Pol::IndentationMarkupCode, -1);
        number(Pol::UseOfMicrosoftEntitiesCode, -1);
        number(Pol::UseOfHTML40EntitiesCode, 0);
        number(Pol::UseIncrementalIndentation, 0);
        number(Pol::CreateEmbeddedStyleSheet, 0);
    }
}

// The defaults that follow from the rule set, the output format and the
// policies already set, in the order in which they depend on each other: each
// step reads what the steps before it settled.
void FC::ApplyRuleSetAndFormatDefaults(int force) {
    // 1-2: the rule set.
    if (ruleSetCode == kRuleSetNone && context) ruleSetCode = context->ruleSetCode;
    // Only a recognised rule set applies its values; an unknown code other than none is reported
    // as an unsupported case.
    if (IsRuleSet(ruleSetCode))
        ApplyRuleSetValues(force);
    else if (ruleSetCode != kRuleSetNone)
        ReportMessage(MessageClass::kUnsupportedCase, "Unexpected Rule Set", kLevelAlways);

    // 3: defaults that depend on the output format.
    bool rtf = context && context->outputFormat == kOutputRTF;
    ApplyFormatDefaults(rtf);

    // 4: clamps.
    if (GetInt(Pol::AutomaticCentringTolerance) < 2) SetInt(Pol::AutomaticCentringTolerance, 2, false);
    if (GetInt(Pol::TabSize) < 2) SetInt(Pol::TabSize, 4, false);
    int splitLevel = GetInt(Pol::SplitLevel);
    // Unless set, the navigation bar follows splitting. The contents anchors level is raised to
    // the split level: split level 3 with anchors level 2 gives 3.
    if (!IsSet(Pol::AddNavigationBar)) SetInt(Pol::AddNavigationBar, splitLevel > 0 ? 1 : 0, false);
    if (!IsSet(Pol::ContentsAnchorsLevel) && splitLevel > GetInt(Pol::ContentsAnchorsLevel))
        SetInt(Pol::ContentsAnchorsLevel, splitLevel, false);

    // 5: an unset title names only the file once the set belongs to a run.
    if (!IsSet(Pol::DocumentTitle) && context) {
        TextString title("Converted from \"");
        title.Append(GetText(Pol::StartTagDelimiter));
        title.Append("FILENAME");
        title.Append(GetText(Pol::EndTagDelimiter));
        title.AppendChar('"');
        SetText(Pol::DocumentTitle, title.buffer, false);
    }

    // 6: keep it simple.
    ApplyKeepItSimple();

    // 7: character encodings that rule out code-page conversion.
    ApplyCharacterEncoding();

    // 8: the output extension.
    SetOutputExtension();

    // 9: contents decisions.
    ApplyContentsDecisions(splitLevel);

    // 10: the range of heading tags.
    auto clamp = [&](Pol id) {
        // Both checks use the value read before any change, and they keep each heading limit
        // within 1..6.
        int value = GetInt(id);
        if (value < 1) SetInt(id, 1, false);
        if (value > 6) SetInt(id, 6, false);
    };
    clamp(Pol::SmallestAllowedHn);
    clamp(Pol::LargestAllowedHn);
    // When the smallest allowed heading number is below the largest, both become 3: smallest 2 and
    // largest 4 give 3 and 3.
    if (GetInt(Pol::SmallestAllowedHn) < GetInt(Pol::LargestAllowedHn)) {
        SetInt(Pol::SmallestAllowedHn, 3, false);
        SetInt(Pol::LargestAllowedHn, 3, false);
    }

    // 11: indentation markup.
    int version = GetInt(Pol::HTMLVersion);
    ChooseIndentationMarkup(version);

    // 12-14: font markup and the style sheet it needs.
    ChooseFontMarkup(rtf, version);

    // 15: emphasis markup.
    if (IsOn(Pol::UseEmAndStrongMarkup)) {
        strongOpen.Assign("<STRONG>");
        strongClose.Assign("</STRONG>");
        emphasisOpen.Assign("<EM>");
        emphasisClose.Assign("</EM>");
    } else {
        strongOpen.Assign("<B>");
        strongClose.Assign("</B>");
        emphasisOpen.Assign("<I>");
        emphasisClose.Assign("</I>");
    }

    // 16-17: bullets and list markup.
    RecomputeBulletsExpected();
    int listCode = GetInt(Pol::ListMarkupCode);
    int pCode = GetInt(Pol::PInsideListUsageCode);
    // With list markup code 1, a P-inside code of 0 becomes 1 and 2 becomes 3, both marked set.
    // Any other list code forces the P-inside code unmarked: 0 for code 2, and 1 otherwise.
    if (listCode == 1) {
        if (pCode == 0) SetInt(Pol::PInsideListUsageCode, 1, true);
        if (pCode == 2) SetInt(Pol::PInsideListUsageCode, 3, true);
    } else {
        SetInt(Pol::PInsideListUsageCode, listCode == 2 ? 0 : 1, false);
    }

    // 18-20.
    if (IsOn(Pol::InputPCLCodes) && context) context->characterConversion = 0;
    // HTML version 1 rules out incremental indentation and HTML 4.0 entities.
    if (version == 1) {
        SetInt(Pol::UseIncrementalIndentation, 0, false);
        SetInt(Pol::UseOfHTML40EntitiesCode, 0, false);
    }
    // Repeats the RTF base size after the steps above, for a base size still not set.
    if (rtf && !IsSet(Pol::BaseFontSize)) SetInt(Pol::BaseFontSize, 10, false);
}

// RTF output has no definitions, no contents list and justified text by
// default; the fonts and the base font size not set take the format's
// defaults.
void FC::ApplyFormatDefaults(bool rtf) {
    // Definitions are turned off both as a policy and in the dash and colon definition characters
    // of the set's own list.
    if (rtf) {
        SetInt(Pol::SearchForDefinitions, 0, false);
        dashDefinition = 0;
        colonDefinition = 0;
        SetInt(Pol::AddContentsList, 0, false);
        if (!IsSet(Pol::TextJustification)) SetInt(Pol::TextJustification, 4, false);
    }
    for (const FontDefault& font : kFontDefaults) {
        // A font that was set is left alone. Others are renamed with the catalogue key and the
        // current format's default, so a change of format changes their defaults.
        if (IsSet(font.id)) continue;
        const PolicyDefinition& definition = GetPolicyDefinition(font.id);
        Policy(font.id).Name(definition.key, definition.category, rtf ? font.rtf : font.html, nullptr);
    }
    // The base size default is 10 for RTF and 12 for HTML.
    if (!IsSet(Pol::BaseFontSize)) SetInt(Pol::BaseFontSize, rtf ? 10 : 12, false);
}

// "Keep it simple" looks for underlined headings only and for no other
// structure; set explicitly, it also turns the table generation off.
void FC::ApplyKeepItSimple() {
    if (!IsOn(Pol::KeepItSimple)) return;
    // Policies already given keep their values, except the three forced off just below.
    if (!IsSet(Pol::ExpectUnderlinedHeadings)) SetInt(Pol::ExpectUnderlinedHeadings, 1, false);
    for (Pol id : {Pol::ExpectNumberedBullets, Pol::ExpectAlphabeticBullets, Pol::ExpectRomanNumeralBullets,
                   Pol::ExpectCapitalisedHeadings, Pol::ExpectEmbeddedHeadings})
        if (!IsSet(id)) SetInt(id, 0, false);
    SetInt(Pol::ExpectNumberedHeadings, 0, false);
    SetInt(Pol::UseDLMarkupForDefinitions, 0, false);
    SetInt(Pol::ExpectContentsList, 0, false);
    if (IsSet(Pol::KeepItSimple)) {
        SetInt(Pol::AttemptTableGeneration, 0, false);
        // Table generation is turned off and also cleared as set, so it counts as not given
        // afterwards.
        Policy(Pol::AttemptTableGeneration).isSet = 0;
    }
}

// A character encoding other than ASCII or Latin-1 rules out the DOS and PCL
// code-page conversions; the multi-byte and non-Latin encodings also rule out
// line-drawing diagrams, and the right-to-left ones keep the line structure.
void FC::ApplyCharacterEncoding() {
    const TextString& encoding = GetText(Pol::CharacterEncoding);
    // An empty encoding, ASCII or Latin-1 leaves everything as it is; the names are compared
    // without regard to case.
    if (encoding.length == 0 || EqualsNoCase(encoding, "ascii") || EqualsNoCase(encoding, "iso-8859-1")) return;
    SetInt(Pol::InputDOSCharacters, 0, false);
    SetInt(Pol::InputPCLCodes, 0, false);
    if (context) context->characterConversion = 0;
    // clang-format off
    static const char* const kNoDiagrams[] = {
        "x-sjis",      "big5",        "csbig5",       "gb2312",       "csgb2312",     "x-euc-tw",
        "shift_jis",   "csShiftJIS",  "ms_Kanji",     "x-euc-jp",     "euc-kr",       "iso-2022-kr",
        "iso-2022-jp", "tis-620",     "iso-8859-7",   "iso-8859-8",   "koi8-r",       "UTF-8",
        "windows-1251", "windows-1253", "windows-1254", "windows-1256"};
    // clang-format on
    for (const char* name : kNoDiagrams) {
        if (!EqualsNoCase(encoding, name)) continue;
        SetInt(Pol::LookForDiagrams, 0, false);
        // The two right-to-left encodings also preserve the line structure and stop indentation
        // detection, unless those policies were set.
        if (EqualsNoCase(encoding, "iso-8859-8") || EqualsNoCase(encoding, "windows-1256")) {
            if (!IsSet(Pol::PreserveLineStructure)) SetInt(Pol::PreserveLineStructure, 1, false);
            if (!IsSet(Pol::LookForIndentation)) SetInt(Pol::LookForIndentation, 0, false);
        }
        break;
    }
}

// Whether the document gets a contents list and whether it goes to a file of
// its own: a composition unit always has both; otherwise a split document
// gets a list, an existing list is used only when one is expected, and an
// external contents file needs a contents list.
void FC::ApplyContentsDecisions(int splitLevel) {
    // A composition unit always gets both a contents list and an external contents file, and the
    // other rules are skipped.
    if (IsOn(Pol::InputIsCompositionUnit)) {
        SetInt(Pol::AddContentsList, 1, false);
        SetInt(Pol::GenerateExternalContentsFile, 1, false);
        return;
    }
    if (splitLevel > 0 && !IsSet(Pol::AddContentsList)) SetInt(Pol::AddContentsList, 1, false);
    if (!IsOn(Pol::ExpectContentsList)) SetInt(Pol::UseExistingContentsList, 0, false);
    if (IsOn(Pol::ExpectContentsList) && IsOn(Pol::UseExistingContentsList) && !IsSet(Pol::AddContentsList))
        SetInt(Pol::AddContentsList, 0, false);
    // With no contents list, an external contents file set on turns the list on; otherwise the
    // external file is turned off.
    if (!IsOn(Pol::AddContentsList)) {
        if (IsSet(Pol::GenerateExternalContentsFile) && IsOn(Pol::GenerateExternalContentsFile))
            SetInt(Pol::AddContentsList, 1, false);
        else
            SetInt(Pol::GenerateExternalContentsFile, 0, false);
    }
    // A split document with a contents list keeps that list internal unless the external file was
    // set explicitly.
    if (IsOn(Pol::AddContentsList) && splitLevel > 0 && !IsSet(Pol::GenerateExternalContentsFile))
        SetInt(Pol::GenerateExternalContentsFile, 0, false);
}

// The markup that opens and closes one indentation level.  HTML 4.0 offers
// BLOCKQUOTE, an empty list, a styled DIV or a DIV of the "indent" class;
// HTML 3.2 has no DIV styles and falls back to BLOCKQUOTE.
void FC::ChooseIndentationMarkup(int version) {
    // Codes: 1 BLOCKQUOTE, -1 an empty UL, 3 a DIV of class "indent", and 2 or any other non-zero
    // code a styled DIV, with that code normalised to 2.
    int code = GetInt(Pol::IndentationMarkupCode);
    const char* divStyle = "DIV STYLE=\"margin-left:24pt; margin-right:0pt;\"";
    auto setIndent = [&](const char* open, const char* close) {
        indentOpen.Assign(open);
        indentClose.Assign(close);
    };
    if (version > 1) {
        // A code is honoured only when set and non-zero. Otherwise Tarnell gets the styled DIV
        // (code 2) and every other rule set gets BLOCKQUOTE (code 1).
        if (IsSet(Pol::IndentationMarkupCode) && code != 0) {
            if (code == 1) {
                setIndent("BLOCKQUOTE", "BLOCKQUOTE");
            } else if (code == -1) {
                setIndent("UL DUMMY", "UL DUMMY");
            } else if (code == 3) {
                setIndent("DIV CLASS=\"indent\"", "DIV");
            } else {
                SetInt(Pol::IndentationMarkupCode, 2, false);
                setIndent(divStyle, "DIV");
            }
        } else if (ruleSetCode == kRuleSetTarnell) {
            setIndent(divStyle, "DIV");
            SetInt(Pol::IndentationMarkupCode, 2, false);
        } else {
            setIndent("BLOCKQUOTE", "BLOCKQUOTE");
            SetInt(Pol::IndentationMarkupCode, 1, false);
        }
    } else if (code == -1) {
        setIndent("UL DUMMY", "UL DUMMY");
    } else {
        setIndent("BLOCKQUOTE", "BLOCKQUOTE");
        if (code > 1) {
            TextString message("Indentation pattern ");
            message.AppendNumber('1', code, 0);
            message.Append(" not supported in HTML 3.2.  Switching to BLOCKQUOTEs");
            ReportMessage(MessageClass::kWarning, message.buffer, kLevelAlways);
            SetInt(Pol::IndentationMarkupCode, 1, false);
        }
    }
}

// Whether fonts are written as FONT tags or through the embedded style sheet,
// and when that sheet is needed.
void FC::ChooseFontMarkup(bool rtf, int version) {
    // 12: whether fonts are written as FONT tags.
    // A font counts as the user's when it was set to something other than its
    // format default: a written "all" policy file sets every font to its
    // default, and reading it back must not change how fonts are marked up.
    bool anyFontSet = false;
    for (const FontDefault& font : kFontDefaults)
        anyFontSet = anyFontSet || (IsSet(font.id) && !GetText(font.id).Matches(rtf ? font.rtf : font.html, 0, 0));
    bool css = IsOn(Pol::UseCSSForFonts);
    if (context) {
        // FONT tags are switched off only when the user set a font, CSS is on and the HTML version
        // is above 1. "Suppress all font markup" switches them off in every case.
        context->fontTagSwitch = (anyFontSet && css && version > 1) ? 0 : 1;
        if (IsOn(Pol::SuppressAllFontMarkup)) context->fontTagSwitch = 0;
    }

    // 13: the embedded style sheet.
    if (ruleSetCode != kRuleSetSec && GetInt(Pol::IndentationMarkupCode) > 1)
        SetInt(Pol::CreateEmbeddedStyleSheet, 1, false);
    // A headings colour set to "(none)" gives no colour, and needs no sheet.
    if (IsSet(Pol::HeadingsColour) && GetText(Pol::HeadingsColour).length > 0 && css)
        SetInt(Pol::CreateEmbeddedStyleSheet, 1, false);

    // 14: FONT markup.
    int htmlSize = PointSizeToHTMLSize(ClampedSum(GetInt(Pol::BaseFontSize), GetInt(Pol::DeltaFontSize)));
    if (htmlSize != 3 && context && (context->documentState.outputPass || context->outputFormat == kOutputHTML)) {
        SetInt(Pol::AddFontMarkup, 1, false);
        SetInt(Pol::AddFontSizeMarkup, 1, false);
    }
    // The rest decides between FONT tags and the style sheet only for a font the user set.
    if (!anyFontSet) return;
    if (version <= 1) {
        SetInt(Pol::AddFontMarkup, 1, false);
        SetInt(Pol::AddFontSizeMarkup, 1, false);
    } else if (css) {
        SetInt(Pol::AddFontMarkup, 0, false);
        SetInt(Pol::AddFontSizeMarkup, 0, false);
        SetInt(Pol::CreateEmbeddedStyleSheet, 1, false);
    } else {
        SetInt(Pol::AddFontMarkup, 1, false);
        SetInt(Pol::AddFontSizeMarkup, 1, false);
        SetInt(Pol::CreateEmbeddedStyleSheet, 0, false);
    }
}

// ---------------------------------------------------------------------------
// File names, sections, bullets

void FC::MakeContentsFileName(const char* inputName) {
    if (!inputName) inputName = "";
    // An explicit external contents file name wins over everything below.
    if (GetText(Pol::ExternalContentsFilename).length > 0) {
        names.contentsFileName = GetText(Pol::ExternalContentsFilename);
        return;
    }
    TextString folder;
    char separator = 0;
    int nameStart = 0;
    SplitFolder(inputName, &folder, &separator, &nameStart);
    int length = static_cast<int>(std::strlen(inputName));
    int dot = -1;
    // The extension is stripped only when the last dot after the folder lies within the last five
    // characters. For "notes/report.txt" the dot is at 12 of 16, so the base is "report"; for
    // "a.longext" the whole name is kept.
    for (int i = length - 1; i >= nameStart; --i) {
        if (inputName[i] == '.') {
            dot = i;
            break;
        }
    }
    TextString base;
    if (dot >= 0 && dot >= length - 5)
        base.AssignChars(inputName + nameStart, dot - nameStart);
    else
        base.Assign(inputName + nameStart);

    // The input's own folder loses its separator in the split: put it back, so
    // that the contents file lands inside that folder.
    TextString start;
    // An output directory is used exactly as given, with no separator added.
    if (GetText(Pol::OutputDirectory).length > 0) {
        start = GetText(Pol::OutputDirectory);
    } else if (folder.length > 0) {
        start = folder;
        start.AppendChar(separator);
    }
    // A context value is used only when it is non-empty and has no '%' or '*'.
    auto usable = [](const TextString& text) {
        return text.length > 0 && text.CountChar('%') == 0 && text.CountChar('*') == 0;
    };
    TextString name;
    // For a composition unit, the full input name, folder and extension included, is used when the
    // context gives no usable name, and ".toc" is used when it gives no extension.
    if (IsOn(Pol::InputIsCompositionUnit)) {
        name = (context && usable(context->contentsFolder)) ? context->contentsFolder : start;
        if (context && usable(context->contentsName))
            name.Append(context->contentsName);
        else
            name.Append(inputName);
        if (context && usable(context->contentsExtension))
            name.Append(context->contentsExtension);
        else
            name.Append(".toc");
    } else if (IsOn(Pol::UseDOSFilenames)) {
        name = start;
        name.Append("contents.htm");
    } else {
        // Example: input "docs/report.txt" with no output directory gives
        // "docs/contents_report.html" under the ".html" extension.
        name = start;
        name.Append("contents_");
        name.Append(base);
        name.Append(names.outputExtension);
    }
    names.contentsFileName = name;
}

void FC::MakePolicyFileName(const char* inputName) {
    // An explicit output policy file name wins.
    if (GetText(Pol::OutputPolicyFilename).length > 0) {
        names.policyFileName = GetText(Pol::OutputPolicyFilename);
        return;
    }
    TextString inputFolder, inputBase, inputExtension;
    SplitPath(TextString(inputName ? inputName : ""), &inputFolder, &inputBase, &inputExtension);
    TextString givenFolder, givenBase, givenExtension;
    if (context && context->policyFileNameText.length > 0)
        SplitPath(context->policyFileNameText, &givenFolder, &givenBase, &givenExtension);
    TextString name;
    // Folder precedence: the context's given folder, then the output directory, then the input's
    // folder. A '/' is added when the folder does not end in a separator, so folder "docs" and
    // base "report" give "docs/report.pol".
    if (givenFolder.length > 0)
        name = givenFolder;
    else if (GetText(Pol::OutputDirectory).length > 0)
        name = GetText(Pol::OutputDirectory);
    else
        name = inputFolder;
    if (name.length > 0 && !EndsWithSeparator(name)) name.AppendChar('/');
    name.Append(givenBase.length > 0 ? givenBase : inputBase);
    name.Append(givenExtension.length > 0 ? givenExtension.buffer : ".pol");
    names.policyFileName = name;
}

void FC::SetSectionName(const TextString& name) { names.sectionName = name; }

int FC::IsSectionIncluded() const {
    const TextString& section = names.sectionName;
    // Every section is included when the preprocessor is off, when no section is named, or when
    // the section is "all". Otherwise a filter entry must match the section or be "all", without
    // regard to case, so an empty filter excludes every named section.
    if (!IsOn(Pol::UsePreprocessor) || section.length == 0) return 1;
    if (EqualsNoCase(section, "all")) return 1;
    for (int i = 0; i < sectionFilter.count; ++i) {
        const std::string_view entry = sectionFilter.GetAt(i)->text.view();
        if (EqualsIgnoringAsciiCase(entry, section.buffer) || EqualsIgnoringAsciiCase(entry, "all")) return 1;
    }
    return 0;
}

void FC::SetFileNameRoot(const char* path) {
    TextString root;
    int nameStart = 0;
    TextString folder;
    char separator = 0;
    // The root is the file name part of the path, extension included. A non-empty DOS root that
    // was set replaces it when DOS names are on. Without a context it is stored nowhere.
    SplitFolder(path ? path : "", &folder, &separator, &nameStart);
    root.Assign(path ? path + nameStart : "");
    if (IsOn(Pol::UseDOSFilenames) && IsSet(Pol::DOSFilenameRoot) && GetText(Pol::DOSFilenameRoot).length > 0)
        root = GetText(Pol::DOSFilenameRoot);
    if (context) context->fileNameRoot = root;
}

int FC::IsBulletChar(char c) const {
    unsigned char u = static_cast<unsigned char>(c);
    // Digits, letters, brackets, braces, parentheses, '!', '|', '>' and byte 0xB3 cannot be
    // bullets; every other character, the space included, can be.
    if (c == '!' || c == '(' || c == ')' || IsAsciiDigit(u) || c == '>' || IsAsciiLetter(u) || c == '[' ||
        c == ']' || c == '{' || c == '|' || c == '}' || u == 0xB3)
        return 0;
    return 1;
}

int FC::GetIndentLevel(int column) const {
    // Counts positions from the start until the first negative one or one beyond the column.
    // Positions {0, 4, 8, -1, ...} give level 1 for column 6 and level 0 for columns 2 and -1.
    int passed = 0;
    for (int position : indentPositions) {
        if (position < 0 || position > column) break;
        ++passed;
    }
    return passed - 1 < 0 ? 0 : passed - 1;
}

// ---------------------------------------------------------------------------
// Messages

void FC::LoadMessageFilters(MessageSink& sink) const {
    sink.SetReportingLevel(GetInt(Pol::ErrorReportingLevel));
    sink.SetFilters(GetInt(Pol::DisplayMessages), GetInt(Pol::SuppressURLMessages),
                    GetInt(Pol::SuppressINFOMessages), GetInt(Pol::SuppressWARNINGMessages),
                    GetInt(Pol::SuppressProgramERRORMessages), GetInt(Pol::SuppressTAGERRORMessages));
}

MessageSink& FC::LoadReporter() const {
    // Requires a context. The filters are reloaded on each call, so the current message policies
    // take effect.
    LoadMessageFilters(context->sink);
    return context->sink;
}

void FC::ReportMessage(const char* text, int level) const {
    if (!text) return;
    // Reported, whether or not it is shown or logged.
    TheRunStatus().NoteMessage(text);
    if (context) {
        int location = context->trackers.codeLocation;
        // Applies only while the code location is 1 to 3 and the tracker is on a current line of
        // unit 0.
        if (location >= 1 && location <= 3) {
            Tracker* tracker = context->pGetTracker();
            if (tracker->position.unit == 0 && tracker->currentLine) {
                // A message about a line of the main input file belongs to that
                // line: the line asks the sink whether its class is suppressed
                // and keeps nothing, so during a conversion it is neither shown
                // nor logged.
                context->sink.IsSuppressedByPrefix(TextString(text));
                return;
            }
        }
    }
    OutputMessage(text, level);
}

void FC::OutputMessage(const char* text, int level) const {
    if (!text) return;
    if (context) {
        MessageSink& sink = LoadReporter();
        TextString copy(text);  // the text may be the sink's own current text
        sink.OutputMessage(copy.buffer, level);
        return;
    }
    // Without a context, the text goes to standard error only while "Display messages" is on.
    if (IsOn(Pol::DisplayMessages)) {
        std::fputs(text, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

void FC::ReportStatus(const char* text) {
    if (!text) return;
    if (context) {
        MessageSink& sink = LoadReporter();
        TextString copy(text);
        // Copied for the same reason as in OutputMessage.
        sink.OutputStatus(copy.buffer);
        return;
    }
    if (IsOn(Pol::DisplayMessages)) {
        std::fputs(text, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

// ---------------------------------------------------------------------------
// Table configurations

TabConfig* FC::GetCurrentTabConfig() const {
    // The newest queued table configuration, or the default one when none is queued; the table
    // setters below therefore change the default outside a table.
    return tabConfigQueue.empty() ? defaultTabConfig.get() : tabConfigQueue.back().get();
}

TabConfig* FC::GetOldestTabConfig() const {
    return tabConfigQueue.empty() ? defaultTabConfig.get() : tabConfigQueue.front().get();
}

void FC::CreateNewTabConfig() {
    // No configuration is queued during an output pass or for RTF output. Each new one starts as a
    // copy of the default.
    if (context && (context->documentState.outputPass || context->documentState.rtfOutput)) return;
    tabConfigQueue.push_back(std::make_unique<TabConfig>(*defaultTabConfig));
}

// Gives 5 when there is no default configuration.
int FC::GetTableExtendingFactor() const {
    return defaultTabConfig ? defaultTabConfig->GetInt(TabPol::ExtendingFactor) : 5;
}

void FC::SetTableBorderSize(int value) { GetCurrentTabConfig()->SetInt(TabPol::BorderSize, value); }
void FC::SetTableHeaderRows(int value) { GetCurrentTabConfig()->SetInt(TabPol::HeaderRows, value); }
void FC::SetTableHeaderCols(int value) { GetCurrentTabConfig()->SetInt(TabPol::HeaderCols, value); }
void FC::SetTableCellSpacing(int value) { GetCurrentTabConfig()->SetInt(TabPol::CellSpacing, value); }
void FC::SetTableCellPadding(int value) { GetCurrentTabConfig()->SetInt(TabPol::CellPadding, value); }
void FC::SetMinColumnSeparation(int value) {
    TabConfig* config = GetCurrentTabConfig();
    config->SetInt(TabPol::MinColumnSeparation, value);
    // Records that the separation was given explicitly.
    config->separationAsGiven = 1;
}
void FC::SetConvertTableXRefs(int value) { GetCurrentTabConfig()->SetInt(TabPol::ConvertXRefs, value); }
void FC::SetExpectSparseTable(int value) { GetCurrentTabConfig()->SetInt(TabPol::ExpectSparseTables, value); }
void FC::SetTableCellAlignment(int value) { GetCurrentTabConfig()->SetInt(TabPol::CellAlignment, value); }
void FC::SetTableAlignment(int value) { GetCurrentTabConfig()->SetInt(TabPol::TableAlignment, value); }
void FC::SetColourDataRows(int value) { GetCurrentTabConfig()->SetInt(TabPol::ColourDataRows, value); }
void FC::SetAddTableWidth(int value) { GetCurrentTabConfig()->SetInt(TabPol::AddTableWidth, value); }
void FC::SetUsePercentageWidths(int value) { GetCurrentTabConfig()->SetInt(TabPol::UsePercentageWidths, value); }
void FC::SetTableCaption(const char* text) { GetCurrentTabConfig()->SetText(TabPol::Caption, text); }
void FC::SetTableDelimiter(const char* text) { GetCurrentTabConfig()->SetText(TabPol::DelimiterCharacter, text); }
void FC::SetTableWidth(const char* text) { GetCurrentTabConfig()->SetText(TabPol::Width, text); }

namespace {

// Stores a colour normalised to HTML form; a colour that is not standard is
// reported and still stored.
void SetTableColourPolicy(FC& set, TabPol id, const char* colour) {
    // A null colour counts as empty. The normalised form is stored even when it is not standard:
    // "#ff0000" is stored as "Red", and "Purpl" is reported and stored as "PURPL".
    TextString given(colour ? colour : "");
    TextString normalised;
    if (!NormaliseHTMLColour(given, &normalised)) {
        set.messageText = ClassedMessage(MessageClass::kWarning, "\"");
        set.messageText.Append(MessageExcerpt(given));
        set.messageText.Append("\" is not a standard HTML colour");
        set.ReportMessage(set.messageText.buffer, kLevelWarning);
    }
    set.GetCurrentTabConfig()->SetText(id, normalised.buffer);
}

}  // namespace

void FC::SetTableColour(const char* colour) { SetTableColourPolicy(*this, TabPol::TableColour, colour); }
void FC::SetTableBorderColour(const char* colour) { SetTableColourPolicy(*this, TabPol::BorderColour, colour); }
void FC::SetTableOddRowColour(const char* colour) { SetTableColourPolicy(*this, TabPol::OddRowColour, colour); }
void FC::SetTableEvenRowColour(const char* colour) { SetTableColourPolicy(*this, TabPol::EvenRowColour, colour); }

void FC::SetTableLayout(const char* text) {
    TabConfig* config = GetCurrentTabConfig();
    config->SetText(TabPol::TableLayout, text);
    // The text is stored first and then parsed against the same configuration.
    config->ParseTableLayoutTag(*this, TextString(text ? text : ""));
}

void FC::HideTableColumn(int column) {
    TabConfig* config = GetCurrentTabConfig();
    // With no table configuration queued, this is a tag error and the default configuration is
    // left untouched.
    if (config == defaultTabConfig.get()) {
        messageText = ClassedMessage(MessageClass::kTagError, "HIDE_COLUMN only allowed inside tables");
        ReportMessage(messageText.buffer, kLevelAlways);
        return;
    }
    config->HideColumn(column);
}

void FC::SetTabConfigFromTag(const TextString& line, const char* tagName, const TextString&) {
    ::SetTabConfigFromTag(*GetCurrentTabConfig(), *this, tagName, line);
}

// ---------------------------------------------------------------------------
// Link dictionary and text commands

int FC::AddLinkDefinition(const char* phrase, const char* linkText, const char* url, const char* anchorMarkup,
                          int occurrence, int column) {
    if (!linkDictionary) return 0;
    // With no link dictionary, definitions are neither added nor matched, and 0 is returned.
    return linkDictionary->Add(this, phrase, linkText, url, anchorMarkup, occurrence, column);
}

int FC::AddLinkDefinition(const char* phrase, const char* linkText, const char* url) {
    // No anchor markup; -1 is passed for both the occurrence and the column.
    return AddLinkDefinition(phrase, linkText, url, nullptr, -1, -1);
}

int FC::MatchLinkWord(const TextString& word, TextString* out) {
    if (!linkDictionary) return 0;
    return linkDictionary->MatchLinkWord(this, word, out);
}

int FC::ApplyLinkDefinitions(const SourcePosition* position, const TextString* sourceLine, int occurrence,
                             int firstColumn, int lastColumn, const TextString* text, TextString* out) {
    if (!linkDictionary) return 0;
    return linkDictionary->ApplyToLine(this, position, sourceLine, occurrence, firstColumn, lastColumn, text, out);
}

int FC::ApplyTextCommands(TextLine* target, const TextLine* source, TextString* out) {
    return textCommands->Apply(this, target, source, out);
}

void FC::WriteLinkDictionary(TextFile& sink) const {
    if (linkDictionary) linkDictionary->Write(sink);
}

// 0 when there is no link dictionary.
int FC::GetLinkDefinitionCount() const { return linkDictionary ? linkDictionary->count : 0; }
