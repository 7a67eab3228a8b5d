/*
 * Drives MainDialog conversion runs and its helpers end to end in a temporary folder, with
 * ScriptedUiServices recording dialog messages and clipboard text in place of a desktop. Most
 * tests use the ConversionRunTest fixture: they build a dialog on a settings file in that folder,
 * set directories, file spec and options, call RunConversion, then read the global status window's
 * lines. The write-fault seam and the line-ring observer inject failures at file creation, write,
 * close and line reading. Each is armed only around one run and disarmed after it. Separate tests
 * cover SplitFileSpec, ConsoleStatusDisplay and language switching.
 */
#include "app/conversion_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/base_dialog.h"
#include "app/ui_services.h"
#include "analysis/analysed_line.h"
#include "context/context.h"
#include "foundation/run_status.h"
#include "platform/output_files.h"
#include "tables/convert_to_table.h"
#include "ui/scripted_services.h"
#include "support/temp_folder.h"
#include "texts/message_texts.h"
#include "texts/ui_texts.h"

namespace {

namespace fs = std::filesystem;

// Exact whole-line match against each status line.
bool HasLine(const StringList& lines, const std::string& text) {
    for (int i = 0; i < lines.count; ++i)
        if (text == lines.TextAt(i)) return true;
    return false;
}

// Members are built in declaration order, so folder and directory come from temp, and the dialog
// is made in SetUp once the folder is known to exist.
class ConversionRunTest : public testing::Test {
protected:
    TempFolder temp{"conversion_run"};
    fs::path folder = temp.Path();
    std::string directory;  // with its trailing "/"
    ScriptedUiServices services;
    std::unique_ptr<MainDialog> dialog;

