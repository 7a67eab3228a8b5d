/*
 * Tests StatusWindow, which keeps each message line in Lines and their line-feed-joined Text,
 * mirrors Text into an edit control once a window exists, saves the lines to a file chosen through
 * the save chooser, places itself clear of the main window's buttons, and stands in for the
 * console as the run's status display while attached. The fixture builds the window over scripted
 * UI services whose save chooser returns whatever path a test sets. Each test that gives the
 * window an owner ends with SetOwner(nullptr, 0), so the window never holds an owner that is about
 * to be destroyed. The placement rules are also checked directly through PlacedClearOfButtons,
 * with no window at all.
 */
#include "ui/status_window.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base_dialog.h"
#include "app/conversion_run.h"
#include "context/context.h"
#include "platform/output_files.h"
#include "ui/scripted_services.h"
#include "support/temp_folder.h"
#include "texts/dialog_ids.h"

namespace {

namespace fs = std::filesystem;

// Answers the save chooser with `chosenPath`
// (nothing chosen while it is empty), noting the name it was offered.
class SaveChooserServices : public ScriptedUiServices {
public:
    // Tests set this before each save; left empty, the chooser reports that nothing was chosen.
    std::string chosenPath;
    // The incoming value of `path`, which is the name the window suggests. An entry is recorded on
    // every call, including calls where nothing is chosen.
    std::vector<std::string> offered;
    std::vector<std::string> filters;

    // `path` is both input and output: it is read as the offered name and overwritten only when a
    // path is chosen. Returning false leaves it as it was.
    bool ChooseFile(bool forSaving, const char*, const char* filter, TextString& path) override {
        EXPECT_TRUE(forSaving);
        offered.push_back(path.str());
        filters.push_back(filter);
        if (chosenPath.empty()) return false;
        path = chosenPath.c_str();
        return true;
    }
};

// A line of `length` characters.
std::string Line(size_t length, char c = 'x') { return std::string(length, c); }

// Uses the same format as Text: every line is followed by "\n", including the last one, so an
// empty list gives "".
std::string Joined(const StringList& lines) {
    std::string text;
    for (int i = 0; i < lines.count; ++i) text.append(lines.TextAt(i)).append("\n");
    return text;
}

class StatusWindowTest : public testing::Test {
protected:
    // The members are built in order and destroyed in reverse. The window is built from
    // `services`, so it is declared after them and destroyed before them, and the folder goes
    // last.
    TempFolder temp{"status_window"};
    SaveChooserServices services;
    StatusWindow window{services};

    // Every test writes into the temporary folder, so a folder that could not be made stops the
    // test.
    void SetUp() override { ASSERT_TRUE(temp.Made()); }

    // An owner with its settings in the temporary folder.
    std::unique_ptr<MainDialog> MakeOwner() {
        // The caller keeps the unique_ptr, and the window is handed only the raw pointer. The test
        // must therefore detach the window before the owner is destroyed.
        auto owner = std::make_unique<MainDialog>(services, (temp / "settings").string());
        window.SetOwner(owner.get(), 0);
        return owner;
    }

