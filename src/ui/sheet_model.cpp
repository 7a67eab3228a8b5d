/*
 * Runs a tabbed sheet as a DialogModel whose tab control holds one item per page and whose
 * selection is the index of the active page. Tab clicks and the keyboard's steps reach
 * SetActivePage through TabChosen. SetActivePage checks and hides the page being left, and then
 * ShowActivePage makes, shows and focuses the new one. OK and Apply check only the active page
 * before calling the derived hooks, and Close destroys the window only for a modeless run.
 */
#include "ui/sheet_model.h"

#include "ui/window_layout.h"

SheetModel::SheetModel(int templateId, UiServices& services, ApplyButton apply) : DialogModel(templateId, services) {
    AddControl(kIdTabControl, ControlKind::kTabs);
    AddControl(kIdOk, ControlKind::kPushButton, "OK");
    AddControl(kIdCancel, ControlKind::kPushButton, "Cancel");
    AddControl(kIdHelp, ControlKind::kPushButton, "Help");
    // The Apply control and its click handler are added only with kWith, so HasApplyButton reports
    // this choice.
    if (apply == ApplyButton::kWith) {
        AddControl(kIdApply, ControlKind::kPushButton, "Apply");
        On(kIdApply, NotifyEvent::kClicked, [this] { Apply(); });
    }
    On(kIdTabControl, NotifyEvent::kSelectionEnded, [this] { TabChosen(); });
    On(kIdTabControl, NotifyEvent::kNextTab, [this] { StepTabs(1); });
    On(kIdTabControl, NotifyEvent::kPreviousTab, [this] { StepTabs(-1); });
}

void SheetModel::AddPage(DialogModel& page, const char* tabLabel) {
    // The page is kept by pointer, and each page pushed here is matched by one tab item, so tab i
    // always names pages_[i].
    pages_.push_back(&page);
    AddItem(kIdTabControl, tabLabel);
    // Because activePage_ starts at -1, only the first page added becomes active, and later pages
    // leave the choice as it is.
    if (activePage_ < 0) {
        activePage_ = 0;
        SetSelection(kIdTabControl, activePage_);
    }
}

int SheetModel::PageIndex(const DialogModel& page) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == &page) return static_cast<int>(i);
    return -1;
}

const char* SheetModel::TabLabel(int index) const {
    const DialogControl* tabs = Control(kIdTabControl);
    // An index with no tab yields an empty label rather than failing.
    if (index < 0 || index >= static_cast<int>(tabs->items.size())) return "";
    return tabs->items[static_cast<size_t>(index)].c_str();
}

void SheetModel::SetTabLabel(int index, const char* label) {
    DialogControl* tabs = MutableControl(kIdTabControl);
    if (index < 0 || index >= static_cast<int>(tabs->items.size())) return;
    tabs->items[static_cast<size_t>(index)] = label;
    ControlChanged(kIdTabControl);
}

DialogModel* SheetModel::ActivePage() const {
    return activePage_ < 0 ? nullptr : pages_[static_cast<size_t>(activePage_)];
}

bool SheetModel::SetActivePage(int index) {
    if (index < 0 || index >= PageCount()) return false;
    // Without a window, or when the index is already active, only the index and selection are
    // recorded: no values are checked and no page is notified.
    if (!HasWindow() || index == activePage_) {
        activePage_ = index;
        SetSelection(kIdTabControl, activePage_);
        return true;
    }
    DialogModel* leaving = ActivePage();
    if (leaving != nullptr && leaving->HasWindow()) {
        // If the leaving page rejects its values, the tabs are put back on that page, so the
        // selection still matches the page shown.
        if (!leaving->UpdateData(true)) {
            SetSelection(kIdTabControl, activePage_);
            return false;
        }
        leaving->Notify(kWholeDialog, NotifyEvent::kPageLeft);
        leaving->HideWindow();
        // A page not shown has no control with the focus.
        leaving->SetFocus(kNoControl);
    }
    activePage_ = index;
    SetSelection(kIdTabControl, activePage_);
    ShowActivePage();
    return true;
}

