// tools/check_table_markup.py: no string literal of src/tables/ holds table
// markup, on the source tree; and the check refuses a fake tree whose
// literal does, naming the file and line, while comments, character
// literals, other markup and other folders pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"
#include "support/tool_script.h"

namespace fs = std::filesystem;

namespace {

struct MarkupCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // path under src/, content
    int status;
    const char* said;  // a text the check prints
};

const MarkupCase kCases[] = {
    {"OtherMarkupPasses",
     {{"tables/a.cpp",
       "#include \"output/table_writer.h\"\n"
       "void Write() {\n"
       "    Add(text, \"<BR>\");\n"
       "    Add(text, \"<HR NOSHADE>\");\n"
       "    Add(text, \"\\\\par \\\\sect\");\n"
       "    const char c = '<';\n"
       "}\n"}},
     0,
     "no literal of src/tables/ holds table markup"},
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
     "src/tables/a.cpp:3: table markup <TD"},
    {"RtfRowWordsFail",
     {{"tables/a.cpp",
       "void Row() {\n    Write(\"\\\\trowd \\\\trgaph108\");\n    Write(R\"(x)\");\n    Write(\"}{\\\\row "
       "}\");\n}\n"}},
     1,
     "check_table_markup: 2 literal(s)"},
    {"EndTagsAndCaptionsFail",
     {{"tables/b.cpp", "const char* kEnd = \"</TABLE>\";\nconst char* kCaption = \"<CAPTION>\";\n"}},
     1,
     "src/tables/b.cpp:2: table markup <CAPTION"},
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
    fs::create_directories(root / "src" / "tables");
    for (const auto& [path, content] : c.files) {
        fs::create_directories((root / "src" / path).parent_path());
        ASSERT_TRUE(WriteWhole(root / "src" / path, content));
    }
    TempFolder scratch("vendrel_table_markup_out");
    const ScriptResult result = RunToolScript("check_table_markup.py", {root.Path().string()}, scratch.Path());
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(FakeTrees, CheckTableMarkupTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MarkupCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CheckTableMarkup, AMissingFolderIsRefused) {
    TempFolder root("vendrel_table_markup");
    ASSERT_TRUE(root.Made());
    fs::create_directories(root / "src" / "output");
    TempFolder scratch("vendrel_table_markup_out");
    const ScriptResult result = RunToolScript("check_table_markup.py", {root.Path().string()}, scratch.Path());
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_NE(result.output.find("src/tables is no folder"), std::string::npos) << result.output;
}

TEST(CheckTableMarkup, TheSourceTreeKeepsTheRule) {
    TempFolder scratch("vendrel_table_markup_out");
    const ScriptResult result = RunToolScript("check_table_markup.py", {VENDREL_SOURCE_DIR}, scratch.Path());
    EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace
