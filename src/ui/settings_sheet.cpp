/*
 * Builds the settings sheet's five pages in tab order, attaches each to the sheet and gives the
 * Policy files page the main dialog. Loading runs the pages in an order of its own, Policy files
 * first. Storing first lets the Policy files page accept its file, then stores the settings pages,
 * and stores the Messages page only when a target set exists. OK and Apply refuse when a load from
 * the policy field was refused; otherwise each saves the settings file at once.
 */
#include "ui/settings_sheet.h"

#include <iterator>

#include "app/base_dialog.h"
#include "texts/dialog_ids.h"
#include "texts/main_menu_commands.h"
#include "texts/ui_slots.h"
#include "texts/ui_texts.h"
#include "ui/dialog_texts.h"
#include "ui/menu_model.h"

namespace {

// The tabs in order with the UI slot of each label and the English label the
// templates carry.
struct TabEntry {
    int slot;
    const char* label;
};
// Entry i labels page i, both in the constructor and in ChangeLanguage, so this order must match
// the tab order.
constexpr TabEntry kTabs[] = {
    {kUiTabDocumentation, "Documentation"}, {kUiTabDragAndDrop, "Drag'n'Drop"}, {kUiTabMessages, "Messages"},
    {kUiTabPolicyFiles, "Policy files"},    {kUiTabViewers, "Viewers"},
};

}  // namespace

SheetSettings::SheetSettings(MainDialog& mainDialog, UiServices& services, MenuModel* menu)
    : BaseSheet(kSettingsSheetDialogId, mainDialog, kSettingsLeft, services),
      doco(services),
      drag(services),
      messages(services),
      policy(services),
      viewer(services),
      menu_(menu) {
    SetCaption("Program Settings");
    // This order decides both the tab index and which kTabs label each page gets.
    OptionPage* const tabOrder[] = {&doco, &drag, &messages, &policy, &viewer};
    for (size_t i = 0; i < std::size(tabOrder); ++i) {
        AddPage(*tabOrder[i], kTabs[i].label);
        tabOrder[i]->AttachSheet(*this);
    }
    policy.SetMainDialog(mainDialog);
}

void SheetSettings::LoadPages(FC& set, FC& second) {
    OptionPage* const loadOrder[] = {&policy, &viewer, &drag, &doco, &messages};
    for (OptionPage* page : loadOrder) page->Load(set, second);
    // Only a sheet with a window pushes the loaded values into its controls.
    if (HasWindow()) UpdateData(false);
}

bool SheetSettings::StorePages() {
    // A refused default file returns before anything is stored or any flag is cleared, so the
    // sheet stays open unchanged.
    if (!policy.AcceptFile()) return false;
    // Read before storing because ClearChangesPending below erases it, and it alone decides
    // whether policiesEdited is set.
    const bool policiesChanged = ChangesPending();
    // The settings pages store into the settings; the set is the Messages
    // page's.
    FC& set = Target() != nullptr ? *Target() : Owner().WorkingSet();
    policy.Store(set);
    viewer.Store(set);
    drag.Store(set);
    doco.Store(set);
    if (Target() != nullptr) messages.Store(*Target());
    // The check mark follows autoDdeUpdates, so it is set only after the Viewers page has stored.
    if (menu_ != nullptr) menu_->CheckCommand(kCommandAutoViewResults, Owner().settings.autoDdeUpdates);
    if (policiesChanged) Owner().policiesEdited = 1;
    ClearChangesPending();
    return true;
}

void SheetSettings::ResetChanged() {
    for (int i = 0; i < PageCount(); ++i) static_cast<OptionPage&>(Page(i)).ResetChanged();
    ClearChangesPending();
}

void SheetSettings::ForgetPolicyChanges() { messages.ResetChanged(); }

bool SheetSettings::AnyPageChanged() const {
    return doco.SettingsChanged() || drag.SettingsChanged() || policy.SettingsChanged() ||
           viewer.SettingsChanged() || messages.MessagesChanged();
}

void SheetSettings::SetActivePageByTopic(int topic) {
    for (int i = 0; i < PageCount(); ++i)
        if (static_cast<OptionPage&>(Page(i)).TopicCode() == topic) {
            SetActivePage(i);
            return;
        }
    // A topic that no page carries falls back to the Viewers page.
    SetActivePage(viewer);
}

void SheetSettings::ChangeLanguage(int language) {
    if (!HasWindow()) return;
    for (int i = 0; i < PageCount(); ++i) static_cast<OptionPage&>(Page(i)).ChangeLanguage(language);
    for (int i = 0; i < PageCount(); ++i) SetTabLabel(i, GetUiText(kTabs[i].slot));
    SetSheetTexts(this, kUiSettingsSheetCaption);
    SetSheetLanguage(language);
}

void SheetSettings::OnInitDialog() {
    BaseSheet::OnInitDialog();
    // Without a saved position the sheet stands a little right of and below
    // the desktop's centre.
    const int* positions = Owner().settings.windowPositions;
    // A negative left or top counts as no saved position; with both saved, the base class
    // placement stands.
    if (positions[kSettingsLeft] >= 0 && positions[kSettingsTop] >= 0) return;
    const DesktopSize desktop = Services().GetDesktopSize();
    // For example, a desktop 1920 wide and a sheet 600 wide give left = 660 + 100 = 760.
    PlaceOnDesktop((desktop.width - Rect().width) / 2 + kCentreOffsetX,
                   (desktop.height - Rect().height) / 2 + kCentreOffsetY);
}

bool SheetSettings::FieldLoadRefused() {
    const bool refused = policy.TakeRefusedLoad();
    // TakeRefusedLoad runs every time, so the flag is consumed even when the refusal does not
    // block the button.
    return refused && ActionFollowsFieldWork();
}

// What OK and Apply store is saved at once, not only at the next run or
// when the program ends.
bool SheetSettings::OnSheetOk() {
    if (FieldLoadRefused()) return false;
    // With nothing changed, OK skips StorePages and AcceptFile, yet it still saves the position
    // and the settings.
    if ((ChangesPending() || AnyPageChanged()) && !StorePages()) return false;
    SavePosition();
    Owner().settings.SaveSettings();
    return true;
}

bool SheetSettings::OnSheetApply() {
    if (FieldLoadRefused() || !StorePages()) return false;
    Owner().settings.SaveSettings();
    return true;
}
