/*
 * Drives the settings sheet of a MainWindow through scripted UI services and checks what each of
 * its five pages loads, what OK, Apply and Cancel store, and where it goes. Each test builds a
 * window over a temporary settings folder, opens the sheet with a menu command, changes controls
 * with the page-action helpers and then reads back ProgramSettings, the working policy set, the
 * window's policy-file state and the services' log of calls and message boxes. Page values go into
 * ProgramSettings, while the messages page writes the working set and counts in policiesEdited.
 * The policy-file page loads its file into the window either when its field is left or when a
 * button is pressed. The services can hold a field's focus work until a button press and can queue
 * answers, runs and chosen files, so the tests can replay the order in which focus and press
 * events arrive.
 */
#include "ui/settings_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/base_dialog.h"
#include "app/result_viewing.h"
#include "foundation/run_status.h"
#include "support/page_actions.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "texts/dialog_ids.h"
#include "texts/main_menu_commands.h"
#include "texts/message_slots.h"
#include "texts/message_texts.h"
#include "texts/sheet_topics.h"
#include "ui/main_window.h"
#include "ui/scripted_services.h"

namespace {

namespace fs = std::filesystem;

using Doco = SettingsDocoPage;
using Drag = SettingsDragPage;
using Msgs = SettingsMessagesPage;
using Pols = SettingsPolicyPage;
using View = SettingsViewerPage;

// Each test gets its own temporary folder holding the settings folder, the policy files it writes
// and a bin folder that becomes the whole PATH.
class SettingsSheetTest : public testing::Test {
protected:
    // Made() is asserted in SetUp, so no test runs on a folder that could not be created.
    TempFolder temp{"settings_sheet"};
    // Outlives every window a test makes with MakeWindow, so queued answers and the message list
    // carry over unless ClearLog empties the log.
    ScriptedUiServices services;
    // Several tests replace this window to start again from what the settings folder holds.
    std::unique_ptr<MainWindow> window;
    // The desktop's opener is looked for on PATH: a folder of the test's
    // own, empty unless a test puts one there.
    std::unique_ptr<ScopedEnv> path;

    // PATH has to point at the test's bin folder before the window is built, because the window's
    // pages look for the opener on PATH when they load.
    void SetUp() override {
        ASSERT_TRUE(temp.Made());
        fs::create_directory(temp / "bin");
        path = std::make_unique<ScopedEnv>("PATH", (temp / "bin").c_str());
        // Turned off for the test and back on in TearDown.
        TheConsoleStatus().consoleEcho = false;
        window = MakeWindow();
    }
    void TearDown() override {
        // The window goes first, so it never runs with the real PATH restored under it.
        window.reset();
        path.reset();
        TheConsoleStatus().consoleEcho = true;
    }

    // Every window of a test reads and saves the same settings folder, temp/settings, so a new
    // window starts from what the previous one stored.
    std::unique_ptr<MainWindow> MakeWindow() {
        auto made = std::make_unique<MainWindow>(services, (temp / "settings").string());
        made->Show();
        // Clears the calls that Show made, so each test's log holds only the calls the test itself
        // causes.
        services.ClearLog();
        return made;
    }
    std::string Path(const char* name) const { return (temp / name).string(); }
    // A failing ASSERT here only returns from this helper; the test carries on after the failure
    // is reported.
    void Write(const char* name, const std::string& content) { ASSERT_TRUE(WriteWhole(temp / name, content)); }

