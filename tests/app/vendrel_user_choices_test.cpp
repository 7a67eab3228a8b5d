// What the user chose reaches the result, through the real program on a
// folder of its own: a policy the user gave keeps its value under a rule
// set; a table read as comma-delimited with another delimiter keeps its
// quoted fields; a .csv file read otherwise is named with a warning; a framed
// document is shown as a page that exists.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/program_folder.h"
#include "support/program_run.h"
#include "support/recording_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class UserChoicesTest : public ProgramFolderTest {
protected:
    UserChoicesTest() : ProgramFolderTest("vendrel_choices") {}
};

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How often `part` stands in `text`.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// ---------------------------------------------------------------------------
// Rule sets

// A rule set gives its values only to the policies the user left alone: a
// value the policy file gives is the one the page is written with, whatever
// the rule set, as the message about it says.
TEST_F(UserChoicesTest, AUsersPolicyKeepsItsValueUnderEveryRuleSet) {
    Write("a.txt", "Name       Value\nalpha      a<<BR>>b\nbeta       c[_[BR]_]d\ngamma      plain\n");
    const struct {
        const char* ruleSet;
        const char* policies;  // the user's lines after the rule set's
        std::vector<const char*> said;  // on standard error
        std::vector<const char*> written;  // in the page
        std::vector<const char*> notWritten;
    } cases[] = {
        // Without a value of the user's the rule set's stand.
        {"Tarnell", "", {}, {"CELLPADDING=0>", "a&lt;&lt;BR&gt;&gt;b", "c<BR>", "STYLE=\"font-size:10pt"}, {}},
        {"SEC", "", {}, {"CELLPADDING=0>", "a&lt;&lt;BR&gt;&gt;b", "c<BR>"}, {"<STYLE>"}},
        // A number of the table's policies.
        {"Tarnell",
         "Default TABLE cell padding : 5\n",
         {"INFO: Ruleset overrided - Default TABLE cell padding : 5\n"},
         {"CELLPADDING=5>"},
         {"CELLPADDING=0"}},
        {"SEC",
         "Default TABLE cell padding : 5\n",
         {"INFO: Ruleset overrided - Default TABLE cell padding : 5\n"},
         {"CELLPADDING=5>"},
         {"CELLPADDING=0"}},
        // Texts: the tag delimiters.
        {"Tarnell",
         "Start tag delimiter : <<\nEnd tag delimiter : >>\n",
         {"INFO: Ruleset overrided - Start tag delimiter : \"<<\"\n",
          "INFO: Ruleset overrided - End tag delimiter : \">>\"\n"},
         {"a<BR>", "c[_[BR]_]d"},
         {"&lt;&lt;BR"}},
        {"SEC",
         "Start tag delimiter : <<\nEnd tag delimiter : >>\n",
         {"INFO: Ruleset overrided - Start tag delimiter : \"<<\"\n"},
         {"a<BR>", "c[_[BR]_]d"},
         {"&lt;&lt;BR"}},
        // Switches.
        {"Tarnell",
         "Add FONT style markup : No\n",
         {"INFO: Ruleset overrided - Add FONT style markup : No\n"},
         {"<FONT FACE="},
         {"STYLE=\"font-size"}},
        {"SEC",
         "Create embedded style sheet : Yes\n",
         {"INFO: Ruleset overrided - Create embedded style sheet : Yes\n"},
         {"<STYLE>"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ruleSet) + ": " + c.policies);
        Write("p.pol", std::string("Rule set to be used : ") + c.ruleSet + "\n" + c.policies);
        const ProgramRun run = Run("a.txt p.pol");
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* said : c.said) EXPECT_TRUE(run.ErrHas(said)) << said << "\n" << run.err;
        const std::string page = ReadWhole(folder / "a.html");
        for (const char* written : c.written) EXPECT_TRUE(Holds(page, written)) << written << "\n" << page;
        for (const char* notWritten : c.notWritten)
            EXPECT_FALSE(Holds(page, notWritten)) << notWritten << "\n" << page;
    }
}

// ---------------------------------------------------------------------------
// Delimiters

