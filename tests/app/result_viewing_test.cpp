/*
 * Tests ResultViewer, which decides after a run whether to show its output and then starts a
 * browser or RTF viewer with the file's address or path. Every command points at a recording
 * program written into a temporary folder whose name holds a blank. That program writes the
 * arguments it got to a file, which Received reads back. SetUp scopes the environment for each
 * test: a config home inside the folder, DISPLAY set and WAYLAND_DISPLAY given no value. TearDown
 * waits for the programs the viewer started before the fixture and its folder go away.
 */
#include "app/result_viewing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/program_settings.h"
#include "app/ui_services.h"
#include "platform/process_launch.h"
#include "support/message_lines.h"
#include "support/recording_program.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/scripted_services.h"

namespace {

namespace fs = std::filesystem;

class ResultViewingTest : public testing::Test {
protected:
    TempFolder temp{"result viewing"};
    fs::path folder = temp.Path(), record, script;
    // These are held in optionals so they are constructed in SetUp, after the temporary folder has
    // been checked.
    std::optional<ScopedEnv> config, display, wayland;
    std::optional<ProgramSettings> settings;
    ScriptedUiServices services;

    void SetUp() override {
        ASSERT_TRUE(temp.Made());
        config.emplace("XDG_CONFIG_HOME", (folder / "config").c_str());
        display.emplace("DISPLAY", ":0");
        wayland.emplace("WAYLAND_DISPLAY", nullptr);
        record = folder / "argv.txt";
        script = folder / "browser";
        // The test stops if the recording program could not be written, since every check reads
        // what it records.
        ASSERT_TRUE(WriteRecordingProgram(script, record));
        settings.emplace();
        // By default the browser command is the recording program; tests replace it or the RTF
        // command as needed.
        settings->browserCommand = script.c_str();
    }
    void TearDown() override { WaitForStartedPrograms(); }
    // Builds the results of a successful batch run whose output is in the test folder. The tests
    // pass format 1 with ".rtf" names and leave it 0 for HTML.
    ResultViewer::RunResults Batch(const char* name, int format = 0) {
        ResultViewer::RunResults results;
        results.runSucceeded = true;
        results.batchMode = true;
        results.outputFormat = format;
        // The trailing '/' lets the viewer join the folder and the file name.
        results.outputDirectory = (folder.string() + "/").c_str();
        results.lastOutputFileName = name;
        return results;
    }
    // What the recording program received; empty when it never ran.
    std::string Received() { return ReceivedArguments(record); }
};

// The test folder's address: its name holds a blank ("result viewing"); the
// temporary folder above it is taken to need no encoding.
std::string FolderAddress(const fs::path& folder) {
    std::string address = "file://";
    for (char c : folder.string()) address += c == ' ' ? std::string("%20") : std::string(1, c);
    return address;
}

// Decodes "%XX" sequences: the path the desktop's opener will open.
std::string Decoded(const std::string& address) {
    std::string path;
    for (size_t i = 0; i < address.size(); ++i) {
        // The check i + 2 < size requires two characters after the '%'; a '%' too near the end is
        // copied as it stands.
        if (address[i] == '%' && i + 2 < address.size()) {
            // The two hex digits are read in base 16: "20" gives 32, a blank.
            path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's ++i, this moves past the whole three-character sequence.
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

TEST_F(ResultViewingTest, TheBrowserGetsOnePercentEncodedAddressOfTheRightFile) {
    struct Case {
        const char* name;
        const char* encoded;
    };
    // Each case pairs a name with its expected encoding. A '%' itself becomes "%25", so "100%
    // done" gives "100%25%20done", while '-', '_', '.' and '~' stay as they are.
    const Case cases[] = {
        {"my \"a\" 'b'.html", "my%20%22a%22%20%27b%27.html"},
        {"100% done.html", "100%25%20done.html"},
        {"part#2.html", "part%232.html"},
        {"why?.html", "why%3F.html"},
        {"back\\slash.html", "back%5Cslash.html"},
        {"Z\xC3\xBCrich & co.html", "Z%C3%BCrich%20%26%20co.html"},
        {"plain-name_1.~x.html", "plain-name_1.~x.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is removed so that each case checks only its own run.
        fs::remove(record);
        ResultViewer viewer(*settings, services);
        EXPECT_EQ(viewer.ShowRunResults(Batch(c.name)), ResultViewer::ShowOutcome::kStarted);
        const std::string address = FolderAddress(folder) + "/" + c.encoded;
        // The recording program writes its argument count, then each argument in brackets; here
        // exactly one argument, the address, is expected.
        EXPECT_EQ(Received(), "1\n[" + address + "]\n");
        EXPECT_EQ(Decoded(address.substr(7)), (folder / c.name).string());
    }
    // No case may produce a message for the user.
    EXPECT_TRUE(MessageLines(services).empty());
}

TEST_F(ResultViewingTest, WithoutThePrefixTheBrowserGetsThePlainPath) {
    // Without the prefix, the path is passed as it stands, with its blank unencoded.
    settings->addUrlPrefix = false;
    ResultViewer viewer(*settings, services);
    viewer.ShowRunResults(Batch("a.html"));
    EXPECT_EQ(Received(), "1\n[" + folder.string() + "/a.html]\n");
}

TEST_F(ResultViewingTest, RtfGoesToTheRtfViewerAsAPlainPath) {
    settings->viewRtfCommand = script.c_str();
    // The browser is pointed at a missing program, so only the RTF command can have written the
    // record.
    settings->browserCommand = "/nonexistent";
    ResultViewer viewer(*settings, services);
    EXPECT_EQ(viewer.ShowRunResults(Batch("a b.rtf", 1)), ResultViewer::ShowOutcome::kStarted);
    EXPECT_EQ(Received(), "1\n[" + folder.string() + "/a b.rtf]\n");
}

TEST_F(ResultViewingTest, NothingIsStartedWhenNotAskedFor) {
    ResultViewer viewer(*settings, services);
    auto failed = Batch("a.html");
    failed.runSucceeded = false;
    auto clipboard = Batch("a.html");
    clipboard.outputMode = 2;
    auto graphical = Batch("a.html");
    graphical.batchMode = false;  // "\AutoDDEUpdates" is off
    auto noOutput = Batch("");
    // Each of these gives kNotAsked: a failed run, output mode 2, a run that is not in batch mode,
    // and an empty output name.
    for (const auto& results : {failed, clipboard, graphical, noOutput})
        EXPECT_EQ(viewer.ShowRunResults(results), ResultViewer::ShowOutcome::kNotAsked);
    // With viewResults off, even a run that would otherwise be shown starts nothing.
    settings->viewResults = false;
    EXPECT_EQ(viewer.ShowRunResults(Batch("a.html")), ResultViewer::ShowOutcome::kNotAsked);
    // An empty string means the recording program never ran during any of these calls.
    EXPECT_EQ(Received(), "");
}

TEST_F(ResultViewingTest, ABatchRunWithoutDesktopSaysSoOnceAndStartsNothing) {
    // DISPLAY is empty, and WAYLAND_DISPLAY was given no value in SetUp, so no desktop is found.
    ScopedEnv noDisplay("DISPLAY", "");
    ResultViewer viewer(*settings, services);
    std::vector<std::string> status;
    auto results = Batch("a.html");
    results.status = [&](const char* line) { status.push_back(line); };
    EXPECT_EQ(viewer.ShowRunResults(results), ResultViewer::ShowOutcome::kNoDesktop);
    // The status callback receives the fixed text exactly once, prefixed with "INFO: ".
    EXPECT_EQ(status, std::vector<std::string>{"INFO: " + std::string(ResultViewer::kNoDesktopStatus)});
    EXPECT_EQ(Received(), "");
}

// Output that is not a file is not shown: where a viewer could have been
// started, one line says why; a batch run without a desktop says only that.
TEST_F(ResultViewingTest, OutputThatIsNotAFileIsSaidNotToBeShown) {
    const struct {
        bool batch;
        const char* display;
        std::vector<std::string> said;
    } cases[] = {
        {true, ":0", {"INFO: Results not shown: \"/dev/null\" is not a file that can be shown"}},
        {false, ":0", {"INFO: Results not shown: \"/dev/null\" is not a file that can be shown"}},
        {true, "", {}},
    };
    // With autoDdeUpdates set, a window run gets the same status line as a batch run, as the
    // second case expects.
    settings->autoDdeUpdates = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.batch ? "batch" : "window") + " " + c.display);
        // The variable is scoped to the loop body, so each case sets DISPLAY afresh.
        ScopedEnv desktop("DISPLAY", c.display);
        ResultViewer viewer(*settings, services);
        std::vector<std::string> said;
        auto results = Batch("");
        results.batchMode = c.batch;
        // The output name is empty, and the output went to "/dev/null", which is named in the
        // status line.
        results.unshownFile = "/dev/null";
        results.status = [&](const char* line) { said.push_back(line); };
        EXPECT_EQ(viewer.ShowRunResults(results), ResultViewer::ShowOutcome::kNotAsked);
        EXPECT_EQ(said, c.said);
    }
    EXPECT_EQ(Received(), "");
}

// There is no DDE here: "\UseDDEToViewHTML=Yes" tries nothing and writes no
// setting; the browser program shows the file.
TEST_F(ResultViewingTest, AStoredUseDdeStartsTheBrowserAndWritesNothing) {
    settings->useDdeToViewHtml = true;
    settings->ddeWorking = "Yes";
    ResultViewer viewer(*settings, services);
    EXPECT_EQ(viewer.ShowRunResults(Batch("a.html")), ResultViewer::ShowOutcome::kStarted);
    EXPECT_EQ(Received(), "1\n[" + FolderAddress(folder) + "/a.html]\n");
    EXPECT_TRUE(MessageLines(services).empty());
    // The config folder inside the test folder is never made, so no setting was saved.
    EXPECT_FALSE(fs::exists(folder / "config"));
}

// A command that names a program whole is that program, blanks in its path
// and all; any other is split into words, the file or address last.
TEST_F(ResultViewingTest, CommandsWithArgumentsAndProgramPathsWithBlanks) {
    const std::string address = FolderAddress(folder) + "/a.html";
    struct Case {
        std::string command;
        std::string received;
    };
    // Case one is a whole path with a blank, used as the program. Case two is a quoted path with
    // one option. Case three is single-quoted with a double-quoted pair of words and a
    // backslash-escaped blank, which gives four arguments: "-a", "two words", "x y" and the
    // address.
    const Case cases[] = {
        {script.string(), "1\n[" + address + "]\n"},
        {"\"" + script.string() + "\" --private-window", "2\n[--private-window]\n[" + address + "]\n"},
        {"'" + script.string() + "' -a \"two words\" x\\ y", "4\n[-a]\n[two words]\n[x y]\n[" + address + "]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove(record);
        settings->browserCommand = c.command.c_str();
        ResultViewer viewer(*settings, services);
        EXPECT_EQ(viewer.ShowRunResults(Batch("a.html")), ResultViewer::ShowOutcome::kStarted);
        EXPECT_EQ(Received(), c.received);
    }
    // The test folder's name holds a blank: written unquoted, the path is
    // split there.
    settings->viewRtfCommand = (script.string() + " --view").c_str();
    fs::remove(record);
    EXPECT_EQ(ResultViewer(*settings, services).ShowRunResults(Batch("a.rtf", 1)),
              ResultViewer::ShowOutcome::kStartFailed);
    EXPECT_EQ(MessageLines(services).size(), 1u);
    // The log is cleared so that the check after the quoted form sees only new messages.
    services.ClearLog();
    settings->viewRtfCommand = ("'" + script.string() + "' --view").c_str();
    fs::remove(record);
    ResultViewer viewer(*settings, services);
    EXPECT_EQ(viewer.ShowRunResults(Batch("a.rtf", 1)), ResultViewer::ShowOutcome::kStarted);
    // The RTF path is passed plain, after the command's own option.
    EXPECT_EQ(Received(), "2\n[--view]\n[" + folder.string() + "/a.rtf]\n");
    EXPECT_TRUE(MessageLines(services).empty());
}

TEST_F(ResultViewingTest, AFailedStartIsReportedWithCommandAddressAndErrorNumber) {
    settings->browserCommand = "/nonexistent/browser";
    ResultViewer viewer(*settings, services);
    EXPECT_EQ(viewer.ShowRunResults(Batch("a.html")), ResultViewer::ShowOutcome::kStartFailed);
    ASSERT_EQ(MessageLines(services).size(), 1u);
    // The message holds the command and the address joined by a blank, and the error number.
    EXPECT_EQ(MessageLines(services)[0], "Error launching browser: Command \"/nonexistent/browser " +
                                             FolderAddress(folder) + "/a.html\" failed. Error code=2");
}

TEST_F(ResultViewingTest, AddressesOnTheMakersSiteCarryProductAndLanguage) {
    // Built with a third argument of 2, the viewer adds parameters to addresses on the site named
    // below: the search address gets both "p" and "l", checkversion gets only "l", and any other
    // host is left unchanged.
    ResultViewer viewer(*settings, services, 2);
    viewer.OpenUrlInBrowser("http://www.halvex.com/cgi/find.pl?q=1", script.c_str(), false);
    EXPECT_EQ(Received(), "1\n[http://www.halvex.com/cgi/find.pl?q=1&p=Vendrel&l=g]\n");
    viewer.OpenUrlInBrowser("http://www.halvex.com/checkversion.pl?v=4", script.c_str(), false);
    EXPECT_EQ(Received(), "1\n[http://www.halvex.com/checkversion.pl?v=4&l=g]\n");
    viewer.OpenUrlInBrowser("http://example.org/?q=1", script.c_str(), false);
    EXPECT_EQ(Received(), "1\n[http://example.org/?q=1]\n");
}

TEST_F(ResultViewingTest, EmptyAddressesAndFileNamesAreRefused) {
    ResultViewer viewer(*settings, services);
    EXPECT_FALSE(viewer.OpenUrlInBrowser("", script.c_str(), false));
    // Both calls return false and each adds one message, in the order of the calls.
    EXPECT_FALSE(viewer.StartViewer("", script.c_str()));
    ASSERT_EQ(MessageLines(services).size(), 2u);
    EXPECT_EQ(MessageLines(services)[0], "Vendrel: No URL supplied.  Cannot launch browser");
    EXPECT_EQ(MessageLines(services)[1], "Vendrel: No Filename supplied.  Cannot launch viewer");
}

TEST(LocalDocumentationTest, TheInstalledGuideComesBeforeOneBesideTheProgram) {
    TempFolder prefix("local_doco");
    ASSERT_TRUE(prefix.Made());
    const std::string program = (prefix / "bin" / "vendrel").string();
    const std::filesystem::path installed = prefix / "share" / "doc" / "vendrel" / "vdrdoco.html";
    const std::filesystem::path beside = prefix / "bin" / "vdrdoco.html";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::create_directories(beside.parent_path());
    TextString page("stale");
    // When no guide is found, the result is false and the earlier text "stale" is cleared.
    EXPECT_FALSE(ResultViewer::FindLocalDocumentationFor(program, page));
    EXPECT_EQ(page.str(), "");
    ASSERT_TRUE(WriteWhole(beside, "guide"));
    ASSERT_TRUE(ResultViewer::FindLocalDocumentationFor(program, page));
    EXPECT_EQ(page.str(), beside.string());
    ASSERT_TRUE(WriteWhole(installed, "guide"));
    ASSERT_TRUE(ResultViewer::FindLocalDocumentationFor(program, page));
    // The paths are compared canonically, so only the file found matters, not how its path is
    // spelled.
    EXPECT_EQ(std::filesystem::canonical(page.str()), std::filesystem::canonical(installed));
    // A folder of that name is no page.
    std::filesystem::remove(beside);
    std::filesystem::remove(installed);
    // With the file beside the program gone and a folder in place of the installed guide, nothing
    // counts as a page.
    std::filesystem::create_directory(installed);
    EXPECT_FALSE(ResultViewer::FindLocalDocumentationFor(program, page));
}

}  // namespace
