// Policy files: the reader (comments, include and switch directives, link
// dictionary files), the line parser every source of policy lines uses, and
// the writer that turns a policy set back into a file the reader reads again.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "context/context.h"
#include "foundation/message_reporter.h"
#include "foundation/run_status.h"
#include "foundation/text_file.h"
#include "foundation/utilities.h"
#include "platform/output_files.h"
#include "policies/fc.h"
#include "policies/link_dictionary.h"
#include "policies/tab_config.h"
#include "policies/text_commands.h"

namespace {

// Substring test through FindNoCase; a key or keyword such as "none" is found anywhere in the
// text, so a key inside a longer phrase still matches.
bool Contains(const TextString& text, const char* word) { return text.FindNoCase(word) != nullptr; }

// The special keys of the parser: lines whose key is a list or a structure
// of the set rather than a single policy.
enum class Special {
    None,
    RuleSet,
    IndentPositions,
    HangingPositions,
    DefinitionChar,
    BulletChar,
    RecognisedHeadings,
    HeadingLevel,
    ContentsLevel,
    UsenetGroups,
    DocumentSections,
    LinkDefinition,
    TextCommand,
};

// Takes a line that holds a special key into the set (`which` tells the keys
// that share a handler apart).
using SpecialHandler = void (*)(FC& set, PolicyLine& line, const TextString& original, Special which);

// One step of the parser's offering sequence: a catalogue policy, a table
// policy of the default configuration, or a special key.
struct OfferStep {
    // Only the fields of the step's kind are meaningful: policy for Catalogue, tablePolicy for
    // Table, special and take for SpecialKey. key is filled for every kind, and it is what the
    // ordering and the matching compare.
    enum Kind { Catalogue, Table, SpecialKey } kind;
    Pol policy = Pol::Count;
    TabPol tablePolicy = TabPol::Count;
    Special special = Special::None;
    const char* key = nullptr;
    SpecialHandler take = nullptr;
};

const char* KeyOf(const OfferStep& step) { return step.key; }

bool StartsWithNoCase(const char* text, const char* prefix) {
    size_t n = std::strlen(prefix);
    // Returns false at once when text is shorter than prefix, so the comparison covers only the
    // prefix's length and never runs past the end of text.
    return std::strlen(text) >= n && CompareTextN(text, prefix, static_cast<int>(n), 1) == 0;
}

struct AlternativeKey {
    const char* alternative;
    const char* key;
};

// Each entry pairs an alternative spelling with the catalogue or table key it stands for.
// OfferAlternativeKeys looks the key up and lets that policy parse the line, with
// line.alternativeKey holding the spelling: a line keyed "Text color" goes to the policy keyed
// "Text Colour".
const AlternativeKey kAlternativeKeys[] = {
    {"HTML Header", "HTML header file"},
    {"HTML Footer", "HTML footer file"},
    {"HTML Fragments File", "Fragments file"},
    {"Recognise 'o' as a bullet", "Recognise 'o' as a bullet"},
    {"Recognise '-' as a bullet", "Recognise '-' as a bullet"},
    {"Allow email begining with numbers", "Allow email beginning with numbers"},
    {"Default TABLE color", "Default TABLE colour"},
    {"Default TABLE border color", "Default TABLE border colour"},
    {"Color data rows", "Colour data rows"},
    {"Default TABLE odd row color", "Default TABLE odd row colour"},
    {"Default TABLE even row color", "Default TABLE even row colour"},
    {"Header frame background color", "Header frame background colour"},
    {"Header frame text color", "Header frame text colour"},
    {"Contents frame background color", "Contents frame background colour"},
    {"Contents frame text color", "Contents frame text colour"},
    {"Footer frame background color", "Footer frame background colour"},
    {"Footer frame text color", "Footer frame text colour"},
    {"Background color", "Background Colour"},
    {"Text color", "Text Colour"},
    {"Unvisited link color", "Unvisited Link Colour"},
    {"Visited link color", "Visited Link Colour"},
    {"Active link color", "Active Link Colour"},
    {"Suppress all colour markup", "Suppress all colour markup"},
    {"Suppress all font markup", "Suppress all font markup"},
    {"Scope COLOR tags globally", "Scope COLOUR tags globally"},
};

// Lines without a colon that are not reported as missing one.
bool IsExcusedFromColon(const TextString& line) {
    // These are lines the parser or the reader handle without a colon: "!" lines, bracketed
    // section headers, empty lines, and the heading numbering lines written as "We have 3
    // recognised headings" and "Heading level 0 = ...", which use "=" or no separator at all.
    return line.Matches("!", 1, 0) || line.CountChar('[') > 0 || line.CountChar(']') > 0 || line.length == 0 ||
           IsPolicySectionHeader(line) || line.FindNoCase(" recognised headings") != nullptr ||
           line.FindNoCase("Contents level") != nullptr || line.FindNoCase("Heading level") != nullptr;
}

// Reads up to five blank-separated numbers of `value` into the six slots;
// returns how many were read.
int ReadPositions(const TextString& value, std::array<int, 6>& slots) {
    slots.fill(-1);
    TextString word;
    int count = 0;
    // count < 5 stops after five numbers even though six slots exist. Empty fields left by
    // repeated blanks are skipped, and the first word that is not a number ends the reading.
    // Example: "8  16 x 24" stores 8 and 16, leaves the other slots at -1 and returns 2.
    for (int n = 1; count < 5 && value.GetField(n, ' ', &word); ++n) {
        if (word.length == 0) continue;
        int number = 0;
        if (!word.ToInteger('1', &number)) break;
        slots[static_cast<size_t>(count++)] = number;
    }
    return count;
}

// Words are appended to what the list already holds, so several lines for the same list add up;
// only a "none" line clears it.
void AddWords(StringList& list, const TextString& value) {
    TextString word;
    for (int n = 1; value.GetField(n, ' ', &word); ++n)
        if (word.length > 0) list.Add(word.buffer);
}

// ---------------------------------------------------------------------------
// The special keys: each handler takes a line whose text holds its key (the
// line's claim state is untouched when it does not take it).

void TakeLinkDefinition(FC& set, PolicyLine& line, const TextString& original, Special) {
    TextString phrase, linkText, url;
    // The fields are split on double quotes, so fields 2, 4 and 6 are the first three quoted
    // strings. For Link definition : "a" = "b" + "c" they are a, b and c. The original line is
    // used, not the prepared text.
    original.GetField(2, '"', &phrase);
    original.GetField(4, '"', &linkText);
    original.GetField(6, '"', &url);
    set.AddLinkDefinition(phrase.buffer, linkText.buffer, url.buffer);
    line.taken = 1;
    line.category = 4;
    // The listSet flags tell the writer which lists to write when it is not writing everything.
    set.listSet.linkDictionary = 1;
    Context* context = set.context;
    // The rules are rebuilt only when output has started and they were already built, so a
    // definition read at that point takes part in them; otherwise nothing is rebuilt here.
    if (context &&
        (context->documentState.outputPass || context->documentState.outputInt ||
         context->documentState.rtfOutput) &&
        set.GetLinkDictionary()->rulesBuilt)
        set.GetLinkDictionary()->BuildRules(&set);
}

void TakeTextCommand(FC& set, PolicyLine& line, const TextString& original, Special) {
    // The line is taken only when the text command list accepts it. A refused line stays untaken,
    // goes on to the later special keys and the alternative spellings, and ParsePolicyLine returns
    // 1 for it unless something else takes it.
    if (set.GetTextCommands().Add(&set, original.buffer)) {
        line.taken = 1;
        line.category = 1;
        set.listSet.textCommands = 1;
    }
}

void TakeRuleSet(FC& set, PolicyLine& line, const TextString&, Special) {
    line.taken = 1;
    line.category = 3;
    // The value is tested for Tarnell, then SEC, then none; the first one found decides.
    int code = -1;
    if (Contains(line.value, "Tarnell"))
        code = kRuleSetTarnell;
    else if (Contains(line.value, "SEC"))
        code = kRuleSetSec;
    else if (Contains(line.value, "none"))
        code = kRuleSetNone;
    // An unknown rule set leaves the line taken but refused, so ParsePolicyLine returns 2 and the
    // reader reports it as ignored.
    if (code < 0) {
        line.accepted = 0;
        return;
    }
    // The warning is given only when a rule set other than none is in force and a different one is
    // asked for: Tarnell then SEC warns, none then Tarnell does not.
    if (set.ruleSetCode != kRuleSetNone && code != set.ruleSetCode) {
        TextString message("Changing rule set - ");
        message.Append(MessageExcerpt(line.text));
        set.ReportMessage(MessageClass::kWarning, message.buffer, kLevelAlways);
    }
    set.ruleSetCode = code;
    // ruleSetChosen makes the writer write [Rule Set] even when it is not writing everything. The
    // context keeps its own copy of the code.
    set.ruleSetChosen = 1;
    if (set.context) set.context->ruleSetCode = code;
}

void TakeIndentPositions(FC& set, PolicyLine& line, const TextString&, Special) {
    line.taken = 1;
    line.category = 1;
    // "none" is looked for in the whole line text, not only the value, and it also resets
    // indentMode. Otherwise the positions read replace the old ones.
    if (Contains(line.text, "none")) {
        set.indentPositions.fill(-1);
        set.indentCount = 0;
        set.indentMode = 0;
    } else {
        set.indentCount = ReadPositions(line.value, set.indentPositions);
    }
    set.listSet.indentPositions = 1;
}

void TakeHangingPositions(FC& set, PolicyLine& line, const TextString&, Special) {
    line.taken = 1;
    line.category = 1;
    // Same as the indent positions, except that there is no mode to reset.
    if (Contains(line.text, "none")) {
        set.hangingPositions.fill(-1);
        set.hangingCount = 0;
    } else {
        set.hangingCount = ReadPositions(line.value, set.hangingPositions);
    }
    set.listSet.hangingPositions = 1;
}

void TakeDocumentSections(FC& set, PolicyLine& line, const TextString&, Special) {
    line.taken = 1;
    set.listSet.sectionFilter = 1;
    // Both forms are taken, but only a list of sections sets category 3; a "none" line leaves
    // line.category as it was.
    if (Contains(line.text, "none")) {
        set.sectionFilter.Clear();
    } else {
        AddWords(set.sectionFilter, line.value);
        line.category = 3;
    }
}

void TakeDefinitionChar(FC& set, PolicyLine& line, const TextString&, Special) {
    bool found = false;
    // The tests run in the order ':', none, '-', each on the whole line, so "strong" anywhere on
    // the line makes every character named there strong. A line naming none of the three is not
    // taken and goes on to the later keys.
    if (Contains(line.text, "':'")) {
        set.colonDefinition = 1;
        set.colonStrong = Contains(line.text, "strong") ? 1 : 0;
        found = true;
    }
    // The writer puts a "(none)" line before the character lines, so reading a saved file first
    // clears all four flags and then each character line sets its own.
    if (Contains(line.text, "none")) {
        set.colonDefinition = set.dashDefinition = set.colonStrong = set.dashStrong = 0;
        found = true;
    }
    if (Contains(line.text, "'-'")) {
        set.dashDefinition = 1;
        set.dashStrong = Contains(line.text, "strong") ? 1 : 0;
        found = true;
    }
    if (found) {
        line.taken = 1;
        line.category = 1;
        set.listSet.definitionChars = 1;
    }
}

void TakeUsenetGroups(FC& set, PolicyLine& line, const TextString&, Special) {
    line.taken = 1;
    line.category = 4;
    set.listSet.usenetGroups = 1;
    // Unlike the position lists, a list of groups is added to the groups already known.
    if (Contains(line.text, "none"))
        set.usenetGroups.Clear();
    else
        AddWords(set.usenetGroups, line.value);
}

void TakeRecognisedHeadings(FC& set, PolicyLine& line, const TextString&, Special) {
    line.taken = 1;
    line.category = 1;
    TextString word;
    int number = 0;
    // The third blank-separated field carries the count, as HeadingNumberingLines writes it: "We
    // have 3 recognised headings" gives 3. A count outside 0..6, or one that is not a number, is
    // taken but refused.
    if (line.text.GetField(3, ' ', &word) && word.ToInteger('1', &number) && number >= 0 && number <= 6) {
        set.recognisedHeadings = number;
        set.listSet.headingNumbering = 1;
    } else {
        line.accepted = 0;
    }
}

// "Heading level" and "Contents level": the numbering style of one level.
void TakeLevelStyle(FC& set, PolicyLine& line, const TextString&, Special which) {
    TextString word;
    // A line without a third field is taken and changes nothing. A level that is not a number or
    // lies outside 0..5 is taken and refused.
    if (!line.text.GetField(3, ' ', &word)) {
        line.taken = 1;
        return;
    }
    int level = -1;
    if (!word.ToInteger('1', &level) || level < 0 || level > 5) {
        line.taken = 1;
        line.accepted = 0;
        return;
    }
    int equals = -1;
    TextString styleText;
    // The style is everything after the first "=", trimmed of blanks. Without an "=" it stays
    // empty, and Parse decides whether that is acceptable.
    if (line.text.FindChar(0, '=', &equals, 1)) styleText.Assign(line.text.buffer + equals + 1);
    styleText.Trim(0, " ");
    HeadingLevelSpec& spec = which == Special::HeadingLevel ? set.headingLevels[static_cast<size_t>(level)]
                                                            : set.contentsLevels[static_cast<size_t>(level)];
    HeadingLevelSpec parsed;
    // Parsing into a copy keeps the stored spec unchanged when the style is refused. The line then
    // stays untaken and is offered to the later keys.
    if (!parsed.Parse(level, styleText)) return;
    spec = parsed;
    set.CountNumberingPrefixes();
    line.taken = 1;
    line.category = 1;
    set.listSet.headingNumbering = 1;
    // A spec with an indent turns on "Expect Second Word Headings", as if a line had set it.
    if (parsed.indent != -1) set.SetInt(Pol::ExpectSecondWordHeadings, 1, true);
}

void TakeBulletChar(FC& set, PolicyLine& line, const TextString&, Special) {
    if (Contains(line.text, "none")) {
        // "none" stores -1 as the count, which the writer treats as no characters.
        set.bulletCount = -1;
        line.taken = 1;
        line.category = 1;
        set.listSet.bulletChars = 1;
        return;
    }
    // Once seven characters are stored, further lines are not taken and pass on to the later keys.
    if (set.bulletCount >= 7) return;
    TextString quoted;
    line.taken = 1;
    line.category = 1;
    // The character is the first one between the first pair of single quotes: Bullet Char : '*'
    // gives '*'. A line with no quote or an empty pair is taken and refused.
    if (!line.text.GetField(2, '\'', &quoted) || quoted.length == 0) {
        line.accepted = 0;
        return;
    }
    char c = quoted.buffer[0];
    // 'o' and '-' are not stored as characters; each turns on its own policy instead.
    if (c == 'o') {
        set.SetInt(Pol::RecogniseOBullet, 1, true);
    } else if (c == '-') {
        set.SetInt(Pol::RecogniseDashBullet, 1, true);
    } else {
        // A count of -1 left by "none" restarts at 0, so the first stored character goes to slot
        // 0.
        if (set.bulletCount < 0) set.bulletCount = 0;
        set.bulletChars[static_cast<size_t>(set.bulletCount++)] = static_cast<unsigned char>(c);
    }
    set.listSet.bulletChars = 1;
}

// The special keys in the order they are offered, each with its handler.
struct SpecialKey {
    Special which;
    const char* key;
    SpecialHandler take;
};

// A special key matches anywhere in the line, and the first handler that takes the line ends the
// offering. So this order decides which handler sees a line holding two keys. A handler that
// declines lets the next matching key try.
const SpecialKey kSpecialKeys[] = {
    {Special::LinkDefinition, "Link definition", TakeLinkDefinition},
    {Special::TextCommand, "Text command", TakeTextCommand},
    {Special::RuleSet, "Rule set to be used", TakeRuleSet},
    {Special::IndentPositions, "Indent position(s)", TakeIndentPositions},
    {Special::HangingPositions, "Hanging paragraph position(s)", TakeHangingPositions},
    {Special::DocumentSections, "Include document section", TakeDocumentSections},
    {Special::DefinitionChar, "Definition Char", TakeDefinitionChar},
    {Special::UsenetGroups, "Recognised USENET groups", TakeUsenetGroups},
    {Special::RecognisedHeadings, " recognised headings", TakeRecognisedHeadings},
    {Special::HeadingLevel, "Heading level", TakeLevelStyle},
    {Special::ContentsLevel, "Contents level", TakeLevelStyle},
    {Special::BulletChar, "bullet char", TakeBulletChar},
};

// The fixed offering sequence: every policy of the catalogue in the writer's
// order, with the table policies of the default configuration after
// "Attempt TABLE generation", and then the special keys.  The special keys
// match anywhere in a line, so they come after the catalogue keys (which
// match only at its start): a line such as "Document Keywords : Link
// definition" belongs to its policy, not to the link dictionary.  Where one
// key begins with another, the longer is moved in front of the shorter so
// that it is offered first ("Output policy filename" before "Output policy
// file").
const std::vector<OfferStep>& OfferSequence() {
    // Built once, on the first call, and shared by every parse after that.
    static const std::vector<OfferStep> sequence = [] {
        std::vector<OfferStep> steps;
        // Catalogue keys follow the catalogue's own order. The default configuration's table
        // policies are inserted right after "Attempt TABLE generation", in the order the writer
        // writes them.
        for (int i = 0; i < kPolicyCount; ++i) {
            const PolicyDefinition& definition = GetPolicyDefinition(static_cast<Pol>(i));
            steps.push_back({OfferStep::Catalogue, definition.id, TabPol::Count, Special::None, definition.key});
            if (definition.id == Pol::AttemptTableGeneration) {
                for (TabPol id : TablePoliciesInWriterOrder())
                    steps.push_back(
                        {OfferStep::Table, Pol::Count, id, Special::None, GetTablePolicyDefinition(id).key});
            }
        }
        // At each position, any later key that is longer and starts with the key there is moved in
        // front of it. After a move, the moved key is the one the remaining keys are compared
        // with. The pass is quadratic but runs only once.
        for (size_t i = 0; i < steps.size(); ++i) {
            for (size_t j = i + 1; j < steps.size(); ++j) {
                if (std::strlen(KeyOf(steps[j])) > std::strlen(KeyOf(steps[i])) &&
                    StartsWithNoCase(KeyOf(steps[j]), KeyOf(steps[i]))) {
                    OfferStep moved = steps[j];
                    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(j));
                    steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(i), moved);
                }
            }
        }
        // Special keys are appended after the reordering, so they keep their table order and all
        // of them come after every catalogue and table key.
        for (const SpecialKey& special : kSpecialKeys)
            steps.push_back(
                {OfferStep::SpecialKey, Pol::Count, TabPol::Count, special.which, special.key, special.take});
        return steps;
    }();
    return sequence;
}

