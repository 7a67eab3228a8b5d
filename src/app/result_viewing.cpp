/*
 * Shows a conversion's results and opens addresses by starting outside programs: the browser for
 * HTML and addresses, a viewer for RTF, text and PDF, and a mail program. Programs are found on
 * PATH as the desktop's opener and mail composer, unless a program setting already names a
 * command. ShowRunResults is the entry point at the end of a run: it decides whether to show
 * anything, builds the output file's path, picks the command, and passes it to OpenUrlInBrowser or
 * StartViewer. Every start goes through StartOrReport, which turns a failure into a message box.
 * The lookupRunning_ flag, set by LookupGuard, makes a look-up that starts while another is
 * running give up.
 */
#include "app/result_viewing.h"

#include <string>

#include "app/front_end.h"
#include "app/program_settings.h"
#include "app/ui_services.h"
#include "foundation/message_classes.h"
#include "foundation/product_identity.h"
#include "platform/file_status.h"
#include "platform/process_launch.h"
#include "policies/output_format_table.h"
#include "texts/message_slots.h"
#include "texts/message_texts.h"

namespace {

// The desktop's opener, which picks the program for a file or address by its
// type, and its mail composer.
constexpr const char* kDesktopOpener = "xdg-open";
constexpr const char* kDesktopMailer = "xdg-email";

// Marks a look-up as running for its lifetime; a nested look-up sees the
// flag and gives up.
class LookupGuard {
public:
    // The flag is cleared in the destructor, so it is reset on every return path of the look-up
    // that created the guard, including early returns.
    explicit LookupGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~LookupGuard() { flag_ = false; }
    LookupGuard(const LookupGuard&) = delete;
    LookupGuard& operator=(const LookupGuard&) = delete;

private:
    bool& flag_;
};

// The host part of the maker's web site ("www.halvex.com"), taken from the
// product's home page.
std::string MakerHost() {
    TextString home;
    GetProductHomePage(home);
    std::string address = home.str();
    size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = address.find('/', start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// True when the address is on the maker's web site: its host, after the
// scheme, is the maker's.
bool IsMakerAddress(const TextString& address) {
    // The home page is read again on every call, so the host always follows the product identity.
    const std::string host = MakerHost();
    std::string_view text = address.view();
    size_t start = text.find("://");
    start = start == std::string_view::npos ? 0 : start + 3;
    // An address too short to hold the host after its scheme cannot match; this also keeps the
    // comparison below inside the text.
    if (text.size() - start < host.size()) return false;
    if (CompareTextN(text.data() + start, host.c_str(), static_cast<int>(host.size()), 1) != 0) return false;
    size_t after = start + host.size();
    // The host must end the address or be followed by a path, port or query. A longer host that
    // merely begins with the maker's host does not count.
    return after == text.size() || text[after] == '/' || text[after] == ':' || text[after] == '?';
}

// The query suffix added to maker addresses for an interface language. Code 1 and any code outside
// 2 to 7 add nothing.
const char* LanguageQuery(int code) {
    switch (code) {
        case 2: return "&l=g";
        case 3: return "&l=s";
        case 4: return "&l=f";
        case 5: return "&l=p";
        case 6: return "&l=i";
        case 7: return "&l=sw";
        default: return "";
    }
}

}  // namespace

const char* const ResultViewer::kNoDesktopStatus =
    "No desktop display (DISPLAY and WAYLAND_DISPLAY are not set): results not shown";

// The line is classed as information, and the file name is quoted inside it.
TextString ResultViewer::NotAFileStatus(const TextString& file) {
    TextString line = ClassedMessage(MessageClass::kInfo, "Results not shown: \"");
    line.Append(file);
    line.Append("\" is not a file that can be shown");
    return line;
}

ResultViewer::ResultViewer(ProgramSettings& settings, UiServices& services, int languageCode)
    : settings_(settings), services_(services), languageCode_(languageCode) {}

// Whether a desktop display is present is read from the environment on each call, not cached.
bool ResultViewer::HasDesktop() { return DisplayPresentInEnvironment(); }

// The desktop's opener serves every file type, so the extensions only say
// what is being looked for.
bool ResultViewer::FindViewerCommand(TextString& command, const char*, const char*) {
    // The guard check comes before the command is cleared, so a nested call leaves the caller's
    // command untouched. Otherwise command is emptied first and stays empty when the opener is not
    // on PATH.
    if (lookupRunning_) return false;
    LookupGuard guard(lookupRunning_);
    command.MakeEmpty();
    std::string path;
    if (!FindProgramOnPath(kDesktopOpener, &path)) return false;
    command.AssignChars(path.data(), static_cast<int>(path.size()));
    return true;
}

// PDF, whose viewer is kRegisteredOnly, has no setting. Its viewer is looked up on every run and
// never stored.
TextString* ResultViewer::ViewerCommandSetting(ViewerSetting viewer) {
    switch (viewer) {
        case ViewerSetting::kBrowser: return &settings_.browserCommand;
        case ViewerSetting::kRtfViewer: return &settings_.viewRtfCommand;
        case ViewerSetting::kTextViewer: return &settings_.viewTextCommand;
        case ViewerSetting::kRegisteredOnly: break;
    }
    return nullptr;
}

bool ResultViewer::FindBrowser(TextString& command) {
    // This check is repeated here so a nested call returns false before the user is told that no
    // browser was found.
    if (lookupRunning_) return false;
    const OutputFormatRow& html = OutputFormatOf(kOutputHTML);
    if (FindViewerCommand(command, html.viewerExtension, html.viewerFallback)) return true;
    services_.ShowMessageSlots(kMsgBrowserNotDetected, kMsgLocateBrowser);
    // The fallback setting may itself be empty; the result is still true.
    command = settings_.browserCommand;
    return true;
}

bool ResultViewer::FindFormatViewer(TextString& command, int format) {
    const OutputFormatRow& row = OutputFormatOf(format);
    return FindViewerCommand(command, row.viewerExtension, row.viewerFallback);
}

bool ResultViewer::FindRtfViewer(TextString& command) { return FindFormatViewer(command, kOutputRTF); }

bool ResultViewer::FindPdfViewer(TextString& command) { return FindFormatViewer(command, kOutputPDF); }

bool ResultViewer::FindTextViewer(TextString& command) { return FindFormatViewer(command, kOutputText); }

bool ResultViewer::FindViewerForOutput(TextString& command, int conversionType) {
    // Any conversion type other than 2 and 3 is taken as producing HTML.
    if (conversionType == 2 || conversionType == 3) return FindRtfViewer(command);
    return FindBrowser(command);
}

bool ResultViewer::FindMailClient(TextString& command) {
    if (lookupRunning_) return false;
    LookupGuard guard(lookupRunning_);
    command.MakeEmpty();
    std::string path;
    // A missing mail program leaves command empty but still returns true; only a nested call
    // returns false.
    if (FindProgramOnPath(kDesktopMailer, &path)) command.AssignChars(path.data(), static_cast<int>(path.size()));
    return true;
}

bool ResultViewer::FindLocalDocumentation(TextString& path) {
    return FindLocalDocumentationFor(RunningProgramPath(), path);
}

bool ResultViewer::FindLocalDocumentationFor(const std::string& programPath, TextString& path) {
    path.MakeEmpty();
    // For "/usr/bin/prog" the folder is "/usr/bin/". The installed guide is tried first, under
    // "/usr/bin/../share/doc/", and then the page beside the program. A path with no "/" finds
    // nothing.
    const size_t slash = programPath.find_last_of('/');
    if (slash == std::string::npos) return false;
    const std::string programFolder = programPath.substr(0, slash + 1);
    TextString folderAddress, pageName;
    GetDocumentationAddress(folderAddress, pageName);
    const std::string page = pageName.str();
    // "<prefix>/bin/vendrel" has its guide in "<prefix>/share/doc/vendrel/".
    const std::string installed = programFolder + "../share/doc/vendrel/" + page;
    for (const std::string& candidate : {installed, programFolder + page}) {
        // A candidate is taken only when its kind is PathKind::kOther; any other kind moves on to
        // the next candidate.
        if (KindOfPath(candidate) != PathKind::kOther) continue;
        path.AssignChars(candidate.data(), static_cast<int>(candidate.size()));
        return true;
    }
    return false;
}

void ResultViewer::MakeFileUrl(const TextString& path, TextString& address) {
    if (!settings_.addUrlPrefix) {
        address = path;
        return;
    }
    TextString absolute;
    // A path not starting with "/" is relative. For "./a b.html" in "/home/u", the path becomes
    // "/home/u/a b.html".
    if (path.At(0) != '/') {
        const std::string here = CurrentDirectory();
        absolute.AssignChars(here.data(), static_cast<int>(here.size()));
        if (absolute.length == 0 || absolute.buffer[absolute.length - 1] != '/') absolute.AppendChar('/');
        // "./a.html" names a file in the current folder.
        int skip = 0;
        while (path.At(skip) == '.' && path.At(skip + 1) == '/') skip += 2;
        // Leading "./" pairs are dropped, any number of them, before the rest is appended after
        // the current directory.
        absolute.AppendBytes(path.buffer + skip, path.length - skip);
    } else {
        absolute = path;
    }
    // The host is left empty: "file://localhost/..." is refused by the
    // desktop's opener.  Every byte outside the unreserved set (and "/") is
    // percent-encoded, so a name holding "%", "#", "?", blanks or non-ASCII
    // letters still addresses its own file.
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    address = "file://";
    for (int i = 0; i < absolute.length; ++i) {
        const unsigned char c = static_cast<unsigned char>(absolute.buffer[i]);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            address.AppendChar(static_cast<char>(c));
        } else {
            address.AppendChar('%');
            address.AppendChar(kHexDigits[c >> 4]);
            address.AppendChar(kHexDigits[c & 0x0F]);
        }
    }
}

bool ResultViewer::StartOrReport(const TextString& command, const TextString& argument) {
    // A result of 0 means the program was started. Any other value is the error shown to the user.
    int error = StartCommand(command.str(), argument.str());
    if (error == 0) return true;
    TextString text(GetMessageText(kMsgCommandFailed));
    TextString number(error);
    // The message's "ccc", "url" and "nnn" placeholders receive the command, the argument and the
    // error number.
    FillMessagePlaceholders(text, {{"ccc", command.buffer}, {"url", argument.buffer}, {"nnn", number.buffer}});
    TextString caption(GetMessageText(kMsgBrowserLaunchError));
    services_.ShowMessage(caption.buffer, text.buffer);
    return false;
}

bool ResultViewer::OpenUrlInBrowser(TextString address, TextString browserCommand, bool /*allowDde*/) {
    // An empty address is reported and nothing is started.
    if (address.IsEmpty()) {
        services_.ShowMessage("", GetMessageText(kMsgNoURL));
        return false;
    }
    // Only maker addresses that already carry a query get extra parameters, so each one can begin
    // with "&". The product name is added except on the version-check page, and the language
    // suffix is always added.
    if (address.CountChar('?') > 0 && IsMakerAddress(address)) {
        if (address.FindNoCase("checkversion.pl") == nullptr) {
            TextString name, shortVersion, fullVersion;
            GetProductInfo(name, shortVersion, fullVersion);
            address.Append("&p=");
            address.Append(name);
        }
        address.Append(LanguageQuery(languageCode_));
    }
    // With no command given, the browser is looked up. A nested look-up or an empty fallback
    // setting leaves the command empty, and nothing is started.
    if (browserCommand.IsEmpty()) FindBrowser(browserCommand);

    // This platform has no DDE: whatever "\UseDDEToViewHTML" says, the
    // browser program is started, and nothing is tried or written first.
    // The address is the program's last argument, passed without a shell,
    // so it needs no quotes.
    if (browserCommand.IsEmpty()) return false;
    return StartOrReport(browserCommand, address);
}

bool ResultViewer::StartViewer(const TextString& file, TextString command) {
    if (file.IsEmpty()) {
        services_.ShowMessage("", GetMessageText(kMsgNoFilename));
        return false;
    }
    // An empty command falls back to the RTF viewer look-up. If that finds nothing, the empty
    // command goes to StartOrReport, which reports the failure.
    if (command.IsEmpty()) FindRtfViewer(command);
    return StartOrReport(command, file);
}

ResultViewer::ShowOutcome ResultViewer::ShowRunResults(const RunResults& results) {
    // Failed runs and output mode 2 never show anything and never report why.
    if (!results.runSucceeded || results.outputMode == 2) return ShowOutcome::kNotAsked;
    // Batch runs follow the view-results setting; other runs follow the automatic-update setting.
    if (!(results.batchMode ? settings_.viewResults : settings_.autoDdeUpdates)) return ShowOutcome::kNotAsked;
    if (results.lastOutputFileName.IsEmpty()) {
        // Where a viewer could have been started, the user is told why none
        // was.
        if (!results.unshownFile.IsEmpty() && results.status && (!results.batchMode || HasDesktop()))
            results.status(NotAFileStatus(results.unshownFile).buffer);
        return ShowOutcome::kNotAsked;
    }
    // A terminal or CI run has nowhere to show a browser or viewer.
    if (results.batchMode && !HasDesktop()) {
        if (results.status) results.status(ClassedMessage(MessageClass::kInfo, kNoDesktopStatus).buffer);
        return ShowOutcome::kNoDesktop;
    }

    // The directory gets a "/" only when it is not empty and lacks one, so an empty directory
    // leaves the bare file name.
    TextString file(results.outputDirectory);
    if (!file.IsEmpty() && file.buffer[file.length - 1] != '/') file.AppendChar('/');
    file.Append(results.lastOutputFileName);

    bool started = false;
    TextString command;
    const OutputFormatRow& format = OutputFormatOf(results.outputFormat);
    // HTML is opened as an address. The command is taken from the setting, or looked up and stored
    // back even when the look-up left it empty.
    if (format.viewer == ViewerSetting::kBrowser) {
        command = settings_.browserCommand;
        if (command.IsEmpty()) {
            FindBrowser(command);
            settings_.browserCommand = command;
        }
        TextString address;
        MakeFileUrl(file, address);
        started = OpenUrlInBrowser(address, command, true);
    } else if (TextString* setting = ViewerCommandSetting(format.viewer)) {
        command = *setting;
        if (command.IsEmpty()) {
            FindFormatViewer(command, format.code);
            *setting = command;
        }
        started = StartViewer(file, command);
    } else {
        // A format with no setting, such as PDF, is looked up on every run.
        FindFormatViewer(command, format.code);
        started = StartViewer(file, command);
    }
    // Only whether a program was started is reported. Message boxes for failures were already
    // shown by the calls above.
    return started ? ShowOutcome::kStarted : ShowOutcome::kStartFailed;
}
