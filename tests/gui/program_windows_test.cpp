// The real program's windows: the program loads its windows' module only
// when a window is wanted.  A batch run that asks for its status window, run
// from the build tree and from an installed tree (`cmake --install`), shows
// its lines in the window instead of on standard error, which it does only
// when the module was found and loaded, and without a word of the toolkit's.
// The main window, started and closed under a window manager as a user
// does, leaves no word of the toolkit's either; under the window manager a
// window stored past the display's edges opens on it, frame and all, the
// status window opens clear of the main window's buttons and menu bar, and
// a change of language lays the open windows out again without a word of
// the toolkit's, to the sizes the texts need.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

#ifdef VENDREL_WINDOW_MANAGER
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "app/base_dialog.h"
#include "app/conversion_run.h"
#include "gui/desktop_services.h"
#include "gui/main_frame.h"
#include "gui/menu_bar_view.h"
#include "gui/model_window.h"
#include "gui/sheet_window.h"
#include "gui/wx_text.h"
#include "gui_test_support.h"
#include "texts/main_menu_commands.h"
#include "ui/analysis_sheet.h"
#include "ui/main_window.h"
#include "ui/sheet_model.h"
#include "ui/status_window.h"
// Xlib's names come last: it defines some as macros (Status).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

namespace fs = std::filesystem;

const char* const kCompleteLine = "%%%%%%%%%%%%%%%%%%% Conversion complete %%%%%%%%%%%%%%%%%%";