    void SetUp() override {
        ASSERT_TRUE(temp.Made());
        directory = folder.string() + "/";
        // The status window and console echo are process-wide, so each test clears the lines and
        // silences echo first; TearDown turns echo back on.
        TheConsoleStatus().consoleEcho = false;
        TheStatusWindow().Clear();
        dialog = std::make_unique<MainDialog>(services, (folder / "settings").string());
        // No browser is started from a test.
        dialog->settings.viewResults = false;
        dialog->settings.autoDdeUpdates = false;
    }
    void TearDown() override {
        dialog.reset();
        TheConsoleStatus().consoleEcho = true;
    }
    void Write(const std::string& name, const std::string& content) {
        // Binary mode writes the content byte for byte, with no newline translation.
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    // Path("") gives the folder itself, with its trailing slash.
    TextString Path(const std::string& name) const { return TextString((directory + name).c_str()); }
    // A batch run of a.txt to HTML or RTF with the log "run.log" and the
    // index page, the write-fault seam set for `target`; the status
    // window's lines.
    const StringList& RunWithFault(const std::string& target, bool rtf, WriteFault fault) {
        // A fresh dialog for each call, so nothing from an earlier faulted run carries over. a.txt
        // is both the input spec and the single command-line spec of a batch run, and
        // ExtensionChoice 2 is the RTF choice (see OutputFileNames).
        dialog = std::make_unique<MainDialog>(services, (folder / "settings").string());
        dialog->settings.viewResults = false;
        dialog->SetInputDirectory(Path(""));
        dialog->SetOutputDirectory(Path(""));
        dialog->SetInputFileSpec(Path("a.txt"));
        dialog->SetFileName(TextString(rtf ? "a.rtf" : "a.html"));
        dialog->commandLineSpecs = {Path("a.txt")};
        dialog->batchMode = 1;
        RunParameters& run = dialog->context->runParameters;
        run.format = rtf ? kOutputRTF : kOutputHTML;
        dialog->commandLineRun = 1;
        if (rtf) dialog->ExtensionChoice = 2;
        run.logFile = 1;
        run.logFileName = "run.log";
        run.index = 1;
        TheStatusWindow().Clear();
        TheRunStatus().Reset();
        // The seam is given "/" plus the file name, for example "/run.log". It is cleared straight
        // after the run, so nothing the test does afterwards meets the fault.
        SetWriteFault(fault, "/" + target);
        dialog->RunConversion();
        SetWriteFault(WriteFault::kNone, "");
        // The reference is to the global status window's lines and stays meaningful until the
        // window is cleared again.
        return TheStatusWindow().Lines;
    }
};

TEST(SplitFileSpecTest, Cases) {
    struct Case {
        const char* spec;
        const char* directory;
        const char* rest;
    };
    // Without a quote the directory ends at the last slash. Once a quote appears, the directory is
    // everything before the first quote, so "/a/my "best" notes.txt" splits into "/a/my " and the
    // quoted rest. An empty spec gives two empty strings.
    const Case cases[] = {
        {"", "", ""},
        {"/a/b/c.txt", "/a/b/", "c.txt"},
        {"c.txt", "", "c.txt"},
        {"/a/\"/x.txt\" \"/y.txt\"", "/a/", "\"/x.txt\" \"/y.txt\""},
        {"/a/my \"best\" notes.txt", "/a/my ", "\"best\" notes.txt"},
    };
    for (const Case& c : cases) {
        // Both outputs start as junk to show that every case overwrites them, the empty one
        // included.
        TextString directory("junk"), rest("junk");
        BaseDialog::SplitFileSpec(TextString(c.spec), directory, rest);
        EXPECT_EQ(directory.str(), c.directory) << c.spec;
        EXPECT_EQ(rest.str(), c.rest) << c.spec;
    }
}

TEST_F(ConversionRunTest, OutputFileNames) {
    Write("only.txt", "x\n");
    dialog->SetInputDirectory(TextString(directory.c_str()));
    struct Case {
        const char* spec;
        int type;
        const char* name;
        bool result;
    };
    // ExtensionChoice 0, 1 and 2 give .html, .htm and .rtf, and only 2 sets outputFormat to 1.
    // Only a dot in the file part counts, so a.b.txt keeps a.b and dir.v2/notes gains an
    // extension. A spec of several quoted files, or one starting with a blank, gives a "*" name
    // and false.
    const Case cases[] = {
        {"report.txt", 1, "report.htm", true},
        {"a.b.txt", 2, "a.b.rtf", true},
        {"dir.v2/notes", 0, "dir.v2/notes.html", true},  // the dot of a folder is no extension
        {".profile", 0, ".profile.html", true},
        {"\"/x.txt\" \"/y.txt\"", 0, "*.html", false},
        {" x", 1, "*.htm", false},
        {"*.txt", 0, "only.html", true},  // a wildcard is named by its first match
    };
    for (const Case& c : cases) {
        dialog->ExtensionChoice = c.type;
        TextString name;
        EXPECT_EQ(dialog->MakeOutputFileName(TextString(c.spec), name), c.result) << c.spec;
        EXPECT_EQ(name.str(), c.name) << c.spec;
        EXPECT_EQ(dialog->context->outputFormat, c.type == 2 ? 1 : 0) << c.spec;
    }
    // The format the qualifiers ask for stays.
    dialog->context->runParameters.format = kOutputRTF;
    // runParameters.format asks for RTF, so outputFormat is 1 even though the HTML extension is
    // chosen.
    dialog->ExtensionChoice = MainDialog::kExtensionHtml;
    TextString name;
    dialog->MakeOutputFileName(TextString("a.txt"), name);
    EXPECT_EQ(dialog->context->outputFormat, 1);
}

TEST_F(ConversionRunTest, Directories) {
    Write("file.txt", "x\n");
    EXPECT_TRUE(BaseDialog::CheckDirectory(TextString(), false));  // the current directory
    EXPECT_TRUE(BaseDialog::CheckDirectory(Path(""), false));
    // A path that does not exist and a path naming a file both fail.
    EXPECT_FALSE(BaseDialog::CheckDirectory(Path("missing/"), true));
    EXPECT_FALSE(BaseDialog::CheckDirectory(Path("file.txt"), true));
}

TEST_F(ConversionRunTest, FileHistoryKeepsTenWithoutDuplicates) {
    // Twelve names f0..f11 leave the ten newest, newest first, so f0 and f1 are gone.
    for (int i = 0; i < 12; ++i) dialog->FillInputFileCombo(TextString(("f" + std::to_string(i)).c_str()));
    const TextString* history = dialog->settings.filesHistory;
    EXPECT_EQ(history[0].str(), "f11");
    EXPECT_EQ(history[9].str(), "f2");
    // Re-adding f5 moves it from index 6 to the front: f11..f6 shift down one, and f4, f3 and f2
    // stay put, giving f5,f11,f10,f9,f8,f7,f6,f4,f3,f2.
    dialog->FillInputFileCombo(TextString("f5"));
    EXPECT_EQ(history[0].str(), "f5");
    EXPECT_EQ(history[1].str(), "f11");
    EXPECT_EQ(history[6].str(), "f6");
    EXPECT_EQ(history[7].str(), "f4");
    EXPECT_EQ(history[9].str(), "f2");
    // F5 counts as a new name: it goes to the front and pushes f2 off the end.
    dialog->FillInputFileCombo(TextString("F5"));  // case matters
    EXPECT_EQ(history[1].str(), "f5");
    // An empty name is not added, so the front stays F5.
    dialog->FillInputFileCombo(TextString());
    EXPECT_EQ(history[0].str(), "F5");
}

TEST_F(ConversionRunTest, LoadingPolicyFiles) {
    // With no policy file name the load fails without a message.
    EXPECT_FALSE(dialog->LoadPolicyFile());
    EXPECT_EQ(dialog->policyFileLoaded, 0);
    EXPECT_TRUE(services.Messages().empty());

    dialog->runPolicyFileName = Path("none.pol");
    EXPECT_FALSE(dialog->LoadPolicyFile());
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].caption, "Policy File Error");
    // The message ends with the system's reason for the failed open.
    EXPECT_EQ(services.Messages()[0].text,
              "Can't find policy file \"" + directory + "none.pol\": No such file or directory");