// Offers the line to one catalogue policy, then applies what the set derives
// from that policy's value.
void OfferToCatalogue(FC& set, PolicyLine& line, Pol policy) {
    PolicyValue& value = set.Policy(policy);
    // ParseLine decides whether the line belongs to this policy and marks it taken. The checks
    // below run after every offer, whether or not this policy took the line.
    value.ParseLine(line);
    if (policy == Pol::ExpectNumberedBullets || policy == Pol::ExpectAlphabeticBullets ||
        policy == Pol::ExpectRomanNumeralBullets) {
        // bulletsExpected is only set here, never cleared: any one of the numbered, alphabetic or
        // Roman bullet policies being on is enough.
        if (set.IsOn(policy)) set.bulletsExpected = 1;
    }
    if (policy == Pol::DOSFilenameRoot) {
        TextString& root = set.TextPolicy(Pol::DOSFilenameRoot).tValue;
        // The root is cut to its first five characters: "REPORTS" becomes "REPOR".
        if (root.length > 5) root.SubString(0, 5);
    }
}

// Offers the line to one table policy of the default configuration; a table
// layout it takes is applied at once.
void OfferToTablePolicy(FC& set, PolicyLine& line, TabPol tablePolicy) {
    // Table policies live in the set's default table configuration, not in the catalogue.
    PolicyValue& value = set.GetDefaultTabConfig()->Policy(tablePolicy);
    value.ParseLine(line);
    // A layout is applied only when the line was both taken and accepted. "none" marks the policy
    // unset instead of applying an empty layout.
    if (line.taken && tablePolicy == TabPol::TableLayout && line.accepted) {
        if (line.isNone)
            value.isSet = 0;
        else
            set.SetTableLayout(line.value.buffer);
    }
}