    // Lines of 99 characters, then one line that brings Text to `length`.
    void FillTextTo(int length) {
        // The letters cycle, so fill line i is made of 'A' + i % 26. This is how a later check
        // tells which line leads after a rebuild.
        for (int i = 0; i < 60; ++i) window.AddMessage(Line(99, static_cast<char>('A' + i % 26)).c_str());
        window.AddMessage(Line(static_cast<size_t>(length - 60 * 100 - 1)).c_str());
        ASSERT_EQ(window.Text.length, length);
    }
};

TEST_F(StatusWindowTest, EachPieceOfAMessageIsALineAndTheTextJoinsThemByLineFeeds) {
    // No window exists yet, so only Lines and Text take the message.
    window.AddMessage("no window");
    EXPECT_STREQ(window.ControlText(StatusWindow::kMessageEdit), "");  // only the members change
    // Cleared so the message added before the window does not count among the five lines checked
    // below.
    window.Clear();
    window.CreateWindow();
    // This splits into four lines, and the empty line between the two line feeds is kept. "four"
    // makes the fifth.
    window.AddMessage("one\ntwo\n\nthree");
    window.AddMessage("four");
    ASSERT_EQ(window.Lines.count, 5);
    EXPECT_STREQ(window.Lines.TextAt(2), "");
    EXPECT_STREQ(window.Lines.TextAt(3), "three");
    EXPECT_EQ(window.Text.str(), "one\ntwo\n\nthree\nfour\n");
    EXPECT_EQ(window.ControlText(StatusWindow::kMessageEdit), window.Text.str());
    // The caret sits at the end of the text, after the last line feed.
    EXPECT_EQ(window.Control(StatusWindow::kMessageEdit)->caret, window.Text.length);

    window.Clear();
    EXPECT_EQ(window.Lines.count, 0);
    EXPECT_TRUE(window.Text.IsEmpty());
    EXPECT_STREQ(window.ControlText(StatusWindow::kMessageEdit), "");
}

// At 19,999 characters a message is appended; at 20,000 the text is rebuilt
// from the last 50 lines, the new message's among them.
TEST_F(StatusWindowTest, TheTextIsRebuiltFromTheLastFiftyLinesFromTwentyThousandCharacters) {
    struct Case {
        int length;
        bool rebuilt;
    };
    // The two cases sit one character either side of the threshold.
    for (const Case c : {Case{19999, false}, Case{20000, true}}) {
        SCOPED_TRACE(c.length);
        window.Clear();
        FillTextTo(c.length);
        const std::string before = window.Text.str();
        // The 61 fill lines plus these two make 63.
        window.AddMessage("last\nword");
        // Lines keeps all 63 lines even when Text is rebuilt; only Text is cut down.
        ASSERT_EQ(window.Lines.count, 63);
        if (!c.rebuilt) {
            EXPECT_EQ(window.Text.str(), before + "last\nword\n");
        } else {
            std::string expected;
            // The last 50 of 63 lines are indices 13 to 62.
            for (int i = 13; i < 63; ++i) expected.append(window.Lines.TextAt(i)).append("\n");
            EXPECT_EQ(window.Text.str(), expected);
            EXPECT_EQ(window.Text.str().substr(0, 99), Line(99, static_cast<char>('A' + 13)));
        }
    }
}

// After the rebuild, Text holds only the last 50 lines, yet the file gets all 62: the 61 fill
// lines plus "after".
TEST_F(StatusWindowTest, SaveAfterARebuildWritesEveryLine) {
    FillTextTo(20000);
    window.AddMessage("after");
    services.chosenPath = (temp / "run.log").string();
    window.CreateWindow();
    // Clicking the Save button saves to the path the chooser returns.
    window.Notify(StatusWindow::kSaveButton, NotifyEvent::kClicked);
    EXPECT_TRUE(services.Messages().empty());
    EXPECT_EQ(ReadWhole(temp / "run.log"), Joined(window.Lines));
    EXPECT_EQ(window.Lines.count, 62);
    ASSERT_EQ(services.filters.size(), 1u);
    // The filter string holds label and pattern pairs separated by pipes, with a closing pipe.
    EXPECT_EQ(services.filters[0], "Log files (*.log)|*.log|All files (*.*)|*.*|");
}

TEST_F(StatusWindowTest, OnlyANameWithoutAnyDotGetsTheLogExtension) {
    // "notes.d/run" below gets no extension, so a dot anywhere in the chosen path counts, not only
    // in its last name. A dot in the folder's path would therefore turn every case into "no
    // extension".
    if (temp.Path().string().find('.') != std::string::npos) GTEST_SKIP() << "the temporary folder's path has a dot";
    struct Case {
        const char* chosen;
        const char* written;
    };
    const Case cases[] = {
        {"run", "run.log"},
        {"run.txt", "run.txt"},
        {"notes.d/run", "notes.d/run"},
        {"notes.d/run.", "notes.d/run."},
    };
    // The folder must exist so the files inside it can be written.
    fs::create_directory(temp / "notes.d");
    window.AddMessage("a line");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        services.chosenPath = (temp / c.chosen).string();
        window.SaveToFile();
        EXPECT_EQ(ReadWhole(temp / c.written), "a line\n");
    }
    // Confirms that "notes.d/run" was written as it stands and not as run.log.
    EXPECT_FALSE(fs::exists(temp / "notes.d/run.log"));
    EXPECT_TRUE(services.Messages().empty());
}

