/*
 * Tests FC, the set of conversion policies. The tests cover its defaults and the parser that takes
 * "key : value" lines and special keys. They also cover the pass that applies rule-set and format
 * defaults, copying and merging between sets, building file names, and writing and reading whole
 * policy files. The helpers route the writer's output into a StringList instead of a file and feed
 * single lines to ParsePolicyLine, so most checks compare strings. The parser and reader report
 * refusals on stderr, so many checks capture it. The order used throughout is to parse lines
 * first, then call ApplyRuleSetAndFormatDefaults, as the reader does.
 */
#include "policies/fc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "context/context.h"
#include "foundation/text_file.h"
#include "policies/link_dictionary.h"
#include "policies/tab_config.h"
#include "policies/text_commands.h"
#include "support/temp_folder.h"

namespace {

// Collects the policy file a set would write, as a vector of lines. With outputList pointing at
// lines, the writer's lines are read back from the list. all chooses between writing every policy
// and only those flagged as set.
std::vector<std::string> WritePolicies(const FC& set, bool all) {
    StringList lines;
    TextFile sink;
    sink.outputList = &lines;
    sink.OpenForWrite("policies", 0, 0);
    set.WritePolicyFile(sink, all);
    std::vector<std::string> out;
    for (int i = 0; i < lines.count; ++i) out.push_back(lines.GetAt(i)->text.str());
    return out;
}

// A temporary folder for policy files.
struct PolicyFolder {
    // Writes content into the folder and returns the full path, which ReadFile then opens.
    std::string Write(const std::string& name, const std::string& content) const {
        std::string full = path + "/" + name;
        WriteWhole(full, content);
        return full;
    }
    // folder is declared before path, so path is built from a folder that already exists.
    TempFolder folder{"vendrel_fc"};
    std::string path = folder.Path().string();
};

// Reads a policy file into the set; returns the reader's result.
int ReadFile(FC& set, const std::string& name) {
    TextFile reader;
    // -1 marks a file that could not be opened. The tests expect ReadPolicyFile itself to give 0
    // or more.
    if (!reader.OpenForRead(name.c_str())) return -1;
    return set.ReadPolicyFile(reader);
}

// Parses one line with the last argument false and passes back the category the parser reports.
// The tests read 0 as the line being taken, and 1 or 2 as not.
int Parse(FC& set, const char* text, int* category = nullptr) {
    TextString line(text);
    int cat = 0;
    int result = set.ParsePolicyLine(line, cat, false);
    if (category) *category = cat;
    return result;
}

// Formats one policy's value the way the writer shows it. Numbers carry a trailing blank, so
// TabSize 8 appears as "8 ".
std::string ValueText(FC& set, Pol id) {
    TextString out;
    set.Policy(id).FormatValue(out);
    return out.str();
}

}  // namespace

TEST(PolicySet, FreshSetDefaults) {
    FC set;
    struct Case {
        Pol id;
        const char* value;
    };
    // clang-format off
    const Case cases[] = {
        {Pol::OutputLogFilename, "Morvane.log"}, {Pol::ErrorReportingLevel, "5 "}, {Pol::TabSize, "8 "},
        {Pol::StartTagDelimiter, "[["},          {Pol::EndTagDelimiter, "]]"},     {Pol::DirectiveDelimiter, "$_$_"},
        {Pol::PaperSize, "A4"},                  {Pol::HTMLVersion, "HTML 4.0 Transitional"},
        {Pol::LanguageForProofing, "None"},      {Pol::SplitLevel, "-1 "},
        {Pol::DocumentTitle, "Converted from \"[[FILENAME]]\" on [[TIMESTAMP]]"},
        {Pol::DefaultFont, "Times New Roman, Regular, 12"}, {Pol::FixedFont, "Courier New, Regular, 10"},
        {Pol::BaseFontSize, "12 "},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ValueText(set, c.id), c.value) << GetPolicyDefinition(c.id).key;
    // Every Pol value below kPolicyCount starts without the isSet flag, so a fresh set has nothing
    // to write in the changed-only mode.
    for (int i = 0; i < kPolicyCount; ++i) EXPECT_FALSE(set.Policy(static_cast<Pol>(i)).isSet);

    // A fresh set already has a default table configuration and the .html extension before any
    // context is given.
    EXPECT_EQ(set.GetDefaultTabConfig()->GetInt(TabPol::CellSpacing), 2);
    EXPECT_EQ(set.names.outputExtension.str(), ".html");
    EXPECT_EQ(set.generatorText.str(), "qqqqqqqq ?.?");
}