// Runs `command` through the shell; its exit status, or -1.
int RunShell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramWindowsTest, ABatchRunShowsItsLinesInTheStatusWindowFromTheBuildAndTheInstalledTree) {
    TempFolder temp("program_windows");
    ASSERT_TRUE(temp.Made());
    const fs::path folder = temp.Path();
    ASSERT_TRUE(WriteWhole(folder / "a.txt", "Name    Age\nAnn     31\nBob     45\n"));
    fs::create_directories(folder / "cfg" / "Halvex" / "Vendrel");
    ASSERT_TRUE(WriteWhole(folder / "cfg" / "Halvex" / "Vendrel" / "settings",
                           "\\DragAndDrop\\ViewStatusWindow=Yes\n\\DragAndDrop\\ViewResults=No\n"));
    ASSERT_EQ(RunShell("'" VENDREL_CMAKE "' --install '" VENDREL_BUILD_DIR "' --prefix '" +
                       (folder / "installed").string() + "' > /dev/null"),
              0);
    const struct {
        const char* why;
        std::string program;
    } cases[] = {
        {"the build tree", VENDREL_BINARY},
        {"the installed tree", (folder / "installed" / "bin" / "vendrel").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove(folder / "a.html");
        const fs::path err = folder.string() + ".err";
        const int status = RunShell("cd '" + folder.string() + "' && XDG_CONFIG_HOME='" + (folder / "cfg").string() +
                                    "' '" + c.program + "' a.txt 2> '" + err.string() + "'");
        const std::string lines = ReadWhole(err);
        fs::remove(err);
        EXPECT_EQ(status, 0) << lines;
        EXPECT_TRUE(fs::exists(folder / "a.html"));
        EXPECT_EQ(lines.find(kCompleteLine), std::string::npos) << lines;
        // The toolkit had nothing to complain of while the window came and went.
        EXPECT_EQ(lines.find("Gtk-"), std::string::npos) << lines;
    }
}

#ifdef VENDREL_WINDOW_MANAGER

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kWaitLimit{20};
constexpr std::chrono::milliseconds kPollStep{20};

// Starts `argv` with `environment` added, standard output and error into
// `output`; its process id, or -1.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const fs::path& output) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Waits for the process to end: its exit status, or -1 when it had not
// ended after kWaitLimit (it is then killed).
int WaitForExit(pid_t pid) {
    const Clock::time_point until = Clock::now() + kWaitLimit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The display's root window properties, as the window manager keeps them.
class Desktop {
public:
    Desktop() : display_(XOpenDisplay(nullptr)) {}
    ~Desktop() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool Open() const { return display_ != nullptr; }

    // The windows a property of `window` lists (a window list, or one
    // window); empty when it has none.
    std::vector<Window> Windows(Window window, const char* property) const {
        return Values<Window>(window, property, XA_WINDOW);
    }
    bool ManagedByWindowManager() const {
        return !Windows(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").empty();
    }
    // The window manager's window of the program `pid` whose frame it has
    // drawn, or 0.
    Window FramedWindowOf(pid_t pid) const {
        for (const Window window : Windows(DefaultRootWindow(display_), "_NET_CLIENT_LIST")) {
            const std::vector<long> owner = Values<long>(window, "_NET_WM_PID", XA_CARDINAL);
            const bool framed = !Values<long>(window, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty();
            if (!owner.empty() && owner.front() == pid && framed) return window;
        }
        return 0;
    }
    // Asks the window manager to close `window`, as its close box does.
    void Close(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // a pager or another direct request
        XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display_);
    }

private:
    template <class Value>
    std::vector<Value> Values(Window window, const char* property, Atom type) const {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<Value> values;
        const int status = XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1024,
                                              False, type, &actualType, &format, &count, &after, &data);
        if (status == Success && data != nullptr && format == 32) {
            // Xlib hands 32-bit properties over as longs.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i) values.push_back(static_cast<Value>(longs[i]));
        }
        if (data != nullptr) XFree(data);
        return values;
    }

    Display* display_;
};

// Polls `done` until it holds or kWaitLimit has passed.
template <class Done>
bool Eventually(Done done) {
    const Clock::time_point until = Clock::now() + kWaitLimit;
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

// The window manager on the test's display, for as long as the object
// lives; what it says goes to `manager.out` in the test's folder.
class WindowManager {
public:
    explicit WindowManager(const TempFolder& temp)
        : log_(temp / "manager.out"),
          pid_(Start({VENDREL_WINDOW_MANAGER}, {"HOME=" + temp.Path().string()}, log_)) {}
    ~WindowManager() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it started and has taken over the display within kWaitLimit.
    bool TakesOver(const Desktop& desktop) const {
        return pid_ > 0 && Eventually([&] { return desktop.ManagedByWindowManager(); });
    }
    std::string Said() const { return ReadWhole(log_); }

private:
    fs::path log_;
    pid_t pid_;
};

TEST(ProgramWindowsTest, TheMainWindowOpensAndClosesUnderAWindowManagerWithoutAWordOfTheToolkits) {
    TempFolder temp("program_main_window");
    ASSERT_TRUE(temp.Made());
    Desktop desktop;
    ASSERT_TRUE(desktop.Open());
    const WindowManager manager(temp);
    ASSERT_TRUE(manager.TakesOver(desktop)) << manager.Said();

    // The window opens in its language at once: English, and German with
    // its longer labels and menu.
    for (const char* language : {"English", "German"}) {
        SCOPED_TRACE(language);
        const fs::path config = temp / language;
        fs::create_directories(config / "Halvex" / "Vendrel");
        ASSERT_TRUE(WriteWhole(config / "Halvex" / "Vendrel" / "settings",
                               std::string("\\Languages\\Language=") + language + "\n"));
        const fs::path output = temp / (std::string(language) + ".out");
        const pid_t program =
            Start({VENDREL_BINARY}, {"XDG_CONFIG_HOME=" + config.string(), "GDK_GL=disable"}, output);
        ASSERT_GT(program, 0);
        Window window = 0;
        const bool framed = Eventually([&] { return (window = desktop.FramedWindowOf(program)) != 0; });
        if (framed) desktop.Close(window);
        EXPECT_TRUE(framed) << "no main window framed by the window manager";
        EXPECT_EQ(WaitForExit(program), 0);
        const std::string said = ReadWhole(output);
        EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
    }
}

// A window whose stored place is past the display's right and bottom edges
// opens on the display with the frame the window manager draws around it:
// the place is taken from its contents' size before it shows, and the frame
// is known only once it shows.
TEST(ProgramWindowsTest, AWindowStoredPastTheDisplaysEdgesOpensWithItsFrameOnTheDisplay) {
    TempFolder temp("framed_on_display");
    ASSERT_TRUE(temp.Made());
    Desktop desktop;
    ASSERT_TRUE(desktop.Open());
    const WindowManager manager(temp);
    ASSERT_TRUE(manager.TakesOver(desktop)) << manager.Said();
    {
        DesktopServices services;
        MainDialog owner(services, (temp / "settings").string());
        owner.settings.windowPositions[kStatusLeft] = 5000;
        owner.settings.windowPositions[kStatusTop] = 5000;
        StatusWindow status(services);
        status.SetOwner(&owner, 0);
        ModelWindow view(status, StatusWindowLayout(), WindowFrame::kWindow);
        status.CreateWindow();
        status.Show();
        wxTopLevelWindow* window = view.Window();
        ASSERT_NE(window, nullptr);
        // Framed: the window's size takes the frame in.
        EXPECT_TRUE(PumpUntil([&] { return window->GetSize() != window->GetClientSize(); }, 5000));
        const wxRect area = wxDisplay(0u).GetClientArea();
        // The move onto the display takes the window manager a moment on a
        // busy machine.
        PumpUntil([&] { return area.Contains(window->GetRect()); }, 2000);
        Pump(200);
        const wxRect framed = window->GetRect();
        EXPECT_TRUE(area.Contains(framed))
            << framed.GetLeft() << "," << framed.GetTop() << " " << framed.GetWidth() << "x" << framed.GetHeight();
        // Where the model has it is where it stands.
        EXPECT_EQ(status.Rect().left, framed.GetLeft());
        EXPECT_EQ(status.Rect().top, framed.GetTop());
        status.DestroyWindow();
    }
}

// A test on the display with the window manager running, and a temporary
// folder.
class UnderWindowManager : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.Made());
        ASSERT_TRUE(desktop.Open());
        ASSERT_TRUE(manager.TakesOver(desktop)) << manager.Said();
    }

    TempFolder temp{"under_window_manager"};
    Desktop desktop;
    WindowManager manager{temp};
};

