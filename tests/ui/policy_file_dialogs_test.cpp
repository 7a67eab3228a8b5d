/*
 * Tests the policy-file dialog, the save-policy dialog and the main window's ways of reaching
 * them, using scripted UI services and files in a temporary folder. Each test checks the owner's
 * policy sets, its loaded and edited flags, the history and the files on disk. Message answers,
 * chosen files and modal runs are queued before the action that uses them and read back from the
 * services' log afterwards, so the queue order must match the order in which the code opens
 * dialogs and asks questions. The fixtures build on each other: file dialog, then saving, then the
 * main window, then files read back through batch runs. The free helpers turn a policy set into
 * comparable text, so whole sets can be compared line by line after a load, a save and a second
 * load.
 */
#include "ui/policy_file_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/base_dialog.h"
#include "app/batch_mode.h"
#include "foundation/run_status.h"
#include "foundation/text_file.h"
#include "platform/output_files.h"
#include "policies/fc.h"
#include "policies/tab_config.h"
#include "support/dialog_owner.h"
#include "support/message_lines.h"
#include "support/page_actions.h"
#include "support/recording_program.h"
#include "support/temp_folder.h"
#include "texts/dialog_ids.h"
#include "texts/main_menu_commands.h"
#include "texts/language_texts.h"
#include "texts/message_slots.h"
#include "texts/message_texts.h"
#include "texts/ui_texts.h"
#include "ui/analysis_sheet.h"
#include "ui/main_window.h"
#include "ui/output_sheet.h"
#include "ui/settings_sheet.h"
#include "ui/scripted_services.h"

namespace {

namespace fs = std::filesystem;

// Policy-file contents written on each SetUp; kTitleFile is also compared byte for byte to prove
// that a refused or failed replace left title.pol untouched.
constexpr char kTitleFile[] = "Document Title: From the file\n";
constexpr char kKeywordsFile[] = "Document Keywords: staff, cities\n";

// Base fixture for every test here; the owner, the services, the folder and the PathOf/TextPathOf
// helpers come from DialogOwnerTest.
class PolicyFileDialogTest : public DialogOwnerTest {
protected:
    // The base SetUp runs first so that the folder exists before the two policy files are written
    // into it.
    void SetUp() override {
        DialogOwnerTest::SetUp();
        // ASSERT_TRUE inside SetUp stops the test before its body if a file cannot be written,
        // instead of letting every later check fail.
        ASSERT_TRUE(WriteWhole(folder / "title.pol", kTitleFile));
        ASSERT_TRUE(WriteWhole(folder / "keywords.pol", kKeywordsFile));
    }
    // The owner's history as texts, up to the first empty entry.
    std::vector<std::string> History() const {
        std::vector<std::string> entries;
        for (const TextString& entry : owner->settings.policyHistory) {
            // Stops at the first empty slot, so entries after a gap are not returned here, even
            // though the dialog's combo skips such gaps.
            if (entry.IsEmpty()) break;
            entries.push_back(entry.str());
        }
        return entries;
    }
    // Texts of the dialog's file combo, which the dialog fills from the owner's history when its
    // window is created.
    std::vector<std::string> ComboItems(const DialogModel& dialog) const {
        std::vector<std::string> items;
        for (const TextString& item : dialog.Control(kPolicyFileCombo)->items) items.push_back(item.str());
        return items;
    }
};

TEST_F(PolicyFileDialogTest, OpensOnTheOwnersFileWithItsHistoryAndTheProductInTheCaption) {
    // The field shows the owner's file even though that file is not in the history.
    owner->runPolicyFileName = TextPathOf("title.pol");
    owner->settings.policyHistory[0] = "a.pol";
    // With slots 0 and 2 set and slot 1 empty, the combo lists "a.pol" and then "b.pol": empty
    // slots are skipped rather than ending the list.
    owner->settings.policyHistory[2] = "b.pol";  // an unused entry between two is passed over
    PolicyFileDialog dialog(*owner);
    dialog.CreateWindow();
    EXPECT_EQ(dialog.Caption().str(), "Vendrel Policy File");
    EXPECT_EQ(std::string(dialog.ControlText(kPolicyFileCombo)), PathOf("title.pol"));
    EXPECT_EQ(ComboItems(dialog), (std::vector<std::string>{"a.pol", "b.pol"}));
    // Tool tips are registered when the window is created and all of them are removed again on
    // DestroyWindow.
    EXPECT_TRUE(dialog.ToolTips().HasWindow());
    EXPECT_GT(dialog.ToolTips().ToolCount(), 0);
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.ToolTips().ToolCount(), 0);

    // With displayToolTips off, the dialog registers no tools at all; the label still gets its
    // text.
    owner->settings.displayToolTips = false;
    PolicyFileDialog quiet(*owner);
    quiet.CreateWindow();
    EXPECT_EQ(quiet.ToolTips().ToolCount(), 0);
    EXPECT_EQ(std::string(quiet.ControlText(kPolicyFileLabel)), "Load policy file");
}

// The expected positions show the placement rule: left = from.left + width/4 and top = from.top +
// height/4, then clamped between 1 and the desktop size minus the dialog size.
TEST_F(PolicyFileDialogTest, IsPlacedAQuarterOfItsSizeAwayAndKeptOnTheDesktop) {
    struct Case {
        WindowRect from;
        int desktopWidth;
        int desktopHeight;
        int left;
        int top;
    };
    // Case 1: 100 + 400/4 = 200 and 100 + 200/4 = 150. Case 3: 900 + 100 = 1000 overruns 1024, so
    // the left becomes 1024 - 400 - 1 = 623; 600 + 50 = 650 overruns 768 - 30, so the top becomes
    // 768 - 200 - 30 - 1 = 537. Case 4 lands exactly on the limits and is kept.
    const Case cases[] = {
        {{100, 100, 400, 200}, 1024, 768, 200, 150},
        // Off the top left: at least 1.
        {{-400, -200, 400, 200}, 1024, 768, 1, 1},
        // Off the right and the bottom, which keeps room for the task bar.
        {{900, 600, 400, 200}, 1024, 768, 623, 537},
        // Just fitting: left + width equals the width, and top + height + 30
        // the height.
        {{600, 500, 400, 200}, 1100, 780, 700, 550},
    };
    for (const Case& c : cases) {
        // The traced value is the only one that differs between the cases, so it tells which case
        // failed.
        SCOPED_TRACE(c.from.left);
        // The desktop size is set before the dialog is created, because placement happens in
        // CreateWindow.
        services.SetDesktopSize(c.desktopWidth, c.desktopHeight);
        PolicyFileDialog dialog(*owner);
        // The size and position are set before CreateWindow; the checks below show that placement
        // moves the window but never resizes it.
        dialog.SetWindowSize(c.from.width, c.from.height);
        dialog.MoveWindow(c.from.left, c.from.top);
        dialog.CreateWindow();
        EXPECT_EQ(dialog.Rect().left, c.left);
        EXPECT_EQ(dialog.Rect().top, c.top);
        EXPECT_EQ(dialog.Rect().width, c.from.width);
        EXPECT_EQ(dialog.Rect().height, c.from.height);
    }
}

TEST_F(PolicyFileDialogTest, ATypedFileLoadsAndAFailingOneKeepsThePreviousText) {
    PolicyFileDialog dialog(*owner);
    dialog.CreateWindow();
    // A typed name is taken only when the field loses focus; setting the text alone loads nothing.
    dialog.SetControlText(kPolicyFileCombo, PathOf("title.pol").c_str());
    dialog.Notify(kPolicyFileCombo, NotifyEvent::kFocusLost);
    EXPECT_EQ(owner->runPolicyFileName.str(), PathOf("title.pol"));
    // After a successful load, policyFileLoaded is 1, the file's values are in PolicyFileSet, and
    // the name goes into both the history and the combo.
    EXPECT_EQ(owner->policyFileLoaded, 1);
    EXPECT_EQ(owner->PolicyFileSet().GetText(Pol::DocumentTitle).str(), "From the file");
    EXPECT_EQ(History(), std::vector<std::string>{PathOf("title.pol")});
    EXPECT_EQ(ComboItems(dialog), std::vector<std::string>{PathOf("title.pol")});

    // Losing the focus again without a change loads nothing again.
    owner->PolicyFileSet().SetText(Pol::DocumentTitle, "Kept");
    // The dialog compares the field with the text it last took; an unchanged field is not read
    // again, so the "Kept" value set by hand survives.
    dialog.Notify(kPolicyFileCombo, NotifyEvent::kFocusLost);
    EXPECT_EQ(owner->PolicyFileSet().GetText(Pol::DocumentTitle).str(), "Kept");

    dialog.SetControlText(kPolicyFileCombo, PathOf("missing.pol").c_str());
    dialog.Notify(kPolicyFileCombo, NotifyEvent::kFocusLost);
    // A failed load shows exactly one message, whose caption is followed by the system's reason.
    EXPECT_EQ(MessageLines(services),
              std::vector<std::string>{"Policy File Error: Can't find policy file \"" + PathOf("missing.pol") +
                                       "\": No such file or directory"});
    // PolicyFileText, the field and the owner's name all go back to the last good file, and the
    // failed name is not added to the history.
    EXPECT_EQ(dialog.PolicyFileText.str(), PathOf("title.pol"));
    EXPECT_EQ(std::string(dialog.ControlText(kPolicyFileCombo)), PathOf("title.pol"));
    EXPECT_EQ(owner->runPolicyFileName.str(), PathOf("title.pol"));
    EXPECT_EQ(History(), std::vector<std::string>{PathOf("title.pol")});
}

// Emptying the field is a request to unload: no error, and the loaded flag and the policy-file set
// are both cleared.
TEST_F(PolicyFileDialogTest, AnEmptiedFieldUnloadsThePolicyFileAndStaysEmpty) {
    owner->runPolicyFileName = TextPathOf("title.pol");
    ASSERT_TRUE(owner->LoadPolicyFile());
    PolicyFileDialog dialog(*owner);
    dialog.CreateWindow();
    dialog.SetControlText(kPolicyFileCombo, "");
    dialog.Notify(kPolicyFileCombo, NotifyEvent::kFocusLost);
    // An empty name asks nothing, even though a file was loaded.
    EXPECT_TRUE(services.Messages().empty());
    EXPECT_EQ(dialog.PolicyFileText.str(), "");
    EXPECT_EQ(owner->runPolicyFileName.str(), "");
    EXPECT_EQ(owner->policyFileLoaded, 0);
    EXPECT_FALSE(owner->PolicyFileSet().IsSet(Pol::DocumentTitle));
}