    Write("p.pol", "Document Title: From the file\n");
    dialog->runPolicyFileName = Path("p.pol");
    EXPECT_TRUE(dialog->LoadPolicyFile());
    EXPECT_EQ(dialog->policyFileLoaded, 1);
    EXPECT_EQ(dialog->PolicyFileSet().GetText(Pol::DocumentTitle).str(), "From the file");

    // A name that cannot be opened leaves the loaded file and the user's
    // edits; one that opens discards the edits.
    fs::create_directory(temp / "folder.pol");
    for (const char* name : {"none.pol", "folder.pol", "p.pol"}) {
        dialog->WorkingSet().SetText(Pol::DocumentKeywords, "edited", true);
        dialog->policiesEdited = 1;
        dialog->PolicyFileSet().SetText(Pol::DocumentDescription, "kept", true);
        dialog->runPolicyFileName = Path(name);
        const bool opens = std::string(name) == "p.pol";
        // Only p.pol loads. The other two leave policyFileLoaded, the loaded title, the set
        // description and the edits as they were.
        EXPECT_EQ(dialog->LoadPolicyFile(), opens) << name;
        EXPECT_EQ(dialog->policyFileLoaded, 1) << name;
        EXPECT_EQ(dialog->PolicyFileSet().GetText(Pol::DocumentTitle).str(), "From the file") << name;
        EXPECT_EQ(dialog->PolicyFileSet().IsSet(Pol::DocumentDescription), !opens) << name;
        EXPECT_EQ(dialog->policiesEdited, opens ? 0 : 1) << name;
        EXPECT_EQ(dialog->WorkingSet().IsSet(Pol::DocumentKeywords), !opens) << name;
    }
}

TEST_F(ConversionRunTest, RunsThatFindNothing) {
    // A missing input directory stops the run with one dialog message.
    dialog->SetInputDirectory(Path("missing/"));
    dialog->SetOutputDirectory(Path(""));
    dialog->SetInputFileSpec(Path("missing/a.txt"));
    EXPECT_FALSE(dialog->RunConversion());
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].caption, "Directory Error");
    EXPECT_EQ(services.Messages()[0].text, "Invalid Input Directory");

    services.ClearLog();
    dialog->SetInputDirectory(Path(""));
    // A pattern with no match raises a dialog message and also writes the same text as an ERROR
    // line in the status window.
    dialog->SetInputFileSpec(Path("nothing*.txt"));
    EXPECT_FALSE(dialog->RunConversion());
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].caption, "File selection error");
    EXPECT_EQ(services.Messages()[0].text, "No files found \"" + directory + "nothing*.txt\"");
    EXPECT_TRUE(HasLine(TheStatusWindow().Lines, "ERROR: No files found \"" + directory + "nothing*.txt\""));
}