    // Opens the sheet from the Settings menu on the page of `command`.
    SheetSettings& Open(int command = kCommandSettingsViewers) {
        // The sheet is one object owned by the window: every menu command returns the same sheet,
        // switched to that command's page.
        EXPECT_TRUE(window->OnCommand(command));
        return *window->SettingsSheet();
    }
    SheetSettings& TheSheet() { return *window->SettingsSheet(); }
    ProgramSettings& Settings() { return window->settings; }
    FC& Working() { return window->WorkingSet(); }
    // Presses OK on the sheet itself, not on a page, so the same helper serves whichever page is
    // active.
    void Ok() { Press(TheSheet(), kIdOk); }
};

// Tabs are expected in alphabetical order of their labels, and each page reports its own topic
// code.
TEST_F(SettingsSheetTest, TheTabsStandInTheirOrderAndTopicsChooseThePage) {
    SheetSettings& sheet = Open();
    EXPECT_EQ(sheet.Caption().str(), "Program Settings");
    const struct {
        const char* label;
        int topic;
    } tabs[] = {{"Documentation", 25}, {"Drag'n'Drop", 24}, {"Messages", 28}, {"Policy files", 29}, {"Viewers", 26}};
    ASSERT_EQ(sheet.PageCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(sheet.TabLabel(i), tabs[i].label);
        // Page(i) is read through OptionPage to reach TopicCode, so each page is expected to be an
        // OptionPage.
        EXPECT_EQ(static_cast<OptionPage&>(sheet.Page(i)).TopicCode(), tabs[i].topic);
    }
    const struct {
        int topic;
        const DialogModel* page;
    } cases[] = {{25, &sheet.doco},   {24, &sheet.drag},  {28, &sheet.messages}, {29, &sheet.policy},
                 {26, &sheet.viewer}, {0, &sheet.viewer}, {11, &sheet.viewer},   {-3, &sheet.viewer}};
    for (const auto& c : cases) {
        sheet.SetActivePageByTopic(c.topic);
        EXPECT_EQ(sheet.ActivePage(), c.page) << c.topic;
    }
    // Each menu item opens its page.
    const struct {
        int command;
        const DialogModel* page;
    } items[] = {{kCommandSettingsDocumentation, &sheet.doco},
                 {kCommandSettingsDragAndDrop, &sheet.drag},
                 {kCommandSettingsDiagnostics, &sheet.messages},
                 {kCommandSettingsPolicyFiles, &sheet.policy},
                 {kCommandSettingsViewers, &sheet.viewer}};
    for (const auto& item : items) {
        // Opening with a second command while the sheet is shown gives back the same sheet and
        // only changes its active page.
        EXPECT_EQ(&Open(item.command), &sheet) << item.command;
        EXPECT_EQ(sheet.ActivePage(), item.page) << item.command;
        EXPECT_TRUE(sheet.IsShown());
    }
}

// Covers one control per setting on the documentation, drag, policy and viewer pages; the messages
// page is left to the working-set tests.
TEST_F(SettingsSheetTest, OkStoresAChangedSettingWithoutMarkingPoliciesEdited) {
    // Each page's value changed alone, then OK: the setting holds it, the
    // main dialog does not think policies were edited.
    const struct {
        const char* what;
        int command;
        std::function<void(SheetSettings&)> change;
        std::function<bool(const ProgramSettings&)> stored;
    } cases[] = {
        {"documentation", kCommandSettingsDocumentation,
         [this](SheetSettings& s) { TypeInto(s.doco, Doco::kDocumentation, Path("guide.html").c_str()); },
         [this](const ProgramSettings& p) { return p.htmlDoco.str() == Path("guide.html"); }},
        {"view results", kCommandSettingsDragAndDrop,
         [](SheetSettings& s) { SetCheck(s.drag, Drag::kViewResults, false); },
         [](const ProgramSettings& p) { return !p.viewResults; }},
        {"status window", kCommandSettingsDragAndDrop,
         [](SheetSettings& s) { SetCheck(s.drag, Drag::kViewStatusWindow, true); },
         [](const ProgramSettings& p) { return p.viewStatusWindow; }},
        {"start program", kCommandSettingsDragAndDrop,
         [](SheetSettings& s) { SetCheck(s.drag, Drag::kStartProgram, true); },
         [](const ProgramSettings& p) { return p.startProgram; }},
        {"always reload", kCommandSettingsPolicyFiles,
         [](SheetSettings& s) { SetCheck(s.policy, Pols::kAlwaysReload, true); },
         [](const ProgramSettings& p) { return p.alwaysReload; }},
        {"browser", kCommandSettingsViewers,
         [](SheetSettings& s) { TypeInto(s.viewer, View::kBrowserCommand, "firefox"); },
         [](const ProgramSettings& p) { return p.browserCommand.str() == "firefox"; }},
        {"rtf viewer", kCommandSettingsViewers,
         [](SheetSettings& s) { TypeInto(s.viewer, View::kRtfCommand, "/opt/office/bin/writer"); },
         [](const ProgramSettings& p) { return p.viewRtfCommand.str() == "/opt/office/bin/writer"; }},
        {"use dde", kCommandSettingsViewers, [](SheetSettings& s) { SetCheck(s.viewer, View::kUseDde, true); },
         [](const ProgramSettings& p) { return p.useDdeToViewHtml; }},
        {"auto view", kCommandSettingsViewers, [](SheetSettings& s) { SetCheck(s.viewer, View::kAutoView, true); },
         [](const ProgramSettings& p) { return p.autoDdeUpdates; }},
        {"url prefix", kCommandSettingsViewers,
         [](SheetSettings& s) { SetCheck(s.viewer, View::kUrlPrefix, false); },
         [](const ProgramSettings& p) { return !p.addUrlPrefix; }},
    };
    // A fresh window per case keeps the changes apart. Earlier cases' OK saved into the shared
    // settings folder, but each case checks a different setting, so that does not decide a later
    // check.
    for (const auto& c : cases) {
        window = MakeWindow();
        SheetSettings& sheet = Open(c.command);
        c.change(sheet);
        // Until a button stores, the change lives only in the page's controls.
        EXPECT_FALSE(c.stored(Settings())) << c.what << ": stored before OK";
        // The change enables Apply, but ChangesPending stays false for program settings; below it
        // only turns true for a change on the messages page.
        EXPECT_TRUE(sheet.IsEnabled(kIdApply)) << c.what;
        EXPECT_FALSE(sheet.ChangesPending()) << c.what;
        Ok();
        // OK closes the window of the sheet once everything has been stored.
        EXPECT_FALSE(sheet.HasWindow()) << c.what;
        EXPECT_TRUE(c.stored(Settings())) << c.what;
        // None of these settings is a policy, so the main dialog's edit count stays at zero.
        EXPECT_EQ(window->policiesEdited, 0) << c.what;
    }
}

// Changes on two pages are made before Cancel, to show that Cancel drops both of them.
TEST_F(SettingsSheetTest, CancelDiscardsWhatWasChangedAndApplyStoresAndStaysOpen) {
    SheetSettings& sheet = Open(kCommandSettingsDocumentation);
    TypeInto(sheet.doco, Doco::kDocumentation, "/doc/one.html");
    sheet.SetActivePage(sheet.messages);
    MoveSlider(sheet.messages, Msgs::kReportingLevel, 2);
    Press(sheet, kIdCancel);
    EXPECT_FALSE(sheet.HasWindow());
    EXPECT_TRUE(Settings().htmlDoco.IsEmpty());
    // Moving the slider did not write the working set; IsSet stays false, not just the value
    // unchanged.
    EXPECT_FALSE(Working().IsSet(Pol::ErrorReportingLevel));

    // Opened again, the pages show what is stored, and OK stores nothing.
    Open(kCommandSettingsDocumentation);
    // The field may propose the installed guide when nothing is stored, so the check is only that
    // the cancelled text is gone.
    EXPECT_STRNE(sheet.doco.ControlText(Doco::kDocumentation), "/doc/one.html");
    EXPECT_EQ(sheet.messages.Level(), Working().GetInt(Pol::ErrorReportingLevel));
    // The pages were reloaded from what is stored, so nothing counts as changed and Apply is
    // disabled again.
    EXPECT_FALSE(sheet.IsEnabled(kIdApply));
    Ok();
    EXPECT_TRUE(Settings().htmlDoco.IsEmpty());
    EXPECT_FALSE(Working().IsSet(Pol::ErrorReportingLevel));
    // OK with no change writes no policy and counts no edit.
    EXPECT_EQ(window->policiesEdited, 0);

    Open(kCommandSettingsDocumentation);
    TypeInto(sheet.doco, Doco::kDocumentation, "/doc/one.html");
    EXPECT_TRUE(sheet.IsEnabled(kIdApply));
    // Apply stores, keeps the sheet shown, disables itself and clears the page's changed flag.
    Press(sheet, kIdApply);
    EXPECT_TRUE(sheet.IsShown());
    EXPECT_EQ(Settings().htmlDoco.str(), "/doc/one.html");
    EXPECT_FALSE(sheet.IsEnabled(kIdApply));
    EXPECT_FALSE(sheet.doco.SettingsChanged());
    // Cancel does not take back what Apply stored.
    Press(sheet, kIdCancel);
    EXPECT_EQ(Settings().htmlDoco.str(), "/doc/one.html");
}

// The messages page is the one page whose values go into the working policy set rather than
// ProgramSettings.
TEST_F(SettingsSheetTest, TheReportingLevelAndTheShowBoxesStoreIntoTheWorkingSet) {
    SheetSettings& sheet = Open(kCommandSettingsDiagnostics);
    Msgs& page = sheet.messages;
    // Loaded: the level as it is, each box the other way round from its
    // suppression (URL messages are suppressed by default).
    EXPECT_EQ(page.Control(Msgs::kReportingLevel)->rangeMin, 0);
    EXPECT_EQ(page.Control(Msgs::kReportingLevel)->rangeMax, 10);
    EXPECT_EQ(page.Value(Msgs::kReportingLevel), Working().GetInt(Pol::ErrorReportingLevel));
    EXPECT_TRUE(page.IsChecked(Msgs::kShowInfo));
    // kShowUrls starts unchecked because the URL suppression is on in the working set as loaded.
    EXPECT_FALSE(page.IsChecked(Msgs::kShowUrls));

    MoveSlider(page, Msgs::kReportingLevel, 9);
    // Each box stores the other way round into its own policy.
    const struct {
        int box;
        Pol policy;
    } boxes[] = {{Msgs::kShowInfo, Pol::SuppressINFOMessages},
                 {Msgs::kShowWarnings, Pol::SuppressWARNINGMessages},
                 {Msgs::kShowProgramErrors, Pol::SuppressProgramERRORMessages},
                 {Msgs::kShowTagErrors, Pol::SuppressTAGERRORMessages},
                 {Msgs::kShowUrls, Pol::SuppressURLMessages}};
    // Each box is checked exactly when its suppression value is 0, so unchecking a box stores 1
    // into its policy.
    for (const auto& b : boxes) EXPECT_EQ(page.IsChecked(b.box), Working().GetInt(b.policy) == 0) << b.box;
    SetCheck(page, Msgs::kShowInfo, false);
    SetCheck(page, Msgs::kShowUrls, true);
    // Unlike the program settings, these changes make ChangesPending true.
    EXPECT_TRUE(sheet.ChangesPending());
    Ok();
    EXPECT_EQ(Working().GetInt(Pol::ErrorReportingLevel), 9);
    // The stored level is also marked set in the working set, not only given the value 9.
    EXPECT_TRUE(Working().IsSet(Pol::ErrorReportingLevel));
    EXPECT_EQ(Working().GetInt(Pol::SuppressINFOMessages), 1);
    // kShowUrls was checked, so its suppression goes from on to 0.
    EXPECT_EQ(Working().GetInt(Pol::SuppressURLMessages), 0);
    // A box left alone is not written: its policy stays unset.
    EXPECT_FALSE(Working().IsSet(Pol::SuppressWARNINGMessages));
    // One OK counts one edit, even though it stored three policies.
    EXPECT_EQ(window->policiesEdited, 1);

    // The other three, one at a time.
    for (const auto& b : boxes) {
        // Info and URL were covered above; the rest start checked, so unchecking each stores 1.
        if (b.box == Msgs::kShowInfo || b.box == Msgs::kShowUrls) continue;
        // Reset so each pass checks that its own OK adds exactly one edit.
        window->policiesEdited = 0;
        Open(kCommandSettingsDiagnostics);
        SetCheck(page, b.box, false);
        Ok();
        EXPECT_EQ(Working().GetInt(b.policy), 1) << b.box;
        EXPECT_TRUE(Working().IsSet(b.policy)) << b.box;
        EXPECT_EQ(window->policiesEdited, 1) << b.box;
    }
}

// A slider moved to the value it already shows is not a change, so nothing is written and no edit
// is counted.
TEST_F(SettingsSheetTest, ASliderLeftWhereItWasChangesNothing) {
    SheetSettings& sheet = Open(kCommandSettingsDiagnostics);
    const int level = sheet.messages.Value(Msgs::kReportingLevel);
    MoveSlider(sheet.messages, Msgs::kReportingLevel, level);
    EXPECT_FALSE(sheet.ChangesPending());
    Ok();
    EXPECT_FALSE(Working().IsSet(Pol::ErrorReportingLevel));
    EXPECT_EQ(window->policiesEdited, 0);
}

// Error reporting level 3 in the file is what proves it was really loaded, not just named.
TEST_F(SettingsSheetTest, ADefaultPolicyFileThatLoadsBecomesCurrentOnOk) {
    Write("house.pol", "Error reporting level : 3\n");
    SheetSettings& sheet = Open(kCommandSettingsPolicyFiles);
    Pols& page = sheet.policy;
    // The file field and its Browse button are enabled only while kUseDefault is checked.
    EXPECT_FALSE(page.IsEnabled(Pols::kFile));
    SetCheck(page, Pols::kUseDefault, true);
    EXPECT_TRUE(page.IsEnabled(Pols::kFile));
    EXPECT_TRUE(page.IsEnabled(Pols::kBrowse));
    // TypeOnly types without leaving the field, so here the file is loaded by OK and not before.
    TypeOnly(page, Pols::kFile, Path("house.pol").c_str());
    Ok();
    EXPECT_FALSE(sheet.HasWindow());
    EXPECT_TRUE(Settings().defaultPolicyUsed);
    EXPECT_EQ(Settings().defaultPolicyFile.str(), Path("house.pol"));
    // The loaded file becomes the window's current policy file and is shown as its text.
    EXPECT_EQ(window->runPolicyFileName.str(), Path("house.pol"));
    EXPECT_EQ(window->PolicyFileText.str(), Path("house.pol"));
    EXPECT_EQ(window->policyFileLoaded, 1);
    EXPECT_EQ(window->PolicyFileSet().GetInt(Pol::ErrorReportingLevel), 3);
    // The loaded name goes to the front of the policy history.
    EXPECT_EQ(Settings().policyHistory[0].str(), Path("house.pol"));
}

// house.pol is stored as the default only after the window was built, so the window has not loaded
// it.
TEST_F(SettingsSheetTest, ADefaultPolicyFileThatFailsToLoadKeepsTheSheetOpenWithThePreviousName) {
    Write("house.pol", "Error reporting level : 3\n");
    Settings().defaultPolicyUsed = true;
    Settings().defaultPolicyFile = Path("house.pol").c_str();
    SheetSettings& sheet = Open(kCommandSettingsDragAndDrop);
    // A change on another page is not stored either.
    SetCheck(sheet.drag, Drag::kStartProgram, true);
    sheet.SetActivePage(sheet.policy);
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kFile), Path("house.pol").c_str());
    TypeOnly(sheet.policy, Pols::kFile, Path("missing.pol").c_str());
    // missing.pol does not exist, so the load fails and OK is refused.
    Ok();
    EXPECT_TRUE(sheet.IsShown());
    EXPECT_EQ(sheet.ActivePage(), &sheet.policy);
    // On failure the field goes back to the stored name, and the sheet switches to or stays on the
    // policy page.
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kFile), Path("house.pol").c_str());
    EXPECT_EQ(Settings().defaultPolicyFile.str(), Path("house.pol"));
    EXPECT_TRUE(window->runPolicyFileName.IsEmpty());
    EXPECT_FALSE(Settings().startProgram);
    // Exactly one message box, captioned with the policy-file error text.
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].caption, GetMessageText(kMsgPolicyFileError));
    // Apply refuses the same way and stays enabled.
    TypeOnly(sheet.policy, Pols::kFile, Path("missing.pol").c_str());
    Press(sheet, kIdApply);
    // A refused Apply stays enabled, because the drag change is still not stored.
    EXPECT_TRUE(sheet.IsEnabled(kIdApply));
    EXPECT_FALSE(Settings().startProgram);
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kFile), Path("house.pol").c_str());
    // The next OK has nothing left to load.
    Ok();
    EXPECT_FALSE(sheet.HasWindow());
    EXPECT_TRUE(Settings().startProgram);
}