TEST_F(PolicyFileDialogTest, AHistoryPickResetsTheSetsBeforeLoading) {
    // History slot 1 names a file that does not exist; it is used below for the failing pick.
    owner->settings.policyHistory[0] = TextPathOf("keywords.pol");
    owner->settings.policyHistory[1] = TextPathOf("missing.pol");
    owner->runPolicyFileName = TextPathOf("title.pol");
    ASSERT_TRUE(owner->LoadPolicyFile());
    // User edits in the working set and the second set, with policiesEdited raised so that a pick
    // asks before loading.
    owner->WorkingSet().SetText(Pol::DocumentTitle, "Edited");
    owner->SecondSet().SetText(Pol::DocumentTitle, "Second");
    owner->policiesEdited = 1;

    PolicyFileDialog dialog(*owner);
    dialog.CreateWindow();
    // The user lets the changes go.
    services.QueueAnswer(MessageAnswer::kNo);
    dialog.SetSelection(kPolicyFileCombo, 0);
    dialog.Notify(kPolicyFileCombo, NotifyEvent::kSelectionEnded);
    // IsBusy is true only while a picked file loads; after Notify returns it is false again.
    EXPECT_FALSE(dialog.IsBusy());
    EXPECT_EQ(MessageLines(services), std::vector<std::string>{"Save Changes: Save changes made to your policy?"});
    services.ClearLog();
    EXPECT_EQ(owner->runPolicyFileName.str(), PathOf("keywords.pol"));
    EXPECT_EQ(owner->PolicyFileSet().GetText(Pol::DocumentKeywords).str(), "staff, cities");
    // Nothing of the file before, nor of the user's changes, is left.
    EXPECT_FALSE(owner->PolicyFileSet().IsSet(Pol::DocumentTitle));
    EXPECT_FALSE(owner->WorkingSet().IsSet(Pol::DocumentTitle));
    EXPECT_FALSE(owner->SecondSet().IsSet(Pol::DocumentTitle));
    EXPECT_EQ(owner->policiesEdited, 0);
    EXPECT_EQ(owner->policyFileLoaded, 1);

    // The second pick needs no question, because policiesEdited was reset to 0 by the first pick.
    dialog.SetSelection(kPolicyFileCombo, 1);
    dialog.Notify(kPolicyFileCombo, NotifyEvent::kSelectionEnded);
    // The single message is the failure to find missing.pol.
    EXPECT_EQ(services.Messages().size(), 1u);
    // Unlike a failed typed name, a failed pick leaves the field and the owner's name empty and
    // the loaded flag 0, because the sets were already reset before the load.
    EXPECT_EQ(dialog.PolicyFileText.str(), "");
    EXPECT_EQ(std::string(dialog.ControlText(kPolicyFileCombo)), "");
    EXPECT_EQ(owner->runPolicyFileName.str(), "");
    EXPECT_EQ(owner->policyFileLoaded, 0);
    EXPECT_FALSE(owner->PolicyFileSet().IsSet(Pol::DocumentKeywords));

    // No entry selected: nothing happens.
    owner->runPolicyFileName = "unchanged";
    dialog.SetSelection(kPolicyFileCombo, kNoSelection);
    dialog.Notify(kPolicyFileCombo, NotifyEvent::kSelectionEnded);
    EXPECT_EQ(owner->runPolicyFileName.str(), "unchanged");
}

// Scripted services whose message boxes take the focus from the dialog's
// file field, as a desktop's do.
class FocusTakingServices : public ScriptedUiServices {
public:
    // Called at the start of every message box, before the scripted answer is taken.
    std::function<void()> onMessage;
    MessageAnswer ShowMessage(const char* caption, const char* text, MessageButtons buttons, MessageIcon icon,
                              int defaultButton) override {
        if (onMessage) onMessage();
        return ScriptedUiServices::ShowMessage(caption, text, buttons, icon, defaultButton);
    }
};

// Checks that the dialog ignores a focus loss that comes in while a picked file is still loading.
TEST_F(PolicyFileDialogTest, AFocusLostWhileAPickedFileLoadsLoadsNothing) {
    FocusTakingServices desktop;
    // A separate owner and dialog are built on these services, because the fixture's owner uses
    // the fixture's services, which do not take focus.
    MainDialog busyOwner(desktop, PathOf("busy settings"));
    busyOwner.settings.policyHistory[0] = TextPathOf("missing.pol");
    PolicyFileDialog dialog(busyOwner);
    dialog.CreateWindow();
    std::vector<bool> busyAtMessage;
    // Records whether the dialog was busy when the message opened, then fakes the user typing
    // another name and leaving the field.
    desktop.onMessage = [&] {
        busyAtMessage.push_back(dialog.IsBusy());
        // The field holds another name meanwhile: were the loss of focus
        // taken, it would be loaded (and fail with a second message).
        dialog.SetControlText(kPolicyFileCombo, PathOf("other missing.pol").c_str());
        dialog.Notify(kPolicyFileCombo, NotifyEvent::kFocusLost);
    };
    dialog.SetSelection(kPolicyFileCombo, 0);
    dialog.Notify(kPolicyFileCombo, NotifyEvent::kSelectionEnded);
    // Exactly one message appeared, and it appeared while busy, so the focus loss fired inside it
    // was ignored and "other missing.pol" was never tried.
    EXPECT_EQ(busyAtMessage, std::vector<bool>{true});
    EXPECT_FALSE(dialog.IsBusy());
    // The failed pick leaves the field's remembered text empty, not the name typed during the
    // message.
    EXPECT_EQ(dialog.PolicyFileText.str(), "");
}

TEST_F(PolicyFileDialogTest, BrowsingLoadsTheChosenFileAndAFailureKeepsThePreviousOne) {
    // Three chooser results are queued for three clicks: a good file, a missing file, then a
    // cancel.
    services.QueueFile(PathOf("title.pol").c_str());
    services.QueueFile(PathOf("missing.pol").c_str());
    services.QueueNothingChosen(ScriptedUiServices::Chooser::kFile);
    PolicyFileDialog dialog(*owner);
    dialog.CreateWindow();
    dialog.Notify(kPolicyFileBrowse, NotifyEvent::kClicked);
    EXPECT_EQ(owner->runPolicyFileName.str(), PathOf("title.pol"));
    EXPECT_EQ(std::string(dialog.ControlText(kPolicyFileCombo)), PathOf("title.pol"));
    EXPECT_EQ(History(), std::vector<std::string>{PathOf("title.pol")});

    dialog.Notify(kPolicyFileBrowse, NotifyEvent::kClicked);
    // Browsing to a missing file shows one error and keeps the previous name in both the owner and
    // the field.
    EXPECT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(owner->runPolicyFileName.str(), PathOf("title.pol"));
    EXPECT_EQ(std::string(dialog.ControlText(kPolicyFileCombo)), PathOf("title.pol"));

    // A cancelled chooser changes nothing.
    dialog.Notify(kPolicyFileBrowse, NotifyEvent::kClicked);
    EXPECT_EQ(owner->runPolicyFileName.str(), PathOf("title.pol"));

    // Only the file-chooser calls are kept from the log, so that their arguments can be checked
    // one by one.
    std::vector<ServiceCall> choosers;
    for (const ServiceCall& call : services.Log())
        if (call.kind == ServiceCallKind::kChooseFile) choosers.push_back(call);
    ASSERT_EQ(choosers.size(), 3u);
    // The chooser opens for reading, with a filter made of description and pattern pairs separated
    // by '|'.
    EXPECT_FALSE(choosers[0].forSaving);
    EXPECT_EQ(choosers[0].text, "Policy files (*.pol)|*.pol|All files (*.*)|*.*|");
    // The second chooser starts at the file the first one loaded.
    EXPECT_EQ(choosers[1].path, PathOf("title.pol"));
}

TEST_F(PolicyFileDialogTest, ResetEmptiesTheFieldAndForgetsTheFile) {
    owner->runPolicyFileName = TextPathOf("title.pol");
    ASSERT_TRUE(owner->LoadPolicyFile());
    // Scripts the next modal run: Reset is pressed and then OK, in that order.
    services.QueueRun().Press(kPolicyFileReset).Press(kIdOk);
    EXPECT_EQ(RunPolicyFileDialog(*owner), kIdOk);
    // Reset confirms with a "Done" message and, like an emptied field, forgets the loaded file.
    EXPECT_EQ(MessageLines(services), std::vector<std::string>{"Reset to defaults: Done"});
    EXPECT_EQ(owner->runPolicyFileName.str(), "");
    EXPECT_EQ(owner->policyFileLoaded, 0);
    EXPECT_FALSE(owner->PolicyFileSet().IsSet(Pol::DocumentTitle));
}

TEST_F(PolicyFileDialogTest, CloseKeepsTheListAsTheHistoryAndCancelLeavesIt) {
    owner->settings.policyHistory[0] = "old.pol";
    // The script ends without OK, so the run ends with Cancel; the load made during the run still
    // updated the history.
    services.QueueRun()
        .SetText(kPolicyFileCombo, PathOf("title.pol").c_str())
        .Notify(kPolicyFileCombo, NotifyEvent::kFocusLost);
    EXPECT_EQ(RunPolicyFileDialog(*owner), kIdCancel);
    // A loaded file goes on top of the history at once.
    EXPECT_EQ(History(), (std::vector<std::string>{PathOf("title.pol"), "old.pol"}));

    // Empties slot 1, which the first run filled with old.pol, so that the second run starts with
    // title.pol alone.
    owner->settings.policyHistory[1].MakeEmpty();
    services.QueueRun().Press(kIdOk);
    // On OK the dialog's list, built from the history when the dialog opened, is written back as
    // the history.
    EXPECT_EQ(RunPolicyFileDialog(*owner), kIdOk);
    EXPECT_EQ(History(), (std::vector<std::string>{PathOf("title.pol")}));
}

TEST_F(PolicyFileDialogTest, SavingFromItPutsTheSavedFileInItsList) {
    owner->WorkingSet().SetText(Pol::DocumentTitle, "Edited");
    owner->policiesEdited = 1;
    // Two runs are queued in the order they open: the policy-file dialog, then the save dialog
    // opened from its button.
    services.QueueRun().Press(kPolicyFileSaveOptions).Press(kIdOk);
    services.QueueRun().SetText(kSavePolicyFileName, PathOf("saved").c_str()).Press(kIdOk);
    EXPECT_EQ(RunPolicyFileDialog(*owner), kIdOk);
    // No queued run is left over, which shows that the nested save dialog really ran.
    EXPECT_EQ(services.PendingRuns(), 0);
    EXPECT_TRUE(fs::exists(folder / "saved.pol"));
    // The saved file, with ".pol" added to the typed name, becomes the only entry of the list and
    // of the history.
    EXPECT_EQ(History(), std::vector<std::string>{PathOf("saved.pol")});
}