TEST(PolicySet, LineParserClaimsAndRefuses) {
    FC set;
    int category = -1;
    // Keys match without regard to case or the blanks before the colon: "page width" finds Page
    // Width, and taking the line also flags the policy as set.
    EXPECT_EQ(Parse(set, "page width: 72", &category), 0);
    EXPECT_EQ(set.GetInt(Pol::PageWidth), 72);
    EXPECT_EQ(category, 2);
    EXPECT_TRUE(set.IsSet(Pol::PageWidth));
    // Comments, blank lines, section headers and rulers are taken silently, with category 0.
    for (const char* silent : {"! a comment", "# another", "", "   ", "[Bullets]", "-----------", "[Rule Set]"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Parse(set, silent, &category), 0) << silent;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << silent;
        EXPECT_EQ(category, 0);
    }
    testing::internal::CaptureStderr();
    // "Width" is only part of a known key. It is not matched, returns 1, and prints nothing.
    EXPECT_EQ(Parse(set, "Width : 80"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Colours are normalised as they are read: #FF0000 is stored as Red, and a name stays as
    // written.
    EXPECT_EQ(Parse(set, "Text color : #FF0000"), 0);
    EXPECT_EQ(set.GetText(Pol::TextColour).str(), "Red");
    EXPECT_EQ(Parse(set, "Background color : navy"), 0);
    EXPECT_EQ(set.GetText(Pol::BackgroundColour).str(), "navy");

    struct Refusal {
        const char* line;
        const char* message;
    };
    const Refusal refusals[] = {
        {"List markup code : 3", "POLICY: Ignored - Value 3 is outside allowed range (0:2)\n"},
        {"Keep it simple : maybe", "ERROR: Don't understand policy value : maybe\n"},
        {"Keep it simple : (none)", "ERROR: Don't understand policy value : (none)\n"},
        {"Page Width : 72 : extra", ""},
        {"Default font : Arial, heavy, 10", ""},  // the warning class is suppressed without a context
        {"Paper size : A5", ""},
        {"Rule set to be used : other", ""},
    };
    for (const Refusal& r : refusals) {
        testing::internal::CaptureStderr();
        // Each refused line returns 2. Only some print a reason, and the earlier PageWidth of 72
        // survives the "72 : extra" line.
        EXPECT_EQ(Parse(set, r.line), 2) << r.line;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message) << r.line;
    }
    EXPECT_EQ(set.GetInt(Pol::PageWidth), 72);
    // Choice values are stored as numbers: letter reads back as 2, and Centre as 2.
    EXPECT_EQ(Parse(set, "Paper size : letter"), 0);
    EXPECT_EQ(set.GetInt(Pol::PaperSize), 2);
    EXPECT_EQ(Parse(set, "Text justification : Centre"), 0);
    EXPECT_EQ(set.GetInt(Pol::TextJustification), 2);

    testing::internal::CaptureStderr();
    // A line with no colon at all is refused with its own message.
    EXPECT_EQ(Parse(set, "Page Width"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "POLICY: Ignored - Missing colon in \"Page Width\"\n");
}

TEST(PolicySet, SpecialKeys) {
    FC set;
    // The unreadable "x" is skipped. The two positions fill slots 0 and 1, and slot 2 ends the
    // list with -1. Column 9 gives level 1 and column 2 gives level 0.
    EXPECT_EQ(Parse(set, "Indent position(s) : 4 8 x 12"), 0);
    EXPECT_EQ(set.indentCount, 2);
    EXPECT_EQ(set.indentPositions[0], 4);
    EXPECT_EQ(set.indentPositions[1], 8);
    EXPECT_EQ(set.indentPositions[2], -1);
    EXPECT_EQ(set.GetIndentLevel(9), 1);
    EXPECT_EQ(set.GetIndentLevel(2), 0);

    // 'o' turns on RecogniseOBullet rather than adding an own bullet character, so bulletCount
    // stays -1.
    EXPECT_EQ(Parse(set, "bullet char : 'o'"), 0);
    EXPECT_TRUE(set.IsSet(Pol::RecogniseOBullet));
    EXPECT_EQ(set.bulletCount, -1);
    // Seven own characters are taken. The eighth returns 1 and is not added, while the listSet
    // flag for bullet characters is 1.
    for (char c : std::string("+#@%&~=")) {
        std::string line = std::string("Bullet Char : '") + c + "'";
        EXPECT_EQ(Parse(set, line.c_str()), 0);
    }
    EXPECT_EQ(set.bulletCount, 7);
    EXPECT_EQ(Parse(set, "Bullet Char : '^'"), 1);  // an eighth own character is not taken
    EXPECT_EQ(set.listSet.bulletChars, 1);

    // Leading blanks are allowed, and the number after "at indent" is stored for that heading
    // level.
    EXPECT_EQ(Parse(set, "    Heading level 2 = \"\" N.N.N at indent 8"), 0);
    EXPECT_EQ(set.headingLevels[2].indent, 8);
    // A style without a prefix text leaves the set with none; one with a
    // prefix, for headings or contents, gives it one, and a reset or a list
    // copied from a set without any clears it again.
    EXPECT_FALSE(set.numberingPrefixes);
    for (const char* line :
         {"Heading level 4 = \"Part\" N. at indent 0", "Contents level 1 = \"Book\" N at indent 2"}) {
        FC prefixed;
        EXPECT_EQ(Parse(prefixed, line), 0);
        EXPECT_TRUE(prefixed.numberingPrefixes) << line;
        FC taken;
        // With flags, the merge carries the prefix state over. Copying from set, which has no
        // prefix, clears it.
        taken.MergeChangedPolicies(prefixed, 1);
        EXPECT_TRUE(taken.numberingPrefixes) << line;
        taken.CopyPolicies(set);
        EXPECT_FALSE(taken.numberingPrefixes) << line;
        EXPECT_EQ(Parse(prefixed, "Heading level 4 = \"\" N. at indent 0"), 0);
        // Once the heading's prefix is cleared, only a contents prefix keeps the flag. So the flag
        // stays for the line starting with C and clears for the heading line.
        EXPECT_EQ(prefixed.numberingPrefixes, line[0] == 'C') << line;
    }
    EXPECT_TRUE(set.IsOn(Pol::ExpectSecondWordHeadings));
    // Heading level 7 and a count of 9 headings are refused with 2, while a count of 3 is taken
    // and stored.
    EXPECT_EQ(Parse(set, "    Heading level 7 = \"\" N at indent 0"), 2);
    EXPECT_EQ(Parse(set, "We have 9  recognised headings"), 2);
    EXPECT_EQ(Parse(set, "We have 3  recognised headings"), 0);
    EXPECT_EQ(set.recognisedHeadings, 3);

    // (none) clears both definition kinds. Then ':' (strong) turns on the colon kind and its
    // strong form.
    EXPECT_EQ(Parse(set, "Definition Char : (none)"), 0);
    EXPECT_EQ(set.dashDefinition + set.colonDefinition, 0);
    EXPECT_EQ(Parse(set, "Definition Char : ':' (strong) "), 0);
    EXPECT_EQ(set.colonDefinition, 1);
    EXPECT_EQ(set.colonStrong, 1);

    // Group names are split at blanks, so comp and alt give two. Section names are compared
    // without case: Appendix includes appendix, while body is not listed and is excluded.
    EXPECT_EQ(Parse(set, "Recognised USENET groups : comp alt"), 0);
    EXPECT_EQ(set.usenetGroups.count, 2);
    EXPECT_EQ(Parse(set, "Include document section(s) : intro Appendix"), 0);
    set.SetSectionName(TextString("appendix"));
    EXPECT_EQ(set.IsSectionIncluded(), 1);
    set.SetSectionName(TextString("body"));
    EXPECT_EQ(set.IsSectionIncluded(), 0);

    int category = 0;
    testing::internal::CaptureStderr();
    // Naming a rule set when one is already chosen warns on the second line only. The last one
    // named is stored (code 2), and the line's category is 3.
    EXPECT_EQ(Parse(set, "Rule set to be used : Tarnell", &category), 0);
    EXPECT_EQ(Parse(set, "Rule set to be used : SEC"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: Changing rule set - Rule set to be used : SEC\n");
    EXPECT_EQ(set.ruleSetCode, 2);
    EXPECT_EQ(category, 3);

    // The DOS filename root is cut to five characters: abcdefgh becomes abcde.
    EXPECT_EQ(Parse(set, "DOS filename root : abcdefgh"), 0);
    EXPECT_EQ(set.GetText(Pol::DOSFilenameRoot).str(), "abcde");
    // Naming an output policy file does not flag writing one.
    EXPECT_EQ(Parse(set, "Output policy filename : x.pol"), 0);
    EXPECT_EQ(set.GetText(Pol::OutputPolicyFilename).str(), "x.pol");
    EXPECT_FALSE(set.IsSet(Pol::OutputPolicyFile));
    // Special keys match anywhere, so they are offered after the policy keys.
    EXPECT_EQ(Parse(set, "Document Keywords : Link definition, bullet char"), 0);
    EXPECT_EQ(set.GetText(Pol::DocumentKeywords).str(), "Link definition, bullet char");
    // The keywords line is taken whole as a policy value, so no link definition and no bullet
    // character come from it.
    EXPECT_EQ(set.GetLinkDefinitionCount(), 0);
    // Default TABLE keys go to the default table configuration, not to a Pol policy. Both the
    // color and colour spellings are read.
    EXPECT_EQ(Parse(set, "Default TABLE color : red"), 0);
    EXPECT_EQ(set.GetDefaultTabConfig()->GetText(TabPol::TableColour).str(), "red");
}

TEST(PolicySet, RuleSetsAndClamps) {
    FC set;
    // A rule set chosen by a line takes effect once the defaults are applied. The values below
    // replace fresh defaults such as the [[ and ]] delimiters and a cell spacing of 2.
    EXPECT_EQ(Parse(set, "Rule set to be used : Tarnell"), 0);
    set.ApplyRuleSetAndFormatDefaults(0);
    EXPECT_EQ(set.GetInt(Pol::PageWidth), 80);
    EXPECT_EQ(set.GetInt(Pol::TextJustification), 4);
    EXPECT_EQ(set.GetText(Pol::StartTagDelimiter).str(), "[_[");
    EXPECT_EQ(set.GetText(Pol::EndTagDelimiter).str(), "]_]");
    EXPECT_FALSE(set.IsOn(Pol::AttemptTableGeneration));
    EXPECT_EQ(set.GetInt(Pol::IndentationMarkupCode), 2);
    EXPECT_EQ(set.indentOpen.str(), "DIV STYLE=\"margin-left:24pt; margin-right:0pt;\"");
    EXPECT_EQ(set.strongOpen.str(), "<B>");
    EXPECT_EQ(set.GetInt(Pol::HTMLVersion), 2);
    EXPECT_TRUE(set.IsOn(Pol::CreateEmbeddedStyleSheet));
    EXPECT_EQ(set.GetDefaultTabConfig()->GetInt(TabPol::CellSpacing), 0);
    EXPECT_EQ(set.indentMode, 1);

    // Out-of-range values are corrected when the defaults are applied. TAB size 1 becomes 4 and a
    // centring tolerance of 0 becomes 2. A smallest <Hn> of 2 and a largest of 5 both end up as 3.
    FC clamps;
    Parse(clamps, "TAB size : 1");
    Parse(clamps, "Automatic centring tolerance : 0");
    Parse(clamps, "Smallest allowed <Hn> tag : 2");
    Parse(clamps, "Largest allowed <Hn> tag : 5");
    clamps.ApplyRuleSetAndFormatDefaults(0);
    EXPECT_EQ(clamps.GetInt(Pol::TabSize), 4);
    EXPECT_EQ(clamps.GetInt(Pol::AutomaticCentringTolerance), 2);
    EXPECT_EQ(clamps.GetInt(Pol::SmallestAllowedHn), 3);
    EXPECT_EQ(clamps.GetInt(Pol::LargestAllowedHn), 3);

    // HTML 3.2 cannot do DIV indentation: warned once, then BLOCKQUOTE.
    FC old;
    Parse(old, "Indentation markup code : 3");
    Parse(old, "HTML version to be targeted : HTML 3.2");
    testing::internal::CaptureStderr();
    old.ApplyRuleSetAndFormatDefaults(0);
    // Applying a second time must not repeat the warning. After both calls the code is 1 and the
    // markup is BLOCKQUOTE.
    old.ApplyRuleSetAndFormatDefaults(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: Indentation pattern 3 not supported in HTML 3.2.  Switching to BLOCKQUOTEs\n");
    EXPECT_EQ(old.GetInt(Pol::IndentationMarkupCode), 1);
    EXPECT_EQ(old.indentOpen.str(), "BLOCKQUOTE");
}

TEST(PolicySet, EncodingsThatRuleOutConversionsAndDiagrams) {
    // Encoding; then whether DOS characters, diagrams, line structure and
    // indentation are looked for after the defaults are applied.
    struct Case {
        const char* encoding;
        int dos;
        int diagrams;
        int preserve;
        int indentation;
    };
    // clang-format off
    const Case cases[] = {
        {"", 1, 1, 0, 1},          {"ascii", 1, 1, 0, 1},        {"ISO-8859-1", 1, 1, 0, 1},
        {"iso-8859-2", 0, 1, 0, 1}, {"koi8-r", 0, 0, 0, 1},       {"Big5", 0, 0, 0, 1},
        {"windows-1256", 0, 0, 1, 0}, {"iso-8859-8", 0, 0, 1, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case starts a fresh set with DOS characters on, so a 0 in that column shows the
        // encoding turned them off. Latin-1 and ASCII keep everything, and iso-8859-2 drops DOS
        // characters. koi8-r and Big5 also drop diagrams. The right-to-left encodings preserve
        // line structure and stop looking for indentation.
        FC set;
        set.SetInt(Pol::InputDOSCharacters, 1);
        set.SetText(Pol::CharacterEncoding, c.encoding);
        set.ApplyRuleSetAndFormatDefaults(0);
        EXPECT_EQ(set.GetInt(Pol::InputDOSCharacters), c.dos) << c.encoding;
        EXPECT_EQ(set.GetInt(Pol::LookForDiagrams), c.diagrams) << c.encoding;
        EXPECT_EQ(set.GetInt(Pol::PreserveLineStructure), c.preserve) << c.encoding;
        EXPECT_EQ(set.GetInt(Pol::LookForIndentation), c.indentation) << c.encoding;
    }
    // A right-to-left encoding keeps what the user chose.
    FC chosen;
    chosen.SetInt(Pol::PreserveLineStructure, 0);
    chosen.SetInt(Pol::LookForIndentation, 1);
    chosen.SetText(Pol::CharacterEncoding, "windows-1256");
    chosen.ApplyRuleSetAndFormatDefaults(0);
    EXPECT_EQ(chosen.GetInt(Pol::PreserveLineStructure), 0);
    EXPECT_EQ(chosen.GetInt(Pol::LookForIndentation), 1);
}

// With KeepItSimple on, the other heading, bullet, definition, contents and table detection is
// switched off. A value the user set, here ExpectRomanNumeralBullets, is kept, and
// AttemptTableGeneration ends at 0 without being flagged as set.
TEST(PolicySet, KeepItSimpleExpectsUnderlinedHeadingsOnly) {
    FC set;
    set.SetInt(Pol::KeepItSimple, 1);
    set.SetInt(Pol::ExpectRomanNumeralBullets, 1);  // the user's own choice stays
    set.ApplyRuleSetAndFormatDefaults(0);
    EXPECT_EQ(set.GetInt(Pol::ExpectUnderlinedHeadings), 1);
    EXPECT_EQ(set.GetInt(Pol::ExpectRomanNumeralBullets), 1);
    for (Pol id : {Pol::ExpectNumberedBullets, Pol::ExpectAlphabeticBullets, Pol::ExpectCapitalisedHeadings,
                   Pol::ExpectEmbeddedHeadings, Pol::ExpectNumberedHeadings, Pol::UseDLMarkupForDefinitions,
                   Pol::ExpectContentsList, Pol::AttemptTableGeneration})
        EXPECT_EQ(set.GetInt(id), 0) << GetPolicyDefinition(id).key;
    EXPECT_FALSE(set.IsSet(Pol::AttemptTableGeneration));
}

TEST(PolicySet, ContentsListDecisions) {
    // The policies set (-1: left unset), then the list and the external file
    // the defaults decide on.
    struct Case {
        const char* what;
        int unit, split, expect, add, external;
        int wantAdd, wantExternal;
    };
    const Case cases[] = {
        {"a composition unit has both", 1, -1, -1, 0, 0, 1, 1},
        {"a split document gets a list", 0, 2, 0, -1, -1, 1, 0},
        {"an external file needs a list", 0, -1, 0, -1, 1, 1, 1},
        {"an expected list is used, none added", 0, -1, -1, -1, -1, 0, 0},
        {"no list, no external file", 0, -1, 0, 0, -1, 0, 0},
        {"an external file asked for turns the list on", 0, -1, 0, 0, 1, 1, 1},
    };
    // A column value of -1 leaves the policy unset, so the decision sees its default rather than
    // an explicit 0. For example, split level 2 with no list expected turns AddContentsList on but
    // not the external file.
    for (const Case& c : cases) {
        FC set;
        set.SetInt(Pol::InputIsCompositionUnit, c.unit);
        if (c.split >= 0) set.SetInt(Pol::SplitLevel, c.split);
        if (c.expect >= 0) set.SetInt(Pol::ExpectContentsList, c.expect);
        if (c.add >= 0) set.SetInt(Pol::AddContentsList, c.add);
        if (c.external >= 0) set.SetInt(Pol::GenerateExternalContentsFile, c.external);
        set.ApplyRuleSetAndFormatDefaults(0);
        EXPECT_EQ(set.GetInt(Pol::AddContentsList), c.wantAdd) << c.what;
        EXPECT_EQ(set.GetInt(Pol::GenerateExternalContentsFile), c.wantExternal) << c.what;
    }
}

TEST(PolicySet, ContextFormatDefaults) {
    // SetContext applies the format defaults at once. The context named rtf gives smaller fonts,
    // the .rtf extension, and a title without the timestamp.
    Context rtf(1, 1);
    FC set;
    set.SetContext(&rtf);
    EXPECT_EQ(set.GetText(Pol::DefaultFont).str(), "Times New Roman, Regular, 10");
    EXPECT_EQ(set.GetText(Pol::FixedFont).str(), "Courier New, Regular, 8");
    EXPECT_EQ(set.GetInt(Pol::BaseFontSize), 10);
    EXPECT_EQ(set.names.outputExtension.str(), ".rtf");
    EXPECT_EQ(set.GetText(Pol::DocumentTitle).str(), "Converted from \"[[FILENAME]]\"");
    EXPECT_EQ(set.generatorText.str(), "Vendrel 4.0");

    Context html(1, 0);
    FC userFont;
    // A font parsed before SetContext is kept rather than replaced by the context's default.
    Parse(userFont, "Default font : Arial, Bold, 14");
    userFont.SetContext(&html);
    EXPECT_EQ(userFont.GetText(Pol::DefaultFont).str(), "Arial, Bold, 14");
    EXPECT_EQ(html.fontTagSwitch, 0);  // CSS implements the user's font
}

TEST(PolicySet, CopyAndMerge) {
    FC source;
    Parse(source, "Page Width : 66");
    Parse(source, "Indent position(s) : 2 6");
    Parse(source, "Text command: remove_text exact_string \"DRAFT\"");
    Parse(source, "Link definition: \"Widget\" = \"the widget\" + \"widget.htm\"");
    // Parsing an indent list sets the listSet flag for indent positions, which CopyPolicies leaves
    // behind.
    EXPECT_EQ(source.listSet.indentPositions, 1);

    FC copy;
    copy.CopyPolicies(source);
    EXPECT_EQ(copy.GetInt(Pol::PageWidth), 66);
    EXPECT_TRUE(copy.IsSet(Pol::PageWidth));
    EXPECT_EQ(copy.indentPositions[1], 6);
    // Link definitions and text commands parsed from single lines are carried over by the copy as
    // well.
    EXPECT_EQ(copy.GetLinkDefinitionCount(), 1);
    EXPECT_EQ(copy.GetTextCommands().count, 1);
    EXPECT_EQ(copy.listSet.indentPositions, 0);  // list flags are not copied

    FC merged;
    merged.MergeChangedPolicies(source, 0);
    EXPECT_EQ(merged.GetInt(Pol::PageWidth), 66);
    EXPECT_FALSE(merged.IsSet(Pol::PageWidth));  // values only, without flags
    // Indent positions are merged even without the flags.
    EXPECT_EQ(merged.indentPositions[1], 6);
    for (const std::string& line : WritePolicies(merged, false))  // none of its policies was set
        EXPECT_EQ(line.find("Page Width"), std::string::npos);
    FC flagged;
    flagged.MergeChangedPolicies(source, 1);
    EXPECT_TRUE(flagged.IsSet(Pol::PageWidth));
    // With flags, the merge also sets the link dictionary's list flag, because the source had a
    // link definition.
    EXPECT_EQ(flagged.listSet.linkDictionary, 1);

    // Merging a set in which nothing was set changes nothing.
    FC untouched;
    // Comparing the full written file before and after the merge covers every policy at once.
    std::vector<std::string> before = WritePolicies(untouched, true);
    FC empty;
    untouched.MergeChangedPolicies(empty, 1);
    EXPECT_EQ(WritePolicies(untouched, true), before);
}

// A merge carries a value the rule set gave onto any value but the user's
// own: the user's value stays, whichever of the two sets holds it.
TEST(PolicySet, MergesKeepTheUsersValueAgainstARuleSets) {
    // What each set holds of "Page Width": the rule set's 80, the user's 66
    // (given before or after the rule set), or nothing.
    enum class Holds { kNothing, kRuleSets, kUsers, kUsersUnderRuleSet };
    // When both are held, the user's width is parsed before the rule set, so kUsersUnderRuleSet
    // checks a user value that the rule set's defaults must not replace.
    const auto make = [](FC& set, Holds holds) {
        if (holds == Holds::kUsers || holds == Holds::kUsersUnderRuleSet) Parse(set, "Page Width : 66");
        if (holds == Holds::kRuleSets || holds == Holds::kUsersUnderRuleSet) {
            Parse(set, "Rule set to be used : Tarnell");
            set.ApplyRuleSetAndFormatDefaults(0);
        }
    };
    const struct {
        Holds into, from;
        int width;
    } cases[] = {
        {Holds::kUsers, Holds::kRuleSets, 66},   {Holds::kUsersUnderRuleSet, Holds::kRuleSets, 66},
        {Holds::kRuleSets, Holds::kUsers, 66},   {Holds::kRuleSets, Holds::kUsersUnderRuleSet, 66},
        {Holds::kNothing, Holds::kRuleSets, 80}, {Holds::kRuleSets, Holds::kRuleSets, 80},
    };
    // Every pair runs with and without flags, and the expected width is the same either way.
    for (const auto& c : cases) {
        for (int withFlags : {0, 1}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(c.into) << " <- " << static_cast<int>(c.from)
                                            << " with flags " << withFlags);
            FC into, from;
            make(into, c.into);
            make(from, c.from);
            into.MergeChangedPolicies(from, withFlags);
            EXPECT_EQ(into.GetInt(Pol::PageWidth), c.width);
            if (!withFlags) continue;
            // With the flags, on through a further merge, as a file's sets go.
            FC next;
            make(next, Holds::kRuleSets);
            next.MergeChangedPolicies(into, 1);
            EXPECT_EQ(next.GetInt(Pol::PageWidth), c.width);
        }
    }
}

TEST(PolicySet, FileNames) {
    FC set;
    set.SetText(Pol::OutputDirectory, "C:\\out\\");
    // With an output directory, the contents file goes there: report.txt gives
    // contents_report.html, and with DOS names simply contents.htm.
    set.MakeContentsFileName("C:\\docs\\report.txt");
    EXPECT_EQ(set.names.contentsFileName.str(), "C:\\out\\contents_report.html");
    set.SetInt(Pol::UseDOSFilenames, 1);
    set.MakeContentsFileName("C:\\docs\\report.txt");
    EXPECT_EQ(set.names.contentsFileName.str(), "C:\\out\\contents.htm");

    FC plain;
    // Without an output directory, the input's folder is used. notes.backup keeps its ending in
    // contents_notes.backup.html, while report.txt becomes report.pol.
    plain.MakeContentsFileName("/data/notes.backup");
    EXPECT_EQ(plain.names.contentsFileName.str(), "/data/contents_notes.backup.html");
    plain.MakePolicyFileName("/data/report.txt");
    EXPECT_EQ(plain.names.policyFileName.str(), "/data/report.pol");
    // '*' is a bullet by default; 'a' and the byte 0xB3 are not.
    EXPECT_EQ(plain.IsBulletChar('*'), 1);
    EXPECT_EQ(plain.IsBulletChar('a'), 0);
    EXPECT_EQ(plain.IsBulletChar('\xB3'), 0);
}

TEST(PolicyFileWriter, FreshAllFileLines) {
    FC set;
    std::vector<std::string> lines = WritePolicies(set, true);
    auto has = [&](const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    };
    // Policy keys are padded to 42 columns before ": ", so "TAB size" (8 characters) gets 34
    // blanks. An unset number is written as (none). Special keys such as the rule set use their
    // own shorter layout.
    EXPECT_TRUE(has("TAB size" + std::string(34, ' ') + ": 8 "));
    EXPECT_TRUE(has("Error reporting level" + std::string(21, ' ') + ": 5 "));
    EXPECT_TRUE(has("Default TABLE cell spacing" + std::string(16, ' ') + ": 2 "));
    EXPECT_TRUE(has("Default TABLE border size" + std::string(17, ' ') + ": (none)"));
    EXPECT_TRUE(has("Could be blank line separated" + std::string(13, ' ') + ": Yes"));
    EXPECT_TRUE(has("Table extending factor" + std::string(20, ' ') + ": 5 "));
    EXPECT_TRUE(has("Rule set to be used              : (none)"));
    EXPECT_TRUE(has("[Composition Units]"));
    EXPECT_TRUE(has("[Text Substitution]"));
    // Its policies are written whatever the rule set.
    EXPECT_TRUE(has("[Tarnell]"));
    EXPECT_TRUE(has("Add FONT markup" + std::string(27, ' ') + ": No"));
    // Written only when set.
    EXPECT_FALSE(has("Display messages" + std::string(26, ' ') + ": Yes"));
    EXPECT_TRUE(has("We have 0  recognised headings"));
    EXPECT_TRUE(has("Definition Char                  : (none)"));
    EXPECT_TRUE(has("Definition Char                  : '-' (weak)"));
    EXPECT_FALSE(has("Output log filename" + std::string(23, ' ') + ": Morvane.log"));
    // The caption is written only when set, so a fresh set has no caption line.
    for (const std::string& line : lines) EXPECT_EQ(line.find("Default TABLE caption"), std::string::npos);
    // The written file starts with an empty line, then the [Rule Set] section header.
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "[Rule Set]");

    // With nothing set, the changed-only mode writes no line at all, not even section headers.
    EXPECT_TRUE(WritePolicies(set, false).empty());
}

// Writing a set, reading the text back and writing again must give the same lines, with nothing
// printed while reading. This is checked for a fresh set and for a set changed by many kinds of
// line.
TEST(PolicyFileWriter, WriteReadWriteIsByteIdentical) {
    PolicyFolder dir;
    FC fresh;
    std::vector<std::string> first = WritePolicies(fresh, true);
    std::string text;
    for (const std::string& line : first) text += line + "\n";
    FC readBack;
    testing::internal::CaptureStderr();
    // A clean read of the all-mode file returns 1.
    EXPECT_EQ(ReadFile(readBack, dir.Write("all.pol", text)), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(WritePolicies(readBack, true), first);

    FC changed;
    for (const char* line : {"Page Width : 66",
                             "Error reporting level : 0",
                             "Rule set to be used : Tarnell",
                             "Text color : red",
                             "Indent position(s) : 3 9",
                             "Hanging paragraph position(s) : 5",
                             "Bullet Char : '+'",
                             "We have 2  recognised headings",
                             "Heading level 0 = \"Chapter\" N. at indent 0",
                             "Heading level 1 = \"\" (a) at indent -4",
                             "Contents level 0 = \"\" N at indent 2",
                             "Recognised USENET groups : comp.lang misc",
                             "Include document section(s) : intro",
                             "Definition Char : ':' (strong)",
                             "Paper size : Legal",
                             "Default font : Arial, Bold, 11",
                             "Default TABLE border size : 3",
                             "Default TABLE colour : #00FF00",
                             "Document Keywords : a, b: c",
                             "Default TABLE caption : Sales by region",
                             "Link definition: \"Widget\" = \"the widget\" + \"widget.htm\"",
                             "Text command: replace_text phrase \"colour\" by_string \"color\"",
                             "Split level : 2",
                             "New Paragraph Offset : (none)",
                             "Input file has page markers : Yes",
                             "Page marker size (in lines) : 3"}) {
        TextString text(line);
        int category = 0;
        changed.ParsePolicyLine(text, category, true);
    }
    changed.ApplyRuleSetAndFormatDefaults(0);  // as the reader does after the last line
    // Both modes must round trip. The ErrorReportingLevel check confirms that the 0 given survives
    // reading, not merely that the two writes agree.
    for (bool all : {false, true}) {
        std::vector<std::string> written = WritePolicies(changed, all);
        std::string content;
        for (const std::string& line : written) content += line + "\n";
        FC again;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadFile(again, dir.Write(all ? "changed_all.pol" : "changed.pol", content)), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(WritePolicies(again, all), written) << "all=" << all;
        EXPECT_EQ(again.GetInt(Pol::ErrorReportingLevel), 0);
    }
}

// The caption is read from a policy file and written, when set, right after
// the border colour.
TEST(PolicyFileReader, TableCaptionIsReadAndWrittenAfterTheBorderColour) {
    PolicyFolder dir;
    FC set;
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        ReadFile(set, dir.Write("caption.pol", "[Table generation]\nDefault TABLE caption : Sales by region\n")), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(set.GetDefaultTabConfig()->GetText(TabPol::Caption).str(), "Sales by region");
    for (bool all : {false, true}) {
        const std::vector<std::string> lines = WritePolicies(set, all);
        // Both indices start at lines.size(), which means not found, so the ASSERT catches a
        // missing caption line.
        size_t border = lines.size();
        size_t caption = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind("Default TABLE border colour", 0) == 0) border = i;
            if (lines[i].rfind("Default TABLE caption", 0) == 0) caption = i;
        }
        ASSERT_LT(caption, lines.size()) << "all=" << all;
        EXPECT_NE(lines[caption].find(": Sales by region"), std::string::npos);
        // The border colour was never set, so its position next to the caption is checked only in
        // the all mode.
        if (all) {
            EXPECT_EQ(caption, border + 1);
        }
    }
}

TEST(PolicyFileReader, RepeatsIncludesAndFailures) {
    PolicyFolder dir;
    dir.Write("inner.pol", "TAB size : 4\n");
    dir.Write("dictionary.txt", "Link definition: \"Gizmo\" = \"the gizmo\" + \"gizmo.htm\"\n");
    dir.Write("switched.pol", "Min chapter size : 12\n");
    // Expected outcome: a repeated Page Width keeps its first value, 70, with a warning. The
    // included file still sets TAB size. A missing include and main.pol including itself each give
    // a failure message, and reading goes on. Switch to file reads switched.pol. A repeated
    // Directory filename keeps its first value silently.
    std::string main = dir.Write("main.pol",
                                 "! comment\r\n"
                                 "Page Width : 70\n"
                                 "Page Width : 90\n"
                                 "include file : inner.pol\n"
                                 "Link Dictionary file : dictionary.txt\n"
                                 "include file : missing.pol\n"
                                 "include file : main.pol\n"
                                 "Directory filename : a\n"
                                 "Directory filename : b\n"
                                 "Switch to file : switched.pol\n"
                                 "Page Width : 10\n");
    FC set;
    testing::internal::CaptureStderr();
    // The result is 0 here, where the clean reads in the tests above give 1.
    EXPECT_EQ(ReadFile(set, main), 0);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("POLICY: Ignoring repeated policy \\Page Width\\"), std::string::npos);
    EXPECT_NE(messages.find("** Failed to open policy include file missing.pol ***"), std::string::npos);
    EXPECT_NE(messages.find("** Failed to open policy include file main.pol ***"), std::string::npos);
    EXPECT_EQ(messages.find("Directory filename"), std::string::npos);
    EXPECT_EQ(set.GetInt(Pol::PageWidth), 70);
    EXPECT_EQ(set.GetInt(Pol::TabSize), 4);
    EXPECT_EQ(set.GetInt(Pol::MinChapterSize), 12);
    EXPECT_EQ(set.GetText(Pol::DirectoryFilename).str(), "a");
    EXPECT_EQ(set.GetLinkDefinitionCount(), 1);
    EXPECT_EQ(set.GetText(Pol::LinkDictionaryFile).str(), "dictionary.txt");
}

TEST(PolicyFileReader, BadInputNeverCrashes) {
    PolicyFolder dir;
    // The fixed seed makes the noise the same on every run.
    std::mt19937 random(42);
    std::string noise;
    for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<char>(random() & 0xFF));
    std::string longLine = "Document Keywords : " + std::string(1 << 20, 'k') + "\n";
    // Random bytes, a line of over a mebibyte, an empty file and a self-include must each give a
    // result of 0 or more. The messages are captured only to keep them off the output.
    for (const auto& [name, content] :
         std::vector<std::pair<std::string, std::string>>{{"noise.pol", noise},
                                                          {"long.pol", longLine},
                                                          {"empty.pol", ""},
                                                          {"self.pol", "include file : self.pol\n"}}) {
        FC set;
        testing::internal::CaptureStderr();
        int result = ReadFile(set, dir.Write(name, content));
        testing::internal::GetCapturedStderr();
        EXPECT_GE(result, 0) << name;
    }
}

TEST(PolicySet, CopiedLinkDefinitionsAreEscapedOnce) {
    Context context(1, 0);
    FC source;
    source.SetContext(&context);
    // For the HTML context the link text is stored escaped: < and & become &lt; and &amp; exactly
    // once, even after the copy.
    source.AddLinkDefinition("less", "a<b & c", "less.htm");
    FC copy;
    copy.SetContext(&context);
    copy.CopyPolicies(source);
    ASSERT_EQ(copy.GetLinkDefinitionCount(), 1);
    EXPECT_EQ(copy.GetLinkDictionary()->GetAt(0)->linkText.str(), "a&lt;b &amp; c");
    StringList lines;
    TextFile sink;
    sink.outputList = &lines;
    sink.OpenForWrite("x", 0, 0);
    // The dictionary is written back with the text unescaped, as it was given.
    copy.WriteLinkDictionary(sink);
    ASSERT_EQ(lines.count, 1);
    EXPECT_EQ(lines.GetAt(0)->text.str(), "Link definition: \"less\" = \"a<b & c\" + \"less.htm\"");
}
