/*
 * Checks ParseCommandLine, which reads one line of words into a Context's runParameters, returns
 * an int and leaves any unconsumed text in the line it was given. Each check parses on a fresh
 * Context through Parse, which collects three things: the return value, the line's remaining text,
 * and the session messages the parse queued in pendingLog. The tests cover every qualifier in its
 * full and shortest form, then values, file words and the exact messages. They finish with comment
 * lines and with how program arguments differ from steering-file lines in their handling of blanks
 * and of a leading "@".
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context/context.h"

namespace {

using Check = std::function<bool(const RunParameters&)>;

// Session lines the Context gathered (no log file is open in these tests).
std::vector<std::string> SessionLines(const Context& context) {
    std::vector<std::string> lines;
    const std::string pending = context.pendingLog.str();
    size_t start = 0;
    // Each queued line is taken to start with the 9-character "SESSION: " prefix, which is cut
    // off; a last line without a newline runs to the end of the text.
    while (start < pending.size()) {
        size_t end = pending.find('\n', start);
        if (end == std::string::npos) end = pending.size();
        lines.push_back(pending.substr(start + 9, end - start - 9));  // after "SESSION: "
        start = end + 1;
    }
    return lines;
}

// What one parse gives back: the return value of ParseCommandLine, the line's text after it
// returned, and the session messages in order.
struct Parsed {
    int result;
    std::string rest;
    std::vector<std::string> log;
};

Parsed Parse(Context& context, const char* text, CommandLineSource source = CommandLineSource::kSteeringLine) {
    // Echo is turned off before every parse. The source defaults to a steering-file line, so only
    // callers that pass kProgramArgument see the argument rules.
    context.runParameters.consoleEcho = 0;
    TextString line(text);
    const int result = ParseCommandLine(line, context, source);
    // line.str() is read after the call, so rest is whatever ParseCommandLine left in the line.
    return {result, line.str(), SessionLines(context)};
}

TEST(CommandLineTest, UsageTextIsExact) {
    const std::string expected =
        "Command is:  Morvane filespec1 filespec2 [policy_file.pol] [/qualifiers]\n"
        "\n"
        "Recognised qualifiers include\n"
        "   /COMMA               Input file is a comma-delimited table\n"
        "   /CONSOLE             Write HTML output to console\n"
        "   /CONTENTS            Generate contents list (if possible)\n"
        "   /DOS                 Generate DOS compatible 8.3 names\n"
        "   /FRAMES              Generate HTML output in FRAMES\n"
        "   /HELP                Display this useful list of commands (\"/?\" also works)\n"
        "   /HTML                Source file is HTML (as opposed to text)\n"
        "   /INDEX[=filename]    Generate a directory index of all files converted\n"
        "   /LOG[=filename]      Generate a .log file\n"
        "   /LIST[=filename]     Generate .lis and .lis1 diagnostic files\n"
        "   /OUTPUT[=filespec]   Filespec for output file(s)\n"
        "   /POLICY[=filename]   Document policies used in a .pol file\n"
        "   /RTF                 Generate RTF (instead of HTML)\n"
        "   /SILENT              Suppress all output messages (except these :-)\n"
        "   /SIMPLE              Treat file as structure-free \"simple\" file\n"
        "   /TABLE               Input file is plain text table\n"
        "   /TABBED              Input file is tab-delimited table\n"
        "Qualifiers are case insensitive and may be reduced to shortest unique\n"
        "name (e.g \"/lo\" for \"/log\")";
    // The usage text is compared whole. It lists fewer qualifiers than the parser takes: /TOC_OUT,
    // /CU, /CTX_IN, /CTX_OUT, /DEBUG, /LINKS, /RULESET and /TAGS are accepted in the next test but
    // are not listed here.
    EXPECT_EQ(CommandLineUsageText().str(), expected);
}

// Every qualifier, written in full and in its shortest form (lower case).
TEST(CommandLineTest, EveryQualifierAndItsShortestForm) {
    // The check looks at the parsed RunParameters; the full and the shortest form must both pass
    // it.
    struct Case {
        const char* full;
        const char* shortest;
        Check check;
    };
    // Each shortest form is the fewest letters that still set a qualifier apart from its
    // neighbours: /he against /ht, /cont against /cons, /lis against /lin, /tabb against /tabl. A
    // value such as o/x.html is split into directory o/, name x and extension .html. /LOG without
    // a value names Morvane.log, and /LINKS names FoundLinks.txt.
    const std::vector<Case> cases = {
        {"/?", "/?", [](const RunParameters& r) { return r.usageWanted == 1; }},
        {"/HELP", "/he", [](const RunParameters& r) { return r.usageWanted == 1; }},
        {"/HTML", "/ht", [](const RunParameters& r) { return r.sourceIsHTML == 1; }},
        {"/LOG", "/lo",
         [](const RunParameters& r) { return r.logFile == 1 && r.logFileName.str() == "Morvane.log"; }},
        {"/OUTPUT=o/x.html", "/o=o/x.html",
         [](const RunParameters& r) {
             return r.outputSpec.str() == "o/x.html" && r.outputDirectory.str() == "o/" &&
                    r.outputName.str() == "x" && r.outputExtension.str() == ".html";
         }},
        {"/TOC_OUT=t/c.htm", "/toc=t/c.htm",
         [](const RunParameters& r) {
             return r.tocOutput.str() == "t/c.htm" && r.tocDirectory.str() == "t/" && r.tocName.str() == "c" &&
                    r.tocExtension.str() == ".htm";
         }},
        {"/CONTENTS", "/cont", [](const RunParameters& r) { return r.contentsList == 1; }},
        {"/CONSOLE", "/cons", [](const RunParameters& r) { return r.consoleOutput == 1 && r.messages == 0; }},
        {"/CU", "/cu", [](const RunParameters& r) { return r.compositionUnit == 1; }},
        {"/CTX_IN=in.ctx", "/ctx_i=in.ctx",
         [](const RunParameters& r) { return r.contextInput == 1 && r.contextInputFile.str() == "in.ctx"; }},
        {"/CTX_OUT=c/o.ctx", "/ctx_o=c/o.ctx",
         [](const RunParameters& r) {
             return r.contextOutput.str() == "c/o.ctx" && r.contextOutputDirectory.str() == "c/" &&
                    r.contextOutputName.str() == "o" && r.contextOutputExtension.str() == ".ctx";
         }},
        {"/DEBUG", "/de", [](const RunParameters& r) { return r.debug == 1; }},
        {"/DOS", "/do", [](const RunParameters& r) { return r.dosNames == 1; }},
        {"/FRAMES", "/f", [](const RunParameters& r) { return r.frames == 1; }},
        {"/INDEX", "/i", [](const RunParameters& r) { return r.index == 1 && r.indexFile.IsEmpty(); }},
        {"/LIST", "/lis", [](const RunParameters& r) { return r.listFiles == 1; }},
        {"/LINKS", "/lin",
         [](const RunParameters& r) { return r.links == 1 && r.linksFile.str() == "FoundLinks.txt"; }},
        {"/POLICY", "/p",
         [](const RunParameters& r) { return r.documentPolicies == 1 && r.policyDocumentationFile.IsEmpty(); }},
        {"/RTF", "/rt", [](const RunParameters& r) { return r.format == kOutputRTF; }},
        {"/RULESET=SEC", "/ru=SEC", [](const RunParameters& r) { return r.ruleSetName.str() == "SEC"; }},
        {"/SIMPLE", "/sim", [](const RunParameters& r) { return r.simple == 1; }},
        {"/SILENT", "/sil", [](const RunParameters& r) { return r.messages == 0; }},
        {"/COMMA", "/com", [](const RunParameters& r) { return r.commaDelimited == 1; }},
        {"/TABBED", "/tabb", [](const RunParameters& r) { return r.tabDelimited == 1; }},
        {"/TABLE", "/tabl", [](const RunParameters& r) { return r.plainTable == 1; }},
        {"/TAGS", "/tag", [](const RunParameters& r) { return r.tags == 1; }},
    };
    for (const Case& c : cases) {
        for (const char* form : {c.full, c.shortest}) {
            // A fresh Context for each form, so an earlier case cannot leave a qualifier set or
            // make a later one count as repeated.
            Context context;
            const Parsed parsed = Parse(context, form);
            EXPECT_TRUE(c.check(context.runParameters)) << form;
            // The streamed message is built only when the expectation fails, so front() is called
            // only on a non-empty log.
            EXPECT_TRUE(parsed.log.empty()) << form << ": " << parsed.log.front();
            // A qualifier word must not fall through into the input specification, and nothing may
            // be left in the line.
            EXPECT_TRUE(context.runParameters.inputSpec.IsEmpty()) << form;
            EXPECT_EQ(parsed.rest, "") << form;
        }
    }
}

TEST(CommandLineTest, ValuesWordsAndMessages) {
    // The start of the one line that gathers every rejected qualifier; each rejected word follows
    // it with a trailing blank.
    const std::string unrecognised = "*** Unrecognised, ambiguous or repeated qualifiers : ";
    struct Case {
        const char* line;
        std::vector<std::string> log;
        Check check;
    };
    // /TAB matches both /TABBED and /TABLE, so it is only listed as rejected and sets neither.
    // Wrong extensions are replaced: logs/run.txt becomes logs/run.log, idx.DAT becomes idx.html,
    // and rules.pol as an output becomes rules.html without being taken as the policy file.
    const std::vector<Case> cases = {
        {"/TAB",
         {unrecognised + "/TAB "},
         [](const RunParameters& r) { return r.tabDelimited == 0 && r.plainTable == 0 && r.inputSpec.IsEmpty(); }},
        {"/lo=logs/run.txt",
         {"Can't use \".txt\" for a log file.  Changing to \".log\""},
         [](const RunParameters& r) { return r.logFile == 1 && r.logFileName.str() == "logs/run.log"; }},
        {"/INDEX=idx.DAT",
         {"Can't use \".DAT\" for an index file.  Changing to \".html\""},
         [](const RunParameters& r) { return r.index == 1 && r.indexFile.str() == "idx.html"; }},
        {"/OUTPUT=rules.pol",
         {"Can't use \".pol\" for an output file.  Changing to \".html\""},
         [](const RunParameters& r) {
             return r.outputSpec.str() == "rules.html" && r.outputExtension.str() == ".html" &&
                    r.policyFile.IsEmpty();
         }},
        {"/CTX_IN",
         {"Value missing for /CTX_IN qualifier"},
         [](const RunParameters& r) { return r.contextInput == 0; }},
        {"/output= a.txt",
         {"Missing value after \"=\" for qualifier /OUTPUT"},
         [](const RunParameters& r) { return r.outputSpec.IsEmpty() && r.inputSpec.str() == "a.txt"; }},
        {"/OUTPUT=\"my dir/x y.html\" a.txt",
         {},
         [](const RunParameters& r) {
             // A quoted value keeps its blanks and the word after it is the input. In the case
             // before, the blank right after "=" left /OUTPUT without a value, and a.txt became
             // the input.
             return r.outputSpec.str() == "my dir/x y.html" && r.inputSpec.str() == "a.txt";
         }},
        {"/OUTPUT=\"x.html",
         {"Missing end-quote in qualifier value /OUTPUT"},
         [](const RunParameters& r) { return r.outputSpec.str() == "x.html"; }},
        {"a.txt b.txt rules.pol /RTF",
         {},
         [](const RunParameters& r) {
             // Input words are joined with one blank into inputSpec; the word ending in .pol
             // becomes the policy file instead.
             return r.inputSpec.str() == "a.txt b.txt" && r.policyFile.str() == "rules.pol" &&
                    r.format == kOutputRTF;
         }},
        {"/SILENT /CONSOLE /OUTPUT=o.html /INDEX=i.html",
         {},
         [](const RunParameters& r) {
             // With /SILENT and /CONSOLE given first, the later /OUTPUT and /INDEX values are not
             // kept, and no message is logged about them.
             return r.messages == 0 && r.outputSpec.IsEmpty() && r.index == 0 && r.indexFile.IsEmpty();
         }},
        // Words that look like paths are file specifications, never qualifiers.
        {"/data/dir/a.txt", {}, [](const RunParameters& r) { return r.inputSpec.str() == "/data/dir/a.txt"; }},
        {"/out/in/a.txt",
         {},
         [](const RunParameters& r) {
             // /out/in/a.txt begins with the letters of /OUTPUT, yet as a path it sets neither the
             // output nor the index.
             return r.inputSpec.str() == "/out/in/a.txt" && r.outputSpec.IsEmpty() && r.index == 0;
         }},
        {"data/in.txt", {}, [](const RunParameters& r) { return r.inputSpec.str() == "data/in.txt"; }},
        {"/tmp", {}, [](const RunParameters& r) { return r.inputSpec.str() == "/tmp"; }},
        {"/OUTPUT=/data/out/x.html",
         {},
         [](const RunParameters& r) {
             // A value may itself start with a slash; the directory is split off up to the value's
             // last slash.
             return r.outputSpec.str() == "/data/out/x.html" && r.outputDirectory.str() == "/data/out/";
         }},
        {"/LOGX",
         {"Illegal Qualifier : /LOGX", unrecognised + "/LOGX "},
         [](const RunParameters& r) { return r.logFile == 0; }},
        {"/LOG=chk.log /LOGX",
         {unrecognised + "/LOGX "},
         [](const RunParameters& r) { return r.logFile == 1 && r.logFileName.str() == "chk.log"; }},
        {"/RTF /rtf a.txt",
         {unrecognised + "/rtf "},
         [](const RunParameters& r) { return r.format == kOutputRTF && r.inputSpec.str() == "a.txt"; }},
        {"-rtf -log=x.log",
         {},
         [](const RunParameters& r) { return r.format == kOutputRTF && r.logFileName.str() == "x.log"; }},
        {"a@b.txt", {}, [](const RunParameters& r) { return r.inputSpec.str() == "a@b.txt"; }},
    };
    for (const Case& c : cases) {
        Context context;
        const Parsed parsed = Parse(context, c.line);
        // Every line here returns 1, even those that log messages; only the comment lines of the
        // next test return 0.
        EXPECT_EQ(parsed.result, 1) << c.line;
        EXPECT_TRUE(c.check(context.runParameters)) << c.line;
        EXPECT_EQ(parsed.log, c.log) << c.line;
    }
}

TEST(CommandLineTest, CommentLinesAreNotParsed) {
    // A line whose first character is '#' or '!' returns 0, sets nothing and logs one INFO line
    // quoting it.
    for (const char* text : {"# a.txt /RTF", "!a.txt /RTF"}) {
        Context context;
        const Parsed parsed = Parse(context, text);
        EXPECT_EQ(parsed.result, 0);
        EXPECT_EQ(context.runParameters.format, kOutputHTML);
        EXPECT_TRUE(context.runParameters.inputSpec.IsEmpty());
        EXPECT_EQ(parsed.log, std::vector<std::string>{"INFO: Steering file: Ignoring comment line \"" +
                                                       std::string(text) + "\""});
    }
    Context context;  // a leading blank is no comment
    EXPECT_EQ(Parse(context, " # a.txt").result, 1);
    // The leading blank is dropped and the rest, '#' included, becomes the input spec.
    EXPECT_EQ(context.runParameters.inputSpec.str(), "# a.txt");
}

TEST(CommandLineTest, ProgramArgumentsKeepBlanksAndRefuseSteeringFiles) {
    Context context;
    // As a program argument, the blank inside the value stays part of it without any quotes.
    Parse(context, "/OUTPUT=/data/my dir/x.html", CommandLineSource::kProgramArgument);
    EXPECT_EQ(context.runParameters.outputSpec.str(), "/data/my dir/x.html");

    // A blank or tab right after "=" leaves the argument without a value.
    for (const char* argument : {"/OUTPUT= x", "/OUTPUT=\tx", "/o= "}) {
        Context blank;
        // Unlike a steering line, the word after the blank is not taken as input either. The
        // message names the full qualifier even when the short /o form was given.
        const Parsed parsed = Parse(blank, argument, CommandLineSource::kProgramArgument);
        EXPECT_EQ(parsed.log, std::vector<std::string>{"Missing value after \"=\" for qualifier /OUTPUT"})
            << argument;
        EXPECT_TRUE(blank.runParameters.outputSpec.IsEmpty()) << argument;
        EXPECT_TRUE(blank.runParameters.inputSpec.IsEmpty()) << argument;
    }

    Context steering;
    const Parsed parsed = Parse(steering, "@list.txt", CommandLineSource::kProgramArgument);
    EXPECT_EQ(parsed.log, std::vector<std::string>{"Steering files not yet supported"});
    EXPECT_TRUE(steering.runParameters.inputSpec.IsEmpty());
}

}  // namespace
