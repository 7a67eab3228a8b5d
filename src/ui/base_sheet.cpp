/*
 * Gives the property sheets their shared opening, placing, cancelling and position saving, and
 * gives policy sheets their storing on OK and Apply. Open points OK and Apply at the target set,
 * loads the pages, then raises the window or creates and shows it; creation's set-up
 * (OnInitDialog) relabels, places the sheet and shows the last topic. The position is kept as two
 * adjacent ints in the program settings, left at leftSlot_ and top after it.
 */
#include "ui/base_sheet.h"

#include "app/base_dialog.h"

BaseSheet::BaseSheet(int templateId, BaseDialog& mainDialog, WindowPositionIndex leftSlot, UiServices& services)
    : SheetModel(templateId, services), owner_(mainDialog), leftSlot_(leftSlot) {}

void BaseSheet::OnInitDialog() {
    SheetModel::OnInitDialog();
    // A sheet never labelled (kNoLanguage, -1) differs from any code but -1, so its first set-up
    // relabels it.
    if (sheetLanguage_ != owner_.LanguageCode) ChangeLanguage(owner_.LanguageCode);
    Place();
    SetActivePageByTopic(topicCode_);
}

void BaseSheet::Open(FC& target, FC& set, FC& second, int topic) {
    target_ = &target;
    LoadPages(set, second);
    if (HasWindow()) {
        RaiseWindow();
    } else {
        SetModalRun(false);
        CreateWindow();
        ShowWindow();
    }
    // Runs after creation, so the requested topic wins over the remembered one that OnInitDialog
    // showed.
    SetActivePageByTopic(topic);
}

void BaseSheet::OnSheetCancel() {
    SavePosition();
    ResetChanged();
    ClearChangesPending();
}

void BaseSheet::ForgetPolicyChanges() {
    ResetChanged();
    ClearChangesPending();
}

void BaseSheet::Place() {
    const int* positions = owner_.settings.windowPositions;
    const int left = positions[leftSlot_];
    const int top = positions[leftSlot_ + 1];
    // A negative coordinate means no saved position. On a 1920x1080 desktop a 400x300 sheet opens
    // at left 1920-400-30 = 1490, top 1080-300-30 = 750.
    if (left >= 0 && top >= 0) {
        PlaceOnDesktop(left, top);
        return;
    }
    const DesktopSize desktop = Services().GetDesktopSize();
    PlaceOnDesktop(desktop.width - Rect().width - kDesktopMargin, desktop.height - Rect().height - kDesktopMargin);
}

void BaseSheet::SavePosition() {
    int* positions = owner_.settings.windowPositions;
    positions[leftSlot_] = Rect().left;
    positions[leftSlot_ + 1] = Rect().top;
}

bool PolicySheet::OnSheetOk() {
    // OK stores only pending changes; Apply stores whenever a target is set.
    if (Target() != nullptr && ChangesPending()) {
        StorePages(*Target());
        ClearChangesPending();
    }
    SavePosition();
    return true;
}

bool PolicySheet::OnSheetApply() {
    if (Target() != nullptr) StorePages(*Target());
    ClearChangesPending();
    return true;
}