// The chooser never asks before a file is replaced; the program asks once,
// about the name with its extension, and No keeps the file.
TEST_F(StatusWindowTest, SavingOverAFileAsksOnceWhetherToReplaceIt) {
    window.AddMessage("a line");
    ASSERT_TRUE(WriteWhole(temp / "run.log", "earlier\n"));
    // No comes first so the earlier content is still there when Yes is tried.
    for (const MessageAnswer answer : {MessageAnswer::kNo, MessageAnswer::kYes}) {
        services.ClearLog();
        services.QueueAnswer(answer);
        // The name is chosen without an extension. The question names run.log, so the extension is
        // added before the check for an existing file.
        services.chosenPath = (temp / "run").string();
        window.SaveToFile();
        // One question per save, even though the chooser itself never asks.
        ASSERT_EQ(services.Messages().size(), 1u);
        EXPECT_EQ(services.Messages()[0].text,
                  "The file \"" + (temp / "run.log").string() + "\" exists already. Replace it?");
        EXPECT_EQ(ReadWhole(temp / "run.log"), answer == MessageAnswer::kYes ? "a line\n" : "earlier\n");
    }
}

TEST_F(StatusWindowTest, TheSaveChooserOffersTheInputFileNameWithLog) {
    auto owner = MakeOwner();
    // Without an input file name, the chooser is offered an empty name.
    window.SaveToFile();  // no input file yet: nothing offered
    // The folder name contains a dot, yet only the final ".txt" becomes ".log" in the offered
    // name.
    owner->context->documentState.inputFileName = "/data/in.put/report.txt";
    window.SaveToFile();
    const std::vector<std::string> expected = {"", "/data/in.put/report.log"};
    EXPECT_EQ(services.offered, expected);
    window.SetOwner(nullptr, 0);
}