TEST_F(PolicyFileDialogTest, HelpShowsTheUserGuidesSection) {
    // The "browser" is a program that records the arguments it gets in argv.txt, so the test can
    // check the address help opens.
    ASSERT_TRUE(WriteRecordingProgram(folder / "browser", folder / "argv.txt"));
    // The guide holds the section anchor that help looks for.
    ASSERT_TRUE(WriteWhole(folder / "guide.html", "<h2 id=\"policy-file-dialogs\">"));
    owner->settings.browserCommand = TextPathOf("browser");
    owner->settings.htmlDoco = TextPathOf("guide.html");
    services.QueueRun().Press(kIdHelpCommand);
    RunPolicyFileDialog(*owner);
    const std::string received = ReceivedArguments(folder / "argv.txt");
    // The recorded text starts with "1" and a file address, which shows that the browser got a
    // single file URL argument.
    EXPECT_EQ(received.rfind("1\n[file://", 0), 0u) << received;
    EXPECT_NE(received.find("%20owner"), std::string::npos) << received;  // the folder's name is "dialog owner..."
    // The address ends with the guide's path and the section anchor, so help jumps to the
    // policy-file section.
    EXPECT_NE(received.find("/guide.html#policy-file-dialogs]\n"), std::string::npos) << received;
    // Help shows no message when the browser and the guide are both found.
    EXPECT_TRUE(services.Messages().empty());
}

// Checks that the real user guide in the source tree holds the anchor that help opens, so the two
// cannot drift apart.
TEST(PolicyFileGuideTest, TheUserGuideHasTheSectionHelpShows) {
    const std::string guide = ReadWhole(fs::path(VENDREL_SOURCE_DIR) / "docs" / "vdrdoco.html");
    ASSERT_FALSE(guide.empty());
    EXPECT_NE(guide.find(std::string("<h2 id=\"") + kPolicyFileGuideSection + "\">"), std::string::npos);
}

TEST_F(PolicyFileDialogTest, LabelsFollowTheLanguage) {
    // The language is changed on the owner before the dialogs are created; each dialog takes its
    // labels from the owner's language when it is created.
    owner->ChangeLanguage(kLanguageGerman);
    PolicyFileDialog policy(*owner);
    policy.CreateWindow();
    EXPECT_EQ(policy.ShownLanguage(), kLanguageGerman);
    EXPECT_EQ(policy.Caption().str(), "Vendrel Basisdatei");
    SavePolicyDialog save(*owner);
    save.CreateWindow();
    EXPECT_EQ(save.ShownLanguage(), kLanguageGerman);
    EXPECT_STREQ(save.ControlText(kSavePolicyChangedOnly), "Nur geänderte Regeln speichern (empfohlen)");
}

// ---- Saving ----

class SavePolicyDialogTest : public PolicyFileDialogTest {
protected:
    // Saves through the dialog, as a user would: the name typed, the choice
    // made, Save pressed.  Returns the id that ended the dialog.
    int Save(const std::string& name, int choice = kSaveChangedOnly) {
        // ChooseRadio selects one button in the range from kSavePolicyChangedOnly to
        // kSavePolicyAll; any choice other than kSaveAll selects changed-only.
        services.QueueRun()
            .SetText(kSavePolicyFileName, name.c_str())
            .ChooseRadio(kSavePolicyChangedOnly, kSavePolicyAll,
                         choice == kSaveAll ? kSavePolicyAll : kSavePolicyChangedOnly)
            .Press(kIdOk);
        return RunSavePolicyDialog(*owner);
    }
};

TEST_F(SavePolicyDialogTest, AnEmptyNameAsksForOneAndACancelledChooserKeepsTheDialogOpen) {
    SavePolicyDialog dialog(*owner);
    dialog.CreateWindow();
    EXPECT_EQ(std::string(dialog.ControlText(kSavePolicyFileName)), "");
    // With no file loaded, the name starts empty and "changed only" is checked by default.
    EXPECT_TRUE(dialog.IsChecked(kSavePolicyChangedOnly));
    services.QueueNothingChosen(ScriptedUiServices::Chooser::kFile);
    // Save with an empty name first shows the error and then opens a save chooser; a cancelled
    // chooser leaves the dialog open.
    dialog.Notify(kIdOk, NotifyEvent::kClicked);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(MessageLines(services), std::vector<std::string>{"Output File Error: Must choose a file name"});
    ASSERT_EQ(services.Log().back().kind, ServiceCallKind::kChooseFile);
    EXPECT_TRUE(services.Log().back().forSaving);

    // The chooser's name, without an extension, gets ".pol".
    services.QueueFile(PathOf("chosen").c_str());
    // The second Save asks again, this time getting a name, and ends the dialog with OK after
    // writing chosen.pol.
    dialog.Notify(kIdOk, NotifyEvent::kClicked);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.Result(), kIdOk);
    EXPECT_TRUE(fs::exists(folder / "chosen.pol"));
}

TEST_F(SavePolicyDialogTest, AMissingExtensionBecomesPolAfterTheBaseName) {
    // A folder whose name has a dot, used to show that only the last part of the path is checked
    // for an extension.
    fs::create_directory(folder / "dir.d");
    struct Case {
        const char* typed;
        const char* written;
    };
    // Any extension is kept whatever its case ("notes.txt", "mine.POL"); ".pol" is added only when
    // the file name itself has none, so "dir.d/inside" becomes "dir.d/inside.pol".
    const Case cases[] = {
        {"plain", "plain.pol"},
        {"notes.txt", "notes.txt"},
        {"dir.d/inside", "dir.d/inside.pol"},
        {"mine.POL", "mine.POL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Save(PathOf(c.typed)), kIdOk);
        EXPECT_TRUE(fs::exists(folder / c.written));
        // Each save puts the written name on top of the history.
        EXPECT_EQ(owner->settings.policyHistory[0].str(), PathOf(c.written));
    }
    // No "dir.pol" was written, which shows that the ".d" of the folder was not treated as the
    // file's extension.
    EXPECT_FALSE(fs::exists(folder / "dir.pol"));
    // The settings' default policy file is never written by saving.
    EXPECT_EQ(owner->settings.defaultPolicyFile.str(), "");
}

TEST_F(SavePolicyDialogTest, TheChooserAddsPolAndAsksBeforeReplacingAFile) {
    ASSERT_TRUE(WriteWhole(folder / "there.pol", "Document Title: Before\n"));
    SavePolicyDialog dialog(*owner);
    dialog.CreateWindow();

    // A chosen name without an extension gets ".pol" and is put in the field; a new file needs no
    // question.
    services.QueueFile(PathOf("new").c_str());
    dialog.Notify(kSavePolicyBrowse, NotifyEvent::kClicked);
    EXPECT_EQ(std::string(dialog.ControlText(kSavePolicyFileName)), PathOf("new.pol"));
    EXPECT_TRUE(services.Messages().empty());

    // The chooser asks about the name with ".pol" added; answering No leaves the field as it was.
    services.QueueFile(PathOf("there").c_str());
    services.QueueAnswer(MessageAnswer::kNo);
    dialog.Notify(kSavePolicyBrowse, NotifyEvent::kClicked);
    EXPECT_EQ(std::string(dialog.ControlText(kSavePolicyFileName)), PathOf("new.pol"));
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].text, "The file \"" + PathOf("there.pol") + "\" exists already. Replace it?");
    EXPECT_EQ(services.Messages()[0].buttons, MessageButtons::kYesNo);
    EXPECT_EQ(services.Messages()[0].number, 2);  // "No" is the default

    // Yes only takes the name; nothing is written until Save, so the old contents remain.
    services.QueueFile(PathOf("there.pol").c_str());
    services.QueueAnswer(MessageAnswer::kYes);
    dialog.Notify(kSavePolicyBrowse, NotifyEvent::kClicked);
    EXPECT_EQ(std::string(dialog.ControlText(kSavePolicyFileName)), PathOf("there.pol"));
    EXPECT_EQ(ReadWhole(folder / "there.pol"), "Document Title: Before\n");
}

// The name offered is the loaded file's; Save over a file that is there
// asks the replace question once, whether the name was typed, offered or
// chosen in the chooser (which asked already).
TEST_F(SavePolicyDialogTest, SavingOverAFileThatIsThereAsksOnce) {
    owner->runPolicyFileName = TextPathOf("title.pol");
    ASSERT_TRUE(owner->LoadPolicyFile());
    // The keywords edit makes the later "edited" check show that Yes really wrote the working set
    // over title.pol.
    owner->WorkingSet().SetText(Pol::DocumentKeywords, "edited", true);
    owner->policiesEdited = 1;
    SavePolicyDialog dialog(*owner);
    dialog.CreateWindow();
    EXPECT_EQ(std::string(dialog.ControlText(kSavePolicyFileName)), PathOf("title.pol"));
    // The message log gives the caption before the text, so the caption here is the program's
    // name.
    const std::string question = "Vendrel: The file \"" + PathOf("title.pol") + "\" exists already. Replace it?";

    // No: nothing is written, and the dialog stays open for another name.
    services.QueueAnswer(MessageAnswer::kNo);
    // With No, the save is cancelled and the dialog stays open, so a second Save asks again.
    dialog.Notify(kIdOk, NotifyEvent::kClicked);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(MessageLines(services), std::vector<std::string>{question});
    EXPECT_EQ(ReadWhole(folder / "title.pol"), kTitleFile);
    ASSERT_EQ(services.Messages()[0].number, 2);  // "No" is the default

    // Yes: replaced.
    services.ClearLog();
    services.QueueAnswer(MessageAnswer::kYes);
    // After Yes the file is written and the dialog ends.
    dialog.Notify(kIdOk, NotifyEvent::kClicked);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(MessageLines(services), std::vector<std::string>{question});
    EXPECT_NE(ReadWhole(folder / "title.pol").find("edited"), std::string::npos);

    // Typed: the same question.  Chosen in the chooser: asked there only.
    ASSERT_TRUE(WriteWhole(folder / "there.pol", "Document Title: Before\n"));
    services.ClearLog();
    services.QueueAnswer(MessageAnswer::kNo);
    // After No the dialog stays open, so the scripted OK does not end it and the run reports
    // kIdCancel.
    EXPECT_EQ(Save(PathOf("there")), kIdCancel);
    EXPECT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(ReadWhole(folder / "there.pol"), "Document Title: Before\n");
    services.ClearLog();
    services.QueueFile(PathOf("there.pol").c_str());
    services.QueueAnswer(MessageAnswer::kYes);
    // The chooser asks about there.pol and gets Yes; the OK that follows does not ask again, so
    // exactly one message is shown.
    services.QueueRun().Press(kSavePolicyBrowse).Press(kIdOk);
    EXPECT_EQ(RunSavePolicyDialog(*owner), kIdOk);
    EXPECT_EQ(services.Messages().size(), 1u);
    EXPECT_NE(ReadWhole(folder / "there.pol").find("edited"), std::string::npos);
}

TEST_F(SavePolicyDialogTest, ChangedOnlyWritesOnlySetPoliciesEvenAfterAnAnalysis) {
    // A value from an analysis; "changed only" must leave it out and "Save all" must write it.
    owner->AnalysedFileSet().SetInt(Pol::PageWidth, 132);
    owner->fileAnalysed = 1;
    owner->WorkingSet().SetText(Pol::DocumentTitle, "Staff list");
    owner->policiesEdited = 1;

    ASSERT_EQ(Save(PathOf("changed.pol")), kIdOk);
    const std::string changed = ReadWhole(folder / "changed.pol");
    EXPECT_NE(changed.find("Document Title"), std::string::npos);
    EXPECT_NE(changed.find("Staff list"), std::string::npos);
    EXPECT_EQ(changed.find("Page Width"), std::string::npos) << changed;

    ASSERT_EQ(Save(PathOf("all.pol"), kSaveAll), kIdOk);
    const std::string all = ReadWhole(folder / "all.pol");
    EXPECT_NE(all.find("Staff list"), std::string::npos);
    const size_t width = all.find("Page Width");
    ASSERT_NE(width, std::string::npos);
    // The check is made on the Page Width line itself, so a "132" elsewhere in the file would not
    // count.
    EXPECT_EQ(all.substr(width, all.find('\n', width) - width).find("132") != std::string::npos, true);
    // "Save all" writes every policy, so its file is far larger than the file holding one changed
    // title.
    EXPECT_GT(all.size(), changed.size() * 10);
}

TEST_F(SavePolicyDialogTest, EditsAndTheLoadedFileAreSavedOnlyWhenTheirFlagsAreSet) {
    owner->runPolicyFileName = TextPathOf("keywords.pol");
    ASSERT_TRUE(owner->LoadPolicyFile());
    owner->WorkingSet().SetText(Pol::DocumentTitle, "Staff list");
    struct Case {
        int loaded;
        int edited;
        bool keywords;
        bool title;
    };
    // Each case is loaded and edited flags with whether the keywords (from the file) and the title
    // (from the edit) should be written: each flag alone decides whether its set is saved.
    const Case cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}, {0, 0, false, false}};
    for (const Case& c : cases) {
        // The trace shows both flags as one number, e.g. loaded 1 and edited 0 give 10.
        SCOPED_TRACE(c.loaded * 10 + c.edited);
        owner->policyFileLoaded = c.loaded;
        owner->policiesEdited = c.edited;
        // The earlier case's file is removed, so no replace question is asked and the text read is
        // fresh.
        fs::remove(folder / "flags.pol");
        ASSERT_EQ(Save(PathOf("flags.pol")), kIdOk);
        const std::string text = ReadWhole(folder / "flags.pol");
        EXPECT_EQ(text.find("staff, cities") != std::string::npos, c.keywords) << text;
        EXPECT_EQ(text.find("Staff list") != std::string::npos, c.title) << text;
    }
}

TEST_F(SavePolicyDialogTest, ASavedFileLoadsBackToTheSamePolicies) {
    // A file mixing texts, a number, a list, a quoted character and a rule set, to show that every
    // kind survives a save and a load.
    ASSERT_TRUE(WriteWhole(folder / "rich.pol",
                           "Document Title: Staff list\n"
                           "Document Keywords: staff, cities\n"
                           "Page Width: 96\n"
                           "Indent position(s): 4 8\n"
                           "Bullet Char: '+'\n"
                           "Rule set to be used: Tarnell\n"));
    owner->runPolicyFileName = TextPathOf("rich.pol");
    ASSERT_TRUE(owner->LoadPolicyFile());
    owner->WorkingSet().SetText(Pol::DocumentDescription, "Who works where");
    owner->policiesEdited = 1;
    ASSERT_EQ(Save(PathOf("first.pol")), kIdOk);

    owner->runPolicyFileName = TextPathOf("first.pol");
    ASSERT_TRUE(owner->LoadPolicyFile());
    // first.pol is loaded back and saved again; the two files match byte for byte, so loading and
    // saving add and lose nothing.
    ASSERT_EQ(Save(PathOf("second.pol")), kIdOk);

    const std::string first = ReadWhole(folder / "first.pol");
    EXPECT_NE(first.find("Who works where"), std::string::npos);
    EXPECT_NE(first.find("Tarnell"), std::string::npos);
    EXPECT_EQ(first, ReadWhole(folder / "second.pol"));
    EXPECT_EQ(owner->PolicyFileSet().GetInt(Pol::PageWidth), 96);
    EXPECT_EQ(owner->PolicyFileSet().GetText(Pol::DocumentDescription).str(), "Who works where");
    EXPECT_TRUE(services.Messages().empty());
}

TEST_F(SavePolicyDialogTest, AFileThatCannotBeWrittenIsToldOnceAndTheDialogStaysOpen) {
    ASSERT_TRUE(WriteWhole(folder / "kept.pol", "Document Title: Before\n"));
    owner->WorkingSet().SetText(Pol::DocumentTitle, "Edited");
    owner->policiesEdited = 1;
    SavePolicyDialog dialog(*owner);
    dialog.CreateWindow();

    // The folder does not exist, so opening the file fails before anything is asked.
    const std::string unwritable = PathOf("no such folder/p.pol");
    dialog.SetControlText(kSavePolicyFileName, unwritable.c_str());
    dialog.Notify(kIdOk, NotifyEvent::kClicked);
    EXPECT_FALSE(dialog.IsEnded());
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].caption, "Output File Error");
    // Only the beginning is compared; the system's reason follows the colon.
    EXPECT_EQ(services.Messages()[0].text.rfind("Unable to write the file \"" + unwritable + "\": ", 0), 0u);
    EXPECT_TRUE(History().empty());

    // A write that fails leaves the earlier file as it was (the user agreed
    // to replace it).
    SetWriteFault(WriteFault::kWrite, "kept.pol");
    dialog.SetControlText(kSavePolicyFileName, PathOf("kept.pol").c_str());
    services.QueueAnswer(MessageAnswer::kYes);
    dialog.Notify(kIdOk, NotifyEvent::kClicked);
    SetWriteFault(WriteFault::kNone, "");
    EXPECT_FALSE(dialog.IsEnded());
    // Messages so far: the error for the missing folder, the replace question and the write error.
    ASSERT_EQ(services.Messages().size(), 3u);
    EXPECT_EQ(services.Messages()[1].buttons, MessageButtons::kYesNo);
    EXPECT_EQ(services.Messages()[2].caption, "Output File Error");
    EXPECT_EQ(ReadWhole(folder / "kept.pol"), "Document Title: Before\n");

    // Saving again: the user was asked about this file already.
    dialog.Notify(kIdOk, NotifyEvent::kClicked);
    EXPECT_EQ(services.Messages().size(), 3u);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_NE(ReadWhole(folder / "kept.pol").find("Edited"), std::string::npos);
    // No temporary file is left behind.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(".kept.pol", 0), 0u) << entry.path();
}

// ---- From the main window ----

class PolicyFilesFromTheWindowTest : public PolicyFileDialogTest {
protected:
    // Created in SetUp after the base fixture, so the policy files exist when the window starts.
    std::unique_ptr<MainWindow> window;
    void SetUp() override {
        PolicyFileDialogTest::SetUp();
        window = std::make_unique<MainWindow>(services, PathOf("window settings"));
        window->Show();
        // Starts the log after the window was shown, so ModalRuns and the message checks see only
        // what the test causes.
        services.ClearLog();
    }
    void TearDown() override {
        // The window is destroyed before the base teardown, so it goes while the services and the
        // folder it was given still exist.
        window.reset();
        PolicyFileDialogTest::TearDown();
    }
    // The template ids of the modal runs so far.
    std::vector<int> ModalRuns() const {
        std::vector<int> runs;
        for (const ServiceCall& call : services.Log())
            if (call.kind == ServiceCallKind::kRunModal) runs.push_back(call.number);
        return runs;
    }
};

TEST_F(PolicyFilesFromTheWindowTest, FileLoadPolicyFileLoadsIntoTheWindowsField) {
    // The script runs inside the modal dialog opened by the menu command; OK ends it.
    services.QueueRun()
        .SetText(kPolicyFileCombo, PathOf("title.pol").c_str())
        .Notify(kPolicyFileCombo, NotifyEvent::kFocusLost)
        .Press(kIdOk);
    EXPECT_TRUE(window->OnCommand(kCommandLoadPolicyFile));
    EXPECT_EQ(ModalRuns(), std::vector<int>{kPolicyFileDialogId});
    // The load made in the dialog also shows in the main window's own policy field.
    EXPECT_EQ(std::string(window->Dialog().ControlText(MainWindow::kPolicyCombo)), PathOf("title.pol"));
    EXPECT_EQ(window->PolicyFileSet().GetText(Pol::DocumentTitle).str(), "From the file");
    EXPECT_EQ(window->settings.policyHistory[0].str(), PathOf("title.pol"));
    // Loading a file never makes it the default policy file in the settings.
    EXPECT_EQ(window->settings.defaultPolicyFile.str(), "");
}

