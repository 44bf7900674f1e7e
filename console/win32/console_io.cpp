#include "console/console_io.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/wide_names.h"
#include "conversion/win32/wide_text.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> StopAsked{false};
// Set when the run is over, so that the handler of a closed console lets Windows go on.
HANDLE RunOver = nullptr;
// Windows ends the process this long after a close event at the latest.
constexpr DWORD CloseGrace = 4500;

BOOL WINAPI NoteStop(DWORD Event)
{
    switch (Event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        StopAsked = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends as soon as this returns: wait for the conversion to stop
        // between two blocks and say what is incomplete.
        StopAsked = true;
        ::WaitForSingleObject(RunOver, CloseGrace);
        return TRUE;
    default:
        return FALSE;
    }
}

// A console gets the text as UTF-16, whatever its code page; a file or a pipe gets the
// UTF-8 bytes as they are.
void WriteTo(DWORD Stream, const std::string& Text)
{
    HANDLE Handle = ::GetStdHandle(Stream);
    if (Handle == nullptr || Handle == INVALID_HANDLE_VALUE)
        return;
    DWORD Mode = 0;
    DWORD Written = 0;
    if (::GetConsoleMode(Handle, &Mode)) {
        const std::wstring Wide = WideReplacingInvalid(Text);
        ::WriteConsoleW(Handle, Wide.data(), static_cast<DWORD>(Wide.size()), &Written, nullptr);
        return;
    }
    const char* Next = Text.data();
    std::size_t Left = Text.size();
    while (Left > 0 && ::WriteFile(Handle, Next, static_cast<DWORD>(Left), &Written, nullptr) && Written > 0) {
        Next += Written;
        Left -= Written;
    }
}

}  // namespace

void WriteToOutput(const std::string& Text)
{
    WriteTo(STD_OUTPUT_HANDLE, Text);
}

void WriteToError(const std::string& Text)
{
    WriteTo(STD_ERROR_HANDLE, Text);
}

bool ErrorIsTerminal()
{
    DWORD Mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

std::size_t TerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO Screen{};
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &Screen) &&
        Screen.srWindow.Right > Screen.srWindow.Left)
        return static_cast<std::size_t>(Screen.srWindow.Right - Screen.srWindow.Left + 1);
    return 80;
}

void EnterFolder(const std::string& Folder)
{
    if (!::SetCurrentDirectoryW(WideNameOrRaise(Folder).c_str()))
        RaiseLastOSError();
}

TStopRequests::TStopRequests()
{
    RunOver = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A program started in a process group of its own ignores Ctrl+C until it asks for it.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    ::SetConsoleCtrlHandler(NoteStop, TRUE);
}

TStopRequests::~TStopRequests()
{
    if (RunOver)
        ::SetEvent(RunOver);
}

bool TStopRequests::Requested() const
{
    return StopAsked;
}