// TypeInto leaves the field, and leaving loads the named file at once, before any button is
// pressed.
TEST_F(SettingsSheetTest, LeavingThePolicyFileFieldLoadsTheFileAtOnce) {
    Write("house.pol", "Error reporting level : 2\n");
    SheetSettings& sheet = Open(kCommandSettingsPolicyFiles);
    SetCheck(sheet.policy, Pols::kUseDefault, true);
    TypeInto(sheet.policy, Pols::kFile, Path("house.pol").c_str());
    EXPECT_EQ(window->runPolicyFileName.str(), Path("house.pol"));
    // The name is stored as the default as soon as it loads, not only on OK.
    EXPECT_EQ(Settings().defaultPolicyFile.str(), Path("house.pol"));
    EXPECT_EQ(window->PolicyFileSet().GetInt(Pol::ErrorReportingLevel), 2);
    // The reload the loading caused kept the page as the user left it.
    EXPECT_TRUE(sheet.policy.IsChecked(Pols::kUseDefault));
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kFile), Path("house.pol").c_str());

    // A file that fails to load: everything goes back.
    TypeInto(sheet.policy, Pols::kFile, Path("missing.pol").c_str());
    // A failed load on leaving puts back the field, the current file and the stored default, all
    // of them on house.pol.
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kFile), Path("house.pol").c_str());
    EXPECT_EQ(window->runPolicyFileName.str(), Path("house.pol"));
    EXPECT_EQ(Settings().defaultPolicyFile.str(), Path("house.pol"));
    Ok();
    EXPECT_FALSE(sheet.HasWindow());
    // OK after the failed load has nothing left to load and closes with the default still in use.
    EXPECT_TRUE(Settings().defaultPolicyUsed);
}

