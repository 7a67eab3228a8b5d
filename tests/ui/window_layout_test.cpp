/*
 * Checks that each window and sheet description agrees control for control with the dialog model
 * the program builds for the same template, and that the mismatch report names each difference in
 * fixed wording and order. ModelOf builds a model per template into one Models holder, which keeps
 * it alive while DescriptionMismatches or SheetDescriptionMismatches compares it with the
 * description. The remaining tests drive a live MainWindow through its menu commands and tab
 * notifications to check where focus lands on each sheet page. They also read the read-only flags
 * and default buttons of the layouts, and feed hand-built models and descriptions to the comparers
 * to pin down their messages.
 */
#include "ui/window_layout.h"
#include "ui/main_window_layout.h"
#include "ui/output_sheet_layout.h"
#include "ui/output_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "texts/dialog_ids.h"
#include "texts/main_menu_commands.h"
#include "ui/scripted_services.h"
#include "support/temp_folder.h"
#include "ui/about_dialog.h"
#include "ui/analysis_sheet.h"
#include "ui/main_window.h"
#include "ui/more_html_options_dialog.h"
#include "ui/output_sheet.h"
#include "ui/settings_sheet.h"
#include "ui/policy_file_dialogs.h"
#include "ui/sheet_model.h"
#include "ui/status_window.h"