// A save that cannot be written gives one message naming the file and the
// reason, and writes nothing: a file that was there stays as it was.
TEST_F(StatusWindowTest, ASaveThatCannotWriteItsFileSaysSoOnceAndWritesNothing) {
    struct Case {
        const char* name;
        WriteFault fault;
        // The first case has no earlier file because its folder does not exist.
        const char* earlier;  // content there before, or null
        const char* reason;
    };
    const Case cases[] = {
        {"missing/run.log", WriteFault::kNone, nullptr, "No such file or directory"},
        {"full.log", WriteFault::kWrite, "earlier\n", "No space left on device"},
        {"broken.log", WriteFault::kClose, "earlier\n", "Input/output error"},
    };
    window.AddMessage("a line");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.ClearLog();
        const fs::path path = temp / c.name;
        if (c.earlier) {
            ASSERT_TRUE(WriteWhole(path, c.earlier));
        }
        services.chosenPath = path.string();
        // The user agrees to replace a file that is there.
        if (c.earlier) services.QueueAnswer(MessageAnswer::kYes);
        // The fault is armed only around the save and disarmed right after, so the test's own
        // reads and writes are unaffected.
        SetWriteFault(c.fault, std::string("/") + c.name);
        window.SaveToFile();
        SetWriteFault(WriteFault::kNone, "");
        // When a file was there, the replace question comes first and the error message second.
        ASSERT_EQ(services.Messages().size(), c.earlier ? 2u : 1u);
        EXPECT_EQ(services.Messages().back().text,
                  "Unable to write the file \"" + path.string() + "\": " + c.reason);
        if (c.earlier) {
            // A failed write leaves the earlier content intact, so the save does not write over
            // the file in place.
            EXPECT_EQ(ReadWhole(path), c.earlier);
        } else {
            EXPECT_FALSE(fs::exists(path));
        }
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST_F(StatusWindowTest, NothingChosenWritesNothing) {
    window.AddMessage("a line");
    // With nothing chosen there is no message and no file. The folder stays empty because no owner
    // ever wrote settings into it.
    window.SaveToFile();
    EXPECT_TRUE(services.Messages().empty());
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

// The window of 300 x 200 pixels on the 1024 x 768 desktop of the console
// services.
TEST_F(StatusWindowTest, PlacementTakesTheStoredPositionOnlyWhenBothValuesAreSet) {
    struct Case {
        bool owned;
        int storedLeft;
        int storedTop;
        int left;
        int top;
    };
    // The corner is 30 pixels in from the right and bottom edges: 1024 - 300 - 30 = 694 and 768 -
    // 200 - 30 = 538. Zero counts as a stored value, so 0,0 is kept, while a negative value in
    // either field falls back to the corner.
    const Case cases[] = {
        {false, 10, 20, 694, 538},  // no owner: no stored position
        {true, -1, -1, 694, 538},  {true, -5, 20, 694, 538}, {true, 10, -1, 694, 538},
        {true, 0, 0, 0, 0},        {true, 10, 20, 10, 20},
    };
    // Built directly instead of through MakeOwner, because the first case must have no owner
    // attached.
    auto owner = std::make_unique<MainDialog>(services, (temp / "settings").string());
    window.SetWindowSize(300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedLeft) + "," + std::to_string(c.storedTop));
        owner->settings.windowPositions[kStatusLeft] = c.storedLeft;
        owner->settings.windowPositions[kStatusTop] = c.storedTop;
        // Attached again on each case, after the stored position has been written.
        window.SetOwner(c.owned ? owner.get() : nullptr, 0);
        window.Place();
        EXPECT_EQ(window.Rect().left, c.left);
        EXPECT_EQ(window.Rect().top, c.top);
        EXPECT_EQ(window.Rect().width, 300);
        EXPECT_EQ(window.Rect().height, 200);
    }
    window.SetOwner(nullptr, 0);
}

// The main window of a 1280 x 1024 desktop as the windows open there: in
// the middle, its menu bar, its buttons on the right of four rows and the
// row of three at the bottom.
const ButtonsToLeaveFree kMainWindow{{354, 328, 574, 384},
                                     {{816, 383, 94, 31},
                                      {825, 535, 85, 33},
                                      {820, 604, 85, 32},
                                      {542, 650, 84, 35},
                                      {633, 650, 140, 35},
                                      {780, 650, 130, 35}},
                                     {355, 348, 572, 22}};