// Offers the line along the offering sequence until one step takes it.
void OfferAlongSequence(FC& set, PolicyLine& line, const TextString& original) {
    for (const OfferStep& step : OfferSequence()) {
        // This is checked before each step, so a line already taken by the context's option groups
        // is offered to no step at all.
        if (line.taken) break;
        switch (step.kind) {
            case OfferStep::Catalogue: OfferToCatalogue(set, line, step.policy); break;
            case OfferStep::Table: OfferToTablePolicy(set, line, step.tablePolicy); break;
            case OfferStep::SpecialKey:
                // Catalogue and table policies test their own keys inside ParseLine. Special keys
                // are tested here by substring, and only a matching one is called.
                if (Contains(line.text, step.key)) step.take(set, line, original, step.special);
                break;
        }
    }
}

// Alternative spellings of keys, each offered to its own policy.
void OfferAlternativeKeys(FC& set, PolicyLine& line) {
    for (const AlternativeKey& alternative : kAlternativeKeys) {
        if (line.taken) break;
        // The spelling travels to ParseLine in line.alternativeKey. It is cleared after the loop
        // so that nothing later sees it.
        line.alternativeKey.Assign(alternative.alternative);
        PolicyValue* value = set.FindPolicy(alternative.key);
        // Catalogue keys are searched first. Only when none matches is the default table
        // configuration searched, and there the last matching policy wins.
        if (!value) {
            for (int i = 0; i < kTablePolicyCount; ++i) {
                PolicyValue& candidate = set.GetDefaultTabConfig()->Policy(static_cast<TabPol>(i));
                if (candidate.key.Matches(alternative.key, 0, 0)) value = &candidate;
            }
        }
        if (value) value->ParseLine(line);
    }
    line.alternativeKey.MakeEmpty();
}

}  // namespace