// The main window of the program on the display, its frame drawn by the
// window manager, for as long as the object lives.
struct FramedMainWindow {
    DesktopServices services;
    MainWindow main;
    MainFrame frame;

    explicit FramedMainWindow(const TempFolder& temp) : main(services, (temp / "settings").string()), frame(main) {
        TheConsoleStatus().consoleEcho = false;
        main.settings.displayToolTips = false;
        main.settings.displayStatusDialog = true;
        main.settings.autoDismissStatusDialog = false;
        main.settings.viewResults = false;
        main.Show();
        EXPECT_TRUE(Framed(*Window()));
    }
    ~FramedMainWindow() {
        AttachStatusWindow(nullptr);
        TheConsoleStatus().consoleEcho = true;
    }
    FramedMainWindow(const FramedMainWindow&) = delete;
    FramedMainWindow& operator=(const FramedMainWindow&) = delete;

    wxTopLevelWindow* Window() const { return frame.View().Window(); }
    // Whether `window` shows with the frame the window manager draws, and
    // the toolkit has laid it out since.
    static bool Framed(const wxTopLevelWindow& window) {
        const bool framed =
            PumpUntil([&] { return window.IsShown() && window.GetSize() != window.GetClientSize(); }, 5000);
        Pump(300);
        return framed;
    }
};

wxRect ScreenRect(const WindowRect& rect) { return {rect.left, rect.top, rect.width, rect.height}; }

// Standard error goes to a file for as long as the object lives.
class StandardErrorCaught {
public:
    explicit StandardErrorCaught(fs::path path) : path_(std::move(path)), saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
    }
    ~StandardErrorCaught() { Restore(); }
    StandardErrorCaught(const StandardErrorCaught&) = delete;
    StandardErrorCaught& operator=(const StandardErrorCaught&) = delete;

    // Standard error as it was; what was caught.
    std::string Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
        return ReadWhole(path_);
    }

private:
    fs::path path_;
    int saved_;
};

