/*
 * Gives the window tests their files, their reading of window text, and a way to get past modal
 * dialogs. A modal dialog holds the thread that opened it, so WatchForBox and WatchForDialog run
 * the action on the calling thread and start a second thread that polls for the dialog.
 * WatchForBox finds it by caption, records its parts and layout, and presses OK; WatchForDialog
 * finds it by owner and leaves the rest to a handler. When the wait ends with nothing found, the
 * watcher posts OK to the dialogs still open on the calling thread. The result is read only after
 * the watcher is joined.
 */
#include "tests/ui/win32/window_test_support.h"

#include "conversion/resource_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

TTemporaryFolder::TTemporaryFolder()
{
    static int Count = 0;
    // The process id keeps test programs that run side by side apart, and the count keeps folders
    // within one process apart.
    Folder = std::filesystem::temp_directory_path() /
             ("pellam-window-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++Count));
    // Process ids are used again, so a folder left by an earlier process may have this name; it is
    // emptied first.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
}

TTemporaryFolder::~TTemporaryFolder()
{
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}

void WriteBytes(const std::filesystem::path& File, const std::string& Bytes)
{
    std::ofstream Out(File, std::ios::binary);
    Out.write(Bytes.data(), std::streamsize(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + File.string());
}

std::string ReadBytes(const std::filesystem::path& File)
{
    std::ifstream In(File, std::ios::binary);
    // A file that cannot be opened reads as an empty string, not as an error.
    return std::string(std::istreambuf_iterator<char>(In), {});
}

void WriteResource(const std::filesystem::path& File, const std::string& StoredName, const std::string& Carried)
{
    WriteBytes(File, ResourceFileBytes(StoredName, Carried));
}

std::wstring WindowText(HWND Window)
{
    // One more character for the closing null, which the resize below drops: "OK" takes a buffer
    // of 3, 2 are copied, and the text ends with size 2.
    std::wstring Text(std::size_t(GetWindowTextLengthW(Window)) + 1, L'\0');
    Text.resize(std::size_t(GetWindowTextW(Window, Text.data(), int(Text.size()))));
    return Text;
}

namespace {

struct TBoxParts {
    HWND Text = nullptr;
    HWND Details = nullptr;
    bool StopIcon = false;
    bool WarningIcon = false;
    int Buttons = 0;
};

// Called for one child window at a time; TRUE asks for the next. Where several children match, the
// last one stands, except for buttons, which are counted.
BOOL CALLBACK NoteBoxPart(HWND Child, LPARAM Parts)
{
    auto& Found = *reinterpret_cast<TBoxParts*>(Parts);
    wchar_t Class[32] = {};
    GetClassNameW(Child, Class, 32);
    const LONG_PTR Style = GetWindowLongPtrW(Child, GWL_STYLE);
    if (lstrcmpiW(Class, L"Button") == 0) {
        ++Found.Buttons;
    } else if (lstrcmpiW(Class, L"Edit") == 0) {
        Found.Details = Child;
    } else if (lstrcmpiW(Class, L"Static") == 0 && (Style & SS_TYPEMASK) == SS_ICON) {
        const auto Icon = reinterpret_cast<HICON>(SendMessageW(Child, STM_GETICON, 0, 0));
        // The system's icons are shared, so loading one again gives the same handle and comparing
        // handles is enough. The test for null keeps a missing icon from matching a failed load.
        Found.StopIcon = Icon && Icon == LoadIconW(nullptr, IDI_HAND);
        Found.WarningIcon = Icon && Icon == LoadIconW(nullptr, IDI_WARNING);
    } else if (lstrcmpiW(Class, L"Static") == 0 && GetWindowTextLengthW(Child) > 0) {
        Found.Text = Child;
    }
    return TRUE;
}

bool FitsItsScreen(HWND Box)
{
    RECT Place{};
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof Monitor;
    // The nearest monitor is given even for a box that lies off every screen; the comparison with
    // its work area then fails.
    if (!GetWindowRect(Box, &Place) || !GetMonitorInfoW(MonitorFromWindow(Box, MONITOR_DEFAULTTONEAREST), &Monitor))
        return false;
    return Place.left >= Monitor.rcWork.left && Place.top >= Monitor.rcWork.top &&
           Place.right <= Monitor.rcWork.right && Place.bottom <= Monitor.rcWork.bottom;
}

int TextWidthIn(HDC Context, const std::wstring& Text)
{
    SIZE Size{};
    GetTextExtentPoint32W(Context, Text.c_str(), static_cast<int>(Text.size()), &Size);
    return Size.cx;
}

bool LinesFitTheirControl(HWND Text)
{
    if (!Text)
        return false;
    RECT Client{};
    GetClientRect(Text, &Client);
    HDC Context = GetDC(Text);
    // A fresh device context holds the default font, so the control's own must be selected before
    // measuring.
    const HGDIOBJ Before = SelectObject(Context, reinterpret_cast<HFONT>(SendMessageW(Text, WM_GETFONT, 0, 0)));
    const std::wstring Lines = WindowText(Text);
    bool Fit = true;
    // Begin may equal the size, so that an empty last line is visited too. For "ab\ncd" the pieces
    // are 0 to 2 and 3 to 5; then Begin is 6 and the loop ends.
    for (std::size_t Begin = 0; Begin <= Lines.size();) {
        const std::size_t End = std::min(Lines.find(L'\n', Begin), Lines.size());
        // A client area starts at 0, so its right edge is its width.
        Fit = Fit && TextWidthIn(Context, Lines.substr(Begin, End - Begin)) <= Client.right;
        Begin = End + 1;
    }
    SelectObject(Context, Before);
    ReleaseDC(Text, Context);
    return Fit;
}

bool CaptionFitsItsBox(HWND Box)
{
    NONCLIENTMETRICSW Metrics{};
    Metrics.cbSize = sizeof Metrics;
    RECT Place{};
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0) || !GetWindowRect(Box, &Place))
        return false;
    HFONT Font = CreateFontIndirectW(&Metrics.lfCaptionFont);
    HDC Context = GetDC(Box);
    const HGDIOBJ Before = SelectObject(Context, Font);
    // The room for one caption button is added to the text: a caption of 200 pixels with a button
    // of 36 needs a box at least 236 wide.
    const int Needed = TextWidthIn(Context, WindowText(Box)) + GetSystemMetrics(SM_CXSIZE);
    // The font must leave the context before it can be deleted.
    SelectObject(Context, Before);
    ReleaseDC(Box, Context);
    DeleteObject(Font);
    return Needed <= Place.right - Place.left;
}

// A box of another caption would hold Action for ever: close every dialog of the thread.
BOOL CALLBACK CloseDialog(HWND Window, LPARAM)
{
    wchar_t Class[16] = {};
    GetClassNameW(Window, Class, 16);
    // The system's window class for dialogs, message boxes included.
    if (lstrcmpW(Class, L"#32770") == 0)
        PostMessageW(Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
}

}  // namespace

std::wstring Spaceless(std::wstring Text)
{
    std::erase_if(Text, [](wchar_t Character) { return Character == L' ' || Character == L'\n'; });
    return Text;
}

std::optional<TSeenBox> WatchForBox(const std::wstring& Caption, const std::function<void()>& Action,
                                    const std::function<void(HWND)>& Before)
{
    std::optional<TSeenBox> Seen;
    // Taken here because inside the watcher the same call would give the watcher's own thread.
    const DWORD Thread = GetCurrentThreadId();
    std::atomic<bool> Finished = false;
    std::thread Watcher([&Seen, &Finished, &Before, Caption, Thread] {
        // Only a safety net against a box that never comes: a long list may take its time
        // before its box, and a watcher that gave up early would leave it open for good.
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        HWND Box = nullptr;
        // The box is modal within Action: once Action has returned, none can come.
        while (!Box && !Finished && std::chrono::steady_clock::now() < Deadline) {
            Box = FindWindowW(L"#32770", Caption.c_str());
            if (!Box)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!Box) {
            EnumThreadWindows(Thread, CloseDialog, 0);
            return;
        }
        TBoxParts Parts;
        EnumChildWindows(Box, NoteBoxPart, reinterpret_cast<LPARAM>(&Parts));
        HWND Ok = GetDlgItem(Box, IDOK);
        // Everything is read before Before may change the box and before OK destroys it. A part
        // that was not found gives an empty text.
        Seen = TSeenBox{WindowText(Box),
                        Parts.Text ? WindowText(Parts.Text) : L"",
                        Parts.StopIcon,
                        Parts.WarningIcon,
                        Parts.Buttons == 1 && Ok != nullptr,
                        Parts.Details ? WindowText(Parts.Details) : L"",
                        FitsItsScreen(Box),
                        LinesFitTheirControl(Parts.Text),
                        CaptionFitsItsBox(Box)};
        if (Before)
            Before(Box);
        // Posted, not sent: the watcher does not wait while the box's own message loop handles the
        // press and lets Action go on.
        PostMessageW(Box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(Ok));
    });
    Action();
    // Set before the join, or a watcher that found nothing would keep polling until its deadline.
    Finished = true;
    Watcher.join();
    return Seen;
}

namespace {

// Carries the owner to look for into the enumeration and the dialog found out of it.
struct TOwnedDialog {
    HWND Owner = nullptr;
    HWND Found = nullptr;
};

BOOL CALLBACK NoteOwnedDialog(HWND Window, LPARAM Search)
{
    auto& Dialog = *reinterpret_cast<TOwnedDialog*>(Search);
    wchar_t Class[16] = {};
    GetClassNameW(Window, Class, 16);
    // A dialog counts only once it is visible, so one still being set up is passed over and found
    // at a later poll. FALSE ends the enumeration at the first match.
    if (lstrcmpW(Class, L"#32770") == 0 && GetWindow(Window, GW_OWNER) == Dialog.Owner && IsWindowVisible(Window)) {
        Dialog.Found = Window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool WatchForDialog(HWND Owner, const std::function<void(HWND)>& Handle, const std::function<void()>& Action)
{
    bool Seen = false;
    const DWORD Thread = GetCurrentThreadId();
    std::atomic<bool> Finished = false;
    // Capturing by reference holds because the join comes before these locals go away.
    std::thread Watcher([&] {
        // A safety net, as in WatchForBox.
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        TOwnedDialog Dialog{Owner, nullptr};
        while (!Dialog.Found && !Finished && std::chrono::steady_clock::now() < Deadline) {
            EnumThreadWindows(Thread, NoteOwnedDialog, reinterpret_cast<LPARAM>(&Dialog));
            if (!Dialog.Found)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!Dialog.Found) {
            EnumThreadWindows(Thread, CloseDialog, 0);
            return;
        }
        Seen = true;
        // Runs on the watcher's thread while Action is still held by the dialog; if Handle leaves
        // a modal dialog open, Action does not return and the join is not reached.
        Handle(Dialog.Found);
    });
    Action();
    Finished = true;
    Watcher.join();
    return Seen;
}