// ---------------------------------------------------------------------------
// The line parser

int FC::ParsePolicyLine(TextString& given, int& category, bool checkRepeats, bool* lineReported) {
    // Prepare the line: its reporter is the context's sink, else one of our own.
    static MessageReporter ownReporter;  // stays at its reset defaults
    PolicyLine line;
    line.Prepare(given.buffer);
    line.checkRepeats = checkRepeats ? 1 : 0;
    // Without a context, the function-static reporter is shared by every such call.
    if (context) {
        line.reporter = &LoadReporter();
    } else {
        line.reporter = &ownReporter;
    }
    // An unchanged copy of the given line goes to the special handlers that read the line as
    // written.
    const TextString original(given);
    // category and lineReported are reset first, so the early return for comments leaves them at 0
    // and false.
    category = 0;
    if (lineReported) *lineReported = false;

    // Comments and empty lines are nothing; a line without its colon is reported.
    if (line.text.length == 0 || line.text.buffer[0] == '!' || line.text.buffer[0] == '#') return 0;
    // A missing colon is reported, but the line is still offered everywhere. lineReported lets the
    // reader avoid quoting the same line a second time.
    if (line.text.CountChar(':') == 0 && !IsExcusedFromColon(line.text)) {
        TextString message("Ignored - Missing colon in \"");
        message.Append(MessageExcerpt(line.text));
        message.AppendChar('"');
        ReportMessage(MessageClass::kPolicy, message.buffer, kLevelAlways);
        if (lineReported) *lineReported = true;
    }

    // The context's option groups, then the offering sequence, then the
    // alternative spellings.
    if (context) {
        // Any option group may take the line. The sequence and the alternative spellings both stop
        // on line.taken, so a line taken here goes no further.
        context->optionGroups.skiv.ParseLine(line);
        context->optionGroups.formatting.ParseLine(line);
        context->optionGroups.mailTidy.ParseLine(line);
    }
    OfferAlongSequence(*this, line, original);
    OfferAlternativeKeys(*this, line);

    // A section header is taken as nothing.
    if (!line.taken && IsPolicySectionHeader(line.text)) {
        line.taken = 1;
        line.category = 0;
    }
    category = line.category;
    // Results: 0 for a comment, an empty line or an accepted line; 1 when nothing took the line; 2
    // when it was taken but refused.
    if (!line.taken) return 1;
    return line.accepted ? 0 : 2;
}

// ---------------------------------------------------------------------------
// The reader

bool FC::ReportRefusedFile(TextFile& reader) {
    std::string name, reason;
    // Returns false when the reader recorded no refusal, leaving the message to the caller.
    // Otherwise the refusal is reported as an error and counted as a failure.
    if (!reader.TakeRefusal(&name, &reason)) return false;
    TextString message("Can't read \"");
    message.Append(name.c_str());
    message.Append("\": ");
    message.Append(reason.c_str());
    OutputMessage(MessageClass::kError, message.buffer, kLevelAlways);
    TheRunStatus().NoteFailure();
    return true;
}