TEST_F(PolicyFilesFromTheWindowTest, ANameThatCannotBeOpenedLeavesThePoliciesTheEditsAndTheName) {
    using Pols = SettingsPolicyPage;
    DialogModel& main = window->Dialog();
    // A policy file loaded in the window, and an edit stored from a sheet.
    main.SetControlText(MainWindow::kPolicyCombo, PathOf("title.pol").c_str());
    main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kFocusLost);
    ASSERT_EQ(window->policyFileLoaded, 1);
    window->WorkingSet().SetText(Pol::DocumentKeywords, "edited keywords", true);
    window->policiesEdited = 1;
    window->settings.autoDdeUpdates = false;
    // A folder whose name ends in ".pol" exists but cannot be read as a policy file, giving a
    // second kind of failure.
    fs::create_directory(folder / "a folder.pol");

    // Opens the policy-files settings page and checks its kUseDefault box before a name is given
    // to the page.
    auto settingsPage = [&] {
        EXPECT_TRUE(window->OnCommand(kCommandSettingsPolicyFiles));
        Pols& page = window->SettingsSheet()->policy;
        SetCheck(page, Pols::kUseDefault, true);
        return &page;
    };
    // Each road gives the failing name in its own way; the loop below runs all six roads with both
    // names.
    const struct {
        const char* road;
        std::function<void(const std::string&)> give;
    } roads[] = {
        {"typed into the window",
         [&](const std::string& name) {
             main.SetControlText(MainWindow::kPolicyCombo, name.c_str());
             // The field is changed and then left, as typing would do.
             main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kEditChanged);
             main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kFocusLost);
         }},
        {"browsed to in the window",
         [&](const std::string& name) {
             services.QueueFile(name.c_str());
             main.Notify(MainWindow::kPolicyButton, NotifyEvent::kClicked);
         }},
        {"typed into the policy-file dialog",
         [&](const std::string& name) {
             services.QueueRun()
                 .SetText(kPolicyFileCombo, name.c_str())
                 .Notify(kPolicyFileCombo, NotifyEvent::kFocusLost)
                 .Press(kIdOk);
             window->OnCommand(kCommandLoadPolicyFile);
         }},
        {"browsed to in the policy-file dialog",
         [&](const std::string& name) {
             services.QueueFile(name.c_str());
             services.QueueRun().Press(kPolicyFileBrowse).Press(kIdOk);
             window->OnCommand(kCommandLoadPolicyFile);
         }},
        {"typed into the settings page",
         [&](const std::string& name) {
             TypeInto(*settingsPage(), Pols::kFile, name.c_str());
             Press(*window->SettingsSheet(), kIdCancel);
         }},
        {"OK on the settings page",
         [&](const std::string& name) {
             // The text is set without leaving the field, so only OK makes the page try the name.
             settingsPage()->SetControlText(Pols::kFile, name.c_str());
             Press(*window->SettingsSheet(), kIdOk);
             // OK with a name that cannot be opened keeps the sheet shown; Cancel then closes it
             // so that the next road starts clean.
             EXPECT_TRUE(window->SettingsSheet()->IsShown());
             Press(*window->SettingsSheet(), kIdCancel);
         }},
    };
    for (const auto& road : roads) {
        for (const std::string& name : {PathOf("missing.pol"), PathOf("a folder.pol")}) {
            services.ClearLog();
            // Asked first about the edits, the user lets them go; the file
            // does not open, and so they stay.
            services.QueueAnswer(MessageAnswer::kNo);
            road.give(name);
            const std::string what = std::string(road.road) + ": " + name;
            // Exactly two messages: the question, then the error.
            ASSERT_EQ(services.Messages().size(), 2u) << what;
            EXPECT_EQ(services.Messages()[0].caption, "Save Changes") << what;
            EXPECT_EQ(services.Messages()[1].caption, "Policy File Error") << what;
            EXPECT_EQ(window->runPolicyFileName.str(), PathOf("title.pol")) << what;
            EXPECT_EQ(std::string(main.ControlText(MainWindow::kPolicyCombo)), PathOf("title.pol")) << what;
            EXPECT_EQ(window->policyFileLoaded, 1) << what;
            EXPECT_EQ(window->PolicyFileSet().GetText(Pol::DocumentTitle).str(), "From the file") << what;
            EXPECT_EQ(window->policiesEdited, 1) << what;
            EXPECT_EQ(window->WorkingSet().GetText(Pol::DocumentKeywords).str(), "edited keywords") << what;
            EXPECT_EQ(window->settings.defaultPolicyFile.str(), "") << what;
        }
    }

    // The next conversion uses both.
    ASSERT_TRUE(WriteWhole(folder / "a.txt", "Name  Age\nAnn   31\n"));
    main.SetControlText(MainWindow::kFileSpecCombo, PathOf("a.txt").c_str());
    main.Notify(MainWindow::kFileSpecCombo, NotifyEvent::kFocusLost);
    ASSERT_TRUE(window->Convert());
    const std::string html = ReadWhole(folder / "a.html");
    EXPECT_NE(html.find("From the file"), std::string::npos) << html;
    EXPECT_NE(html.find("edited keywords"), std::string::npos) << html;
}

TEST_F(PolicyFilesFromTheWindowTest, AnEmptiedWindowFieldUnloadsThePolicyFileAndStaysEmpty) {
    DialogModel& main = window->Dialog();
    // Loads title.pol and then empties the field, in two focus losses.
    for (const std::string& text : {PathOf("title.pol"), std::string()}) {
        main.SetControlText(MainWindow::kPolicyCombo, text.c_str());
        main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kFocusLost);
    }
    EXPECT_TRUE(services.Messages().empty());
    EXPECT_STREQ(main.ControlText(MainWindow::kPolicyCombo), "");
    EXPECT_EQ(window->runPolicyFileName.str(), "");
    EXPECT_EQ(window->policyFileLoaded, 0);
    EXPECT_FALSE(window->PolicyFileSet().IsSet(Pol::DocumentTitle));
}

TEST_F(PolicyFilesFromTheWindowTest, FileSavePolicyFileWritesTheEditedPolicies) {
    window->WorkingSet().SetText(Pol::DocumentTitle, "Edited");
    window->policiesEdited = 1;
    // The name is typed without ".pol"; the file written is menu.pol.
    services.QueueRun().SetText(kSavePolicyFileName, PathOf("menu").c_str()).Press(kIdOk);
    EXPECT_TRUE(window->OnCommand(kCommandSavePolicyFile));
    EXPECT_EQ(ModalRuns(), std::vector<int>{kSavePolicyDialogId});
    EXPECT_NE(ReadWhole(folder / "menu.pol").find("Edited"), std::string::npos);
    EXPECT_EQ(window->settings.policyHistory[0].str(), PathOf("menu.pol"));
}

TEST_F(PolicyFilesFromTheWindowTest, YesOnClosingSavesAndAnUnwritableNameKeepsTheSaveOpen) {
    window->WorkingSet().SetText(Pol::DocumentTitle, "Edited");
    window->policiesEdited = 1;
    services.QueueAnswer(MessageAnswer::kYes);
    // One save dialog run with two attempts: the first name fails and keeps the dialog open, the
    // second is written and ends it.
    services.QueueRun()
        .SetText(kSavePolicyFileName, PathOf("missing folder/lost.pol").c_str())
        .Press(kIdOk)
        .SetText(kSavePolicyFileName, PathOf("kept.pol").c_str())
        .Press(kIdOk);
    // OnCommand returns true even though the window closes.
    EXPECT_TRUE(window->OnCommand(kCommandExit));
    EXPECT_EQ(ModalRuns(), std::vector<int>{kSavePolicyDialogId});
    // RefusedSteps lists the scripted steps the dialogs could not carry out; an empty list means
    // the whole script was used.
    EXPECT_TRUE(services.RefusedSteps().empty());
    ASSERT_EQ(services.Messages().size(), 2u);  // the question, then the unwritable folder
    EXPECT_EQ(services.Messages()[1].caption, "Output File Error");
    EXPECT_NE(ReadWhole(folder / "kept.pol").find("Edited"), std::string::npos);
    EXPECT_FALSE(window->WindowExists());
}

