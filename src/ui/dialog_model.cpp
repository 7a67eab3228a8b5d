/*
 * Holds a dialog's controls in an id-ordered map and its window state, with no platform window of
 * its own. Each setter changes one control through ChangeControl or SetFocus; the changes this
 * file makes directly (AddControl, CheckRadioButton, the window steps) report to the observer
 * through ControlChanged or WindowChanged. Notifications pass through Notify, which first runs
 * pending field work, then Handle, which picks a registered handler or the default OK, Cancel or
 * close-box action. OK validates through UpdateData before EndDialog; ending either hides a
 * modeless window or, in a modal run, only records the result.
 */
#include "ui/dialog_model.h"

#include <algorithm>
#include <utility>

#include "texts/dialog_ids.h"
#include "ui/data_exchange.h"

DialogObserver::~DialogObserver() = default;

DialogModel::DialogModel(int templateId, UiServices& services) : templateId_(templateId), services_(services) {}

// Drops any field work the services still hold for this model.
DialogModel::~DialogModel() { services_.DropFieldWorkOf(this); }

void DialogModel::SetCaption(const char* text) {
    caption_ = text;
    WindowChanged(WindowStep::kCaptionChanged);
}

void DialogModel::AddControl(int id, ControlKind kind, const char* text) {
    // Creates the control for a new id; for an existing id only id, kind and text are reset, and
    // its items, selection, checks and other fields stay.
    DialogControl& control = controls_[id];
    control.id = id;
    control.kind = kind;
    control.text = text;
    ControlChanged(id);
}

const DialogControl* DialogModel::Control(int id) const {
    auto found = controls_.find(id);
    // Null for an unknown id; the getters below then answer "", false, kNoSelection or 0.
    return found == controls_.end() ? nullptr : &found->second;
}

DialogControl* DialogModel::MutableControl(int id) {
    auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : &found->second;
}

std::vector<int> DialogModel::ControlIds() const {
    std::vector<int> ids;
    ids.reserve(controls_.size());
    // Ids come out in ascending order, the map's order.
    for (const auto& entry : controls_) ids.push_back(entry.first);
    return ids;
}

void DialogModel::ControlChanged(int id) {
    if (observer_ != nullptr) observer_->OnControlChanged(*this, id);
}

void DialogModel::WindowChanged(WindowStep step) {
    if (observer_ != nullptr) observer_->OnWindowStep(*this, step);
}

void DialogModel::SetControlText(int id, const char* text) {
    ChangeControl(id, [&](DialogControl& control) {
        control.text = text;
        // A combo box whose field no longer shows its selected entry (the
        // user typed over it) has no entry selected: a list closed later
        // without a choice must not bring the old entry back.
        const auto selected = static_cast<size_t>(control.selection);
        // Example: items {"A","B"}, selection 1, text typed to "Bx": items[1] is "B", not "Bx", so
        // the selection is cleared; a selection past the item list is cleared too.
        if (control.kind == ControlKind::kComboBox && control.selection != kNoSelection &&
            (selected >= control.items.size() || control.items[selected] != control.text))
            control.selection = kNoSelection;
    });
}

const char* DialogModel::ControlText(int id) const {
    const DialogControl* control = Control(id);
    return control == nullptr ? "" : control->text.c_str();
}

void DialogModel::SetChecked(int id, bool checked) {
    ChangeControl(id, [&](DialogControl& control) { control.checked = checked; });
}

bool DialogModel::IsChecked(int id) const {
    const DialogControl* control = Control(id);
    return control != nullptr && control->checked;
}

void DialogModel::CheckRadioButton(int first, int last, int id) {
    // Walks only the ids first..last and skips other kinds. With first 10, last 12, id 11, buttons
    // 10 and 12 are unchecked and 11 checked; only buttons whose state flips are reported. An id
    // outside the range unchecks the whole range.
    for (auto it = controls_.lower_bound(first); it != controls_.end() && it->first <= last; ++it) {
        if (it->second.kind != ControlKind::kRadioButton) continue;
        bool checked = it->first == id;
        if (it->second.checked == checked) continue;
        it->second.checked = checked;
        ControlChanged(it->first);
    }
}

void DialogModel::EnableControl(int id, bool enabled) {
    ChangeControl(id, [&](DialogControl& control) { control.enabled = enabled; });
}