TEST_F(ConversionRunTest, ARunOverTwoSpecifications) {
    fs::create_directory(folder / "sub");
    Write("a.txt", "Name  Age\nAnn   31\n");
    Write("sub/b.txt", "Name  Age\nBob   45\n");
    dialog->SetInputDirectory(Path(""));
    dialog->SetOutputDirectory(Path(""));
    // The windows show the multi-file form, the directory followed by quoted names, while
    // commandLineSpecs hold the real paths, one of them in sub/. Each output is written beside its
    // input.
    dialog->SetInputFileSpec(TextString((directory + "\"/a.txt\" \"/b.txt\"").c_str()));
    dialog->commandLineSpecs = {Path("a.txt"), Path("sub/b.txt")};
    dialog->batchMode = 1;
    EXPECT_TRUE(dialog->RunConversion());
    EXPECT_TRUE(fs::exists(folder / "a.html"));
    EXPECT_TRUE(fs::exists(folder / "sub" / "b.html"));
    EXPECT_EQ(dialog->lastOutputFileName.str(), "b.html");
    // The dialog follows the last file.
    EXPECT_EQ(dialog->GetOutputDirectory().str(), directory + "sub/");
    const StringList& lines = TheStatusWindow().Lines;
    EXPECT_TRUE(HasLine(lines, "Processing : \"a.txt\""));
    EXPECT_TRUE(HasLine(lines, "Processing : \"b.txt\""));
    // Message 71 is the run's last status line, and no dialog message is raised.
    EXPECT_EQ(std::string(lines.TextAt(lines.count - 1)), GetMessageText(71));
    EXPECT_TRUE(services.Messages().empty());
}

// A desktop whose clipboard takes nothing.
class NoClipboardServices : public ScriptedUiServices {
public:
    // Refusing every text makes clipboard output fail.
    bool SetClipboardText(const char*) override { return false; }
};

