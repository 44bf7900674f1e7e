#include "console/console_io.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/handle_identity.h"
#include "conversion/win32/wide_names.h"
#include "front_end/win32/wide_text.h"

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
[[noreturn]] void RaiseWriteFailed(DWORD Stream)
{
    try {
        RaiseLastOSError();
    } catch (const EInOutError& Failure) {
        throw EConsoleWriteFailed(Stream == STD_OUTPUT_HANDLE, Failure.what());
    }
}

HANDLE HandleOf(DWORD Stream)
{
    HANDLE Handle = ::GetStdHandle(Stream);
    if (Handle == nullptr || Handle == INVALID_HANDLE_VALUE) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        RaiseWriteFailed(Stream);
    }
    return Handle;
}

// The bytes as they are, through WriteFile: no translation of line ends, whatever the
// handle is.
void WriteBytesTo(DWORD Stream, HANDLE Handle, const char* Next, std::size_t Left)
{
    DWORD Written = 0;
    while (Left > 0) {
        if (!::WriteFile(Handle, Next, static_cast<DWORD>(Left), &Written, nullptr))
            RaiseWriteFailed(Stream);
        if (Written == 0) {  // taken nothing, and said no reason: no room
            ::SetLastError(ERROR_DISK_FULL);
            RaiseWriteFailed(Stream);
        }
        Next += Written;
        Left -= Written;
    }
}

void WriteTo(DWORD Stream, const std::string& Text)
{
    HANDLE Handle = HandleOf(Stream);
    DWORD Mode = 0;
    if (::GetConsoleMode(Handle, &Mode)) {
        const std::wstring Wide = WideReplacingInvalid(Text);
        DWORD Written = 0;
        if (!::WriteConsoleW(Handle, Wide.data(), static_cast<DWORD>(Wide.size()), &Written, nullptr))
            RaiseWriteFailed(Stream);
        return;
    }
    WriteBytesTo(Stream, Handle, Text.data(), Text.size());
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

void WriteBytesToOutput(const unsigned char* Bytes, std::size_t Count)
{
    WriteBytesTo(STD_OUTPUT_HANDLE, HandleOf(STD_OUTPUT_HANDLE), reinterpret_cast<const char*>(Bytes), Count);
}

std::optional<TFileIdentity> IdentityOfStandardOutput()
{
    HANDLE Handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (Handle == nullptr || Handle == INVALID_HANDLE_VALUE || ::GetFileType(Handle) != FILE_TYPE_DISK)
        return std::nullopt;
    try {
        return IdentityOfHandle(Handle);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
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