// GTK tells of the field losing the focus while OK, which took it, is still
// pressed: the file loads once the change of focus is over, before OK acts,
// and the one press of OK closes the sheet.
TEST_F(SettingsSheetTest, OkPressedOnceAfterTypingTheDefaultPolicyFileLoadsItAndCloses) {
    // The level 2 in the file is checked after OK to show the held load ran.
    Write("house.pol", "Error reporting level : 2\n");
    SheetSettings& sheet = Open(kCommandSettingsPolicyFiles);
    SetCheck(sheet.policy, Pols::kUseDefault, true);
    // Holds the field's focus work until a button press, the way GTK delivers it.
    services.HoldFieldWork(true);
    TypeInto(sheet.policy, Pols::kFile, Path("house.pol").c_str());
    // Nothing has loaded yet: the field's work is still held.
    EXPECT_TRUE(window->runPolicyFileName.IsEmpty());
    // The held load runs first, succeeds, and the same press then closes the sheet.
    Ok();
    EXPECT_FALSE(sheet.HasWindow());
    EXPECT_EQ(window->runPolicyFileName.str(), Path("house.pol"));
    EXPECT_EQ(Settings().defaultPolicyFile.str(), Path("house.pol"));
    EXPECT_EQ(window->PolicyFileSet().GetInt(Pol::ErrorReportingLevel), 2);
    // A successful load shows no message box.
    EXPECT_TRUE(services.Messages().empty());
}