TEST_F(ConversionRunTest, ClipboardOutputGoesToTheClipboardOrFailsTheRun) {
    Write("a.txt", "Name  Age\nAnn   31\n");
    dialog->SetInputDirectory(Path(""));
    dialog->SetOutputDirectory(Path(""));
    dialog->SetInputFileSpec(Path("a.txt"));
    dialog->SetFileName(TextString("a.html"));
    // Clipboard output writes no file; the text must hold the table and end in a newline.
    dialog->OutputKind = MainDialog::kOutputHtmlClipboard;
    EXPECT_TRUE(dialog->RunConversion());
    const std::string& text = services.ClipboardText();
    EXPECT_NE(text.find("Ann"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_FALSE(fs::exists(folder / "a.html"));

    NoClipboardServices refusing;
    // A second dialog with its own settings file and the refusing services.
    MainDialog other(refusing, (folder / "settings2").string());
    other.settings.autoDdeUpdates = false;
    other.SetInputDirectory(Path(""));
    other.SetOutputDirectory(Path(""));
    other.SetInputFileSpec(Path("a.txt"));
    other.SetFileName(TextString("a.html"));
    other.OutputKind = MainDialog::kOutputHtmlClipboard;
    TheStatusWindow().Clear();
    // A refused clipboard fails the run with one ERROR line.
    EXPECT_FALSE(other.RunConversion());
    EXPECT_TRUE(HasLine(TheStatusWindow().Lines, "ERROR: Can't put the output on the clipboard"));
}

TEST_F(ConversionRunTest, AMissingMasterPolicyFileKeepsThePoliciesLoaded) {
    Write("a.txt", "Name  Age\nAnn   31\n");
    Write("p.pol", "Document Title: Kept\n");
    dialog->runPolicyFileName = Path("p.pol");
    ASSERT_TRUE(dialog->LoadPolicyFile());
    // The policy file is removed after loading, and alwaysReload makes the run load it again,
    // which fails.
    fs::remove(folder / "p.pol");
    dialog->settings.alwaysReload = true;
    dialog->SetInputDirectory(Path(""));
    dialog->SetOutputDirectory(Path(""));
    dialog->SetInputFileSpec(Path("a.txt"));
    dialog->SetFileName(TextString("a.html"));
    // The failed reload is reported, yet the run succeeds and the page carries the title from the
    // earlier load.
    EXPECT_TRUE(dialog->RunConversion());
    EXPECT_TRUE(HasLine(TheStatusWindow().Lines,
                        "ERROR: Can't find master policy file " + directory + "p.pol: No such file or directory"));
    std::ifstream page(folder / "a.html");
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<TITLE>Kept</TITLE>"), std::string::npos) << html;
}

TEST(ConsoleStatusDisplayTest, EachPieceOfAMessageIsALine) {
    ConsoleStatusDisplay window;
    window.consoleEcho = false;
    // Breaks are \n or \r\n, and an empty piece between two breaks is kept as an empty line,
    // giving four lines here.
    window.AddMessage("one\ntwo\r\n\nthree");
    ASSERT_EQ(window.Lines.count, 4);
    EXPECT_STREQ(window.Lines.TextAt(1), "two");
    EXPECT_STREQ(window.Lines.TextAt(2), "");
    window.Clear();
    EXPECT_EQ(window.Lines.count, 0);
}

// What the console keeps and what it echoes are the same lines, in order,
// whether or not a message has anything to be shown otherwise.
TEST(ConsoleStatusDisplayTest, EchoesTheLinesItKeeps) {
    const struct {
        const char* message;
        std::vector<std::string> lines;
    } cases[] = {
        {"one", {"one"}},
        {"TAG ERROR: a\n           TAG ERROR: b\n", {"TAG ERROR: a", "           TAG ERROR: b", ""}},
        {"two\r\r\nthree\r", {"two", "three"}},
        {"a\x1B[1mb\nc\td", {"a\\x1B[1mb", "c\td"}},
        {"x\ry\n\xC2\x85z", {"x\\x0Dy", "\\u0085z"}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ConsoleStatusDisplay window;
        testing::internal::CaptureStderr();
        // "first" goes in before the case, so the case's lines are checked as following a line
        // already kept, both in Lines and in the echo.
        window.AddMessage("first");
        window.AddMessage(c.message);
        // stderr is flushed before the capture is read, so no echoed text is still buffered.
        std::fflush(stderr);
        const std::string echoed = testing::internal::GetCapturedStderr();
        std::string expected = "first\n";
        // One line more than the case lists, for "first".
        ASSERT_EQ(window.Lines.count, static_cast<int>(c.lines.size()) + 1);
        EXPECT_STREQ(window.Lines.TextAt(0), "first");
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(window.Lines.TextAt(static_cast<int>(i) + 1), c.lines[i]);
            expected += c.lines[i] + "\n";
        }
        EXPECT_EQ(echoed, expected);
    }
}

TEST_F(ConversionRunTest, Languages) {
    // The saved language (English) is loaded into the UI texts at start-up.
    EXPECT_STREQ(GetUiText(391), "Drag and drop properties");
    // Code 2 switches the UI texts to German and saves its name; code 1 saves English again.
    dialog->ChangeLanguage(2);
    EXPECT_EQ(dialog->LanguageCode, 2);
    EXPECT_STREQ(GetUiText(391), "Drag & Drop-Eigenschaften");
    EXPECT_EQ(dialog->settings.language.str(), "German");
    dialog->ChangeLanguage(1);
    EXPECT_EQ(dialog->settings.language.str(), "English");
    dialog.reset();

    // A saved "Other" is English and stays as saved.
    std::ofstream(folder / "settings") << "\\Languages\\Language=Other\n";
    dialog = std::make_unique<MainDialog>(services, (folder / "settings").string());
    EXPECT_EQ(dialog->LanguageCode, 1);
    EXPECT_EQ(dialog->settings.language.str(), "Other");
    EXPECT_STREQ(GetMessageText(48), "Conversion failed");
}

// rfind from position 0 matches only at the start, so this counts the lines that begin with the
// given prefix.
int LinesStartingWith(const StringList& lines, const std::string& start) {
    int count = 0;
    for (int i = 0; i < lines.count; ++i)
        if (std::string(lines.TextAt(i)).rfind(start, 0) == 0) ++count;
    return count;
}

struct WriterCase {
    const char* target;
    bool rtf;
};
// The four files a run writes: the HTML or RTF document, the log and the index page.
const WriterCase kWriterCases[] = {
    {"a.html", false},
    {"a.rtf", true},
    {"run.log", false},
    {"dirindex.html", false},
};

// A write or close that fails, in every writer: one error naming the file,
// a failed run, the file written before stays as it was and no temporary
// file is left beside it.
TEST_F(ConversionRunTest, EveryWriterReportsAFailedWriteOrCloseOnce) {
    Write("a.txt", "Name  Age\nAnn   31\n");
    for (const WriterCase& c : kWriterCases) {
        for (const WriteFault fault : {WriteFault::kWrite, WriteFault::kClose}) {
            SCOPED_TRACE(std::string(c.target) + (fault == WriteFault::kWrite ? " write" : " close"));
            // Every target first holds "earlier\n", so the check can show that a faulted write did
            // not replace it.
            Write(c.target, "earlier\n");
            const StringList& lines = RunWithFault(c.target, c.rtf, fault);
            EXPECT_TRUE(TheRunStatus().Failed());
            // Exactly one error line names the file, whatever the writer and whether the write or
            // the close failed.
            EXPECT_EQ(LinesStartingWith(lines, "ERROR: Can't write file \"" + directory + c.target + "\": "), 1);
            EXPECT_EQ(ReadWhole(folder / c.target), "earlier\n");
            // No name starting with a dot may remain in the folder.
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        }
    }
}

// No temporary file can be made (no free inode, no space): nothing is
// written, the earlier file stays whole.  A document, the index page or
// the log fails the run naming the file; no other log is written in the
// place of one that cannot be opened.
TEST_F(ConversionRunTest, NoRoomForATemporaryLeavesEveryTargetAsItWas) {
    Write("a.txt", "Name  Age\nAnn   31\n");
    for (const WriterCase& c : kWriterCases) {
        SCOPED_TRACE(c.target);
        Write(c.target, "earlier\n");
        const StringList& lines = RunWithFault(c.target, c.rtf, WriteFault::kCreate);
        const bool log = std::string(c.target) == "run.log";
        EXPECT_TRUE(TheRunStatus().Failed());
        // A failed open of the log has its own wording.
        const std::string opened = log ? "ERROR: Can't open log file \"" : "ERROR: Can't open file \"";
        EXPECT_EQ(LinesStartingWith(lines, opened + directory + c.target + "\""), 1);
        // No Morvane.log, the default log name, is written in place of run.log.
        EXPECT_FALSE(fs::exists(folder / "Morvane.log"));
        EXPECT_EQ(ReadWhole(folder / c.target), "earlier\n");
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

// A line of the text that makes the conversion fail by an exception, as
// running out of memory does.
bool gThrowBadAlloc = true;
// Called for line-ring events; only a Read of a line containing BOOM throws, and gThrowBadAlloc
// picks which exception.
void ThrowAtBoom(RingEvent event, const AnalysedLine& line, void*) {
    if (event != RingEvent::Read || !std::strstr(line.buffer, "BOOM")) return;
    if (gThrowBadAlloc) throw std::bad_alloc();
    throw std::runtime_error("the disk caught fire");
}

// A conversion that fails by an exception, whether from the windows or a
// batch run (one road): the file is reported and abandoned (its earlier
// output stays), the run goes on with the next file and fails.
TEST_F(ConversionRunTest, AFileThatFailsByAnExceptionIsAbandonedAndTheRunGoesOn) {
    Write("t.txt", "Name  Age\nBOOM  1\nAnn   31\n");
    Write("z.txt", "Name  Age\nZoe   44\n");
    for (const bool badAlloc : {true, false}) {
        SCOPED_TRACE(badAlloc ? "out of memory" : "another exception");
        Write("t.html", "earlier\n");
        // z.html is removed each pass, so finding Zoe later proves that this pass converted z.txt
        // after t.txt failed.
        fs::remove(folder / "z.html");
        dialog->SetInputDirectory(Path(""));
        dialog->SetOutputDirectory(Path(""));
        // The two-name form the windows use, with no directory in front; batchMode 0 takes the
        // windows road.
        dialog->SetInputFileSpec(TextString("\"/t.txt\" \"/z.txt\""));
        dialog->batchMode = 0;
        TheStatusWindow().Clear();
        TheRunStatus().Reset();
        gThrowBadAlloc = badAlloc;
        // The observer is set only around this run and removed afterwards, so no other run reads
        // lines through it.
        SetLineRingObserver(ThrowAtBoom, nullptr);
        const bool converted = dialog->RunConversion();
        SetLineRingObserver(nullptr, nullptr);
        EXPECT_FALSE(converted);
        EXPECT_TRUE(TheRunStatus().Failed());
        // bad_alloc is reported as "not enough memory", and the other exception with its own text.
        // The directory ends in a slash and the name starts with one, so the message names
        // <directory>//t.txt.
        const std::string reason = badAlloc ? "not enough memory" : "the disk caught fire";
        // The name as the multi-file form of the windows gives it.
        EXPECT_TRUE(HasLine(TheStatusWindow().Lines, "ERROR: Conversion of \"" + directory + "/t.txt\" failed: " +
                                                         reason + " (the earlier output is kept)"));
        EXPECT_EQ(ReadWhole(folder / "t.html"), "earlier\n");
        EXPECT_NE(ReadWhole(folder / "z.html").find("Zoe"), std::string::npos);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

}  // namespace
