/*
 * Describes the main window's layout as constant data: controls in rows, grouped in three blocks.
 * The first block has the file, input, output and directory rows, the second is framed by the
 * policy frame, and the last holds the reset, convert and view-results buttons. Small helpers
 * build the control entries the rows share. MainWindowLayout builds the description once and
 * returns that same object on every call.
 */
#include "ui/main_window_layout.h"

#include "texts/dialog_ids.h"
#include "ui/main_window.h"
#include "ui/window_layout.h"

namespace {

// The labels standing first in the rows take the width of the widest of
// them in the language in force: the fields beside them start on one column.
constexpr int kFieldChars = 40;
// Width of the delimiter edit beside the input type, which takes only a few characters.
constexpr int kShortFieldChars = 4;

using Kind = ControlKind;

// Labels give only an id and a kind, so every other member keeps its default.
LayoutControl Label(int id) { return {id, Kind::kLabel}; }
// Every full-width field in the rows uses these values, so the fields line up at kFieldChars.
LayoutControl Field(int id, Kind kind) { return {id, kind, true, 1, kFieldChars}; }
// A list that drops down from a field showing the entry chosen; nothing can
// be typed into it.
LayoutControl Choice(int id) { return {id, Kind::kComboBox, false, 1, 0, true}; }

}  // namespace

// Each row lists its controls left to right, and each block names the control that frames it, or
// kNoControl for none.
const WindowDescription& MainWindowLayout() {
    using W = MainWindow;
    // A function-local static is built on the first call only, with initialisation that is
    // thread-safe in C++11 and later.
    static const WindowDescription layout{kMainDialogId,
                                          {{kNoControl,
                                            {{{Label(W::kFileSpecLabel),
                                               Field(W::kFileSpecCombo, Kind::kComboBox),
                                               {W::kBrowseButton, Kind::kPushButton}}},
                                             {{Label(W::kInputTypeLabel),
                                               Choice(W::kInputTypeCombo),
                                               {W::kDelimiterLabel, Kind::kLabel},
                                               {W::kDelimiterEdit, Kind::kEdit, false, 1, kShortFieldChars}}},
                                             {{Label(W::kOutputKindLabel),
                                               Choice(W::kOutputKindCombo),
                                               {W::kHtmlExtensionButton, Kind::kRadioButton},
                                               {W::kHtmExtensionButton, Kind::kRadioButton},
                                               {W::kRtfExtensionButton, Kind::kRadioButton}}},
                                             {{Label(W::kOutputNameLabel), Field(W::kOutputNameEdit, Kind::kEdit)}},
                                             {{Label(W::kOutputDirectoryLabel),
                                               Field(W::kOutputDirectoryCombo, Kind::kComboBox),
                                               {W::kOutputDirectoryButton, Kind::kPushButton}}}}},
                                           {W::kPolicyFrame,
                                            {{{Label(W::kPolicyLabel),
                                               Field(W::kPolicyCombo, Kind::kComboBox),
                                               {W::kPolicyButton, Kind::kPushButton}}}}},
                                           {kNoControl,
                                            {{{{W::kResetButton, Kind::kPushButton},
                                               {W::kConvertButton, Kind::kPushButton},
                                               {W::kViewResultsButton, Kind::kPushButton}},
                                              true}}}}};
    // The reference stays valid for the life of the program, so callers may keep it.
    return layout;
}