// As GTK tells it: the field loses the focus to the button pressed, and its
// name loads once the change of focus is over, before the button acts.  A
// name that fails to load, or is not loaded because the changed policies it
// would replace were kept unsaved (Yes, then Cancel in the save dialog),
// refuses that button: the sheet stays open on the previous name, nothing
// is stored, and the boxes said why.  A name refused before the button was
// pressed (the field left with Tab) refuses nothing more.
TEST_F(SettingsSheetTest, ANameNotLoadedAsOkOrApplyTakesTheFocusKeepsTheSheetOpen) {
    // house.pol is written once; it is the stored default every case must end up keeping.
    Write("house.pol", "Error reporting level : 3\n");
    const struct {
        const char* why;
        int button;
        bool fileExists;  // else the name fails to load
        bool heldUntilPressed;  // else the field's work runs before the press
        // Whether the first button press is expected to keep the sheet open.
        bool stays;
        std::vector<std::string> boxes;  // the texts of the boxes shown
    } cases[] = {
        {"a missing file, OK", kIdOk, false, true, true, {"Can't find policy file"}},
        {"a missing file, Apply", kIdApply, false, true, true, {"Can't find policy file"}},
        {"the save dialog cancelled, OK",
         kIdOk,
         true,
         true,
         true,
         {"Save changes made to your policy?", GetMessageText(kMsgNothingLoaded)}},
        {"the save dialog cancelled, Apply",
         kIdApply,
         true,
         true,
         true,
         {"Save changes made to your policy?", GetMessageText(kMsgNothingLoaded)}},
        {"a missing file seen before OK", kIdOk, false, false, false, {"Can't find policy file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        window.reset();
        window = MakeWindow();
        Settings().defaultPolicyUsed = true;
        Settings().defaultPolicyFile = Path("house.pol").c_str();
        Settings().startProgram = false;
        // With one edit counted, loading a file that exists first asks to save the changed
        // policies. With no edit, the missing file is the only reason for a box.
        window->policiesEdited = c.fileExists ? 1 : 0;
        SheetSettings& sheet = Open(kCommandSettingsDragAndDrop);
        SetCheck(sheet.drag, Drag::kStartProgram, true);
        sheet.SetActivePage(sheet.policy);
        const std::string wanted = c.fileExists ? Path("other.pol") : Path("missing.pol");
        // other.pol exists only for the save-dialog cases, where the name would load if the save
        // question did not stop it.
        if (c.fileExists) Write("other.pol", "Error reporting level : 4\n");
        if (c.fileExists) {
            // Yes, save the changes; the save dialog is cancelled.
            services.QueueAnswer(MessageAnswer::kYes);
            // The Yes answers the save question; the queued run of the save dialog then presses
            // its Cancel, so nothing is loaded.
            services.QueueRun().Press(kIdCancel);
        }
        services.HoldFieldWork(c.heldUntilPressed);
        TypeInto(sheet.policy, Pols::kFile, wanted.c_str());
        Press(sheet, c.button);
        // Released after the press, so the retried OK below is not held.
        services.HoldFieldWork(false);

        // Apply keeps the sheet shown anyway. In the last case the failure was already reported
        // when the field was left, so the OK press just closes.
        EXPECT_EQ(sheet.IsShown(), c.stays || c.button == kIdApply);
        EXPECT_STREQ(sheet.policy.ControlText(Pols::kFile), Path("house.pol").c_str());
        EXPECT_EQ(Settings().defaultPolicyFile.str(), Path("house.pol"));
        // The wanted name was never made the window's current policy file.
        EXPECT_NE(window->runPolicyFileName.str(), wanted);
        // The drag change is stored only by a button that was not refused, which happens only in
        // the last case.
        EXPECT_EQ(Settings().startProgram, !c.stays) << "the other pages store only with the button";
        if (c.button == kIdApply) {
            EXPECT_TRUE(sheet.IsEnabled(kIdApply));
        }
        // The missing-file cases show one box; the save-dialog cases show the save question and
        // then the nothing-loaded text.
        ASSERT_EQ(services.Messages().size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            // Each box's text only has to contain its expected phrase.
            EXPECT_NE(services.Messages()[i].text.find(c.boxes[i]), std::string::npos)
                << services.Messages()[i].text;
        }
        // The button pressed again, nothing left to load: it acts.
        Press(sheet, kIdOk);
        EXPECT_FALSE(sheet.HasWindow());
        EXPECT_TRUE(Settings().startProgram);
        EXPECT_EQ(Settings().defaultPolicyFile.str(), Path("house.pol"));
    }
}

// Unchecking kUseDefault disables the file field, and OK then clears the stored name as well as
// the flag.
TEST_F(SettingsSheetTest, TurningTheDefaultPolicyFileOffForgetsItsName) {
    Settings().defaultPolicyUsed = true;
    Settings().defaultPolicyFile = "/somewhere/house.pol";
    SheetSettings& sheet = Open(kCommandSettingsPolicyFiles);
    SetCheck(sheet.policy, Pols::kUseDefault, false);
    EXPECT_FALSE(sheet.policy.IsEnabled(Pols::kFile));
    Ok();
    EXPECT_FALSE(Settings().defaultPolicyUsed);
    EXPECT_TRUE(Settings().defaultPolicyFile.IsEmpty());
    // Shown empty while no default file is used.
    Open(kCommandSettingsPolicyFiles);
    // While no default file is used, the field shows an empty name.
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kFile), "");
}