// With /COMMA the delimiter a policy gives reads its fields as a comma's
// are: a field that begins with a quote may hold the delimiter, a comma, a
// doubled quote and a line end, and loses its quotes; a quote inside a field
// is a byte of it.  With /TABBED every delimiter separates.
TEST_F(UserChoicesTest, QuotedFieldsOfAnyDelimiterWithComma) {
    for (const char delimiter : {';', '|'}) {
        const std::string d(1, delimiter);
        SCOPED_TRACE(d);
        Write("p.pol", "Default TABLE delimiter character : " + d + "\n");
        Write("parts.txt", "Part" + d + "Size" + d + "Note\n" +  //
                               "Nut" + d + "\"10" + d + "12 mm\"" + d + "\"com,ma" + d + "x\"\n" + "Bolt" + d +
                               "\"8 mm\"" + d + "\"say \"\"hi\"\"\"\n" +  //
                               "Pipe" + d + "12\" pipe" + d + "x\n" +  //
                               "Washer" + d + "\"two\nlines\"" + d + "end\n");
        const struct {
            const char* qualifier;
            std::vector<std::string> cells;
            size_t rows;
        } cases[] = {
            {"/COMMA",
             {"<TD>10" + d + "12 mm</TD>", "<TD>com,ma" + d + "x</TD>", "<TD>8 mm</TD>", "<TD>say \"hi\"</TD>",
              "<TD>12\" pipe</TD>", "<TD>two<BR>\nlines</TD>"},
             5},
            {"/TABBED", {"<TD>\"10</TD>", "<TD>12 mm\"</TD>", "<TD>\"8 mm\"</TD>", "<TD>\"two</TD>"}, 6},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.qualifier);
            const ProgramRun run = Run(std::string("parts.txt p.pol ") + c.qualifier);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string page = ReadWhole(folder / "parts.html");
            for (const std::string& cell : c.cells) EXPECT_TRUE(Holds(page, cell)) << cell << "\n" << page;
            EXPECT_EQ(Count(page, "<TR"), c.rows) << page;
        }
    }
}

// ---------------------------------------------------------------------------
// A .csv file on the command line

// The qualifiers alone choose the layout; a file whose name ends ".csv" (as
// written) converted without one is named in one warning.
TEST_F(UserChoicesTest, ACsvFileReadWithoutALayoutQualifierIsNamedOnce) {
    const std::string table = "id,note\n1,\"a, b\"\n2,c\n";
    Write("data.csv", table);
    Write("other.txt", table);
    Write("UPPER.CSV", table);
    const std::string warning = "WARNING: \"" + (folder / "data.csv").string() +
                                "\" ends in .csv but is read as a plain-text table: give /COMMA to read it as "
                                "comma-delimited\n";
    const struct {
        const char* arguments;
        size_t warnings;
        const char* cell;  // in data.html
    } cases[] = {
        {"data.csv", 1, "a, b\""},
        {"data.csv other.txt UPPER.CSV", 1, "a, b\""},
        {"data.csv /COMMA", 0, "<TD>a, b</TD>"},
        {"data.csv /TABLE", 0, "a, b\""},
        {"data.csv /TABBED", 0, "a, b\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Run(c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Count(run.err, "WARNING:"), c.warnings) << run.err;
        EXPECT_EQ(Count(run.err, warning), c.warnings) << run.err;
        EXPECT_TRUE(Holds(ReadWhole(folder / "data.html"), c.cell));
    }
}

// ---------------------------------------------------------------------------
// Showing a framed document

// The viewer gets the document (the run writes no frame page), or a frame
// page that stands beside it; output that is not a file is not shown, and
// one line says so.
TEST_F(UserChoicesTest, AFramedDocumentIsShownAsAPageThatExists) {
    const fs::path record = folder / "shown.txt";
    const fs::path viewer = folder / "viewer.sh";
    ASSERT_TRUE(WriteRecordingProgram(viewer, record));
    fs::create_directories(folder / "cfg" / "Halvex" / "Vendrel");
    Write("cfg/Halvex/Vendrel/settings", "\\BrowserCommand=" + viewer.string() + "\n");
    Write("a.txt", "Name    Value\nAnn     1\nBob     2\n");
    Write("frames.pol", "Place document in frames : Yes\n");
    Write("named.pol", "Place document in frames : Yes\nOutput frame name : top.html\n");
    const std::string address = "file://" + folder.string() + "/";
    const struct {
        const char* arguments;
        const char* framePage;  // a page the user made beside the document; empty for none
        std::string shown;  // what the viewer gets; empty for nothing
        std::string said;  // on standard error
    } cases[] = {
        {"a.txt /FRAMES", "", address + "a.html", ""},
        {"a.txt frames.pol", "", address + "a.html", ""},
        {"a.txt named.pol", "", address + "a.html", ""},
        {"a.txt /FRAMES", "a_frame.html", address + "a_frame.html", ""},
        {"a.txt named.pol", "top.html", address + "top.html", ""},
        {"a.txt /FRAMES /OUTPUT=/dev/null", "", "",
         "INFO: Results not shown: \"/dev/null\" is not a file that can be shown\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.arguments) + " " + c.framePage);
        fs::remove(record);
        if (*c.framePage) Write(c.framePage, "<HTML><FRAMESET></FRAMESET></HTML>\n");
        const ProgramRun run = Run(c.arguments, "env DISPLAY=:99");
        if (*c.framePage) fs::remove(folder / c.framePage);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.ErrHas(c.said)) << run.err;
        for (int i = 0; i < 100 && !c.shown.empty() && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (c.shown.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(ReadWhole(record), c.shown.empty() ? "" : "1\n[" + c.shown + "]\n");
    }
}

}  // namespace