int FC::ReadPolicyFile(TextFile& reader) {
    // result drops to 0 when any include fails or any line is ignored. Reading always goes on to
    // the last line.
    int result = 1;
    TextString folder, name, extension;
    const char* fileName = reader.GetTopFileName();
    // The top file's folder resolves relative include and switch paths, and the context records it
    // as the policy folder.
    SplitPath(TextString(fileName ? fileName : ""), &folder, &name, &extension);
    if (context) context->policyFolder = folder;

    // Tries the name relative to the policy file's folder first, then relative to the input
    // directory when that policy is set. isDictionary only changes the wording of the failure
    // message.
    auto openNested = [&](const TextString& value, bool isDictionary) {
        TextString resolved;
        ResolveRelativePath(folder, value, &resolved);
        bool opened = reader.OpenForRead(resolved.buffer);
        // The name beside the policy file says why it failed, unless it is
        // only missing there and the input directory says more.
        std::string reason = reader.openFailure;
        if (!opened && context && GetText(Pol::InputDirectory).length > 0) {
            ResolveRelativePath(GetText(Pol::InputDirectory), value, &resolved);
            opened = reader.OpenForRead(resolved.buffer);
            // The first attempt's reason is kept, unless it is only the ENOENT text; in that case
            // the second attempt's reason replaces it.
            if (reason == SystemErrorText(ENOENT)) reason = reader.openFailure;
        }
        // A refusal recorded by the reader is reported in its own words. Otherwise the generic
        // message with the reason is given. Either way result becomes 0.
        if (!opened && ReportRefusedFile(reader)) {
            result = 0;
        } else if (!opened) {
            TextString message(isDictionary ? "** Failed to open Link Dictionary file "
                                            : "** Failed to open policy include file ");
            message.Append(value);
            message.Append(" ***");
            AppendReason(message, reason);
            ReportMessage(message.buffer, kLevelAlways);
            TheRunStatus().NoteFailure();
            result = 0;
        }
    };

    TextString line;
    while (reader.ReadLine(line)) {
        // Every trailing CR and LF is removed, so lines ending in CR LF or in LF alone read the
        // same.
        while (line.length > 0 && (line.buffer[line.length - 1] == '\r' || line.buffer[line.length - 1] == '\n'))
            line.SubString(0, line.length - 1);
        bool comment = line.length > 0 && line.buffer[0] == '!';
        TextString value;
        int colon = -1;
        // The value is whatever follows the first colon, trimmed of blanks. It is worked out
        // before comment lines are skipped, but never used for them.
        if (line.FindChar(0, ':', &colon, 1)) {
            value.Assign(line.buffer + colon + 1);
            value.Trim(0, " ");
        }
        // A value of "none" or "(none)" stops a dictionary, include or switch file from being
        // opened.
        bool none = value.Matches("(none)", 0, 0) || value.Matches("none", 0, 0);
        if (comment) continue;

        // The parser reports a missing colon; each line is quoted in one
        // message at most.
        TextString given(line);
        int category = 0;
        bool lineReported = false;
        int parsed = ParsePolicyLine(given, category, true, &lineReported);

        // A link dictionary file is opened whether or not the policy of the
        // same name took the line.
        if (line.FindNoCase("Link Dictionary File") && !none && value.length > 0) {
            openNested(value, true);
            continue;
        }
        // Taken and accepted lines are done here. Only untaken (1) or refused (2) lines reach the
        // directive checks below.
        if (parsed == 0) continue;
        // "Switch to file" is tested before "include file". An empty or none value is skipped
        // without a message.
        if (line.FindNoCase("Switch to file")) {
            if (none || value.length == 0) continue;
            TextString resolved;
            ResolveRelativePath(folder, value, &resolved);
            if (!reader.SwitchToFile(resolved.buffer)) {
                if (!ReportRefusedFile(reader)) {
                    TextString message("** Failed to open policy include file ");
                    message.Append(value);
                    message.Append(" ***");
                    AppendReason(message, reader.openFailure);
                    ReportMessage(message.buffer, kLevelAlways);
                }
                // Whether or not a refusal was reported, the failure is noted and result becomes
                // 0.
                TheRunStatus().NoteFailure();
                result = 0;
            }
            continue;
        }
        // Any remaining line that contains "include file" is treated as an include.
        if (line.FindNoCase("include file")) {
            if (!none && value.length > 0) openNested(value, false);
            continue;
        }
        // A dictionary line reaching this point is dropped without a message and leaves result
        // unchanged.
        if (line.FindNoCase("Link Dictionary File")) continue;  // its value is none
        TextString trimmed(line);
        trimmed.Trim(0, " ");
        // Lines of blanks alone are dropped. Any other line still here makes result 0, and it is
        // quoted unless the missing-colon message already quoted it.
        if (trimmed.length > 0) {
            if (!lineReported) {
                TextString message("Ignored - \\");
                message.Append(MessageExcerpt(line));
                message.AppendChar('\\');
                ReportMessage(MessageClass::kPolicy, message.buffer, kLevelAlways);
            }
            result = 0;
        }
    }
    // Runs only after the last line, so the styles file and the rule set and format defaults see
    // every policy the file set.
    if (context) context->styleSet.ReadStylesFile(this);
    ApplyRuleSetAndFormatDefaults(0);
    return result;
}

// ---------------------------------------------------------------------------
// The writer's sections

namespace {

// Writes a policy set section by section.  Every section writer says
// whether it wrote its heading.
class PolicyFileWriter {
public:
    // Holds references to the set and the sink, so the writer must not outlive either. all_ writes
    // every section and policy, not only those that were set.
    PolicyFileWriter(const FC& set, TextFile& sink, bool all) : set_(set), sink_(sink), all_(all) {}

    // One section of the file.
    struct Section {
        PolicySection section;  // NotWritten for the rule set, which has no catalogue policies
        const char* name;
        bool (PolicyFileWriter::*write)(const Section&);
        // The first five sections count whether or not they are written, so
        // that they keep their single empty line.
        bool countedWhenSkipped;
    };

    void Write();

private:
    static const Section kSections[];  // in the order they are written

    const FC& set_;
    TextFile& sink_;
    bool all_;
    // After the first five sections this is always 5, because each of them counts whether it is
    // written or skipped.
    int sectionsWritten_ = 0;