// An empty stored name and IExplore both select entry 0. A name not in the list selects entry 4
// and goes into kOtherService.
TEST_F(SettingsSheetTest, TheDdeServiceListMapsNamesAndEntries) {
    const struct {
        const char* stored;
        int entry;
        const char* other;
    } loads[] = {{"", 0, ""},      {"IExplore", 0, ""}, {"NETSCAPE", 1, ""},
                 {"Opera", 2, ""}, {"Mozilla", 3, ""},  {"Links", 4, "Links"}};
    for (const auto& c : loads) {
        Settings().ddeServerName = c.stored;
        SheetSettings& sheet = Open();
        EXPECT_EQ(sheet.viewer.Selection(View::kServiceList), c.entry) << c.stored;
        EXPECT_STREQ(sheet.viewer.ControlText(View::kOtherService), c.other) << c.stored;
        Press(sheet, kIdCancel);
    }
    const struct {
        int entry;
        const char* other;
        const char* stored;
    } stores[] = {{0, "", "IExplore"}, {1, "", "NETSCAPE"},           {2, "", "Opera"},
                  {3, "", "Mozilla"},  {4, "Konqueror", "Konqueror"}, {7, "x", "IExplore"}};
    for (const auto& c : stores)
        EXPECT_EQ(View::ServiceName(c.entry, TextString(c.other)).str(), c.stored) << c.entry;
}

// Covers unchecked, checked with a listed service, and checked with a service that is not in the
// list.
TEST_F(SettingsSheetTest, TheDdeControlsShowWhatIsStoredButCannotBeChanged) {
    const struct {
        bool useDde;
        const char* service;
    } cases[] = {{false, "IExplore"}, {true, "Opera"}, {true, "Konqueror"}};
    for (const auto& c : cases) {
        Settings().useDdeToViewHtml = c.useDde;
        Settings().ddeServerName = c.service;
        SheetSettings& sheet = Open();
        View& page = sheet.viewer;
        EXPECT_EQ(page.IsChecked(View::kUseDde), c.useDde) << c.service;
        // The kUseDde check, its label, the service list and the other-service field all show the
        // stored state but are disabled.
        for (int id : {View::kUseDde, View::kServiceLabel, View::kServiceList, View::kOtherService})
            EXPECT_FALSE(page.IsEnabled(id)) << c.service << " " << id;
        // The other controls of the page stay usable.
        for (int id : {View::kBrowserCommand, View::kAutoView, View::kUrlPrefix})
            EXPECT_TRUE(page.IsEnabled(id)) << c.service << " " << id;
        // Toggling another control on the same page does not enable them.
        SetCheck(page, View::kAutoView, !Settings().autoDdeUpdates);
        for (int id : {View::kUseDde, View::kServiceList, View::kOtherService})
            EXPECT_FALSE(page.IsEnabled(id)) << id;
        Ok();
        // OK leaves both stored values as they were loaded.
        EXPECT_EQ(Settings().useDdeToViewHtml, c.useDde) << c.service;
        EXPECT_EQ(Settings().ddeServerName.str(), c.service);
    }
}

// The menu check mark is turned off first, so only OK can turn it on.
TEST_F(SettingsSheetTest, TheAutoViewCheckMarkFollowsTheStoredSetting) {
    window->Menu().CheckCommand(kCommandAutoViewResults, false);
    Settings().autoDdeUpdates = false;
    SheetSettings& sheet = Open();
    SetCheck(sheet.viewer, View::kAutoView, true);
    // Checking the box alone does not touch the menu.
    EXPECT_FALSE(window->Menu().IsChecked(kCommandAutoViewResults));
    Ok();
    // Storing auto view on OK updates the main menu's check mark.
    EXPECT_TRUE(window->Menu().IsChecked(kCommandAutoViewResults));
}

TEST_F(SettingsSheetTest, SearchButtonsChooseThroughTheFileChooser) {
    const std::string programFilter = GetMessageText(kMsgProgramFilesFilter);
    const struct {
        int command;
        int button;
        int field;
        std::string filter;
        // The number the chooser call is expected to log: 1 for the two program fields, 0 for the
        // HTML and policy files.
        int entry;
    } cases[] = {
        {kCommandSettingsViewers, View::kBrowseBrowser, View::kBrowserCommand, programFilter, 1},
        {kCommandSettingsViewers, View::kBrowseRtf, View::kRtfCommand, programFilter, 1},
        {kCommandSettingsDocumentation, Doco::kBrowse, Doco::kDocumentation, GetMessageText(kMsgHtmlFilesFilter), 0},
        {kCommandSettingsPolicyFiles, Pols::kBrowse, Pols::kFile, GetMessageText(kMsgPolicyFilesFilter), 0},
    };
    for (const auto& c : cases) {
        SheetSettings& sheet = Open(c.command);
        DialogModel& page = *sheet.ActivePage();
        services.ClearLog();
        // The first press finds nothing chosen, and the field must keep its text.
        services.QueueNothingChosen(ScriptedUiServices::Chooser::kFile);
        const std::string before = page.ControlText(c.field);
        Press(page, c.button);
        EXPECT_EQ(page.ControlText(c.field), before) << c.button;
        services.QueueFile("/usr/local/bin/chosen program");
        Press(page, c.button);
        EXPECT_STREQ(page.ControlText(c.field), "/usr/local/bin/chosen program") << c.button;
        // Two chooser calls were logged, the empty one and the one that chose a file; index 1 is
        // the second.
        ASSERT_EQ(services.Log().size(), 2u) << c.button;
        EXPECT_EQ(services.Log()[1].kind, ServiceCallKind::kChooseFile);
        EXPECT_EQ(services.Log()[1].text, c.filter) << c.button;
        EXPECT_EQ(services.Log()[1].number, c.entry) << c.button;
        // A chosen file counts as a change and enables Apply.
        EXPECT_TRUE(sheet.IsEnabled(kIdApply));
        Press(sheet, kIdCancel);
        // A fresh window per case, so each case opens the sheet from stored settings.
        window = MakeWindow();
    }
    // A chosen program is stored as chosen, blanks and all: it is started
    // with an argument vector, so it needs no quotes.
    SheetSettings& sheet = Open();
    // Stored exactly as the chooser returned it, without quotes.
    services.QueueFile("/opt/My Viewer/view");
    Press(sheet.viewer, View::kBrowseRtf);
    Ok();
    EXPECT_EQ(Settings().viewRtfCommand.str(), "/opt/My Viewer/view");
}