bool DialogModel::IsEnabled(int id) const {
    const DialogControl* control = Control(id);
    return control != nullptr && control->enabled;
}

void DialogModel::ShowControl(int id, bool visible) {
    ChangeControl(id, [&](DialogControl& control) { control.visible = visible; });
}

void DialogModel::SetItems(int id, std::vector<TextString> items) {
    ChangeControl(id, [&](DialogControl& control) {
        control.items = std::move(items);
        control.selection = kNoSelection;
    });
}

void DialogModel::AddItem(int id, const char* item) {
    ChangeControl(id, [&](DialogControl& control) { control.items.emplace_back(item); });
}

void DialogModel::ClearItems(int id) { SetItems(id, {}); }

void DialogModel::SetSelection(int id, int index) {
    ChangeControl(id, [&](DialogControl& control) {
        // An out-of-range index means no selection; a chosen combo entry also becomes the field's
        // text.
        if (index < 0 || index >= static_cast<int>(control.items.size())) index = kNoSelection;
        control.selection = index;
        if (index != kNoSelection && control.kind == ControlKind::kComboBox)
            control.text = control.items[static_cast<size_t>(index)];
    });
}

int DialogModel::Selection(int id) const {
    const DialogControl* control = Control(id);
    return control == nullptr ? kNoSelection : control->selection;
}

void DialogModel::SetValue(int id, int value) {
    ChangeControl(id, [&](DialogControl& control) { control.value = value; });
}

int DialogModel::Value(int id) const {
    const DialogControl* control = Control(id);
    return control == nullptr ? 0 : control->value;
}

void DialogModel::SetRange(int id, int rangeMin, int rangeMax) {
    ChangeControl(id, [&](DialogControl& control) {
        control.rangeMin = rangeMin;
        control.rangeMax = rangeMax;
    });
}

void DialogModel::SetToolTip(int id, const char* text) {
    ChangeControl(id, [&](DialogControl& control) { control.toolTip = text; });
}

void DialogModel::SetColours(int id, PlatformColour fill, PlatformColour text) {
    ChangeControl(id, [&](DialogControl& control) {
        control.fillColour = fill;
        control.textColour = text;
    });
}

void DialogModel::SetCaret(int id, int position) {
    // Clamped to the text: with a five-character text, position 9 becomes 5 and -2 becomes 0.
    ChangeControl(id, [&](DialogControl& control) { control.caret = std::clamp(position, 0, control.text.length); });
}

void DialogModel::SetMaxLength(int id, int length) {
    // A negative length is stored as 0.
    ChangeControl(id, [&](DialogControl& control) { control.maxLength = std::max(length, 0); });
}

void DialogModel::SetFocus(int id) {
    // kNoControl clears the focus; unknown ids are ignored. Every accepted request bumps
    // focusRequests_, even a repeat of the current focus.
    if (id != kNoControl && !HasControl(id)) return;
    focus_ = id;
    ++focusRequests_;
    if (id != kNoControl) ControlChanged(id);
}

bool DialogModel::CanTakeFocus(int id) const {
    const DialogControl* control = Control(id);
    // Hidden or disabled controls never take focus, whatever their kind.
    if (control == nullptr || !control->visible || !control->enabled) return false;
    switch (control->kind) {
        case ControlKind::kLabel:
        case ControlKind::kGroupBox:
        case ControlKind::kColourSwatch: return false;
        case ControlKind::kEdit:
        case ControlKind::kComboBox:
        case ControlKind::kList:
        case ControlKind::kCheckBox:
        case ControlKind::kRadioButton:
        case ControlKind::kPushButton:
        case ControlKind::kSlider:
        case ControlKind::kTabs: return true;
    }
    // Reached only for a kind value outside the listed ones.
    return false;
}

void DialogModel::CreateWindow() {
    // A second creation does nothing; the observer hears kCreated before OnInitDialog sets the
    // controls up.
    if (hasWindow_) return;
    hasWindow_ = true;
    shown_ = false;
    WindowChanged(WindowStep::kCreated);
    OnInitDialog();
}

void DialogModel::ShowWindow() {
    if (!hasWindow_) return;
    shown_ = true;
    WindowChanged(WindowStep::kShown);
}

