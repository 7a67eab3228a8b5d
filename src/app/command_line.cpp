/*
 * Reads qualifier words such as "/LOG=run.log" or "-rtf" out of a command line, turns them into
 * settings of a Context's run parameters, and sorts the leftover words into file specifications
 * and a policy file. ParseCommandLine drives the work. TakeQualifiers walks the static qualifier
 * table in order, ExtractQualifier finds and cuts out the first word fitting each entry along with
 * its value, and ApplyQualifierEffect sets the entry's flag and runs its action. Any qualifier
 * words that survive that pass are reported as unrecognised, ambiguous or repeated. A line given
 * as one program argument counts as a single word throughout, while other sources are split at
 * blanks outside double quotes.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string>

#include "context/context.h"
#include "foundation/utilities.h"
#include "platform/file_status.h"
#include "policies/output_format_table.h"

namespace {

// A blank-separated word of a line: [start, end).  Blanks inside double
// quotes do not end a word, so a quoted value stays with its qualifier.
struct Word {
    size_t start = 0;
    size_t end = 0;
};

// For a program argument the whole line is one word, so blanks inside it, as in "/OUTPUT=my
// file.html", stay in that word; an empty line gives no words at all.
std::vector<Word> SplitWords(const std::string& line, CommandLineSource source) {
    std::vector<Word> words;
    if (source == CommandLineSource::kProgramArgument) {
        if (!line.empty()) words.push_back({0, line.size()});
        return words;
    }
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlankOrTab(line[i])) ++i;
        if (i >= line.size()) break;
        Word word;
        word.start = i;
        bool quoted = false;
        // A quote toggles quoting and stays in the word, so the line "/LOG=\"a b\" x" gives the
        // words "/LOG=\"a b\"" and "x"; an unclosed quote runs the word to the end of the line.
        while (i < line.size() && (quoted || !IsBlankOrTab(line[i]))) {
            if (line[i] == '"') quoted = !quoted;
            ++i;
        }
        word.end = i;
        words.push_back(word);
    }
    return words;
}

std::string UpperAscii(std::string text) {
    for (char& c : text) c = ToUpperAscii(c);
    return text;
}

// Compares ASCII letters case-insensitively; a text shorter than the prefix never matches.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && UpperAscii(text.substr(0, prefix.size())) == UpperAscii(prefix);
}

// A word beginning with "-" is a qualifier word.  A word beginning with "/"
// is one unless it looks like or names a path: a second "/" before any "=",
// or an existing file or directory of that name.
bool IsQualifierWord(const std::string& word) {
    if (word.size() > 1 && word[0] == '-') return true;
    if (word.empty() || word[0] != '/') return false;
    const std::string beforeEquals = word.substr(0, word.find('='));
    // "/usr/x" has a second "/" before any "=", so it counts as a path, while "/OUTPUT=out/a.html"
    // has its "/" only after the "=" and is judged by whether a file of that name exists.
    if (beforeEquals.find('/', 1) != std::string::npos) return false;
    return KindOfPath(word) == PathKind::kMissing;
}

// The qualifier as typed, up to any "=", trailing blanks removed.
std::string TypedName(const std::string& word) {
    // With no "=", find gives npos and the whole word is kept.
    std::string name = word.substr(0, word.find('='));
    while (!name.empty() && IsBlankOrTab(name.back())) name.pop_back();
    return name;
}

// The typed name in "/" form ("-rtf" becomes "/rtf").
std::string CanonicalName(const std::string& word) {
    std::string name = TypedName(word);
    if (!name.empty() && name[0] == '-') name[0] = '/';
    return name;
}

void Log(Context& context, const std::string& text) { context.LogSessionLine(TextString(std::string_view(text))); }
void Log(Context& context, MessageClass kind, const std::string& text) {
    context.LogSessionLine(kind, TextString(std::string_view(text)));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Applies the rule for a file named by a qualifier whose extension must not
// be one of `refused` (upper case, with the dot): such a name gets `newExtension`.
TextString CheckedFileName(Context& context, const TextString& value, std::initializer_list<const char*> refused,
                           const char* purpose, const char* newExtension) {
    TextString directory, name, extension;
    SplitPath(value, &directory, &name, &extension);
    const std::string upper = UpperAscii(extension.str());
    for (const char* bad : refused) {
        if (upper != bad) continue;
        Log(context,
            "Can't use " + Quoted(extension.str()) + " for " + purpose + ".  Changing to " + Quoted(newExtension));
        return directory + name + newExtension;
    }
    return value;
}

void SplitInto(const TextString& value, TextString* whole, TextString* directory, TextString* name,
               TextString* extension) {
    *whole = value;
    SplitPath(value, directory, name, extension);
}

void Append(TextString& line, const std::string& text) {
    line.AppendBytes(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// n counts the characters after the "/" that a shortened qualifier must keep: {"LOG", 2} gives
// fullForm "/LOG", minimumLength 3 and shortForm "/LO".
QualifierDef::QualifierDef(const char* name, int n) : fullForm("/") {
    fullForm.Append(name);
    minimumLength = n + 1;
    shortForm.AssignChars(fullForm.buffer, minimumLength);
}

const std::vector<QualifierDef>& CommandLineQualifiers() {
    // The qualifiers of the output formats (the format table's) are tested
    // between POLICY and RULESET.
    static const std::vector<QualifierDef> qualifiers = [] {
        // clang-format off
        std::vector<QualifierDef> all = {
            {"?", 1},      {"HELP", 2},    {"HTML", 2},   {"LOG", 2},     {"OUTPUT", 1}, {"TOC_OUT", 3},
            {"CONTENTS", 4}, {"CONSOLE", 4}, {"CU", 2},   {"CTX_IN", 5},  {"CTX_OUT", 5}, {"DEBUG", 2},
            {"DOS", 2},    {"FRAMES", 1},  {"INDEX", 1},  {"LIST", 3},    {"LINKS", 3},  {"POLICY", 1},
        };
        // clang-format on
        for (const OutputFormatRow& format : OutputFormatRows())
            if (format.qualifier) all.emplace_back(format.qualifier + 1, format.qualifierShortest);
        for (const QualifierDef& after :
             {QualifierDef{"RULESET", 2}, QualifierDef{"SIMPLE", 3}, QualifierDef{"SILENT", 3},
              QualifierDef{"COMMA", 3}, QualifierDef{"TABBED", 4}, QualifierDef{"TABLE", 4},
              QualifierDef{"TAGS", 3}})
            all.push_back(after);
        return all;
    }();
    // The vector is built once on the first call and never changed afterwards, so pointers into
    // it, such as those FindQualifier returns, stay valid for the whole run.
    return qualifiers;
}

const QualifierDef* FindQualifier(const TextString& word) {
    const std::string text = word.str();
    if (!IsQualifierWord(text)) return nullptr;
    const std::string name = CanonicalName(text);
    for (const QualifierDef& qualifier : CommandLineQualifiers()) {
        // A word fits an entry when it starts with the short form and is itself a start of the
        // full form, so "/lo" and "/LOG" fit "/LOG" while "/logs" does not; the first fitting
        // entry in table order is returned.
        if (StartsWithNoCase(name, qualifier.shortForm.str()) && StartsWithNoCase(qualifier.fullForm.str(), name))
            return &qualifier;
    }
    return nullptr;
}

void ReportRepeatedQualifier(Context& context, const TextString& word) {
    Log(context, "*** Unrecognised, ambiguous or repeated qualifiers : " + word.str() + " ");
    ++context.runParameters.refusedWords;
}

bool ExtractQualifier(TextString& line, Context& context, const QualifierDef& qualifier, TextString* value,
                      CommandLineSource source) {
    // The value is emptied first, so a qualifier that is absent or has no value leaves it empty
    // for the caller.
    value->MakeEmpty();
    const std::string text = line.str();
    const std::vector<Word> words = SplitWords(text, source);
    const std::string fullForm = qualifier.fullForm.str();
    for (size_t index = 0; index < words.size(); ++index) {
        const Word& word = words[index];
        const std::string wordText = text.substr(word.start, word.end - word.start);
        if (!IsQualifierWord(wordText)) continue;
        const std::string name = CanonicalName(wordText);
        // A word that doesn't reach this entry's short form belongs elsewhere and is passed over
        // silently. One that does but runs past the full form, like "/LOGX", is logged and left in
        // the line, where TakeRemainingWords reports it again.
        if (!StartsWithNoCase(name, qualifier.shortForm.str())) continue;
        if (!StartsWithNoCase(fullForm, name)) {
            Log(context, "Illegal Qualifier : " + TypedName(wordText));
            continue;
        }
        // The value follows "=" in the same word, or in the next word of a
        // line when it is written "/LOG =x".
        size_t removeEnd = word.end;
        bool hasEquals = false;
        std::string rest;
        size_t restEnd = word.end;
        const size_t equals = wordText.find('=');
        if (equals != std::string::npos) {
            hasEquals = true;
            rest = wordText.substr(equals + 1);
        } else if (index + 1 < words.size() && text[words[index + 1].start] == '=') {
            const Word& next = words[index + 1];
            hasEquals = true;
            rest = text.substr(next.start + 1, next.end - next.start - 1);
            restEnd = removeEnd = next.end;
        }
        if (hasEquals) {
            // A blank or tab right after "=" leaves the qualifier without a
            // value (in a line that ends the word; in one argument of the
            // program's command line the argument goes on after it).
            if (rest.empty() || IsBlankOrTab(rest[0])) {
                // No message is given when the "=" ends the whole text, so "/LOG=" at the end of a
                // line silently yields an empty value. "/LOG= x" as one argument, or "/LOG="
                // followed by more words, is reported and also leaves the value empty.
                if (restEnd < text.size() || !rest.empty())
                    Log(context, "Missing value after " + Quoted("=") + " for qualifier " + fullForm);
            } else if (rest[0] == '"') {
                // Text after the closing quote is dropped, so "\"a b\"c" yields "a b"; with no
                // closing quote, everything after the opening one becomes the value.
                const size_t close = rest.find('"', 1);
                if (close == std::string::npos) {
                    Log(context, "Missing end-quote in qualifier value " + fullForm);
                    *value = TextString(std::string_view(rest).substr(1));
                } else {
                    *value = TextString(std::string_view(rest).substr(1, close - 1));
                }
            } else {
                *value = TextString(std::string_view(rest));
            }
        }
        TextString changed;
        // The matched word, and any split-off "=value" word, are replaced by one blank so the
        // neighbouring words stay apart: "a.txt /LOG=x b.txt" becomes "a.txt   b.txt".
        Append(changed, text.substr(0, word.start));
        changed.AppendChar(' ');
        Append(changed, text.substr(removeEnd));
        line = changed;
        // Only the first fitting word is removed; a second "/LOG" stays in the line and is later
        // reported as repeated by TakeRemainingWords.
        return true;
    }
    return false;
}

TextString CommandLineUsageText() {
    struct UsageLine {
        const char* name;
        const char* valueMark;
        const char* description;
    };
    static const UsageLine lines[] = {
        {"COMMA", "", "Input file is a comma-delimited table"},
        {"CONSOLE", "", "Write HTML output to console"},
        {"CONTENTS", "", "Generate contents list (if possible)"},
        {"DOS", "", "Generate DOS compatible 8.3 names"},
        {"FRAMES", "", "Generate HTML output in FRAMES"},
        {"HELP", "", "Display this useful list of commands (\"/?\" also works)"},
        {"HTML", "", "Source file is HTML (as opposed to text)"},
        {"INDEX", "[=filename]", "Generate a directory index of all files converted"},
        {"LOG", "[=filename]", "Generate a .log file"},
        {"LIST", "[=filename]", "Generate .lis and .lis1 diagnostic files"},
        {"OUTPUT", "[=filespec]", "Filespec for output file(s)"},
        {"POLICY", "[=filename]", "Document policies used in a .pol file"},
        {nullptr, nullptr, nullptr},  // the output formats' qualifiers
        {"SILENT", "", "Suppress all output messages (except these :-)"},
        {"SIMPLE", "", "Treat file as structure-free \"simple\" file"},
        {"TABLE", "", "Input file is plain text table"},
        {"TABBED", "", "Input file is tab-delimited table"},
    };
    std::string text = "Command is:  Morvane filespec1 filespec2 [policy_file.pol] [/qualifiers]\n";
    text += "\nRecognised qualifiers include\n";
    auto addLine = [&text](const std::string& qualifier, const char* description) {
        std::string start = "   " + qualifier;
        // The description begins in column 25.
        if (start.size() < 24) start.append(24 - start.size(), ' ');
        text += start + description + "\n";
    };
    for (const UsageLine& line : lines) {
        if (line.name) {
            addLine(std::string("/") + line.name + line.valueMark, line.description);
            continue;
        }
        // The empty row marks where each output format that has a qualifier is listed, with the
        // format table's own usage text.
        for (const OutputFormatRow& format : OutputFormatRows())
            if (format.qualifier) addLine(format.qualifier, format.qualifierUsage);
    }
    text += "Qualifiers are case insensitive and may be reduced to shortest unique\n";
    text += "name (e.g \"/lo\" for \"/log\")";
    return TextString(std::string_view(text));
}

namespace {

// ---- What each qualifier sets ----
// A qualifier that is accepted sets its flag (when it has one) and then
// carries out its action (when it has one) with the value it was given.

void SetLogFileName(Context& context, const QualifierDef&, const TextString& value) {
    // Without a value the log gets a fixed default name. A ".txt", ".dat" or ".pol" extension in
    // any case is switched to ".log", so "/LOG=run.txt" gives "run.log".
    context.runParameters.logFileName =
        value.IsEmpty() ? TextString("Morvane.log")
                        : CheckedFileName(context, value, {".POL", ".TXT", ".DAT"}, "a log file", ".log");
}

void SetOutputSpec(Context& context, const QualifierDef&, const TextString& value) {
    // An empty value, as from a bare "/OUTPUT", leaves any earlier outputSpec and its parts as
    // they were.
    if (value.IsEmpty()) return;
    RunParameters& run = context.runParameters;
    // A hidden file's name (".hidden") is a name, not an extension to refuse.
    TextString name, extension;
    SplitOutputPath(value, nullptr, &name, &extension);
    run.outputSpec =
        extension.IsEmpty() ? value : CheckedFileName(context, value, {".POL"}, "an output file", ".html");
    // The accepted spec, with a ".pol" extension already swapped for ".html", is split again into
    // the directory, name and extension fields read later.
    SplitOutputPath(run.outputSpec, &run.outputDirectory, &run.outputName, &run.outputExtension);
}

void SetContentsOutput(Context& context, const QualifierDef&, const TextString& value) {
    RunParameters& run = context.runParameters;
    SplitInto(value, &run.tocOutput, &run.tocDirectory, &run.tocName, &run.tocExtension);
}

void SetContextInput(Context& context, const QualifierDef& qualifier, const TextString& value) {
    RunParameters& run = context.runParameters;
    run.contextInputFile = value;
    // Clearing the flag turns a "/CTX_IN" that names no file back off.
    if (value.IsEmpty()) {
        Log(context, "Value missing for " + qualifier.fullForm.str() + " qualifier");
        run.contextInput = 0;
    }
}

void SetContextOutput(Context& context, const QualifierDef&, const TextString& value) {
    RunParameters& run = context.runParameters;
    SplitInto(value, &run.contextOutput, &run.contextOutputDirectory, &run.contextOutputName,
              &run.contextOutputExtension);
}

void SetIndexFile(Context& context, const QualifierDef&, const TextString& value) {
    // The index flag is still set when the value is empty; only the file name stays empty then.
    context.runParameters.indexFile =
        value.IsEmpty() ? TextString()
                        : CheckedFileName(context, value, {".POL", ".TXT", ".DAT"}, "an index file", ".html");
}

void SetLinksFile(Context& context, const QualifierDef&, const TextString& value) {
    context.runParameters.linksFile = value.IsEmpty() ? TextString("FoundLinks.txt") : value;
}

void SetPolicyDocumentationFile(Context& context, const QualifierDef&, const TextString& value) {
    context.runParameters.policyDocumentationFile = value;
}

void SetRuleSetName(Context& context, const QualifierDef&, const TextString& value) {
    if (!value.IsEmpty()) context.runParameters.ruleSetName = value;
}

struct QualifierEffect {
    const char* name;  // without the "/"
    // Pointer to the int member of RunParameters that the qualifier sets, or null when the
    // qualifier works only through its action.
    int RunParameters::*flag;
    int flagValue;
    void (*action)(Context& context, const QualifierDef& qualifier, const TextString& value);
};

// Names are compared exactly with the full form minus its "/", so they must be spelled as in
// CommandLineQualifiers. "SILENT" sets messages to 0 rather than a flag to 1.
const QualifierEffect kQualifierEffects[] = {
    {"?", &RunParameters::usageWanted, 1, nullptr},
    {"HELP", &RunParameters::usageWanted, 1, nullptr},
    {"HTML", &RunParameters::sourceIsHTML, 1, nullptr},
    {"LOG", &RunParameters::logFile, 1, SetLogFileName},
    {"OUTPUT", nullptr, 0, SetOutputSpec},
    {"TOC_OUT", nullptr, 0, SetContentsOutput},
    {"CONTENTS", &RunParameters::contentsList, 1, nullptr},
    {"CONSOLE", &RunParameters::consoleOutput, 1, nullptr},
    {"CU", &RunParameters::compositionUnit, 1, nullptr},
    {"CTX_IN", &RunParameters::contextInput, 1, SetContextInput},
    {"CTX_OUT", nullptr, 0, SetContextOutput},
    {"DEBUG", &RunParameters::debug, 1, nullptr},
    {"DOS", &RunParameters::dosNames, 1, nullptr},
    {"FRAMES", &RunParameters::frames, 1, nullptr},
    {"INDEX", &RunParameters::index, 1, SetIndexFile},
    {"LIST", &RunParameters::listFiles, 1, nullptr},
    {"LINKS", &RunParameters::links, 1, SetLinksFile},
    {"POLICY", &RunParameters::documentPolicies, 1, SetPolicyDocumentationFile},
    {"RULESET", nullptr, 0, SetRuleSetName},
    {"SIMPLE", &RunParameters::simple, 1, nullptr},
    {"SILENT", &RunParameters::messages, 0, nullptr},
    {"COMMA", &RunParameters::commaDelimited, 1, nullptr},
    {"TABBED", &RunParameters::tabDelimited, 1, nullptr},
    {"TABLE", &RunParameters::plainTable, 1, nullptr},
    {"TAGS", &RunParameters::tags, 1, nullptr},
};

void ApplyQualifierEffect(Context& context, const QualifierDef& qualifier, const std::string& name,
                          const TextString& value) {
    // A format qualifier only records the format's code and skips the effect table.
    if (const OutputFormatRow* format = OutputFormatOfQualifier(qualifier.fullForm.buffer)) {
        context.runParameters.format = format->code;
        return;
    }
    for (const QualifierEffect& effect : kQualifierEffects) {
        if (name != effect.name) continue;
        // The flag is set before the action runs, so an action can still change it, as
        // SetContextInput does.
        if (effect.flag) context.runParameters.*effect.flag = effect.flagValue;
        if (effect.action) effect.action(context, qualifier, value);
        return;
    }
}

// Takes every qualifier out of the line, in the order of the qualifier
// table, and applies what it sets.
void TakeQualifiers(TextString& line, Context& context, CommandLineSource source) {
    RunParameters& run = context.runParameters;
    // One value buffer serves every entry; ExtractQualifier empties it on each call, so no value
    // carries over from one qualifier to the next.
    TextString value;
    for (const QualifierDef& qualifier : CommandLineQualifiers()) {
        const std::string name = qualifier.fullForm.str().substr(1);
        // Each entry removes at most one word per call, so effects are applied in table order,
        // whatever order the qualifiers have on the line.
        if (ExtractQualifier(line, context, qualifier, &value, source))
            ApplyQualifierEffect(context, qualifier, name, value);
        // The usage text goes out once the HTML qualifier has been looked at.
        if (name == "HTML" && run.usageWanted) {
            const TextString usage = CommandLineUsageText();
            std::fwrite(usage.buffer, 1, static_cast<size_t>(usage.length), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    }
}

// What is left of the line after the qualifiers: unaccepted qualifier words
// are reported and dropped; the other words are returned, as file
// specifications and the policy file.
std::vector<std::string> TakeRemainingWords(const TextString& line, Context& context, CommandLineSource source) {
    const std::string text = line.str();
    std::string unrecognised;
    std::vector<std::string> remaining;
    for (const Word& word : SplitWords(text, source)) {
        std::string wordText = text.substr(word.start, word.end - word.start);
        // A program argument may carry blanks around it, so it is trimmed, and an argument of
        // blanks only yields no word.
        if (source == CommandLineSource::kProgramArgument) {
            const size_t first = wordText.find_first_not_of(" \t");
            if (first == std::string::npos) continue;
            wordText = wordText.substr(first, wordText.find_last_not_of(" \t") - first + 1);
        }
        if (IsQualifierWord(wordText))
            unrecognised += wordText + " ";
        else
            remaining.push_back(wordText);
    }
    if (!unrecognised.empty()) {
        Log(context, "*** Unrecognised, ambiguous or repeated qualifiers : " + unrecognised);
        // Lines from a steering file have their unrecognised qualifiers logged but not counted as
        // refused words.
        if (source != CommandLineSource::kSteeringLine) ++context.runParameters.refusedWords;
    }
    return remaining;
}

}  // namespace

int ParseCommandLine(TextString& line, Context& context, CommandLineSource source) {
    // A line starting with "!" or "#" is a comment whatever its source; it returns 0 and leaves
    // the line and parameters untouched.
    if (line.At(0) == '!' || line.At(0) == '#') {
        Log(context, MessageClass::kInfo, "Steering file: Ignoring comment line " + Quoted(line.str()));
        return 0;
    }
    RunParameters& run = context.runParameters;
    TakeQualifiers(line, context, source);
    const std::vector<std::string> remaining = TakeRemainingWords(line, context, source);

    // Output to the console writes no index, no messages and no files.
    if (run.consoleOutput) {
        // This runs after every qualifier on the line, so "/CONSOLE" clears an "/OUTPUT" or
        // "/INDEX" whichever order they were given in.
        run.index = 0;
        run.indexFile.MakeEmpty();
        run.messages = 0;
        run.outputSpec.MakeEmpty();
        run.outputDirectory.MakeEmpty();
        run.outputName.MakeEmpty();
        run.outputExtension.MakeEmpty();
    }

    // The file specifications and the policy file; the line keeps them.
    TextString rest;
    for (const std::string& word : remaining) {
        // Remaining words are never empty, since split words hold at least one character and blank
        // arguments were skipped, so word[0] is in range.
        if (word[0] == '@' && source != CommandLineSource::kSteeringLine) {
            Log(context, "Steering files not yet supported");
            ++run.refusedWords;
            continue;
        }
        if (!rest.IsEmpty()) rest.AppendChar(' ');
        Append(rest, word);
        TextString directory, name, extension;
        SplitPath(TextString(std::string_view(word)), &directory, &name, &extension);
        // A later ".pol" word replaces an earlier one in policyFile; the other words accumulate in
        // inputSpec, joined by single blanks.
        if (UpperAscii(extension.str()) == ".POL") {
            run.policyFile = TextString(std::string_view(word));
            continue;
        }
        if (!run.inputSpec.IsEmpty()) run.inputSpec.AppendChar(' ');
        Append(run.inputSpec, word);
    }
    // The line keeps only the file words and the policy file, with qualifiers and "@" words gone;
    // 1 marks a parsed line, while comment lines return 0.
    line = rest;
    return 1;
}