TEST_F(SettingsSheetTest, ViewerLookUpsAreQuiet) {
    // With both commands empty, the viewer page looks for an opener to propose.
    Settings().browserCommand.MakeEmpty();
    Settings().viewRtfCommand.MakeEmpty();
    // No opener on PATH: the fields stay empty and nobody is told.
    SheetSettings& sheet = Open();
    EXPECT_STREQ(sheet.viewer.ControlText(View::kBrowserCommand), "");
    // A lookup that finds nothing shows no message box.
    EXPECT_TRUE(services.Messages().empty());
    Press(sheet, kIdCancel);
    // With one, both fields propose it; OK without a change stores nothing.
    const fs::path opener = temp / "bin" / "xdg-open";
    ASSERT_TRUE(WriteWhole(opener, "#!/bin/sh\n"));
    // owner_all makes the script executable, so the lookup on PATH accepts it.
    fs::permissions(opener, fs::perms::owner_all);
    Open();
    EXPECT_EQ(sheet.viewer.ControlText(View::kBrowserCommand), opener.string());
    EXPECT_EQ(sheet.viewer.ControlText(View::kRtfCommand), opener.string());
    EXPECT_TRUE(services.Messages().empty());
    // The proposed opener was only shown; as it is not a change, OK leaves the stored command
    // empty.
    Ok();
    EXPECT_TRUE(Settings().browserCommand.IsEmpty());
}

TEST_F(SettingsSheetTest, TheDocumentationPageProposesTheInstalledGuide) {
    // No guide beside the test program: the field stays empty.
    SheetSettings& sheet = Open(kCommandSettingsDocumentation);
    TextString installed;
    // The expected text is whatever ResultViewer finds, which is empty when no guide is installed
    // beside the test program.
    ResultViewer(Settings(), services).FindLocalDocumentation(installed);
    EXPECT_EQ(std::string(sheet.doco.ControlText(Doco::kDocumentation)), installed.str());
    Press(sheet, kIdCancel);
    // A stored path takes the place of any proposal.
    Settings().htmlDoco = "/usr/share/doc/vendrel/vdrdoco.html";
    Open(kCommandSettingsDocumentation);
    EXPECT_STREQ(sheet.doco.ControlText(Doco::kDocumentation), "/usr/share/doc/vendrel/vdrdoco.html");
}

TEST_F(SettingsSheetTest, AReloadKeepsWhatTheUserChangedAndHasNotStored) {
    SheetSettings& sheet = Open(kCommandSettingsDiagnostics);
    MoveSlider(sheet.messages, Msgs::kReportingLevel, 1);
    sheet.SetActivePage(sheet.viewer);
    TypeInto(sheet.viewer, View::kBrowserCommand, "mybrowser");
    // Loads a set whose level is 8 and whose info suppression is 1, while the page still holds the
    // user's unstored level of 1.
    FC& set = window->SettingsView();
    set.SetInt(Pol::ErrorReportingLevel, 8, true);
    set.SetInt(Pol::SuppressINFOMessages, 1, true);
    sheet.LoadPages(set, window->SixthSet());
    // Changed controls keep the user's values, while unchanged ones such as the info box follow
    // the new set.
    EXPECT_EQ(sheet.messages.Value(Msgs::kReportingLevel), 1);
    EXPECT_FALSE(sheet.messages.IsChecked(Msgs::kShowInfo));
    EXPECT_STREQ(sheet.viewer.ControlText(View::kBrowserCommand), "mybrowser");
    // After a reset everything is loaded again.
    window->ResetToDefaults();
    EXPECT_EQ(sheet.messages.Value(Msgs::kReportingLevel), window->WorkingSet().GetInt(Pol::ErrorReportingLevel));
    EXPECT_STREQ(sheet.viewer.ControlText(View::kBrowserCommand), Settings().browserCommand.c_str());
}

TEST_F(SettingsSheetTest, PlacementCentresTheSheetOrPutsItWhereItWasLeft) {
    // A 1200 by 900 desktop has its centre at 600, 450; with a 0 by 0 sheet, only the offsets are
    // added to it.
    services.SetDesktopSize(1200, 900);
    SheetSettings& sheet = Open();
    // The window size is what the front end lays out: 0 x 0 here.
    EXPECT_EQ(sheet.Rect().left, 600 + SheetSettings::kCentreOffsetX);
    EXPECT_EQ(sheet.Rect().top, 450 + SheetSettings::kCentreOffsetY);
    sheet.MoveWindow(40, 70);
    // OK stores the sheet's position in the program settings.
    Ok();
    EXPECT_EQ(Settings().windowPositions[kSettingsLeft], 40);
    EXPECT_EQ(Settings().windowPositions[kSettingsTop], 70);
    // Reopened, the sheet goes to the stored position instead of the centre.
    Open();
    EXPECT_EQ(sheet.Rect().left, 40);
    EXPECT_EQ(sheet.Rect().top, 70);
}