void DialogModel::HideWindow() {
    if (!hasWindow_) return;
    shown_ = false;
    WindowChanged(WindowStep::kHidden);
}

void DialogModel::RaiseWindow() {
    // Raising also counts as showing.
    if (!hasWindow_) return;
    shown_ = true;
    WindowChanged(WindowStep::kRaised);
}

void DialogModel::DestroyWindow() {
    if (!hasWindow_) return;
    // Pending field work is dropped and OnDestroy runs while the window still counts as present;
    // only then are the flags and focus cleared.
    services_.DropFieldWorkOf(this);
    OnDestroy();
    hasWindow_ = false;
    shown_ = false;
    focus_ = kNoControl;
    WindowChanged(WindowStep::kDestroyed);
}

// Takes the position as given; PlaceOnDesktop is the clamping path.
void DialogModel::MoveWindow(int left, int top) {
    rect_.left = left;
    rect_.top = top;
    WindowChanged(WindowStep::kMoved);
}

WindowRect KeptOnDesktop(const WindowRect& rect, const DesktopSize& desktop) {
    WindowRect kept = rect;
    // Into the desktop from its far edges first; the near edges win where
    // the window is larger than the desktop.
    kept.left = std::max(0, std::min(rect.left, desktop.width - rect.width));
    kept.top = std::max(0, std::min(rect.top, desktop.height - rect.height));
    return kept;
}

void DialogModel::PlaceOnDesktop(int left, int top) {
    const WindowRect kept = KeptOnDesktop({left, top, rect_.width, rect_.height}, services_.GetDesktopSize());
    MoveWindow(kept.left, kept.top);
}

void DialogModel::SetWindowSize(int width, int height) {
    rect_.width = width;
    rect_.height = height;
    WindowChanged(WindowStep::kResized);
}

// Replaces any earlier handler for the same id and event.
void DialogModel::On(int id, NotifyEvent event, Handler handler) { handlers_[{id, event}] = std::move(handler); }

bool DialogModel::Notify(int id, NotifyEvent event) {
    // Work the leaving of a field started comes before what the user did
    // next: the click that moved the focus acts on what the field named.
    const bool afterFieldWork = services_.RunFieldWork();
    // The flag holds RunFieldWork's result only while this notification is handled; the enclosing
    // value is restored so a notification raised by a handler does not overwrite it.
    const bool outer = afterFieldWork_;
    afterFieldWork_ = afterFieldWork;
    const bool handled = Handle(id, event);
    afterFieldWork_ = outer;
    return handled;
}

bool DialogModel::Handle(int id, NotifyEvent event) {
    auto found = handlers_.find({id, event});
    // A registered but empty handler falls through to the defaults.
    if (found != handlers_.end() && found->second) {
        // A copy: the handler may register handlers of its own.
        Handler handler = found->second;
        handler();
        return true;
    }
    // Without a handler, OK validates and ends, Cancel ends, and the close box of the whole dialog
    // calls OnCloseBox; anything else is reported unhandled.
    if (event == NotifyEvent::kClicked && id == kIdOk) {
        OnOk();
        return true;
    }
    if (event == NotifyEvent::kClicked && id == kIdCancel) {
        OnCancel();
        return true;
    }
    if (event == NotifyEvent::kCloseBox && id == kWholeDialog) {
        OnCloseBox();
        return true;
    }
    return false;
}

bool DialogModel::UpdateData(bool saveAndValidate) {
    // Without a window there is nothing to exchange, so it counts as success.
    if (!hasWindow_) return true;
    DataExchange exchange(*this, saveAndValidate);
    ExchangeData(exchange);
    return !exchange.Failed();
}

void DialogModel::OnOk() {
    // A failed exchange keeps the dialog open.
    if (!UpdateData(true)) return;
    EndDialog(kIdOk);
}

void DialogModel::OnCancel() { EndDialog(kIdCancel); }

void DialogModel::EndDialog(int resultId) {
    ended_ = true;
    result_ = resultId;
    // A modeless dialog is hidden at once; in a modal run only ended_ and result_ mark the end.
    if (!modalRun_) HideWindow();
}

void DialogModel::ResetEnding() {
    // Clears the end mark and result so the dialog can end again.
    ended_ = false;
    result_ = 0;
}