// Every road that loads a policy file over the policies the user changed and
// kept asks first, before anything is reset or the file in use changes:
// Cancel leaves the field, the file and the changes; No, the default, lets
// the changes go; Yes saves them to the file they belong to (the one in use,
// never the one about to be loaded) and then loads, and when the save dialog
// is cancelled, leaves all as Cancel does and says that nothing was loaded.
TEST_F(PolicyFilesFromTheWindowTest, ALoadThatWouldDiscardTheUsersChangesAsksFirstOnEveryRoad) {
    using Pols = SettingsPolicyPage;
    DialogModel& main = window->Dialog();
    window->settings.autoDdeUpdates = false;
    // keywords.pol is put in the history so the "picked" roads can select it.
    window->settings.policyHistory[0] = TextPathOf("keywords.pol");
    const std::string keywords = PathOf("keywords.pol");
    auto settingsPage = [&] {
        EXPECT_TRUE(window->OnCommand(kCommandSettingsPolicyFiles));
        Pols& page = window->SettingsSheet()->policy;
        SetCheck(page, Pols::kUseDefault, true);
        return &page;
    };
    // Where keywords.pol stands in the list of policy files.
    auto listed = [&] {
        int index = 0;
        for (const TextString& entry : window->settings.policyHistory) {
            if (entry.str() == keywords) return index;
            if (!entry.IsEmpty()) ++index;
        }
        // If keywords.pol is missing from the history, the test fails here and index 0 is used so
        // the run can go on.
        ADD_FAILURE() << "keywords.pol is not listed";
        return 0;
    };
    // Each road gives the name of keywords.pol; `saving` queues the save
    // dialog's run, in the order the dialogs open.
    const struct {
        const char* road;
        std::function<void(const std::function<void()>& saving)> give;
    } roads[] = {
        {"typed into the window",
         [&](const std::function<void()>& saving) {
             saving();
             main.SetControlText(MainWindow::kPolicyCombo, keywords.c_str());
             main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kEditChanged);
             main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kFocusLost);
         }},
        {"picked in the window",
         [&](const std::function<void()>& saving) {
             saving();
             main.SetSelection(MainWindow::kPolicyCombo, listed());
             main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kSelectionEnded);
         }},
        {"browsed to in the window",
         [&](const std::function<void()>& saving) {
             saving();
             services.QueueFile(keywords.c_str());
             main.Notify(MainWindow::kPolicyButton, NotifyEvent::kClicked);
         }},
        {"typed into the policy-file dialog",
         [&](const std::function<void()>& saving) {
             services.QueueRun()
                 .SetText(kPolicyFileCombo, keywords.c_str())
                 .Notify(kPolicyFileCombo, NotifyEvent::kFocusLost)
                 .Press(kIdOk);
             saving();
             window->OnCommand(kCommandLoadPolicyFile);
         }},
        {"picked in the policy-file dialog",
         [&](const std::function<void()>& saving) {
             services.QueueRun().Select(kPolicyFileCombo, listed()).Press(kIdOk);
             saving();
             window->OnCommand(kCommandLoadPolicyFile);
         }},
        {"browsed to in the policy-file dialog",
         [&](const std::function<void()>& saving) {
             services.QueueFile(keywords.c_str());
             services.QueueRun().Press(kPolicyFileBrowse).Press(kIdOk);
             saving();
             window->OnCommand(kCommandLoadPolicyFile);
         }},
        {"typed into the settings page",
         [&](const std::function<void()>& saving) {
             Pols* page = settingsPage();
             saving();
             TypeInto(*page, Pols::kFile, keywords.c_str());
             Press(*window->SettingsSheet(), kIdCancel);
         }},
        {"OK on the settings page",
         [&](const std::function<void()>& saving) {
             settingsPage()->SetControlText(Pols::kFile, keywords.c_str());
             saving();
             Press(*window->SettingsSheet(), kIdOk);
             if (window->SettingsSheet()->IsShown()) Press(*window->SettingsSheet(), kIdCancel);
         }},
    };
    // Each answer with whether the save dialog really saves: Cancel, No, Yes with a save, and Yes
    // with the save dialog cancelled.
    const struct {
        MessageAnswer answer;
        bool saved;  // Yes: the save dialog saves (or is cancelled)
    } answers[] = {{MessageAnswer::kCancel, false},
                   {MessageAnswer::kNo, false},
                   {MessageAnswer::kYes, true},
                   {MessageAnswer::kYes, false}};
    for (const auto& road : roads) {
        for (const auto& [answer, saved] : answers) {
            // The answer is shown as its number in the trace, together with the road and whether a
            // save was expected.
            const std::string what = std::string(road.road) + ", answer " +
                                     std::to_string(static_cast<int>(answer)) + (saved ? ", saved" : "");
            SCOPED_TRACE(what);
            // title.pol in use, and a change of the user's kept over it.
            ASSERT_TRUE(WriteWhole(folder / "title.pol", kTitleFile));
            // Cleared before loading title.pol, so that this setup load asks nothing.
            window->policiesEdited = 0;
            main.SetControlText(MainWindow::kPolicyCombo, PathOf("title.pol").c_str());
            main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kFocusLost);
            ASSERT_EQ(window->runPolicyFileName.str(), PathOf("title.pol"));
            window->WorkingSet().SetText(Pol::DocumentDescription, "changed by the user", true);
            window->policiesEdited = 1;
            // Emptied so that the check below shows that no road makes the file the default.
            window->settings.defaultPolicyFile.MakeEmpty();
            services.ClearLog();

            services.QueueAnswer(answer);
            // With Yes and a save, OK is pressed on the offered name (title.pol) and Yes answers
            // the replace question that follows.
            road.give([&] {
                if (answer != MessageAnswer::kYes) return;
                if (!saved) {
                    services.QueueRun().Press(kIdCancel);
                    return;
                }
                // The name offered is the file in use: saved over it.
                services.QueueRun().Press(kIdOk);
                services.QueueAnswer(MessageAnswer::kYes);
            });
            EXPECT_TRUE(services.RefusedSteps().empty());
            ASSERT_FALSE(services.Messages().empty());
            EXPECT_EQ(services.Messages()[0].caption, "Save Changes");
            EXPECT_EQ(services.Messages()[0].buttons, MessageButtons::kYesNoCancel);
            // The question offers Yes, No and Cancel, with the second button, No, as the default.
            EXPECT_EQ(services.Messages()[0].number, kSecondButton);
            const std::string title = ReadWhole(folder / "title.pol");
            // The user's change reaches title.pol only when the save went through, and
            // keywords.pol is never written on any road.
            EXPECT_EQ(title.find("changed by the user") != std::string::npos, saved) << title;
            EXPECT_EQ(ReadWhole(folder / "keywords.pol"), kKeywordsFile);
            if (answer == MessageAnswer::kCancel || (answer == MessageAnswer::kYes && !saved)) {
                // One line says why nothing loaded where the question's
                // Cancel did not.
                ASSERT_EQ(services.Messages().size(), answer == MessageAnswer::kCancel ? 1u : 2u);
                if (answer == MessageAnswer::kYes) {
                    EXPECT_EQ(services.Messages()[1].text, GetMessageText(kMsgNothingLoaded));
                }
                EXPECT_EQ(window->runPolicyFileName.str(), PathOf("title.pol"));
                EXPECT_EQ(std::string(main.ControlText(MainWindow::kPolicyCombo)), PathOf("title.pol"));
                EXPECT_EQ(window->PolicyFileSet().GetText(Pol::DocumentTitle).str(), "From the file");
                EXPECT_EQ(window->policiesEdited, 1);
                EXPECT_EQ(window->WorkingSet().GetText(Pol::DocumentDescription).str(), "changed by the user");
                EXPECT_EQ(window->settings.defaultPolicyFile.str(), "");
            } else {
                // No, or Yes with a save, loads keywords.pol and drops the edits: the flag is 0
                // and the description is no longer set.
                EXPECT_EQ(window->runPolicyFileName.str(), keywords);
                EXPECT_EQ(window->PolicyFileSet().GetText(Pol::DocumentKeywords).str(), "staff, cities");
                EXPECT_EQ(window->policiesEdited, 0);
                EXPECT_FALSE(window->WorkingSet().IsSet(Pol::DocumentDescription));
            }
        }
    }
}