    // One blank line comes before each of the first five headings and two before each later one.
    // Example: with only [Messages] and [Bullets] written, the skipped [Rule Set] counts 1,
    // [Messages] 2, the skipped [Tarnell], [Tagging] and [General Analysis] 3 to 5, and [Bullets]
    // reaches 6 and gets two blank lines.
    void Heading(const char* name) {
        ++sectionsWritten_;
        sink_.PutLine("");
        if (sectionsWritten_ > 5) sink_.PutLine("");
        sink_.PutLine(name);
        sink_.PutLine("");
    }
    template <typename Ids>
    bool AnySet(const Ids& ids) const {
        for (Pol id : ids)
            if (set_.IsSet(id)) return true;
        return false;
    }
    void WritePolicy(Pol id) {
        const PolicyDefinition& definition = GetPolicyDefinition(id);
        // A policy marked onlyWhenSet is skipped while unset, even in a file that writes
        // everything.
        if (definition.onlyWhenSet && !set_.IsSet(id)) return;
        // Optional integer policies, except the error reporting level, go through
        // WriteOptionalIntLine. Their value must then be an IntPolicyValue, because a failed
        // dynamic_cast to a reference throws std::bad_cast.
        if (definition.optionalInt && id != Pol::ErrorReportingLevel)
            WriteOptionalIntLine(sink_, all_, dynamic_cast<const IntPolicyValue&>(set_.Policy(id)));
        else
            set_.Policy(id).WriteLine(sink_, all_);
    }
    static std::vector<Pol> SectionPolicies(PolicySection section) {
        // The ids come back in catalogue order.
        std::vector<Pol> ids;
        for (int i = 0; i < kPolicyCount; ++i)
            if (GetPolicyDefinition(static_cast<Pol>(i)).section == section) ids.push_back(static_cast<Pol>(i));
        return ids;
    }
    // A plain section: heading when anything is to be written, then its policies.
    bool PlainSection(PolicySection section, const char* name, bool extra = false) {
        // extra forces the heading when one of the section's lists is set, even though none of its
        // policies is.
        std::vector<Pol> ids = SectionPolicies(section);
        if (!all_ && !AnySet(ids) && !extra) return false;
        Heading(name);
        for (Pol id : ids) WritePolicy(id);
        return true;
    }
    // A group of policies preceded by an empty line when anything of it is written.
    void SubGroup(std::initializer_list<Pol> ids, bool blankLine) {
        // The blank line is written only when some policy of the group will follow it.
        if (!all_ && !AnySet(ids)) return;
        if (blankLine) sink_.PutLine("");
        for (Pol id : ids) WritePolicy(id);
    }
    // A list line: its key, then the list's words, or "(none)".
    void ListLine(const char* key, const StringList& list) {
        TextString line(key);
        // An empty list is written as "(none)", so reading it back clears the list instead of
        // leaving it as it was.
        if (list.count == 0) {
            line.Append("(none)");
        } else {
            TextString joined;
            list.Join(&joined, " ");
            line.Append(joined);
        }
        sink_.PutLine(line.buffer);
    }