void SheetModel::TabChosen() {
    // The selection already holds the wanted tab. This reset also covers a selection outside the
    // pages, for which SetActivePage returns before touching the tabs.
    if (!SetActivePage(Selection(kIdTabControl))) SetSelection(kIdTabControl, activePage_);
}

void SheetModel::StepTabs(int step) {
    const int count = PageCount();
    // With fewer than two pages there is no neighbour to step to.
    if (count < 2 || activePage_ < 0) return;
    // The second modulo keeps negative steps in range: with activePage_ 0, step -1 and count 3, -1
    // % 3 is -1, and (-1 + 3) % 3 gives 2, the last tab.
    SetSelection(kIdTabControl, ((activePage_ + step) % count + count) % count);
    TabChosen();
}

void SheetModel::ShowActivePage() {
    DialogModel* page = ActivePage();
    if (page == nullptr) return;
    page->CreateWindow();
    page->ShowWindow();
    page->Notify(kWholeDialog, NotifyEvent::kPageActivated);
    FocusActivePage();
}

void SheetModel::FocusActivePage() {
    DialogModel* page = ActivePage();
    // The page's layout is the sheet description's entry at the active index. With no sheet
    // description, or too few entries, it is null and the model's own control order is used.
    const SheetDescription* layout = FindSheetDescription(TemplateId());
    const size_t index = static_cast<size_t>(activePage_);
    const WindowDescription* pageLayout =
        layout != nullptr && index < layout->pages.size() ? &layout->pages[index] : nullptr;
    // Asked for once the page is activated: what it shows, enables and
    // hides is settled by then.
    const int first = FirstControlTakingFocus(*page, pageLayout);
    if (first == kNoControl) {
        SetFocus(kIdTabControl);
        return;
    }
    // The sheet's own focus is cleared before the page's control is focused.
    SetFocus(kNoControl);
    page->SetFocus(first);
}

void SheetModel::SetModified(bool mark) {
    // Apply is enabled even when mark is false. changesPending_ is set only here and cleared only
    // by ClearChangesPending.
    if (HasWindow()) EnableControl(kIdApply, true);
    if (mark) changesPending_ = true;
}

void SheetModel::OnInitDialog() {
    // A modeless sheet closed before opens afresh.
    if (!IsModalRun()) ResetEnding();
    EnableControl(kIdApply, false);
    // The selection is written again because activePage_ may have been chosen before the window
    // existed.
    SetSelection(kIdTabControl, activePage_);
    ShowActivePage();
}

void SheetModel::OnDestroy() {
    // Each page is asked to destroy its window, whether or not it was ever shown.
    for (DialogModel* page : pages_) page->DestroyWindow();
}

bool SheetModel::ActivePageAccepts() {
    DialogModel* page = ActivePage();
    // Only the active page is checked here, because the other pages were checked when they were
    // left.
    return page == nullptr || page->UpdateData(true);
}

void SheetModel::OnOk() {
    // Either a page that rejects its values or OnSheetOk returning false keeps the sheet open.
    if (!ActivePageAccepts() || !OnSheetOk()) return;
    Close(kIdOk);
}

void SheetModel::OnCancel() {
    // Cancel cannot be refused: OnSheetCancel returns nothing.
    OnSheetCancel();
    Close(kIdCancel);
}

void SheetModel::Apply() {
    // A press while Apply is disabled is ignored. After a successful apply the button stays
    // disabled until SetModified runs.
    if (!IsEnabled(kIdApply) || !ActivePageAccepts()) return;
    if (OnSheetApply()) EnableControl(kIdApply, false);
}

void SheetModel::Close(int resultId) {
    // A modeless sheet's window is destroyed here, and OnDestroy passes this on to the pages.
    EndDialog(resultId);
    if (!IsModalRun()) DestroyWindow();
}