namespace {

// The model of each dialog that has a window description, and what owns
// it.
struct Models {
    // Each slot is reassigned when its template comes up again, so a model returned earlier lives
    // only until the next call that fills the same slot.
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<StatusWindow> status;
    // Created once and shared by every owned dialog, so replacing owned never destroys the dialog
    // it depends on.
    std::unique_ptr<MainDialog> owner;  // of the policy-file dialogs and the About box
    std::unique_ptr<DialogModel> owned;
    MoreHtmlOptions advanced;  // what the advanced HTML options edit
};

// Returns nullptr for any template it has no branch for; the caller treats that as a description
// this test cannot check.
const DialogModel* ModelOf(int templateId, UiServices& services, Models& models, const std::string& settings) {
    if (templateId == kStatusWindowDialogId) {
        models.status = std::make_unique<StatusWindow>(services);
        return models.status.get();
    }
    if (templateId == kPolicyFileDialogId || templateId == kSavePolicyDialogId || templateId == kAboutDialogId) {
        // The owner gets a settings path distinct from the one MainWindow receives, so the two do
        // not share one path.
        if (!models.owner) models.owner = std::make_unique<MainDialog>(services, settings + ".owner");
        // make_unique builds the new dialog before the assignment destroys the previous owned one,
        // and only one of these three conditions can match.
        if (templateId == kPolicyFileDialogId) models.owned = std::make_unique<PolicyFileDialog>(*models.owner);
        if (templateId == kSavePolicyDialogId) models.owned = std::make_unique<SavePolicyDialog>(*models.owner);
        if (templateId == kAboutDialogId) models.owned = std::make_unique<AboutDialog>(*models.owner);
        return models.owned.get();
    }
    if (templateId == kMoreHtmlOptionsDialogId) {
        if (!models.owner) models.owner = std::make_unique<MainDialog>(services, settings + ".owner");
        models.owned = std::make_unique<MoreHtmlOptionsDialog>(services, *models.owner, nullptr, models.advanced);
        return models.owned.get();
    }
    if (templateId == kMainDialogId) {
        models.main = std::make_unique<MainWindow>(services, settings);
        // The pointer refers into models.main, so it stays valid only until the main slot is
        // replaced.
        return &models.main->Dialog();
    }
    return nullptr;
}

// Each description must be found again by its own template id, must have a model here, and must
// differ from it in nothing; -5 is simply an id with no description.
TEST(WindowLayoutTest, EveryDescriptionHoldsExactlyItsModelsControls) {
    TempFolder temp{"window_layout"};
    ScriptedUiServices services;
    Models models;
    const std::vector<const WindowDescription*> descriptions = WindowDescriptions();
    ASSERT_FALSE(descriptions.empty());
    for (const WindowDescription* description : descriptions) {
        SCOPED_TRACE(description->templateId);
        EXPECT_EQ(FindWindowDescription(description->templateId), description);
        // All models keep their settings under one temporary folder that is removed with temp at
        // the end of the test.
        const DialogModel* model = ModelOf(description->templateId, services, models, (temp / "settings").string());
        // ASSERT stops the test, because a description added without a branch in ModelOf leaves
        // nothing to compare.
        ASSERT_NE(model, nullptr) << "a description without a model in this test";
        // Comparing with an empty vector makes a failure print every mismatch message rather than
        // just a count.
        EXPECT_EQ(DescriptionMismatches(*description, *model), std::vector<std::string>{});
    }
    EXPECT_EQ(FindWindowDescription(-5), nullptr);
}

TEST(WindowLayoutTest, EverySheetDescriptionHoldsItsSheetAndEachPage) {
    TempFolder temp{"sheet_layout"};
    ScriptedUiServices services;
    MainDialog owner(services, (temp / "settings").string());
    // The models of every sheet with a description.
    Sheet output(owner, services);
    SheetAnalysis analysis(owner, services);
    SheetSettings settings(owner, services);
    const SheetModel* const sheets[] = {&output, &analysis, &settings};
    const std::vector<const SheetDescription*> descriptions = SheetDescriptions();
    // With all three sheets finding a description below, equal sizes mean no sheet description is
    // left unchecked.
    ASSERT_EQ(descriptions.size(), std::size(sheets));
    for (const SheetModel* sheet : sheets) {
        SCOPED_TRACE(sheet->TemplateId());
        const SheetDescription* description = FindSheetDescription(sheet->TemplateId());
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(SheetDescriptionMismatches(*description, *sheet), std::vector<std::string>{});
    }
    // The main dialog has a window description but no sheet description, so the lookups are kept
    // apart.
    EXPECT_EQ(FindSheetDescription(kMainDialogId), nullptr);
}

// Every page of every sheet, however it is reached (the sheet opened on it,
// the keyboard's step from the page before or after it, a click on its
// tab), has the focus on its first control that can take it in the order
// its window lays them out (hidden and disabled ones passed over), and the
// page left has none: the keyboard always has a control to start from.
TEST(WindowLayoutTest, EveryPageReachedAnyWayHasItsFirstControlFocused) {
    TempFolder temp{"page_focus"};
    ScriptedUiServices services;
    MainWindow main(services, (temp / "settings").string());
    main.Show();
    // The menu command that opens each page, and its first control.
    const struct {
        int command;
        int first;
    } pages[] = {
        // Its two boxes above the title are kept hidden.
        {kCommandOutputTitleAndDescription, AddedHTMLPage::kTitle},
        {kCommandOutputColours, ColoursPage::kSuppressColours},
        {kCommandOutputFonts, FontPage::kUseCss},
        {kCommandOutputHyperlinks, HyperlinksPage::kCreateHyperlinks},
        {kCommandOutputDocumentSettings, RTFDocumentPage::kTitle},
        {kCommandOutputRtfSettings, RTFSettingsPage::kLanguage},
        {kCommandOutputTables, TablePage::kAttemptTables},
        {kCommandAnalysisFileStructure, FileStructPage::kKeepItSimple},
        // Its first control is kept hidden.
        {kCommandAnalysisTables, TabAnalPage::kExtendingFactor},
        {kCommandSettingsDocumentation, SettingsDocoPage::kDocumentation},
        {kCommandSettingsDragAndDrop, SettingsDragPage::kViewResults},
        {kCommandSettingsDiagnostics, SettingsMessagesPage::kReportingLevel},
        {kCommandSettingsPolicyFiles, SettingsPolicyPage::kUseDefault},
        {kCommandSettingsViewers, SettingsViewerPage::kBrowserCommand},
    };
    // The four routes by which a page can become active; each route is tried for each page.
    enum class Way { kOpened, kNextTab, kPreviousTab, kTabClicked };
    for (const auto& page : pages) {
        for (const Way way : {Way::kOpened, Way::kNextTab, Way::kPreviousTab, Way::kTabClicked}) {
            SCOPED_TRACE("command " + std::to_string(page.command) + ", way " +
                         std::to_string(static_cast<int>(way)));
            // Every sheet closed: the command opens its sheet afresh.
            for (SheetModel* open : main.Sheets())
                if (open->HasWindow()) open->Notify(kIdCancel, NotifyEvent::kClicked);
            ASSERT_TRUE(main.OnCommand(page.command));
            SheetModel* sheet = nullptr;
            // Takes the last shown sheet; after the cancels, only the one the command opened is
            // expected to be shown.
            for (SheetModel* shown : main.Sheets())
                if (shown->IsShown()) sheet = shown;
            ASSERT_NE(sheet, nullptr);
            const int index = sheet->ActivePageIndex();
            const int count = sheet->PageCount();
            // Adding count before the modulo keeps the result non-negative: with index 0 and count
            // 7, before is (0 + 7 - 1) % 7 = 6 and after is 1.
            const int before = (index + count - 1) % count;
            const int after = (index + 1) % count;
            // Reuses kNoControl as a marker for "no page was left", which the kOpened route keeps.
            int left = kNoControl;
            switch (way) {
                case Way::kOpened: break;
                case Way::kNextTab:
                    // Moving to the neighbouring page first makes the keyboard step land back on
                    // index.
                    ASSERT_TRUE(sheet->SetActivePage(before));
                    sheet->Notify(kIdTabControl, NotifyEvent::kNextTab);
                    left = before;
                    break;
                case Way::kPreviousTab:
                    ASSERT_TRUE(sheet->SetActivePage(after));
                    sheet->Notify(kIdTabControl, NotifyEvent::kPreviousTab);
                    left = after;
                    break;
                case Way::kTabClicked:
                    ASSERT_TRUE(sheet->SetActivePage(after));
                    // Setting the tab selection and then sending selection-ended imitates a click
                    // on the tab of page index.
                    sheet->SetSelection(kIdTabControl, index);
                    sheet->Notify(kIdTabControl, NotifyEvent::kSelectionEnded);
                    left = after;
                    break;
            }
            // Every route must end on the page the command opened, so one expected first control
            // serves all four.
            ASSERT_EQ(sheet->ActivePageIndex(), index);
            const DialogModel& shown = sheet->Page(index);
            EXPECT_EQ(shown.FocusedControl(), page.first);
            EXPECT_TRUE(shown.CanTakeFocus(page.first));
            // Focus belongs to a control inside the page, never to the sheet frame itself.
            EXPECT_EQ(sheet->FocusedControl(), kNoControl);
            if (left != kNoControl) {
                EXPECT_EQ(sheet->Page(left).FocusedControl(), kNoControl);
            }
        }
    }
}

// A font's text comes from the font chooser and from loads only.
TEST(WindowLayoutTest, TheFontFieldsAreReadOnly) {
    // at(2) is the sheet's third page, whose controls are the font fields; at throws if the layout
    // has fewer pages.
    const std::vector<LayoutControl> controls = OutputSheetLayout().pages.at(2).Controls();
    int fonts = 0;
    for (const LayoutControl& control : controls) {
        const bool font = control.id == FontPage::kBodyFont || control.id == FontPage::kHeadingFont ||
                          control.id == FontPage::kTableFont || control.id == FontPage::kFixedFont ||
                          control.id == FontPage::kContentsFont;
        fonts += font ? 1 : 0;
        // Requires readOnly to be set exactly on the five font fields and nowhere else on that
        // page.
        EXPECT_EQ(control.readOnly, font) << control.id;
    }
    // Catches a font field dropped from the layout, which the per-control check alone would not
    // notice.
    EXPECT_EQ(fonts, 5);
}

// The input file type and the conversion type are choices among their
// entries, which take no typed text; every other combo box of the main
// window takes a typed name.  And Return in a sheet presses OK.
TEST(WindowLayoutTest, TheTwoTypeListsAreChoicesAndReturnPressesASheetsOk) {
    int combos = 0;
    for (const LayoutControl& control : MainWindowLayout().Controls()) {
        if (control.kind != ControlKind::kComboBox) continue;
        ++combos;
        // Only these two combo boxes must be read-only; the other three must take typed text.
        const bool choice = control.id == MainWindow::kInputTypeCombo || control.id == MainWindow::kOutputKindCombo;
        EXPECT_EQ(control.readOnly, choice) << control.id;
    }
    EXPECT_EQ(combos, 5);
    // Every sheet frame must name OK as its default button, whatever its pages hold.
    for (const SheetDescription* sheet : SheetDescriptions()) EXPECT_EQ(sheet->sheet.defaultButton, kIdOk);
}

TEST(WindowLayoutTest, EveryDifferenceFromTheModelIsNamed) {
    ScriptedUiServices services;
    // A small model with one control of each kind the comparer reports on: label, edit, check box,
    // group box and OK.
    DialogModel model(700, services);
    model.AddControl(10, ControlKind::kLabel, "Name");
    model.AddControl(11, ControlKind::kEdit);
    model.AddControl(12, ControlKind::kCheckBox);
    model.AddControl(13, ControlKind::kGroupBox);
    model.AddControl(kIdOk, ControlKind::kPushButton, "OK");

    // Group 13 lists the group box's rows, and a kNoControl group holds controls outside any box;
    // the group box itself is not listed in any row, yet this still agrees.
    const WindowDescription agreeing{
        700,
        {{13, {{{{10, ControlKind::kLabel}, {11, ControlKind::kEdit, true}}}, {{{12, ControlKind::kCheckBox}}}}},
         {kNoControl, {{{{kIdOk, ControlKind::kPushButton}}, true}}}}};
    EXPECT_TRUE(DescriptionMismatches(agreeing, model).empty());
    // GroupOf finds the group that holds a control, counting the group box as part of its own
    // group, and returns nullptr for ids in no group.
    EXPECT_EQ(agreeing.GroupOf(12), &agreeing.groups[0]);
    EXPECT_EQ(agreeing.GroupOf(13), &agreeing.groups[0]);
    EXPECT_EQ(agreeing.GroupOf(kIdOk), &agreeing.groups[1]);
    EXPECT_EQ(agreeing.GroupOf(99), nullptr);

    // The wanted lists are compared as whole vectors, so both the wording and the order of the
    // messages are fixed.
    const struct {
        const char* why;
        WindowDescription description;
        std::vector<std::string> wanted;
    } cases[] = {
        {"a control left out",
         {700,
          {{13, {{{{10, ControlKind::kLabel}, {11, ControlKind::kEdit}}}, {{{kIdOk, ControlKind::kPushButton}}}}}}},
         {"dialog 700: control 12 (check box) is missing from the description"}},
        {"a control the model lacks, a kind that differs",
         {700,
          {{13,
            {{{{10, ControlKind::kLabel}, {11, ControlKind::kComboBox}, {12, ControlKind::kCheckBox}}},
             {{{14, ControlKind::kPushButton}, {kIdOk, ControlKind::kPushButton}}}}}}},
         {"dialog 700: control 11: edit in the model, combo box in the description",
          "dialog 700: control 14 (push button) is not in the model"}},
        {"a control placed twice, no group box",
         {700,
          {{kNoControl,
            {{{{10, ControlKind::kLabel}, {11, ControlKind::kEdit}, {12, ControlKind::kCheckBox}}},
             {{{11, ControlKind::kEdit}, {kIdOk, ControlKind::kPushButton}}}}}}},
         {"dialog 700: control 11 is placed twice",
          "dialog 700: control 13 (group box) is missing from the description"}},
        {"another template",
         {701, {}},
         {"dialog 700: the description is of template 701",
          "dialog 700: control 1 (push button) is missing from the description",
          "dialog 700: control 10 (label) is missing from the description",
          "dialog 700: control 11 (edit) is missing from the description",
          "dialog 700: control 12 (check box) is missing from the description",
          "dialog 700: control 13 (group box) is missing from the description"}},
    };
    // Every message names the model's template 700, even when the description is of 701; missing
    // controls come in ascending id order, with OK reported as control 1.
    for (const auto& c : cases) EXPECT_EQ(DescriptionMismatches(c.description, model), c.wanted) << c.why;
}

TEST(WindowLayoutTest, ASheetIsCheckedWithItsOwnControlsAndEachPage) {
    ScriptedUiServices services;
    // A sheet built this way carries an Apply button, which the frame description must also list.
    SheetModel sheet(800, services);
    DialogModel first(801, services);
    first.AddControl(10, ControlKind::kEdit);
    DialogModel second(802, services);
    second.AddControl(20, ControlKind::kCheckBox);
    sheet.AddPage(first, "First");
    sheet.AddPage(second, "Second");

    // Each page description gives one ungrouped row holding that page's single control.
    const WindowDescription firstPage{801, {{kNoControl, {{{{10, ControlKind::kEdit}}}}}}};
    const WindowDescription secondPage{802, {{kNoControl, {{{{20, ControlKind::kCheckBox}}}}}}};
    const WindowDescription wrongKind{802, {{kNoControl, {{{{20, ControlKind::kRadioButton}}}}}}};
    const struct {
        const char* why;
        SheetDescription description;
        // In the "pages in another order" case, pages are paired by position, so each pair reports
        // its template, the control the model lacks and the one left out; when the page counts
        // differ, only the count is reported.
        std::vector<std::string> wanted;
    } cases[] = {
        {"agreeing", {SheetFrameDescription(800), {firstPage, secondPage}}, {}},
        {"no Apply button in the description",
         {SheetFrameDescription(800, false), {firstPage, secondPage}},
         {"dialog 800: control 12321 (push button) is missing from the description"}},
        {"a page too few",
         {SheetFrameDescription(800), {firstPage}},
         {"sheet 800: 2 pages in the model, 1 in the description"}},
        {"pages in another order",
         {SheetFrameDescription(800), {secondPage, firstPage}},
         {"dialog 801: the description is of template 802", "dialog 801: control 20 (check box) is not in the model",
          "dialog 801: control 10 (edit) is missing from the description",
          "dialog 802: the description is of template 801", "dialog 802: control 10 (edit) is not in the model",
          "dialog 802: control 20 (check box) is missing from the description"}},
        {"a kind that differs on a page",
         {SheetFrameDescription(800), {firstPage, wrongKind}},
         {"dialog 802: control 20: check box in the model, radio button in the description"}},
    };
    // A description built by SheetFrameDescription(800, false) omits Apply, which the model holds
    // as push button 12321.
    for (const auto& c : cases) EXPECT_EQ(SheetDescriptionMismatches(c.description, sheet), c.wanted) << c.why;

    // A sheet built without Apply and with no pages matches a frame without Apply and an empty
    // page list.
    SheetModel withoutApply(803, services, SheetModel::ApplyButton::kWithout);
    EXPECT_EQ(SheetDescriptionMismatches({SheetFrameDescription(803, false), {}}, withoutApply),
              std::vector<std::string>{});
}

}  // namespace