TEST(StatusWindowPlaceTest, TheWindowLeavesTheMainWindowsButtonsAndMenuBarFree) {
    // A window of 300 x 200 beside a main window standing at 300..700 x
    // 250..650 on a desktop of 900 x 700, with one button at its bottom.
    const WindowRect tall{300, 250, 400, 400};
    // For each case, `left` and `top` are where the placed window is expected to stand.
    const struct {
        const char* why;
        DesktopSize desktop;
        WindowRect wanted;
        ButtonsToLeaveFree main;
        int left, top;
    } cases[] = {
        {"no main window: the corner", {1000, 800}, {670, 570, 300, 200}, {}, 670, 570},
        {"the corner covers no button: kept, over the main window too",
         {1000, 800},
         {670, 570, 300, 200},
         {{300, 300, 400, 300}, {{310, 310, 50, 20}}, {}},
         670,
         570},
        {"the corner covers a button: right of the main window, the nearest place",
         {1010, 800},
         {680, 570, 300, 200},
         {{300, 300, 400, 300}, {{600, 560, 90, 30}}, {}},
         700,
         570},
        {"the corner covers a button: below the main window, the nearest place",
         {1000, 810},
         {670, 580, 300, 200},
         {{300, 300, 400, 300}, {{600, 560, 90, 30}}, {}},
         670,
         600},
        {"wholly off the main window (left of it) before a nearer place over it",
         {900, 700},
         {380, 450, 300, 200},
         {tall, {{320, 610, 90, 30}}, {}},
         0,
         450},
        {"the wanted place past the desktop's edge is brought onto it first",
         {900, 700},
         {2000, 2000, 300, 200},
         {tall, {{320, 610, 90, 30}}, {}},
         600,
         500},
        {"a desktop too small for both windows: the wanted place",
         {400, 300},
         {70, 70, 300, 200},
         {{0, 0, 400, 300}, {{0, 150, 400, 30}}, {}},
         70,
         70},
        {"every place clear of the buttons covers the menu bar: the nearest of them",
         {1000, 800},
         {670, 570, 300, 200},
         {{100, 150, 800, 500}, {{250, 600, 630, 30}, {800, 200, 80, 30}}, {100, 170, 800, 20}},
         670,
         0},
        {"a stored place covering the menu bar but no button: kept",
         {1000, 800},
         {400, 100, 300, 200},
         {{100, 150, 800, 500}, {{250, 600, 630, 30}, {800, 200, 80, 30}}, {100, 170, 800, 20}},
         400,
         100},
        {"1280 x 1024, the corner: down the desktop's left edge, nearest",
         {1280, 1024},
         {742, 607, 508, 387},
         kMainWindow,
         0,
         607},
        {"1280 x 1024, a place covering every button: where it leaves the menu bar free too",
         {1280, 1024},
         {700, 300, 508, 387},
         kMainWindow,
         0,
         637},
        {"1280 x 1024, a stored place clear of the buttons: kept",
         {1280, 1024},
         {10, 600, 508, 387},
         kMainWindow,
         10,
         600},
        {"1920 x 1080, the corner: kept", {1920, 1080}, {1382, 663, 508, 387}, kMainWindow, 1382, 663},
    };
    for (const auto& c : cases) {
        // Only left and top may change; the checks below confirm that the size comes back
        // unchanged.
        const WindowRect placed = PlacedClearOfButtons(c.wanted, c.desktop, c.main);
        EXPECT_EQ(placed.left, c.left) << c.why;
        EXPECT_EQ(placed.top, c.top) << c.why;
        EXPECT_EQ(placed.width, c.wanted.width) << c.why;
        EXPECT_EQ(placed.height, c.wanted.height) << c.why;
    }
}

// Placing asks the front end where the main window's buttons stand, each
// time: the stored place and the corner alike keep clear of them.
TEST_F(StatusWindowTest, PlacingKeepsClearOfTheButtonsTheFrontEndNames) {
    // The desktop matches the 1280 x 1024 cases above, so Place must give the same positions that
    // PlacedClearOfButtons gave there.
    services.SetDesktopSize(1280, 1024);
    auto owner = MakeOwner();
    window.SetWindowSize(508, 387);
    int asked = 0;
    // Counting the calls shows that each Place asks the callback again instead of reusing an
    // earlier answer.
    window.buttonsToLeaveFree = [&] {
        ++asked;
        return kMainWindow;
    };
    // Each entry gives the stored left and top, then the expected left and top. -1, -1 means no
    // stored position, so the corner is used.
    for (const auto& [left, top, placedLeft, placedTop] :
         {std::array{-1, -1, 0, 607}, std::array{700, 300, 0, 637}, std::array{10, 600, 10, 600}}) {
        owner->settings.windowPositions[kStatusLeft] = left;
        owner->settings.windowPositions[kStatusTop] = top;
        window.Place();
        EXPECT_EQ(window.Rect().left, placedLeft) << left << "," << top;
        EXPECT_EQ(window.Rect().top, placedTop) << left << "," << top;
    }
    EXPECT_EQ(asked, 3);
    window.SetOwner(nullptr, 0);
}