// Changes saved under a name of their own when the policy-file dialog asks
// before a load: the file saved stays in the list of policy files, below the
// file loaded, whether that was typed, picked or browsed to.
TEST_F(PolicyFilesFromTheWindowTest, AFileSavedBeforeALoadInThePolicyFileDialogStaysListed) {
    const std::string keywords = PathOf("keywords.pol");
    const struct {
        const char* road;
        std::function<void()> queue;
    } roads[] = {
        {"typed",
         [&] {
             services.QueueRun()
                 .SetText(kPolicyFileCombo, keywords.c_str())
                 .Notify(kPolicyFileCombo, NotifyEvent::kFocusLost)
                 .Press(kIdOk);
         }},
        {"picked", [&] { services.QueueRun().Select(kPolicyFileCombo, 0).Press(kIdOk); }},
        {"browsed",
         [&] {
             services.QueueFile(keywords.c_str());
             services.QueueRun().Press(kPolicyFileBrowse).Press(kIdOk);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // The history is cleared down to keywords.pol alone, and no file is in use, so the save
        // dialog offers no name and the typed one is used.
        for (TextString& entry : window->settings.policyHistory) entry.MakeEmpty();
        window->settings.policyHistory[0] = TextPathOf("keywords.pol");
        window->runPolicyFileName.MakeEmpty();
        window->WorkingSet().SetText(Pol::DocumentDescription, "changed by the user", true);
        window->policiesEdited = 1;
        // A different file per road, so that each road's save is checked on its own.
        const std::string kept = PathOf(std::string("kept ") + road.road + ".pol");
        road.queue();
        // Yes to the question, then a save run under the kept name; both are queued after the
        // road's own run because they open inside it.
        services.QueueAnswer(MessageAnswer::kYes);
        services.QueueRun().SetText(kSavePolicyFileName, kept.c_str()).Press(kIdOk);
        EXPECT_TRUE(window->OnCommand(kCommandLoadPolicyFile));
        EXPECT_TRUE(services.RefusedSteps().empty());
        EXPECT_NE(ReadWhole(fs::path(kept)).find("changed by the user"), std::string::npos);
        EXPECT_EQ(window->runPolicyFileName.str(), keywords);
        EXPECT_EQ(window->settings.policyHistory[0].str(), keywords);
        // The loaded file goes to the top and the saved one stays just below it.
        EXPECT_EQ(window->settings.policyHistory[1].str(), kept);
    }
}

// The changes a load drops are gone from the sheets too, whatever the answer
// that let the load go on: the pages show the loaded file's policies, and a
// later OK with another change does not bring the dropped ones back.
TEST_F(PolicyFilesFromTheWindowTest, ChangesALoadDropsAreGoneFromTheSheets) {
    DialogModel& main = window->Dialog();
    // With No, title.pol is loaded; with Yes, the edits are first saved to kept.pol and
    // keywords.pol is loaded.
    for (const MessageAnswer answer : {MessageAnswer::kNo, MessageAnswer::kYes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // A border size typed on the output sheet and a merging factor of 0 set on the analysis
        // sheet are both stored in the working set's default table settings.
        ASSERT_TRUE(window->OnCommand(kCommandOutputTables));
        Sheet& output = *window->OutputSheet();
        TypeInto(output.table, TablePage::kBorderSize, "5");
        Press(output, kIdOk);
        ASSERT_TRUE(window->OnCommand(kCommandAnalysisTables));
        SheetAnalysis& analysis = *window->AnalysisSheet();
        MoveSlider(analysis.tableAnalysis, TabAnalPage::kMergingFactor, 0);
        Press(analysis, kIdOk);
        ASSERT_EQ(window->policiesEdited, 1);
        ASSERT_EQ(window->WorkingSet().GetDefaultTabConfig()->GetInt(TabPol::BorderSize), 5);

        services.QueueAnswer(answer);
        if (answer == MessageAnswer::kYes)
            services.QueueRun().SetText(kSavePolicyFileName, PathOf("kept.pol").c_str()).Press(kIdOk);
        TypeInto(main, MainWindow::kPolicyCombo,
                 PathOf(answer == MessageAnswer::kYes ? "keywords.pol" : "title.pol").c_str());
        // In both cases the load leaves no edits.
        ASSERT_EQ(window->policiesEdited, 0);

        ASSERT_TRUE(window->OnCommand(kCommandOutputTables));
        // Reopened, the sheets show the loaded values, not the dropped edits: border "0" and a
        // merging factor that is not 0.
        EXPECT_EQ(std::string(output.table.ControlText(TablePage::kBorderSize)), "0");
        ASSERT_TRUE(window->OnCommand(kCommandAnalysisTables));
        EXPECT_NE(analysis.tableAnalysis.Control(TabAnalPage::kMergingFactor)->value, 0);
        // A new change, saved with OK, must be the only value in the stored settings; the dropped
        // border size and merging factor must not come back.
        TypeInto(output.table, TablePage::kCellPadding, "7");
        Press(output, kIdOk);
        Press(analysis, kIdOk);
        const TabConfig& stored = *window->WorkingSet().GetDefaultTabConfig();
        EXPECT_EQ(stored.GetInt(TabPol::CellPadding), 7);
        EXPECT_FALSE(stored.IsSet(TabPol::BorderSize));
        EXPECT_FALSE(stored.IsSet(TabPol::MergingFactor));
        // Clears everything, so that the next answer starts from the defaults.
        window->ResetToDefaults();
    }
}

// The question is not asked from inside the change of focus: it waits until
// the focus has gone where the user sent it.  Reset asks nothing.
TEST_F(PolicyFilesFromTheWindowTest, TheLoadQuestionWaitsForTheFocusAndResetAsksNothing) {
    DialogModel& main = window->Dialog();
    window->policiesEdited = 1;
    // While held, focus-loss work waits until SettleFocus, as if the focus were still on its way
    // to the next control.
    services.HoldFieldWork(true);
    main.SetControlText(MainWindow::kPolicyCombo, PathOf("title.pol").c_str());
    main.Notify(MainWindow::kPolicyCombo, NotifyEvent::kFocusLost);
    // No question is asked while the focus is still changing.
    EXPECT_TRUE(services.Messages().empty());
    services.QueueAnswer(MessageAnswer::kNo);
    // The queued No is used only when the focus settles, and then the file is loaded.
    services.SettleFocus();
    EXPECT_EQ(MessageLines(services), std::vector<std::string>{"Save Changes: Save changes made to your policy?"});
    EXPECT_EQ(window->runPolicyFileName.str(), PathOf("title.pol"));

    window->policiesEdited = 1;
    services.ClearLog();
    // The Reset button drops the edits without asking, even though policiesEdited was set again.
    main.Notify(MainWindow::kResetButton, NotifyEvent::kClicked);
    EXPECT_EQ(MessageLines(services), std::vector<std::string>{"Reset to defaults: Done"});
    EXPECT_EQ(window->policiesEdited, 0);
}

// Exit asks about changed policies with Yes, No and Cancel (No the default,
// Cancel for Escape): Cancel, and Yes with the save dialog cancelled or
// failing, keep the program open with its changes.
TEST_F(PolicyFilesFromTheWindowTest, CancelOnExitAndASaveThatDidNotHappenKeepTheWindowOpen) {
    window->WorkingSet().SetText(Pol::DocumentTitle, "Edited");
    window->policiesEdited = 1;
    // Each case queues what the user does after Exit, and the window must stay open with its
    // edits.
    const struct {
        const char* why;
        std::function<void()> answer;
    } stays[] = {
        {"Cancel", [&] { services.QueueAnswer(MessageAnswer::kCancel); }},
        {"Yes, then Cancel in the save dialog",
         [&] {
             services.QueueAnswer(MessageAnswer::kYes);
             services.QueueRun().SetText(kSavePolicyFileName, PathOf("never.pol").c_str()).Press(kIdCancel);
         }},
        {"Yes, and the save fails",
         [&] {
             services.QueueAnswer(MessageAnswer::kYes);
             // The folder does not exist, so the save fails and the window stays open.
             services.QueueRun().SetText(kSavePolicyFileName, PathOf("no folder/never.pol").c_str()).Press(kIdOk);
         }},
    };
    for (const auto& stay : stays) {
        SCOPED_TRACE(stay.why);
        services.ClearLog();
        stay.answer();
        EXPECT_TRUE(window->OnCommand(kCommandExit));
        EXPECT_TRUE(services.RefusedSteps().empty());
        ASSERT_FALSE(services.Messages().empty());
        EXPECT_EQ(services.Messages()[0].buttons, MessageButtons::kYesNoCancel);
        EXPECT_EQ(services.Messages()[0].number, 2);
        EXPECT_TRUE(window->WindowExists());
        EXPECT_FALSE(window->Dialog().IsEnded());
        EXPECT_EQ(window->policiesEdited, 1);
        // None of the cases writes never.pol in the test folder.
        EXPECT_FALSE(fs::exists(folder / "never.pol"));
    }
    // No closes without saving.
    services.QueueAnswer(MessageAnswer::kNo);
    EXPECT_TRUE(window->OnCommand(kCommandExit));
    EXPECT_FALSE(window->WindowExists());
}

// ---- Saved and hand-written files read back by a batch run ----

// The value of every policy a set writes with "Save all", by key.
std::map<std::string, std::string> WrittenValues(const FC& set, const std::string& scratchPath) {
    TextFile file;
    EXPECT_TRUE(file.OpenForWrite(scratchPath.c_str(), 0, 0));
    set.WritePolicyFile(file, true);
    file.CloseAll();
    std::map<std::string, std::string> values;
    std::istringstream lines(ReadWhole(scratchPath));
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        // Lines without a colon, such as section headings, are skipped. Only the first colon
        // splits a line, so a value may itself contain colons.
        if (colon == std::string::npos) continue;
        auto trimmed = [](std::string text) {
            // Trims spaces at both ends, e.g. " Navy " gives "Navy"; a text made only of spaces
            // becomes empty, because erase(0, npos) clears it.
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            return text;
        };
        // A key that appears twice keeps its last value.
        values[trimmed(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
    }
    return values;
}

// Checks that saved and hand-written policy files are read back in full by a command-line run.
class PolicyRoundTripTest : public SavePolicyDialogTest {
protected:
    // Converts a small table as "vendrel t.txt <policy file>" does and
    // returns the run's main dialog; `lines` gets the status lines from the
    // policy file's loading on.
    std::unique_ptr<MainDialog> ReadInABatchRun(const std::string& policyFile, std::vector<std::string>& lines) {
        // A small table with space-separated columns, so the run has something to convert.
        EXPECT_TRUE(WriteWhole(folder / "t.txt", "Name    Age   City\nAnn     31    Oslo\n"));
        auto run = std::make_unique<MainDialog>(services, PathOf("batch settings"));
        run->settings.viewResults = false;
        std::string program = "vendrel", input = PathOf("t.txt"), policies = policyFile;
        // argv points into the three strings above, which must stay alive until ParseArguments and
        // the run are done.
        char* argv[] = {program.data(), input.data(), policies.data()};
        ConverterCommandLineInfo info(*run);
        info.ParseArguments(3, argv);
        // The shared run status is reset, so that state left by an earlier run cannot change this
        // run's outcome.
        TheRunStatus().Reset();
        EXPECT_EQ(RunFromCommandLine(*run, info.fileWordSeen), kExitConverted);
        const StringList& shown = TheConsoleStatus().Lines;
        lines.clear();
        // The console's status lines, including those written while the policy file was loaded.
        for (int i = 0; i < shown.count; ++i) lines.emplace_back(shown.TextAt(i));
        return run;
    }

    // Reads `file` through a batch run and checks that no line of it was
    // refused and that the policy-file set holds every value the file
    // names, as `source` has it.
    void ExpectReadBack(const std::string& file, const FC& source) {
        std::vector<std::string> lines;
        const std::unique_ptr<MainDialog> run = ReadInABatchRun(file, lines);
        ASSERT_FALSE(lines.empty());
        // rfind with position 0 finds only a line that starts with "POLICY:"; such a line marks a
        // refused policy line.
        for (const std::string& line : lines) EXPECT_EQ(line.rfind("POLICY:", 0), std::string::npos) << line;
        const auto loaded = WrittenValues(run->PolicyFileSet(), PathOf("loaded.txt"));
        // Both sets are written in full, so a value is compared exactly as it would be written to
        // a file.
        const auto wanted = WrittenValues(source, PathOf("wanted.txt"));
        const std::vector<std::string> keys = KeysOfFile(file);
        ASSERT_FALSE(keys.empty());
        // at() makes a key missing from either map fail the test with an exception, instead of
        // comparing an empty value.
        for (const std::string& key : keys) EXPECT_EQ(loaded.at(key), wanted.at(key)) << key;
    }

    // The policies a file names, by their keys.
    std::vector<std::string> KeysOfFile(const std::string& file) {
        // The keys a default set writes with "Save all" serve as the list of every known policy
        // key.
        const auto catalogue = WrittenValues(FC(), PathOf("catalogue.txt"));
        std::vector<std::string> keys;
        std::istringstream lines(ReadWhole(file));
        for (std::string line; std::getline(lines, line);) {
            // A line without a colon keeps its whole text as the key, and any such line is then
            // left out unless it matches a catalogue key.
            std::string key = line.substr(0, line.find(':'));
            // Spaces before the colon are trimmed, so "TAB size : 6" gives the key "TAB size".
            key.erase(key.find_last_not_of(' ') + 1);
            if (catalogue.count(key) != 0) keys.push_back(key);
        }
        return keys;
    }
};

// Every value of the file differs from its default, the two the program
// itself gives a value to (minimising and the omitted head) and the window's
// extension among them: none is refused as a repeat, each is in force.
constexpr char kHandWritten[] =
    "Minimise HTML file size : Yes\n"
    "Omit <HEAD> and <BODY> from output : Yes\n"
    "Use .HTM extension : Yes\n"
    "Document Title : By hand\n"
    "TAB size : 6\n"
    "Text Colour : Navy\n"
    "Text justification : right\n"
    "Paper size : Legal\n"
    "Default font : Arial, Bold, 14\n"
    "Default TABLE border size : 3\n";

TEST_F(PolicyRoundTripTest, AHandWrittenFileIsReadWithoutRefusals) {
    ASSERT_TRUE(WriteWhole(folder / "hand.pol", kHandWritten));
    FC source;
    TextFile reader;
    ASSERT_TRUE(reader.OpenForRead(PathOf("hand.pol").c_str()));
    // source is the file read directly into a fresh set, with no window or run, and is used as the
    // expected values.
    source.ReadPolicyFile(reader);
    reader.CloseAll();
    const auto defaults = WrittenValues(FC(), PathOf("defaults.txt"));
    const auto given = WrittenValues(source, PathOf("given.txt"));
    const std::vector<std::string> keys = KeysOfFile(PathOf("hand.pol"));
    // All ten lines of the hand-written file are known policy keys.
    ASSERT_EQ(keys.size(), 10u);
    // Each line really changes its policy, so reading it back cannot pass just by falling back to
    // the default.
    for (const std::string& key : keys) EXPECT_NE(given.at(key), defaults.at(key)) << key;
    ExpectReadBack(PathOf("hand.pol"), source);
}

// "Save policies" and "Save all" write what a batch run then reads back
// whole: the user's changes, the loaded file's values and, with "Save all",
// every other value in force.
TEST_F(PolicyRoundTripTest, SavedFilesAreReadWithoutRefusals) {
    ASSERT_TRUE(WriteWhole(folder / "hand.pol", kHandWritten));
    owner->runPolicyFileName = TextPathOf("hand.pol");
    ASSERT_TRUE(owner->LoadPolicyFile());
    owner->WorkingSet().SetText(Pol::DocumentDescription, "Who works where");
    owner->WorkingSet().SetInt(Pol::PageWidth, 96);
    owner->policiesEdited = 1;
    FC source;
    // The expected set: the loaded file's values with the user's changes merged over them.
    source.MergeChangedPolicies(owner->PolicyFileSet(), 1);
    source.MergeChangedPolicies(owner->WorkingSet(), 1);
    owner->OfferOutputChoice(source);

    ASSERT_EQ(Save(PathOf("changed.pol")), kIdOk);
    ExpectReadBack(PathOf("changed.pol"), source);
    ASSERT_EQ(Save(PathOf("all.pol"), kSaveAll), kIdOk);
    ExpectReadBack(PathOf("all.pol"), source);

    // Saved from a window that changed nothing, the file holds no policy the
    // program gave a value of its own.
    owner->ResetToDefaults();
    ASSERT_EQ(Save(PathOf("nothing.pol")), kIdOk);
    const std::string nothing = ReadWhole(folder / "nothing.pol");
    EXPECT_EQ(nothing.find("Minimise"), std::string::npos) << nothing;
    EXPECT_EQ(nothing.find("Omit <HEAD>"), std::string::npos) << nothing;
}

// ---- Every policy a file gives, loaded, saved and loaded again ----

// The policy line that gives `value` (a scratch copy, changed here) a value
// other than its default, as a user would write it.
// An Int the writer writes "(none)" for when it is 0 or less is given a
// positive value: 0 and "(none)" say the same.
std::string OtherValueLine(PolicyValue& value, bool noneAtZero) {
    // Texts with a form of their own.
    const std::map<std::string, std::string> kFormed = {{"Default table layout", "2, 5, 9"}};
    // A policy listed in kFormed is given its fixed text, whatever its kind.
    if (const auto formed = kFormed.find(value.key.str()); formed != kFormed.end())
        return formed->first + " : " + formed->second;
    switch (value.kind) {
        case kPolicyInt: {
            auto& number = static_cast<IntPolicyValue&>(value);
            // An Int moves one step up from its default, or one step down when the default is
            // already the highest allowed value.
            number.iValue = number.iDefault < number.highest ? number.iDefault + 1 : number.iDefault - 1;
            // For a policy written as "(none)" at 0 or less, the value must be positive: e.g. a
            // default of -1 goes to 0, which is not positive, so it becomes -1 + 2 = 1.
            if (noneAtZero && number.iValue <= 0) number.iValue = number.iDefault + 2;
            break;
        }
        // scratch holds defaults, so flipping the current value gives the value opposite to the
        // default.
        case kPolicyBool: value.iValue = value.iValue != 0 ? 0 : 1; break;
        // The next alignment (left, centre ...) or choice (counted from 1).
        case kPolicyAlignment:
        case kPolicyChoice: value.iValue = static_cast<NumberPolicyValue&>(value).iDefault + 1; break;
        case kPolicyColour: {
            auto& text = static_cast<TextPolicyValue&>(value);
            // Navy, or Teal when Navy is already the default.
            text.tValue = text.tDefault == TextString("Navy") ? "Teal" : "Navy";
            break;
        }
        case kPolicyFont: static_cast<TextPolicyValue&>(value).tValue = "Arial, Bold, 11"; break;
        default: static_cast<TextPolicyValue&>(value).tValue = "given"; break;
    }
    TextString text;
    // FormatValue gives the text a policy file uses, so the line reads like one written by hand.
    value.FormatValue(text);
    return value.key.str() + " : " + text.str();
}

// The lines of `got` that are not those of `wanted`, each after the line
// wanted ("wanted -> got").
std::vector<std::string> Differences(const std::vector<std::string>& wanted, const std::vector<std::string>& got) {
    // Lines are compared by position; the shorter list is padded with "(none)", so a missing or
    // extra line also shows up.
    std::vector<std::string> differences;
    for (size_t i = 0; i < std::max(wanted.size(), got.size()); ++i) {
        const std::string one = i < wanted.size() ? wanted[i] : "(none)";
        const std::string other = i < got.size() ? got[i] : "(none)";
        if (one != other) differences.push_back(one + " -> " + other);
    }
    return differences;
}

// A policy line for each policy of both catalogues that a policy file
// gives, at a value other than its default.
std::vector<std::string> EveryOtherValueLine() {
    std::vector<std::string> lines;
    // One scratch set is shared by all the calls; each policy in it is changed once and is only
    // used to make its own line.
    FC scratch;
    for (int i = 0; i < kPolicyCount; ++i) {
        const auto id = static_cast<Pol>(i);
        const PolicyDefinition& definition = GetPolicyDefinition(id);
        // Policies that are never written to a file are left out, because a file cannot give them.
        if (definition.section != PolicySection::NotWritten)
            lines.push_back(OtherValueLine(scratch.Policy(id), definition.optionalInt));
    }
    // Table policies are taken from the default table settings, in the order the writer writes
    // them.
    for (TabPol id : TablePoliciesInWriterOrder())
        lines.push_back(
            OtherValueLine(scratch.GetDefaultTabConfig()->Policy(id), GetTablePolicyDefinition(id).optionalInt));
    return lines;
}

// What a set holds of every policy of both catalogues: each value as a file
// gives it, and whether it was given.
std::vector<std::string> Holdings(FC& set) {
    std::vector<std::string> held;
    auto add = [&](const PolicyValue& value) {
        TextString text;
        value.FormatValue(text);
        // "(given)" marks a value that is set, so a policy that lost or gained its set state shows
        // up even when its value did not change.
        held.push_back(value.key.str() + (value.isSet ? " (given) : " : " : ") + text.str());
    };
    for (int i = 0; i < kPolicyCount; ++i) {
        const auto id = static_cast<Pol>(i);
        // The run's and the window's own are not the file's.
        if (GetPolicyDefinition(id).section != PolicySection::NotWritten) add(set.Policy(id));
    }
    for (TabPol id : TablePoliciesInWriterOrder()) add(set.GetDefaultTabConfig()->Policy(id));
    return held;
}

// Each test writes a policy file, loads it into the owner, saves it over itself and loads it
// again.
class EveryPolicyRoundTripTest : public SavePolicyDialogTest {
protected:
    // Loads the policy file `name` into the owner; the status lines of the
    // load.
    std::vector<std::string> Load(const std::string& name) {
        owner->runPolicyFileName = TextPathOf(name);
        EXPECT_TRUE(owner->LoadPolicyFile()) << name;
        std::vector<std::string> lines;
        // The status window collects the lines written while the file loads; Complaints then picks
        // out the bad ones.
        const StringList& shown = TheStatusWindow().Lines;
        for (int i = 0; i < shown.count; ++i) lines.emplace_back(shown.TextAt(i));
        return lines;
    }
    // Saves what is in force over the loaded file, as the user does: the
    // name offered is the loaded file's, and the user agrees to replace it.
    void SaveOverTheLoadedFile(int choice = kSaveChangedOnly) {
        // The dialog offers the loaded file's name, which exists, so Yes answers the replace
        // question that comes after OK.
        services.QueueAnswer(MessageAnswer::kYes);
        services.QueueRun()
            .ChooseRadio(kSavePolicyChangedOnly, kSavePolicyAll,
                         choice == kSaveAll ? kSavePolicyAll : kSavePolicyChangedOnly)
            .Press(kIdOk);
        ASSERT_EQ(RunSavePolicyDialog(*owner), kIdOk);
    }
    // Every line the reader refused or warned of.
    static std::vector<std::string> Complaints(const std::vector<std::string>& lines) {
        // A line counts as a complaint when it starts with "POLICY:" or contains "WARNING" or
        // "ERROR".
        std::vector<std::string> complaints;
        for (const std::string& line : lines)
            if (line.rfind("POLICY:", 0) == 0 || line.find("WARNING") != std::string::npos ||
                line.find("ERROR") != std::string::npos)
                complaints.push_back(line);
        return complaints;
    }
};

// A file giving any one policy at a value other than its default, loaded and
// saved over itself, loads again to the very policies that were in force:
// the one it gives still given (among them those of "[Tarnell]" without a
// rule set, and the few no section of the file lists, such as "Display
// messages"), every other one as it was.
TEST_F(EveryPolicyRoundTripTest, AFileGivingAnyOnePolicyLoadsBackToThePoliciesItGave) {
    const std::vector<std::string> lines = EveryOtherValueLine();
    // More than 200 lines are expected, so an empty or cut-short catalogue cannot let the loop
    // pass with little checked.
    ASSERT_GT(lines.size(), 200u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // Each line is written to its own one-line file, so any problem can be traced to that
        // policy.
        ASSERT_TRUE(WriteWhole(folder / "one.pol", line + "\n"));
        EXPECT_EQ(Complaints(Load("one.pol")), std::vector<std::string>{});
        // The policies in force are recorded before the save overwrites the file they came from.
        const std::vector<std::string> inForce = Holdings(owner->PolicyFileSet());
        SaveOverTheLoadedFile();
        EXPECT_EQ(Complaints(Load("one.pol")), std::vector<std::string>{});
        EXPECT_EQ(Differences(inForce, Holdings(owner->PolicyFileSet())), std::vector<std::string>{})
            << ReadWhole(folder / "one.pol");
    }
}

// A file giving every policy, with the user's changes over it: saved
// (changed policies only, and all) and loaded again, the policies are those
// that were in force, the user's changes included.
TEST_F(EveryPolicyRoundTripTest, EveryPolicyGivenAndChangedLoadsBackAsItWasInForce) {
    std::string given;
    // One file holding every line, each at a value other than its default.
    for (const std::string& line : EveryOtherValueLine()) given += line + "\n";
    for (const int choice : {kSaveChangedOnly, kSaveAll}) {
        SCOPED_TRACE(choice);
        ASSERT_TRUE(WriteWhole(folder / "every.pol", given));
        ASSERT_EQ(Complaints(Load("every.pol")), std::vector<std::string>{});
        // The user's changes, kept from a sheet.
        owner->WorkingSet().SetInt(Pol::DisplayMessages, 1);
        owner->WorkingSet().SetInt(Pol::AddFontMarkup, 0);
        owner->WorkingSet().SetText(Pol::DocumentTitle, "Changed by the user");
        owner->WorkingSet().GetDefaultTabConfig()->SetInt(TabPol::BorderSize, 7);
        owner->policiesEdited = 1;
        // The expected set: a copy of the loaded file's set with the user's changes merged over
        // it.
        FC inForce;
        inForce.CopyPolicies(owner->PolicyFileSet());
        inForce.MergeChangedPolicies(owner->WorkingSet(), 1);
        const std::vector<std::string> wanted = Holdings(inForce);
        SaveOverTheLoadedFile(choice);
        EXPECT_EQ(Complaints(Load("every.pol")), std::vector<std::string>{});
        // After the save and the second load, the policy-file set holds the merged values,
        // whichever save choice was used.
        EXPECT_EQ(Differences(wanted, Holdings(owner->PolicyFileSet())), std::vector<std::string>{});
    }
}

}  // namespace