TEST_F(SettingsSheetTest, LabelsComeFromTheTextsWhateverTheToolTipSetting) {
    // Tool tips are turned off to show that the labels do not depend on them.
    Settings().displayToolTips = false;
    SheetSettings& sheet = Open(kCommandSettingsPolicyFiles);
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kUseDefault), "Use a default");
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kBrowse), "Browse...");
    sheet.SetActivePage(sheet.viewer);
    EXPECT_STREQ(sheet.viewer.ControlText(View::kBrowseBrowser), "Search...");
    // Switching the language relabels the open sheet: its caption, its tabs and the controls of
    // its pages.
    EXPECT_TRUE(window->OnCommand(kCommandLanguageGerman));
    EXPECT_EQ(sheet.Caption().str(), "Settings");
    EXPECT_STREQ(sheet.TabLabel(4), "Anzeigeprogramme");
    sheet.SetActivePage(sheet.policy);
    EXPECT_STREQ(sheet.policy.ControlText(Pols::kUseDefault), "Standard verwenden");
    EXPECT_TRUE(window->OnCommand(kCommandLanguageEnglish));
    // Switching back restores the English caption.
    EXPECT_EQ(sheet.Caption().str(), "Program Settings");
}

// What OK and Apply store is in the settings file at once, for another
// window or a batch run started meanwhile.
TEST_F(SettingsSheetTest, OkAndApplySaveTheSettingsAtOnce) {
    // Reads the settings folder into a separate ProgramSettings, so each check sees only what was
    // written to disk.
    auto saved = [this] {
        ProgramSettings other((temp / "settings").string());
        other.LoadSettings();
        return other;
    };
    SheetSettings& sheet = Open(kCommandSettingsViewers);
    TypeInto(sheet.viewer, View::kBrowserCommand, "firefox --private-window");
    // Apply writes the file at once, while the sheet stays open.
    Press(sheet, kIdApply);
    EXPECT_EQ(saved().browserCommand.str(), "firefox --private-window");
    sheet.SetActivePage(sheet.drag);
    SetCheck(sheet.drag, Drag::kViewResults, false);
    // An unstored check on another page is not yet in the file.
    EXPECT_TRUE(saved().viewResults);
    Ok();
    EXPECT_FALSE(saved().viewResults);
    // OK also writes the sheet's position.
    EXPECT_EQ(saved().windowPositions[kSettingsLeft], Settings().windowPositions[kSettingsLeft]);
}

TEST_F(SettingsSheetTest, EverySettingSurvivesARestartOnTheSameSettingsFolder) {
    Write("house.pol", "Document Title : House\n");
    SheetSettings& sheet = Open(kCommandSettingsDocumentation);
    TypeInto(sheet.doco, Doco::kDocumentation, "/srv/doc/vdrdoco.html");
    sheet.SetActivePage(sheet.drag);
    SetCheck(sheet.drag, Drag::kViewResults, false);
    SetCheck(sheet.drag, Drag::kViewStatusWindow, true);
    SetCheck(sheet.drag, Drag::kStartProgram, true);
    sheet.SetActivePage(sheet.policy);
    SetCheck(sheet.policy, Pols::kUseDefault, true);
    // The default file is typed without leaving the field, so OK loads it.
    TypeOnly(sheet.policy, Pols::kFile, Path("house.pol").c_str());
    SetCheck(sheet.policy, Pols::kAlwaysReload, true);
    sheet.SetActivePage(sheet.viewer);
    TypeInto(sheet.viewer, View::kBrowserCommand, "/usr/bin/firefox");
    TypeInto(sheet.viewer, View::kRtfCommand, "abiword");
    SetCheck(sheet.viewer, View::kUseDde, true);
    SetCheck(sheet.viewer, View::kAutoView, true);
    Pick(sheet.viewer, View::kServiceList, View::kOtherServiceEntry);
    TypeInto(sheet.viewer, View::kOtherService, "Galeon");
    SetCheck(sheet.viewer, View::kUrlPrefix, false);
    Ok();
    // OK has to close the sheet, or the restart below would check values that were never saved.
    ASSERT_FALSE(sheet.HasWindow());

    // The old window goes before the new one reads the same settings folder.
    window.reset();
    window = MakeWindow();
    SheetSettings& again = Open(kCommandSettingsDocumentation);
    EXPECT_STREQ(again.doco.ControlText(Doco::kDocumentation), "/srv/doc/vdrdoco.html");
    again.SetActivePage(again.drag);
    EXPECT_FALSE(again.drag.IsChecked(Drag::kViewResults));
    EXPECT_TRUE(again.drag.IsChecked(Drag::kViewStatusWindow));
    EXPECT_TRUE(again.drag.IsChecked(Drag::kStartProgram));
    again.SetActivePage(again.policy);
    EXPECT_TRUE(again.policy.IsChecked(Pols::kUseDefault));
    EXPECT_STREQ(again.policy.ControlText(Pols::kFile), Path("house.pol").c_str());
    EXPECT_TRUE(again.policy.IsChecked(Pols::kAlwaysReload));
    again.SetActivePage(again.viewer);
    EXPECT_STREQ(again.viewer.ControlText(View::kBrowserCommand), "/usr/bin/firefox");
    EXPECT_STREQ(again.viewer.ControlText(View::kRtfCommand), "abiword");
    EXPECT_TRUE(again.viewer.IsChecked(View::kUseDde));
    EXPECT_TRUE(again.viewer.IsChecked(View::kAutoView));
    EXPECT_EQ(again.viewer.Selection(View::kServiceList), View::kOtherServiceEntry);
    EXPECT_STREQ(again.viewer.ControlText(View::kOtherService), "Galeon");
    EXPECT_FALSE(again.viewer.IsChecked(View::kUrlPrefix));
    // The default policy file was loaded at the start.
    EXPECT_EQ(window->runPolicyFileName.str(), Path("house.pol"));
    EXPECT_EQ(window->policyFileLoaded, 1);
}

}  // namespace