// On the 1280 x 1024 display the main window opens in the middle; the
// corner 30 pixels in from the bottom-right where the status window stands
// by default would cover the buttons at the right of the main window.  The
// first run shows the status window clear of every button, with the frame
// the window manager draws around it: in English also clear of the menu
// bar; in German, whose main window is wider, no place on the display
// leaves both free, and the buttons win.
TEST_F(UnderWindowManager, TheStatusWindowOpensClearOfTheMainWindowsButtons) {
    ASSERT_TRUE(WriteWhole(temp / "a.txt", "Name    Age\nAnn     31\nBob     45\n"));
    for (const char* language : {"English", "German"}) {
        SCOPED_TRACE(language);
        const TempFolder folder(std::string("status_clear_") + language);
        ASSERT_TRUE(WriteWhole(folder / "settings", std::string("\\Languages\\Language=") + language + "\n"));
        FramedMainWindow screen(folder);
        // In the middle of the display, where the program opens it (the
        // window manager places a later window of the test elsewhere).
        screen.Window()->CentreOnScreen();
        Pump(300);
        const std::vector<WindowRect> buttons = screen.frame.View().ButtonRects();
        ASSERT_GE(buttons.size(), 6u);
        const wxRect bar = static_cast<wxFrame*>(screen.Window())->GetMenuBar()->GetScreenRect();
        const wxRect display = wxDisplay(0u).GetClientArea();
        // The corner of the default placing covers a button.
        wxTopLevelWindow* status = screen.frame.StatusView().Window();
        ASSERT_NE(status, nullptr);
        const wxSize size = status->GetSize();
        const wxRect corner(display.GetRight() + 1 - 30 - size.GetWidth(),
                            display.GetBottom() + 1 - 30 - size.GetHeight(), size.GetWidth(), size.GetHeight());
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                [&](const WindowRect& button) { return corner.Intersects(ScreenRect(button)); }));

        auto* files = static_cast<wxComboBox*>(screen.frame.View().Widget(MainWindow::kFileSpecCombo));
        files->SetValue(ToWx((temp / "a.txt").string()));
        screen.frame.View().Forward(MainWindow::kFileSpecCombo, NotifyEvent::kFocusLost);
        Click(screen.frame.View().Widget(MainWindow::kConvertButton));
        EXPECT_TRUE(fs::exists(temp / "a.html"));
        fs::remove(temp / "a.html");
        ASSERT_TRUE(FramedMainWindow::Framed(*status));
        const wxRect placed = status->GetRect();
        EXPECT_TRUE(display.Contains(placed));
        for (const WindowRect& button : buttons) {
            EXPECT_FALSE(placed.Intersects(ScreenRect(button)))
                << "status window " << placed.GetLeft() << "," << placed.GetTop() << " " << placed.GetWidth() << "x"
                << placed.GetHeight() << " covers the button at " << button.left << "," << button.top;
        }
        if (std::string(language) == "English") {
            EXPECT_FALSE(placed.Intersects(bar)) << "it covers the menu bar";
        }
    }
}

// The analysis sheet open, the language changes to German and back through
// the menu: the toolkit has nothing to complain of (no control is given less
// room than its label takes), the windows grow for the German texts, and
// back in English they have their English sizes again.
TEST_F(UnderWindowManager, ALanguageChangeLaysTheOpenWindowsOutWithoutAWordOfTheToolkits) {
    {
        FramedMainWindow screen(temp);
        screen.frame.MenuBar().Command(kCommandAnalysisFileStructure);
        ASSERT_NE(screen.main.AnalysisSheet(), nullptr);
        SheetWindow* sheetView = screen.frame.SheetView(*screen.main.AnalysisSheet());
        ASSERT_NE(sheetView, nullptr);
        wxTopLevelWindow* sheet = sheetView->View().Window();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(FramedMainWindow::Framed(*sheet));
        const wxSize mainEnglish = screen.Window()->GetClientSize();
        const wxSize sheetEnglish = sheet->GetClientSize();

        StandardErrorCaught said(temp / "said");
        screen.frame.MenuBar().Command(kCommandLanguageGerman);
        Pump(500);
        const wxSize mainGerman = screen.Window()->GetClientSize();
        const wxSize sheetGerman = sheet->GetClientSize();
        screen.frame.MenuBar().Command(kCommandLanguageEnglish);
        Pump(500);
        const std::string toolkit = said.Restore();
        EXPECT_EQ(toolkit.find("Gtk-"), std::string::npos) << toolkit;
        EXPECT_GT(mainGerman.GetWidth(), mainEnglish.GetWidth());
        EXPECT_GT(sheetGerman.GetWidth(), sheetEnglish.GetWidth());
        EXPECT_EQ(screen.Window()->GetClientSize(), mainEnglish);
        EXPECT_EQ(sheet->GetClientSize(), sheetEnglish);
        EXPECT_EQ(screen.main.LanguageCode, kLanguageEnglish);
    }
}
#endif

}  // namespace