    // Used by sections that hold nothing but their catalogue policies.
    bool Plain(const Section& section) { return PlainSection(section.section, section.name); }
    bool RuleSet(const Section& section);
    bool GeneralAnalysis(const Section& section);
    void PositionLines();
    void DefinitionLines();
    void ParagraphAndAnalysisGroups(const std::vector<Pol>& ids);
    bool Bullets(const Section& section);
    bool Headings(const Section& section);
    void HeadingNumberingLines();
    bool CompositionUnits(const Section& section);
    bool Hyperlinks(const Section& section);
    bool FileGeneration(const Section& section);
    bool Preprocessor(const Section& section);
    bool TableGeneration(const Section& section);
    bool LinkDictionary(const Section& section);
    bool TextSubstitution(const Section& section);
};

using W = PolicyFileWriter;
const W::Section W::kSections[] = {
    {PolicySection::NotWritten, "[Rule Set]", &W::RuleSet, true},
    {PolicySection::Messages, "[Messages]", &W::Plain, true},
    // Whatever the rule set: a saved file keeps the markup policies a file
    // or the user gave ("Add FONT markup" without a rule set).
    {PolicySection::Tarnell, "[Tarnell]", &W::Plain, true},
    {PolicySection::Tagging, "[Tagging]", &W::Plain, true},
    {PolicySection::GeneralAnalysis, "[General Analysis]", &W::GeneralAnalysis, true},
    {PolicySection::Bullets, "[Bullets]", &W::Bullets, false},
    {PolicySection::Headings, "[Headings]", &W::Headings, false},
    {PolicySection::PreFormatted, "[Pre-formatted text]", &W::Plain, false},
    {PolicySection::AddedHTML, "[Added HTML]", &W::Plain, false},
    {PolicySection::AddedRTF, "[Added RTF]", &W::Plain, false},
    {PolicySection::CompositionUnits, "[Composition Units]", &W::CompositionUnits, false},
    {PolicySection::Frames, "[Frames]", &W::Plain, false},
    {PolicySection::Hyperlinks, "[Hyperlinks]", &W::Hyperlinks, false},
    {PolicySection::FileGeneration, "[File generation]", &W::FileGeneration, false},
    {PolicySection::Contents, "[Contents]", &W::Plain, false},
    {PolicySection::DirectoryPage, "[Directory Page]", &W::Plain, false},
    {PolicySection::Preprocessor, "[Preprocessor]", &W::Preprocessor, false},
    {PolicySection::Style, "[Style]", &W::Plain, false},
    {PolicySection::PageFormatting, "[Page Formatting]", &W::Plain, false},
    {PolicySection::TableGeneration, "[Table generation]", &W::TableGeneration, false},
    {PolicySection::LinkDictionary, "[Link Dictionary]", &W::LinkDictionary, false},
    {PolicySection::TextSubstitution, "[Text Substitution]", &W::TextSubstitution, false},
};

void PolicyFileWriter::Write() {
    if (set_.context) {
        // The option groups come first, before any heading, in the same order the parser offers
        // lines to them.
        set_.context->optionGroups.skiv.Write(sink_, all_);
        set_.context->optionGroups.formatting.Write(sink_, all_);
        set_.context->optionGroups.mailTidy.Write(sink_, all_);
    }
    // A skipped section with countedWhenSkipped still counts, which keeps Heading's blank-line
    // spacing fixed.
    for (const Section& section : kSections)
        if (!(this->*section.write)(section) && section.countedWhenSkipped) ++sectionsWritten_;
}

bool PolicyFileWriter::RuleSet(const Section& section) {
    // Written only when a rule set line was read, or when everything is asked for.
    if (!all_ && !set_.ruleSetChosen) return false;
    Heading(section.name);
    // The keywords are the ones TakeRuleSet looks for, so a saved file reads back to the same
    // code. An unknown code is reported and leaves the heading with no line under it.
    switch (set_.ruleSetCode) {
        case kRuleSetNone: sink_.PutLine("Rule set to be used              : (none)"); break;
        case kRuleSetTarnell: sink_.PutLine("Rule set to be used              : Tarnell"); break;
        case kRuleSetSec: sink_.PutLine("Rule set to be used              : SEC"); break;
        default: set_.ReportMessage(MessageClass::kUnsupportedCase, "Unexpected Rule Set", kLevelAlways); break;
    }
    return true;
}

bool PolicyFileWriter::GeneralAnalysis(const Section& section) {
    std::vector<Pol> ids = SectionPolicies(section.section);
    const PolicyListFlags& listSet = set_.listSet;
    // The position and definition lists count as content, so the heading appears for them alone.
    bool lists = listSet.indentPositions || listSet.hangingPositions || listSet.definitionChars;
    if (!all_ && !AnySet(ids) && !lists) return false;
    Heading(section.name);
    PositionLines();
    DefinitionLines();
    SubGroup({Pol::PageWidth, Pol::TabSize, Pol::TextJustification}, true);
    ParagraphAndAnalysisGroups(ids);
    return true;
}

// The indent and hanging paragraph positions.
void PolicyFileWriter::PositionLines() {
    if (all_ || set_.listSet.indentPositions) {
        // A count of 0 or less writes "(none)", which TakeIndentPositions reads back as a reset.
        if (set_.indentCount <= 0) {
            sink_.PutLine("Indent position(s)               : (none)");
        } else {
            TextString line("Indent position(s)               : ");
            for (int i = 0; i < set_.indentCount && i < 6; ++i)
                line.AppendNumber('1', set_.indentPositions[static_cast<size_t>(i)], 1);
            sink_.PutLine(line.buffer);
        }
    }
    if (all_ || set_.listSet.hangingPositions) {
        // Positions are written only while "Look for hanging paragraphs" is on. Otherwise "(none)"
        // is written, and reading back clears them.
        if (set_.IsOn(Pol::LookForHangingParagraphs) && set_.hangingCount > 0) {
            TextString line("Hanging paragraph position(s)    : ");
            for (int i = 0; i < set_.hangingCount && i < 6; ++i)
                line.AppendNumber('1', set_.hangingPositions[static_cast<size_t>(i)], 1);
            sink_.PutLine(line.buffer);
        } else {
            sink_.PutLine("Hanging paragraph position(s)    : (none)");
        }
    }
}

// "Search for definitions" and the definition characters.
void PolicyFileWriter::DefinitionLines() {
    // When neither the policy nor the characters are set, nothing is written, not even the blank
    // line.
    if (!all_ && !set_.IsSet(Pol::SearchForDefinitions) && !set_.listSet.definitionChars) return;
    sink_.PutLine("");
    WritePolicy(Pol::SearchForDefinitions);
    if (all_ || set_.listSet.definitionChars) {
        // "(none)" first, so that a character that is off stays off when read back.
        sink_.PutLine("Definition Char                  : (none)");
        // TakeDefinitionChar looks for "strong" in the line, so the "(weak)" lines leave the
        // strong flag at 0 when read back.
        if (set_.dashDefinition)
            sink_.PutLine(set_.dashStrong ? "Definition Char                  : '-' (strong) "
                                          : "Definition Char                  : '-' (weak)");
        if (set_.colonDefinition)
            sink_.PutLine(set_.colonStrong ? "Definition Char                  : ':' (strong) "
                                           : "Definition Char                  : ':' (weak) ");
    }
}

// The input and paragraph policies, then the analysis policies from "Keep it
// simple" to "Minimum ruler length".
void PolicyFileWriter::ParagraphAndAnalysisGroups(const std::vector<Pol>& ids) {
    std::vector<Pol> paragraphs = {Pol::ExpectBlankLinesBetweenParas,
                                   Pol::NewParagraphOffset,
                                   Pol::PreserveNewParagraphOffset,
                                   Pol::InputJapanese,
                                   Pol::InputDOSCharacters,
                                   Pol::InputPCLCodes,
                                   Pol::InputUnicode,
                                   Pol::InputMIME,
                                   Pol::InputDoubleSpaced,
                                   Pol::InputChangeBars,
                                   Pol::InputPageMarkers};
    // The marker size goes with the markers, and is kept when given
    // without them.
    if (set_.IsOn(Pol::InputPageMarkers) || set_.IsSet(Pol::PageMarkerSize))
        paragraphs.push_back(Pol::PageMarkerSize);
    if (all_ || AnySet(paragraphs)) {
        sink_.PutLine("");
        for (Pol id : paragraphs) WritePolicy(id);
    }
    std::vector<Pol> analysis;
    bool inRange = false;
    // The range runs from "Keep it simple" to "Minimum ruler length", both included, in catalogue
    // order. If "Keep it simple" is not in the section, the group is empty.
    for (Pol id : ids) {
        if (id == Pol::KeepItSimple) inRange = true;
        if (inRange) analysis.push_back(id);
        if (id == Pol::MinimumRulerLength) inRange = false;
    }
    if (all_ || AnySet(analysis)) {
        sink_.PutLine("");
        for (Pol id : analysis) WritePolicy(id);
    }
}

bool PolicyFileWriter::Bullets(const Section& section) {
    // The bullet characters alone are enough to write the section.
    if (!PlainSection(section.section, section.name, set_.listSet.bulletChars != 0)) return false;
    if (!all_ && !set_.listSet.bulletChars) return true;
    sink_.PutLine("");
    // A count of 0 or -1 writes "(none)".
    if (set_.bulletCount <= 0) sink_.PutLine("Bullet Char                      : (none)");
    // Character lines are written only when ownBulletSwitch is set. Each is a single quoted
    // character such as '*', the form TakeBulletChar reads back.
    if (set_.ownBulletSwitch) {
        for (int i = 0; i < set_.bulletCount && i < 8; ++i) {
            TextString line("Bullet Char                      : '");
            line.AppendChar(static_cast<char>(set_.bulletChars[static_cast<size_t>(i)]));
            line.AppendChar('\'');
            sink_.PutLine(line.buffer);
        }
    }
    return true;
}

// [Headings]: "Expect Second Word Headings" is written once, with the
// numbering lines when they are written, else with the other policies.
bool PolicyFileWriter::Headings(const Section& section) {
    std::vector<Pol> ids = SectionPolicies(section.section);
    // In a file that writes everything, the numbering lines are always written, and "Expect Second
    // Word Headings" moves into them so it is written only once.
    bool numbering = all_ || set_.listSet.headingNumbering;
    if (!all_ && !AnySet(ids) && !set_.listSet.headingNumbering) return false;
    Heading(section.name);
    for (Pol id : ids)
        if (!(numbering && id == Pol::ExpectSecondWordHeadings)) WritePolicy(id);
    if (numbering) HeadingNumberingLines();
    return true;
}

void PolicyFileWriter::HeadingNumberingLines() {
    WritePolicy(Pol::ExpectSecondWordHeadings);
    sink_.PutLine("");
    TextString count("We have ");
    // TakeRecognisedHeadings reads this count back as the line's third blank-separated field.
    count.AppendNumber('1', set_.recognisedHeadings, 1);
    count.Append(" recognised headings");
    sink_.PutLine(count.buffer);
    // Pass 0 writes the heading levels and pass 1 the contents levels, each for levels 0 up to the
    // count less one and never past 5. TakeLevelStyle parses the text after "=".
    for (int pass = 0; pass < 2; ++pass) {
        for (int level = 0; level < set_.recognisedHeadings && level < 6; ++level) {
            TextString line(pass == 0 ? "    Heading level " : "    Contents level ");
            line.AppendNumber('1', level, 0);
            line.Append(" = ");
            TextString style;
            const HeadingLevelSpec& spec = pass == 0 ? set_.headingLevels[static_cast<size_t>(level)]
                                                     : set_.contentsLevels[static_cast<size_t>(level)];
            spec.Format(level, &style);
            line.Append(style);
            sink_.PutLine(line.buffer);
        }
    }
}

bool PolicyFileWriter::CompositionUnits(const Section& section) {
    // Written only when the policy is on, not merely set.
    if (!all_ && !set_.IsOn(Pol::InputIsCompositionUnit)) return false;
    Heading(section.name);
    WritePolicy(Pol::InputIsCompositionUnit);
    return true;
}

bool PolicyFileWriter::Hyperlinks(const Section& section) {
    if (!PlainSection(section.section, section.name, set_.listSet.usenetGroups != 0)) return false;
    if (all_ || set_.listSet.usenetGroups) ListLine("Recognised USENET groups         : ", set_.usenetGroups);
    return true;
}

bool PolicyFileWriter::FileGeneration(const Section& section) {
    std::vector<Pol> ids = SectionPolicies(section.section);
    if (!all_ && !AnySet(ids)) return false;
    Heading(section.name);
    // The first group follows the heading's own blank line, so it gets none of its own.
    SubGroup({Pol::HTMLVersion, Pol::UseHTMExtension, Pol::OutputFileExtension}, false);
    SubGroup({Pol::UseDOSFilenames, Pol::DOSFilenameRoot}, true);
    // The last group runs from "Split level" to the end of the section in catalogue order. If that
    // policy is not in the section, the group is empty.
    std::vector<Pol> rest(std::find(ids.begin(), ids.end(), Pol::SplitLevel), ids.end());
    if (all_ || AnySet(rest)) {
        sink_.PutLine("");
        for (Pol id : rest) WritePolicy(id);
    }
    return true;
}

bool PolicyFileWriter::Preprocessor(const Section& section) {
    if (!PlainSection(section.section, section.name, set_.listSet.sectionFilter != 0)) return false;
    if (all_ || set_.listSet.sectionFilter) ListLine("Include document section(s)      : ", set_.sectionFilter);
    return true;
}

// "Attempt TABLE generation", then the policies of the default table configuration.
bool PolicyFileWriter::TableGeneration(const Section& section) {
    const TabConfig* table = set_.GetDefaultTabConfig();
    bool anyTableSet = false;
    // The default configuration's policies are checked in the order they are written.
    for (TabPol id : TablePoliciesInWriterOrder()) anyTableSet = anyTableSet || table->IsSet(id);
    if (!all_ && !set_.IsSet(Pol::AttemptTableGeneration) && !anyTableSet) return false;
    Heading(section.name);
    WritePolicy(Pol::AttemptTableGeneration);
    // This is the order in which the parser offers lines after "Attempt TABLE generation". The
    // onlyWhenSet and optionalInt rules are the same as in WritePolicy.
    for (TabPol id : TablePoliciesInWriterOrder()) {
        const PolicyValue& value = table->Policy(id);
        if (GetTablePolicyDefinition(id).onlyWhenSet && !table->IsSet(id)) continue;
        if (GetTablePolicyDefinition(id).optionalInt)
            WriteOptionalIntLine(sink_, all_, dynamic_cast<const IntPolicyValue&>(value));
        else
            value.WriteLine(sink_, all_);
    }
    return true;
}

// The file policy, then the definitions themselves, with or without the heading.
bool PolicyFileWriter::LinkDictionary(const Section& section) {
    // The definitions themselves are written whether or not the heading is. The return value
    // reports only the heading, which Write uses for counting.
    bool written = all_ || set_.IsSet(Pol::LinkDictionaryFile);
    if (written) {
        Heading(section.name);
        WritePolicy(Pol::LinkDictionaryFile);
    }
    set_.WriteLinkDictionary(sink_);
    return written;
}

// The file policy, then the text commands themselves, with or without the heading.
bool PolicyFileWriter::TextSubstitution(const Section& section) {
    // The text commands are written whether or not the heading is. The return value reports only
    // the heading.
    bool written = all_ || set_.IsSet(Pol::TextSubstitutionFile);
    if (written) {
        Heading(section.name);
        WritePolicy(Pol::TextSubstitutionFile);
    }
    set_.GetTextCommands().Write(sink_);
    return written;
}

}  // namespace

// ---------------------------------------------------------------------------
// The writer

void FC::WritePolicyFile(TextFile& sink, bool all) const { PolicyFileWriter(*this, sink, all).Write(); }
