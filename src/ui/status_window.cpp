/*
 * Runs the status window. AddMessage splits incoming text into Lines and either extends or
 * rebuilds Text, pushing it to the edit control when a window exists. Placement starts from the
 * owner's stored position or a bottom-right default and then goes through PlacedClearOfButtons,
 * which ranks candidate places by menu bar, overlap with the main window and distance. Closing
 * writes the position back into the owner's settings. The check box and Save to file first read
 * the controls back with UpdateData(true). StatusWindowLayout gives the arrangement that the
 * layout checks compare with the constructor's controls.
 */
#include "ui/status_window.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "app/base_dialog.h"
#include "context/context.h"
#include "foundation/message_reporter.h"
#include "foundation/text_file.h"
#include "foundation/utilities.h"
#include "texts/dialog_ids.h"
#include "texts/message_slots.h"
#include "texts/message_texts.h"
#include "ui/data_exchange.h"
#include "ui/dialog_texts.h"
#include "ui/window_layout.h"
#include "ui/replace_question.h"

namespace {

// The line end of the edit control's text.
constexpr char kLineEnd[] = "\n";

// Whether the two share any pixel.
bool Overlap(const WindowRect& a, const WindowRect& b) {
    // Empty rectangles never overlap, and right and bottom edges are exclusive: a rectangle at
    // left 0 with width 10 does not overlap one starting at left 10.
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

bool CoversAny(const WindowRect& rect, const std::vector<WindowRect>& areas) {
    return std::any_of(areas.begin(), areas.end(), [&](const WindowRect& area) { return Overlap(rect, area); });
}

// Only the top-left corners are compared. long long keeps the squared differences from overflowing
// int.
long long SquaredDistance(const WindowRect& a, const WindowRect& b) {
    const long long across = a.left - b.left;
    const long long down = a.top - b.top;
    return across * across + down * down;
}

}  // namespace

StatusWindow::StatusWindow(UiServices& services) : DialogModel(kStatusWindowDialogId, services) {
    SetCaption("Status window");
    AddControl(kMessageEdit, ControlKind::kEdit);
    AddControl(kCloseAutomaticallyCheck, ControlKind::kCheckBox, "Close automatically on completion");
    AddControl(kSaveButton, ControlKind::kPushButton, "Save to file");
    AddControl(kClearButton, ControlKind::kPushButton, "Clear");
    AddControl(kIdOk, ControlKind::kPushButton, "Close");

    On(kClearButton, NotifyEvent::kClicked, [this] { Clear(); });
    On(kSaveButton, NotifyEvent::kClicked, [this] { SaveToFile(); });
    On(kCloseAutomaticallyCheck, NotifyEvent::kClicked, [this] { OnCloseAutomaticallyClicked(); });
}

StatusWindow::~StatusWindow() {
    // Only the attached instance detaches, so destroying another StatusWindow leaves the run's
    // display alone.
    if (&TheStatusWindow() == this) AttachStatusWindow(nullptr);
}

void StatusWindow::AddMessage(const char* text) {
    // The message's pieces joined by line ends, each piece also a line.
    TextString joined;
    // A null text counts as empty and adds one empty line.
    const char* piece = text ? text : "";
    // For example, "a\nb" adds lines "a" and "b" and joins them as "a\nb". A trailing line feed,
    // as in "a\n", adds a final empty line.
    for (bool first = true;; first = false) {
        const char* end = std::strchr(piece, '\n');
        const size_t length = end ? static_cast<size_t>(end - piece) : std::strlen(piece);
        const std::string line(piece, length);
        Lines.Add(line.c_str());
        if (!first) joined.Append(kLineEnd);
        joined.AppendBytes(line.data(), static_cast<int>(line.size()));
        if (!end) break;
        piece = end + 1;
    }

    if (Text.length >= kRebuildLength) {
        // The new pieces are in Lines already, and so among the last lines.
        Text.Assign("");
        for (int i = std::max(0, Lines.count - kKeptLines); i < Lines.count; ++i) {
            Text.Append(Lines.TextAt(i));
            Text.Append(kLineEnd);
        }
    } else {
        // Every add ends Text with a line end, matching the rebuilt form.
        Text.Append(joined);
        Text.Append(kLineEnd);
    }
    if (HasWindow()) {
        // The newest line in view.
        SetControlText(kMessageEdit, Text.c_str());
        SetCaret(kMessageEdit, Text.length);
    }
}

void StatusWindow::Clear() {
    Lines.Clear();
    Text.Assign("");
    if (HasWindow()) SetControlText(kMessageEdit, Text.c_str());
}

void StatusWindow::Show() {
    Place();
    // The window is relabelled before it is shown. LanguageChanged records nothing while there is
    // no window, so the check is made again on the next Show.
    if (Owner != nullptr && Owner->LanguageCode != ShownLanguage) LanguageChanged(Owner->LanguageCode);
    ShowWindow();
    RaiseWindow();
}

void StatusWindow::LanguageChanged(int code) {
    if (!HasWindow()) return;
    ShownLanguage = code;
    ApplyDialogTexts(this, kStatusWindowDialogId);
}

void StatusWindow::SetOwner(BaseDialog* owner, int closeAutomatically) {
    // The base records the owner and the switch first, so the exchange that follows shows the new
    // value.
    StatusDisplay::SetOwner(owner, closeAutomatically);
    UpdateData(false);
}

WindowRect PlacedClearOfButtons(const WindowRect& wanted, const DesktopSize& desktop,
                                const ButtonsToLeaveFree& main) {
    // When nothing is to be left free, the list of buttons is empty and the wanted place, kept on
    // the desktop, is returned at once.
    const WindowRect kept = KeptOnDesktop(wanted, desktop);
    if (!CoversAny(kept, main.buttons)) return kept;
    const WindowRect& beside = main.window;
    // There are five lefts by five tops, giving 25 candidates: the wanted coordinate, flush before
    // the main window, flush after it, the desktop's near edge and its far edge.
    const int lefts[] = {wanted.left, beside.left - wanted.width, beside.left + beside.width, 0,
                         desktop.width - wanted.width};
    const int tops[] = {wanted.top, beside.top - wanted.height, beside.top + beside.height, 0,
                        desktop.height - wanted.height};
    // The menu bar free first, then wholly off the main window, then the
    // nearest.
    WindowRect best = kept;
    std::optional<std::tuple<bool, bool, long long>> bestRank;
    for (const int left : lefts) {
        for (const int top : tops) {
            const WindowRect place = KeptOnDesktop({left, top, wanted.width, wanted.height}, desktop);
            if (CoversAny(place, main.buttons)) continue;
            const std::tuple<bool, bool, long long> rank{Overlap(place, main.menuBar), Overlap(place, beside),
                                                         SquaredDistance(place, kept)};
            // Tuples compare in order and false sorts before true, so (false, true, 100) beats
            // (true, false, 0). Only a strictly better rank replaces best, so ties keep the
            // earlier candidate. If every candidate is rejected, best stays kept.
            if (bestRank && !(rank < *bestRank)) continue;
            best = place;
            bestRank = rank;
        }
    }
    return best;
}

void StatusWindow::Place() {
    const WindowRect& rect = Rect();
    const DesktopSize desktop = Services().GetDesktopSize();
    // On a 1920×1080 desktop, a 400×300 window defaults to left 1490 and top 750.
    WindowRect wanted{desktop.width - rect.width - kDesktopMargin, desktop.height - rect.height - kDesktopMargin,
                      rect.width, rect.height};
    if (Owner != nullptr) {
        const int left = Owner->settings.windowPositions[kStatusLeft];
        const int top = Owner->settings.windowPositions[kStatusTop];
        // A negative stored coordinate means no stored position, and both coordinates must be
        // non-negative to be used.
        if (left >= 0 && top >= 0) {
            wanted.left = left;
            wanted.top = top;
        }
    }
    // An unset callback gives no buttons, so the wanted place is used as kept on the desktop.
    const ButtonsToLeaveFree main = buttonsToLeaveFree ? buttonsToLeaveFree() : ButtonsToLeaveFree{};
    const WindowRect placed = PlacedClearOfButtons(wanted, desktop, main);
    MoveWindow(placed.left, placed.top);
}

void StatusWindow::StorePosition() {
    if (Owner == nullptr) return;
    // These are the same two settings that Place reads back.
    Owner->settings.windowPositions[kStatusLeft] = Rect().left;
    Owner->settings.windowPositions[kStatusTop] = Rect().top;
}

void StatusWindow::OnInitDialog() {
    // This shows the text gathered before the window existed, along with the current switch.
    UpdateData(false);
    Place();
}

void StatusWindow::ExchangeData(DataExchange& exchange) {
    // Because Text is bound to the edit control, UpdateData(true) also copies the control's
    // contents into Text. Lines is left untouched.
    exchange.Text(kMessageEdit, Text);
    exchange.Check(kCloseAutomaticallyCheck, CloseAutomatically);
}

void StatusWindow::OnOk() {
    // The position is stored while the window still stands where the user left it.
    StorePosition();
    DialogModel::OnOk();
}

void StatusWindow::OnCloseBox() {
    StorePosition();
    DialogModel::OnCloseBox();
}

void StatusWindow::OnCloseAutomaticallyClicked() {
    // Reads the check box into CloseAutomatically, and any nonzero value turns the owner's setting
    // on.
    UpdateData(true);
    if (Owner != nullptr) Owner->settings.autoDismissStatusDialog = CloseAutomatically != 0;
}

TextString StatusWindow::DefaultLogName() const {
    TextString name;
    // The name is empty when there is no owner, no context, or no input file name.
    if (Owner == nullptr || !Owner->context) return name;
    const TextString& input = Owner->context->documentState.inputFileName;
    if (input.IsEmpty()) return name;
    TextString directory, base, extension;
    SplitPath(input, &directory, &base, &extension);
    // The input's extension is dropped, and ".log" follows its directory and base name.
    name = directory + base + ".log";
    return name;
}

void StatusWindow::SaveToFile() {
    UpdateData(true);
    TextString path = DefaultLogName();
    const TextString filter(GetMessageText(kMsgLogFilesFilter));
    // A cancelled or empty choice returns without any message.
    if (!Services().ChooseFile(true, "", filter.c_str(), path) || path.IsEmpty()) return;
    // Only a name with no dot anywhere gets the extension: "notes.v2/run"
    // is taken as the user wrote it.
    if (std::strchr(path.c_str(), '.') == nullptr) path.Append(".log");
    // The chooser does not ask before a file is replaced: the program does.
    if (!MayReplaceFile(Services(), path)) return;

    // The lines go to a temporary file that replaces the target only when
    // every line was written.
    TextFile file;
    bool written = file.OpenForWrite(path.c_str(), 0, 0);
    // The open failure's reason is taken before writing, for use if opening failed.
    std::string reason = file.openFailure;
    if (written) {
        // Writing stops at the first line that fails. CloseAll still runs, and an error reported
        // at close also counts as a failure.
        for (int i = 0; i < Lines.count && written; ++i) written = file.PutLine(Lines.TextAt(i));
        file.CloseAll();
        written = written && file.writeError == 0;
        // A write error's reason replaces the reason from opening.
        if (file.writeError != 0) reason = file.WriteFailureText();
    }
    if (!written) {
        TextString message(GetMessageText(kMsgUnableToWriteFile));
        // The path fills the message's placeholder, and the failure reason is appended after it.
        FillMessagePlaceholders(message, {{"ffffff", path.c_str()}});
        AppendReason(message, reason);
        Services().ShowMessage("", message.c_str());
    }
}

const WindowDescription& StatusWindowLayout() {
    // The layout is built once: a single group without a box, holding three rows (the edit, the
    // check box and the button row). Its ids must be the ones the constructor adds, which
    // DescriptionMismatches checks.
    static const WindowDescription layout{
        kStatusWindowDialogId,
        {{kNoControl,
          {{{{StatusWindow::kMessageEdit, ControlKind::kEdit, true, 16, 60, true}}},
           {{{StatusWindow::kCloseAutomaticallyCheck, ControlKind::kCheckBox}}},
           {{{StatusWindow::kSaveButton, ControlKind::kPushButton},
             {StatusWindow::kClearButton, ControlKind::kPushButton},
             {kIdOk, ControlKind::kPushButton}},
            true}}}}};
    return layout;
}
