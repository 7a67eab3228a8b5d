// The property sheets on a real display under a window manager (openbox),
// driven as a person drives them, through the toolkit's own events (keys
// typed and mouse clicks made on the display): every page of every sheet,
// reached by Ctrl+PageDown, Ctrl+PageUp, a click on its tab or the sheet's
// opening, has a control with the focus, from which Tab moves on and Escape
// closes the sheet; and a default policy file that does not load keeps the
// settings sheet open on the previous name, whether OK is clicked (taking
// the focus from the field) or pressed with Return from the field.
#include <gtest/gtest.h>

#ifdef VENDREL_WINDOW_MANAGER
#include <wx/app.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/process.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <memory>
#include <string>

#include "app/conversion_run.h"
#include "gui/main_frame.h"
#include "gui/model_window.h"
#include "gui/sheet_window.h"
#include "gui/wx_text.h"
#include "gui_test_support.h"
#include "support/temp_folder.h"
#include "texts/dialog_ids.h"
#include "texts/main_menu_commands.h"
#include "ui/main_window.h"
#include "ui/scripted_services.h"
#include "ui/settings_sheet.h"
#include "ui/sheet_model.h"
#include "ui/status_window.h"

namespace {

// Long enough for the toolkit to handle a key or a click and what follows.
constexpr int kSettleMs = 250;
constexpr int kWaitMs = 5000;

// openbox on the test's display while the object lives.
class Openbox {
public:
    explicit Openbox(const TempFolder& folder) {
        wxExecuteEnv environment;
        wxGetEnvMap(&environment.env);
        environment.env["HOME"] = folder.Path().string();
        const wchar_t* const argv[] = {L"" VENDREL_WINDOW_MANAGER, nullptr};
        pid_ = wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE, nullptr, &environment);
    }
    ~Openbox() {
        if (pid_ > 0) wxProcess::Kill(static_cast<int>(pid_), wxSIGTERM, wxKILL_CHILDREN);
        Pump(100);
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    bool Started() const { return pid_ > 0; }

private:
    long pid_ = 0;
};

// A window the window manager has taken: it draws a frame around it.
bool Framed(const wxTopLevelWindow* window) { return window->GetSize() != window->GetClientSize(); }

// The main window under the window manager, with scripted message boxes
// (a box says what it says into the log).
class SheetKeyboardWindowTest : public testing::Test {
protected:
    TempFolder folder{"sheet_keyboard"};
    std::unique_ptr<Openbox> manager;
    ScriptedUiServices services;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<MainFrame> frame;
    wxUIActionSimulator user;

    void SetUp() override {
        ASSERT_TRUE(folder.Made());
        TheConsoleStatus().consoleEcho = false;
        manager = std::make_unique<Openbox>(folder);
        ASSERT_TRUE(manager->Started());
        main = std::make_unique<MainWindow>(services, (folder / "settings").string());
        main->settings.displayToolTips = false;
        main->settings.viewStatusWindow = false;
        frame = std::make_unique<MainFrame>(*main);
        main->Show();
        ASSERT_TRUE(PumpUntil([&] { return Framed(frame->View().Window()); }, kWaitMs)) << "no window manager";
    }
    void TearDown() override {
        frame.reset();
        main.reset();
        AttachStatusWindow(nullptr);
        manager.reset();
        TheConsoleStatus().consoleEcho = true;
    }

