/*
 * Gathers the layout descriptions of the program's windows and sheets, finds them by template id
 * and checks them against dialog models. DescriptionMismatches compares the placed controls, group
 * boxes included, with the model's controls in both directions. SheetDescriptionMismatches applies
 * the same check to a sheet's frame and to each of its pages. SheetFrameDescription builds the
 * frame that matches SheetModel's constructor, and FirstControlTakingFocus derives the focus
 * choice that SheetModel uses.
 */
#include "ui/window_layout.h"

#include <algorithm>
#include <map>

#include "ui/about_dialog.h"
#include "ui/analysis_sheet_layout.h"
#include "ui/main_window_layout.h"
#include "ui/output_sheet_layout.h"
#include "ui/settings_sheet_layout.h"
#include "ui/policy_file_dialogs.h"
#include "ui/sheet_model.h"
#include "ui/status_window.h"

namespace {

// Gives readable names for the mismatch messages, and "?" for a value outside the listed kinds.
const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::kLabel: return "label";
        case ControlKind::kEdit: return "edit";
        case ControlKind::kComboBox: return "combo box";
        case ControlKind::kList: return "list";
        case ControlKind::kCheckBox: return "check box";
        case ControlKind::kRadioButton: return "radio button";
        case ControlKind::kPushButton: return "push button";
        case ControlKind::kSlider: return "slider";
        case ControlKind::kGroupBox: return "group box";
        case ControlKind::kColourSwatch: return "colour swatch";
        case ControlKind::kTabs: return "tabs";
    }
    return "?";
}

}  // namespace

// For each group, its box comes first when it has one, followed by the rows' controls in row
// order. FirstControlTakingFocus uses this order as the tab order.
std::vector<LayoutControl> WindowDescription::Controls() const {
    std::vector<LayoutControl> controls;
    for (const LayoutGroup& group : groups) {
        if (group.boxId != kNoControl) controls.push_back({group.boxId, ControlKind::kGroupBox});
        for (const LayoutRow& row : group.rows)
            controls.insert(controls.end(), row.controls.begin(), row.controls.end());
    }
    return controls;
}

// Matches the id against a group's box or any control in its rows. The first matching group wins,
// and null means the id is placed nowhere.
const LayoutGroup* WindowDescription::GroupOf(int id) const {
    for (const LayoutGroup& group : groups) {
        if (group.boxId == id) return &group;
        for (const LayoutRow& row : group.rows) {
            for (const LayoutControl& control : row.controls) {
                if (control.id == id) return &group;
            }
        }
    }
    return nullptr;
}

// Lists only plain windows; sheets are listed by SheetDescriptions.
std::vector<const WindowDescription*> WindowDescriptions() {
    return {&MainWindowLayout(),       &StatusWindowLayout(), &PolicyFileDialogLayout(),
            &SavePolicyDialogLayout(), &AboutDialogLayout(),  &MoreHtmlOptionsLayout()};
}

// The scan is linear, so the first description with the id wins.
const WindowDescription* FindWindowDescription(int templateId) {
    for (const WindowDescription* description : WindowDescriptions()) {
        if (description->templateId == templateId) return description;
    }
    return nullptr;
}

// Returns one message per disagreement, and an empty list when description and model agree. An
// example message is "dialog 100: control 5 (edit) is not in the model".
std::vector<std::string> DescriptionMismatches(const WindowDescription& description, const DialogModel& model) {
    std::vector<std::string> found;
    const std::string dialog = "dialog " + std::to_string(model.TemplateId()) + ": ";
    if (description.templateId != model.TemplateId()) {
        found.push_back(dialog + "the description is of template " + std::to_string(description.templateId));
    }
    std::map<int, ControlKind> placed;
    for (const LayoutControl& control : description.Controls()) {
        const std::string name = "control " + std::to_string(control.id);
        // A repeated id fails to insert and is reported, and the kind check keeps using the first
        // placement.
        if (!placed.emplace(control.id, control.kind).second) {
            found.push_back(dialog + name + " is placed twice");
            continue;
        }
        const DialogControl* own = model.Control(control.id);
        if (own == nullptr) {
            found.push_back(dialog + name + " (" + KindName(control.kind) + ") is not in the model");
        } else if (own->kind != control.kind) {
            found.push_back(dialog + name + ": " + KindName(own->kind) + " in the model, " + KindName(control.kind) +
                            " in the description");
        }
    }
    // This second pass finds controls that the model has but the description never places.
    for (const int id : model.ControlIds()) {
        if (placed.count(id) == 0) {
            found.push_back(dialog + "control " + std::to_string(id) + " (" + KindName(model.Control(id)->kind) +
                            ") is missing from the description");
        }
    }
    return found;
}

WindowDescription SheetFrameDescription(int templateId, bool withApply) {
    // The buttons run OK, Cancel, Apply when wanted, then Help. This order differs from the
    // constructor's, but the mismatch check compares only which ids are present and their kinds.
    LayoutRow buttons{{{kIdOk, ControlKind::kPushButton}, {kIdCancel, ControlKind::kPushButton}}, true};
    if (withApply) buttons.controls.push_back({kIdApply, ControlKind::kPushButton});
    buttons.controls.push_back({kIdHelp, ControlKind::kPushButton});
    LayoutControl tabs{kIdTabControl, ControlKind::kTabs};
    tabs.stretch = true;
    tabs.lines = 2;  // tall: the tabs take the window's spare height
    return {templateId, {{kNoControl, {LayoutRow{{tabs}}, buttons}}}, kIdOk};
}

// With a description, only its controls are considered, so a model control it does not place is
// never chosen. kNoControl means nothing can take the focus, and SheetModel then focuses the tabs.
int FirstControlTakingFocus(const DialogModel& model, const WindowDescription* description) {
    if (description == nullptr) {
        for (const int id : model.ControlIds())
            if (model.CanTakeFocus(id)) return id;
        return kNoControl;
    }
    for (const LayoutControl& control : description->Controls())
        if (model.CanTakeFocus(control.id)) return control.id;
    return kNoControl;
}

std::vector<const SheetDescription*> SheetDescriptions() {
    return {&OutputSheetLayout(), &AnalysisSheetLayout(), &SettingsSheetLayout()};
}

// Sheets are matched by their frame's template id.
const SheetDescription* FindSheetDescription(int templateId) {
    for (const SheetDescription* description : SheetDescriptions()) {
        if (description->sheet.templateId == templateId) return description;
    }
    return nullptr;
}

std::vector<std::string> SheetDescriptionMismatches(const SheetDescription& description, const SheetModel& sheet) {
    std::vector<std::string> found = DescriptionMismatches(description.sheet, sheet);
    const size_t pages = static_cast<size_t>(sheet.PageCount());
    // If the model has 3 pages and the description has 2, only pages 0 and 1 are compared, and the
    // count message covers the extra page.
    if (description.pages.size() != pages) {
        found.push_back("sheet " + std::to_string(sheet.TemplateId()) + ": " + std::to_string(pages) +
                        " pages in the model, " + std::to_string(description.pages.size()) + " in the description");
    }
    for (size_t i = 0; i < std::min(pages, description.pages.size()); ++i) {
        const std::vector<std::string> page =
            DescriptionMismatches(description.pages[i], sheet.Page(static_cast<int>(i)));
        found.insert(found.end(), page.begin(), page.end());
    }
    return found;
}