TEST_F(StatusWindowTest, ShowingPlacesShowsAndRaisesTheWindow) {
    window.SetWindowSize(300, 200);
    window.Show();  // no window yet: placed only
    EXPECT_FALSE(window.IsVisible());
    window.CreateWindow();
    // The move is undone by the next Show, which places the window again.
    window.MoveWindow(1, 2);
    window.Show();
    EXPECT_TRUE(window.IsVisible());
    // With no owner there is no stored position, so this is the corner: 1024 - 300 - 30.
    EXPECT_EQ(window.Rect().left, 694);
    window.Hide();
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(StatusWindowTest, CloseAndTheCloseBoxStoreThePositionAndHide) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Close");
        auto owner = MakeOwner();
        window.CreateWindow();
        window.Show();
        // Each run moves to a different x, so the stored value shows which run wrote it.
        window.MoveWindow(120 + closeBox, 80);
        if (closeBox) {
            window.Notify(kWholeDialog, NotifyEvent::kCloseBox);
        } else {
            window.Notify(kIdOk, NotifyEvent::kClicked);
        }
        EXPECT_FALSE(window.IsVisible());
        // Closing hides the window but keeps it.
        EXPECT_TRUE(window.HasWindow());
        EXPECT_EQ(owner->settings.windowPositions[kStatusLeft], 120 + closeBox);
        EXPECT_EQ(owner->settings.windowPositions[kStatusTop], 80);
        window.SetOwner(nullptr, 0);
    }
}

TEST_F(StatusWindowTest, TheClearButtonEmptiesTheTextAndTheControl) {
    window.CreateWindow();
    window.AddMessage("one\ntwo");
    window.Notify(StatusWindow::kClearButton, NotifyEvent::kClicked);
    EXPECT_EQ(window.Lines.count, 0);
    EXPECT_TRUE(window.Text.IsEmpty());
    EXPECT_STREQ(window.ControlText(StatusWindow::kMessageEdit), "");
}

TEST_F(StatusWindowTest, TheCheckBoxWritesTheAutoDismissSettingWhenOwned) {
    window.CreateWindow();
    window.SetChecked(StatusWindow::kCloseAutomaticallyCheck, true);
    // Without an owner, only the window's own flag follows the check box.
    window.Notify(StatusWindow::kCloseAutomaticallyCheck, NotifyEvent::kClicked);  // no owner
    EXPECT_EQ(window.CloseAutomatically, 1);

    auto owner = MakeOwner();
    // The box was checked just before, so false here shows that attaching replaced it with the
    // owner's setting.
    EXPECT_FALSE(window.IsChecked(StatusWindow::kCloseAutomaticallyCheck));  // the owner's switch, pushed
    for (const bool checked : {true, false}) {
        window.SetChecked(StatusWindow::kCloseAutomaticallyCheck, checked);
        window.Notify(StatusWindow::kCloseAutomaticallyCheck, NotifyEvent::kClicked);
        EXPECT_EQ(window.CloseAutomatically, checked ? 1 : 0);
        EXPECT_EQ(owner->settings.autoDismissStatusDialog, checked);
    }
    window.SetOwner(nullptr, 0);
}

// The language switch of the main dialog relabels the attached window when
// it exists, and so does showing it after a switch; a window-less model is
// left alone.  (No language translates the window's labels yet: the test
// marks them to see them relabelled.)
TEST_F(StatusWindowTest, ALanguageSwitchRelabelsTheWindowOnlyWhenItExists) {
    auto owner = MakeOwner();
    // Set to 1 before attaching, so the switch to 2 below is a real change.
    owner->ChangeLanguage(1);
    AttachStatusWindow(&window);
    const auto mark = [this] {
        window.SetCaption("marked");
        window.SetControlText(StatusWindow::kClearButton, "marked");
    };
    const auto relabelled = [this] {
        return window.Caption().str() == "Status window" &&
               window.ControlText(StatusWindow::kClearButton) == std::string("Clear");
    };

    mark();
    owner->ChangeLanguage(2);
    EXPECT_FALSE(relabelled());
    // -1 shows that no labels have been applied while no window exists.
    EXPECT_EQ(window.ShownLanguage, -1);

    window.CreateWindow();
    mark();
    owner->ChangeLanguage(1);
    EXPECT_TRUE(relabelled());
    EXPECT_EQ(window.ShownLanguage, 1);

    // Showing relabels only when the owner's language is not the one shown.
    mark();
    window.Show();
    // The owner's language is still the shown one, 1, so the marks stay.
    EXPECT_FALSE(relabelled());
    // Set directly instead of through ChangeLanguage, so only the next Show can relabel.
    owner->LanguageCode = 2;
    window.Show();
    EXPECT_TRUE(relabelled());
    EXPECT_EQ(window.ShownLanguage, 2);

    AttachStatusWindow(nullptr);
    window.SetOwner(nullptr, 0);
    owner->ChangeLanguage(1);
}