    // Opens the sheet of a menu command and waits until it is the active
    // window.
    SheetModel& Open(int command) {
        main->OnCommand(command);
        SheetModel* sheet = nullptr;
        for (SheetModel* shown : main->Sheets())
            if (shown->IsShown()) sheet = shown;
        EXPECT_NE(sheet, nullptr);
        wxTopLevelWindow* top = frame->SheetView(*sheet)->View().Window();
        top->Raise();
        EXPECT_TRUE(PumpUntil([&] { return Framed(top) && top->IsActive(); }, kWaitMs)) << "the sheet is not active";
        Pump(kSettleMs);
        return *sheet;
    }
    void Press(int key, int modifiers = wxMOD_NONE) {
        user.Char(key, modifiers);
        Pump(kSettleMs);
    }
    void ClickOn(wxWindow* widget, const wxPoint& at) {
        user.MouseMove(widget->ClientToScreen(at));
        Pump(50);
        user.MouseClick();
        Pump(kSettleMs);
    }
};

// The widget with the focus is on the sheet's page `index` (the tab that
// holds it).
::testing::AssertionResult FocusOnPage(const SheetWindow& view, int index) {
    auto* tabs = dynamic_cast<wxNotebook*>(view.View().Widget(kIdTabControl));
    wxWindow* focus = wxWindow::FindFocus();
    if (focus == nullptr) return ::testing::AssertionFailure() << "no control has the focus on page " << index;
    if (!tabs->GetPage(static_cast<size_t>(index))->IsDescendant(focus))
        return ::testing::AssertionFailure() << "the focus is not on page " << index;
    return ::testing::AssertionSuccess();
}

// A point on tab `index` of the notebook, in its own coordinates.
wxPoint PointOnTab(wxNotebook& tabs, int index) {
    for (int y = 2; y < 60; y += 3) {
        for (int x = 2; x < tabs.GetSize().GetWidth(); x += 4) {
            if (tabs.HitTest(wxPoint(x, y)) == index) return {x + 8, y + 4};
        }
    }
    ADD_FAILURE() << "tab " << index << " not found";
    return {0, 0};
}

// Each sheet opened afresh on its first page, every page is reached in
// turn by Ctrl+PageDown (first showings among them, where a page hides a
// control as it shows), and Tab moves on from the control with the focus;
// then Ctrl+PageUp, and a click on each tab; and Escape closes the sheet.
TEST_F(SheetKeyboardWindowTest, EveryPageReachedByKeysOrATabClickHasTheFocusAndEscapeCloses) {
    for (const int command :
         {kCommandOutputTitleAndDescription, kCommandAnalysisFileStructure, kCommandSettingsDocumentation}) {
        SCOPED_TRACE(command);
        SheetModel& sheet = Open(command);
        const SheetWindow& view = *frame->SheetView(sheet);
        wxTopLevelWindow* top = view.View().Window();
        auto* tabs = dynamic_cast<wxNotebook*>(view.View().Widget(kIdTabControl));
        ASSERT_NE(tabs, nullptr);
        const int count = sheet.PageCount();
        EXPECT_TRUE(FocusOnPage(view, sheet.ActivePageIndex())) << "opened";
        for (int step = 0; step < count; ++step) {
            const int from = sheet.ActivePageIndex();
            Press(WXK_PAGEDOWN, wxMOD_CONTROL);
            ASSERT_EQ(sheet.ActivePageIndex(), (from + 1) % count);
            EXPECT_EQ(tabs->GetSelection(), sheet.ActivePageIndex());
            EXPECT_TRUE(FocusOnPage(view, sheet.ActivePageIndex())) << "Ctrl+PageDown";
            wxWindow* before = wxWindow::FindFocus();
            Press(WXK_TAB);
            wxWindow* after = wxWindow::FindFocus();
            EXPECT_NE(after, nullptr) << "Tab";
            EXPECT_NE(after, before) << "Tab";
            EXPECT_TRUE(after != nullptr && top->IsDescendant(after));
        }
        const int from = sheet.ActivePageIndex();
        Press(WXK_PAGEUP, wxMOD_CONTROL);
        ASSERT_EQ(sheet.ActivePageIndex(), (from + count - 1) % count);
        EXPECT_TRUE(FocusOnPage(view, sheet.ActivePageIndex())) << "Ctrl+PageUp";
        for (int index = count - 1; index >= 0; --index) {
            if (index == sheet.ActivePageIndex()) continue;
            ClickOn(tabs, PointOnTab(*tabs, index));
            ASSERT_EQ(sheet.ActivePageIndex(), index) << "the tab clicked";
            EXPECT_TRUE(FocusOnPage(view, index)) << "a click on the tab";
        }
        Press(WXK_ESCAPE);
        EXPECT_TRUE(PumpUntil([&] { return !sheet.HasWindow(); }, kWaitMs)) << "Escape";
    }
}

// The default policy file's field left for OK with a name that does not
// load: the box says so, and the sheet stays open on the previous name,
// storing nothing; the same with Return pressed in the field.
TEST_F(SheetKeyboardWindowTest, ADefaultPolicyFileThatDoesNotLoadKeepsTheSheetOpenOnOkAndOnReturn) {
    const std::string house = (folder / "house.pol").string();
    ASSERT_TRUE(WriteWhole(folder / "house.pol", "Error reporting level : 3\n"));
    main->settings.defaultPolicyUsed = true;
    main->settings.defaultPolicyFile = house.c_str();
    // As on the desktop, the field's work waits for the click that took the
    // focus from it.
    services.HoldFieldWork(true);
    auto& sheet = static_cast<SheetSettings&>(Open(kCommandSettingsPolicyFiles));
    const SheetWindow& view = *frame->SheetView(sheet);
    const int page = sheet.PageIndex(sheet.policy);
    auto* field = dynamic_cast<wxTextCtrl*>(view.PageView(page)->Widget(SettingsPolicyPage::kFile));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(FromWx(field->GetValue()), house);
    const std::string missing = (folder / "missing.pol").string();

    for (const bool withReturn : {false, true}) {
        SCOPED_TRACE(withReturn ? "Return" : "OK clicked");
        services.ClearLog();
        ClickOn(field, wxPoint(field->GetSize().GetWidth() / 2, field->GetSize().GetHeight() / 2));
        Press('A', wxMOD_CONTROL);
        user.Text(missing.c_str());
        Pump(kSettleMs);
        ASSERT_EQ(FromWx(field->GetValue()), missing);
        if (withReturn) {
            Press(WXK_RETURN);
        } else {
            wxWindow* ok = view.View().Widget(kIdOk);
            ClickOn(ok, wxPoint(ok->GetSize().GetWidth() / 2, ok->GetSize().GetHeight() / 2));
        }
        EXPECT_TRUE(sheet.IsShown());
        EXPECT_TRUE(view.View().Window() != nullptr && view.View().Window()->IsShown());
        EXPECT_EQ(FromWx(field->GetValue()), house);
        EXPECT_EQ(main->settings.defaultPolicyFile.str(), house);
        ASSERT_EQ(services.Messages().size(), 1u);
        EXPECT_NE(services.Messages()[0].text.find("missing.pol"), std::string::npos) << services.Messages()[0].text;
    }
    services.HoldFieldWork(false);
    // Return with the previous name: OK, and the sheet closes.
    field->SetFocus();
    Pump(kSettleMs);
    Press(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !sheet.HasWindow(); }, kWaitMs)) << "Return";
}

}  // namespace

#endif
