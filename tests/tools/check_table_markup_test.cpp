// tools/check_table_markup.py: no string literal of src/tables/ holds
// markup beyond the listed ones, on the source tree; and the check refuses a
// fake tree whose literal holds a tag, an entity or an RTF control word,
// naming the file and line, or that no longer holds a listed literal, while
// comments, character literals, plain texts and other folders pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"
#include "support/tool_script.h"

namespace fs = std::filesystem;

namespace {

// One fake tree and the answer expected for it. Each pair is written as a file under src/ of a
// temporary root, status is the exit code the check must give, and said only has to occur
// somewhere in the output, so a prefix such as "no literal" is enough.
struct MarkupCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // path under src/, content
    int status;
    const char* said;  // a text the check prints
};

// The contents are C++ text as the check reads it, so "\\\\par " here is written to disk as "\\par
// ", a literal whose value holds the control word par. The counts in the messages follow from the
// files. In AnyTagEntityOrControlWordFails each of the five Add lines holds one literal with
// markup, giving 5. In RtfRowWordsFail the two Write calls with RTF words count and the raw string
// R"(x)" does not, giving 2.
const MarkupCase kCases[] = {
    {"PlainTextsPass",
     {{"tables/a.cpp",
       "void Write() {\n"
       "    Say(\"a < b, R&D, 5 <= 6\");\n"
       "    Say(\"C:\\\\\");\n"
       "    const char c = '<';\n"
       "}\n"}},
     0,
     "no literal of src/tables/ holds markup"},
    {"AnyTagEntityOrControlWordFails",
     {{"tables/a.cpp",
       "void Write() {\n"
       "    Add(text, \"<BR>\");\n"
       "    Add(text, \"&nbsp;\");\n"
       "    Add(text, \"&#160;\");\n"
       "    Add(text, \"\\\\par \");\n"
       "    Add(text, \"<!--\");\n"
       "}\n"}},
     1,
     "check_table_markup: 5 literal(s)"},
    {"AListedLiteralElsewhereFails",
     {{"tables/a.cpp", "const char* kRule = \"<HR NOSHADE\";\n"}},
     1,
     "src/tables/a.cpp:1: markup <H"},
    {"AListedLiteralGoneIsReported",
     {{"tables/cell_tags.cpp", "int F() { return 1; }\n"}},
     1,
     "take it off the list"},
    {"CommentsAreNoLiterals",
     {{"tables/a.h",
       "#pragma once\n"
       "// Writes \"<TABLE\" and \"\\\\trowd\" through the writer.\n"
       "/* \"<TD>\" */\n"
       "int F();\n"}},
     0,
     "no literal"},
    {"ACellTagFails",
     {{"tables/a.cpp", "void Cell() {\n    // a cell\n    Write(\"    <TD>\");\n}\n"}},
     1,
     "src/tables/a.cpp:3: markup <T"},
    {"RtfRowWordsFail",
     {{"tables/a.cpp",
       "void Row() {\n    Write(\"\\\\trowd \\\\trgaph108\");\n    Write(R\"(x)\");\n    Write(\"}{\\\\row "
       "}\");\n}\n"}},
     1,
     "check_table_markup: 2 literal(s)"},
    {"EndTagsAndCaptionsFail",
     {{"tables/b.cpp", "const char* kEnd = \"</TABLE>\";\nconst char* kCaption = \"<CAPTION>\";\n"}},
     1,
     "src/tables/b.cpp:2: markup <C"},
    {"OtherFoldersAreNotChecked",
     {{"tables/a.cpp", "int F() { return 1; }\n"}, {"output/b.cpp", "const char* kRow = \"<TR>\";\n"}},
     0,
     "no literal"},
};

class CheckTableMarkupTest : public testing::TestWithParam<MarkupCase> {};

TEST_P(CheckTableMarkupTest, JudgesTheFakeTree) {
    const MarkupCase& c = GetParam();
    TempFolder root("vendrel_table_markup");
    ASSERT_TRUE(root.Made());
    // Made for every case, even one whose files all lie in other folders, so the parameterised
    // cases never meet the status-2 refusal that AMissingFolderIsRefused checks.
    fs::create_directories(root / "src" / "tables");
    for (const auto& [path, content] : c.files) {
        // Paths may name other folders, such as output/, so the parent of each file is created
        // before the file is written.
        fs::create_directories((root / "src" / path).parent_path());
        ASSERT_TRUE(WriteWhole(root / "src" / path, content));
    }
    TempFolder scratch("vendrel_table_markup_out");
    // The fake root is the script's only argument; the scratch folder is a second temporary
    // folder, apart from the tree being judged.
    const ScriptResult result = RunToolScript("check_table_markup.py", {root.Path().string()}, scratch.Path());
    // On failure the script's whole output is printed with the expectation, so the file and line
    // it refused can be seen.
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
}

// The case name becomes the test's name, so a failure is reported as, for example,
// FakeTrees/CheckTableMarkupTest.JudgesTheFakeTree/ACellTagFails.
INSTANTIATE_TEST_SUITE_P(FakeTrees, CheckTableMarkupTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MarkupCase>& info) {
                             return std::string(info.param.name);
                         });

// A root that has src/ but no src/tables is refused with status 2, which keeps this refusal apart
// from status 1 for markup found.
TEST(CheckTableMarkup, AMissingFolderIsRefused) {
    TempFolder root("vendrel_table_markup");
    ASSERT_TRUE(root.Made());
    fs::create_directories(root / "src" / "output");
    TempFolder scratch("vendrel_table_markup_out");
    const ScriptResult result = RunToolScript("check_table_markup.py", {root.Path().string()}, scratch.Path());
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("src/tables is no folder"), std::string::npos) << result.output;
}

// Judges the real source tree at VENDREL_SOURCE_DIR, so adding a literal with markup under
// src/tables/, or removing a listed one, makes this test fail.
TEST(CheckTableMarkup, TheSourceTreeKeepsTheRule) {
    TempFolder scratch("vendrel_table_markup_out");
    const ScriptResult result = RunToolScript("check_table_markup.py", {VENDREL_SOURCE_DIR}, scratch.Path());
    EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace
