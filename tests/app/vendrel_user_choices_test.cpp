// What the user chose reaches the result, through the real program on a
// folder of its own: a policy the user gave keeps its value under a rule set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class UserChoicesTest : public testing::Test {
protected:
    TempFolder temp{"vendrel_choices"};
    fs::path folder = temp.Path();

    void SetUp() override { ASSERT_TRUE(temp.Made()); }
    void Write(const std::string& name, const std::string& content) const {
        ASSERT_TRUE(WriteWhole(folder / name, content));
    }
    ProgramRun Run(const std::string& arguments, const std::string& prefix = "") const {
        return RunVendrel(folder, arguments, prefix);
    }
};

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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

}  // namespace