// A run from the main dialog clears the attached window, shows it, feeds it
// every status line and, with the auto-dismiss setting, hides it when every
// file converted.
TEST_F(StatusWindowTest, TheRunFeedsTheAttachedWindow) {
    ASSERT_TRUE(WriteWhole(temp / "a.txt", "Name  Age\nAnn   31\n"));
    auto owner = MakeOwner();
    owner->settings.viewResults = false;
    owner->settings.autoDdeUpdates = false;
    // The trailing slash lets the folder be joined directly with file names.
    const std::string folder = temp.Path().string() + "/";
    owner->SetInputDirectory(TextString(folder.c_str()));
    owner->SetOutputDirectory(TextString(folder.c_str()));
    owner->SetInputFileSpec(TextString((folder + "a.txt").c_str()));
    owner->SetFileName(TextString("a.html"));
    ConsoleStatusDisplay& console = TheConsoleStatus();
    console.Clear();
    AttachStatusWindow(&window);
    window.CreateWindow();
    for (const bool autoDismiss : {false, true}) {
        SCOPED_TRACE(autoDismiss ? "auto-dismiss" : "stays");
        // Added on each pass, so the run must clear it every time.
        window.AddMessage("from before");
        owner->settings.autoDismissStatusDialog = autoDismiss;
        EXPECT_TRUE(owner->RunConversion());
        EXPECT_EQ(window.IsVisible(), !autoDismiss);
        // The run clears the window before its own lines, so the old line is gone both from Lines
        // and from Text.
        EXPECT_STRNE(window.Lines.TextAt(0), "from before");
        EXPECT_EQ(window.Text.str().find("from before"), std::string::npos);
        EXPECT_NE(window.Text.str().find("Conversion complete"), std::string::npos) << window.Text.str();
        EXPECT_EQ(window.ControlText(StatusWindow::kMessageEdit), window.Text.str());
    }
    // While the window is attached, the console receives none of the run's lines.
    EXPECT_EQ(console.Lines.count, 0);
    AttachStatusWindow(nullptr);
    window.SetOwner(nullptr, 0);
}

// Attached, the window receives the run's status lines in place of the
// console; detached, the console has them again.
TEST_F(StatusWindowTest, AnAttachedWindowTakesTheRunsStatusLines) {
    ConsoleStatusDisplay& console = TheConsoleStatus();
    // Turned off for the two callbacks and back on right after them.
    console.consoleEcho = false;
    console.Clear();
    AttachStatusWindow(&window);
    // While attached, the shared status display is the window itself.
    EXPECT_EQ(&TheStatusWindow(), static_cast<StatusDisplay*>(&window));
    StatusMessageCallback("to the window");
    AttachStatusWindow(nullptr);
    StatusMessageCallback("to the console");
    console.consoleEcho = true;

    ASSERT_EQ(window.Lines.count, 1);
    EXPECT_STREQ(window.Lines.TextAt(0), "to the window");
    ASSERT_EQ(console.Lines.count, 1);
    EXPECT_STREQ(console.Lines.TextAt(0), "to the console");
    EXPECT_EQ(&TheStatusWindow(), static_cast<StatusDisplay*>(&console));
    console.Clear();

    // A window that goes while attached leaves the console in its place.
    {
        // Destroyed while still attached. The check after the block shows that its destruction
        // gives the console its place back.
        StatusWindow shortLived(services);
        AttachStatusWindow(&shortLived);
    }
    EXPECT_EQ(&TheStatusWindow(), static_cast<StatusDisplay*>(&console));
}

}  // namespace
