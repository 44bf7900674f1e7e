#include "programs.h"

#include "front_end/utf8_paths.h"
#include "front_end/win32/quoted_argument.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace {

std::wstring WideOf(const std::string& Utf8)
{
    return Utf8Paths::PathOf(Utf8).wstring();
}

// Starts the program and returns its process handle; the thread handle is closed.
HANDLE Start(const std::wstring& Program, const std::vector<std::string>& Arguments,
             const std::filesystem::path& Folder)
{
    // Windows passes a new process one string, not an array, so each word is quoted on its own and
    // the program's name comes first, as its argv[0].
    std::wstring CommandLine = QuotedArgument(Program);
    for (const std::string& Argument : Arguments)
        CommandLine += L" " + QuotedArgument(WideOf(Argument));
    // Its output is thrown away, as on POSIX systems: a listing written into the
    // benchmark's own would be timed as the console's speed.
    SECURITY_ATTRIBUTES Inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE Nothing =
        ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW StartUp{};
    StartUp.cb = sizeof StartUp;
    // With this flag the child takes all three handles from StartUp, so input and error are filled
    // in too, with this process's own.
    StartUp.dwFlags = STARTF_USESTDHANDLES;
    StartUp.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    StartUp.hStdOutput = Nothing;
    StartUp.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION Process{};
    // An empty Folder becomes a null pointer below, and the child then starts in this process's
    // current folder.
    const std::wstring Where = Folder.empty() ? std::wstring() : Folder.wstring();
    // CreateProcessW may write into the command line, hence the mutable data(). The TRUE lets the
    // child inherit the NUL handle.
    const BOOL Started = ::CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          Where.empty() ? nullptr : Where.c_str(), &StartUp, &Process);
    // The error is saved at once, since CloseHandle could replace it before it is reported.
    const DWORD Failure = ::GetLastError();
    if (Nothing != INVALID_HANDLE_VALUE)
        ::CloseHandle(Nothing);
    if (!Started)
        throw std::runtime_error("CreateProcessW failed with error " + std::to_string(Failure));
    ::CloseHandle(Process.hThread);
    return Process.hProcess;
}

int EndOf(HANDLE Process)
{
    ::WaitForSingleObject(Process, INFINITE);
    DWORD Code = 1;
    ::GetExitCodeProcess(Process, &Code);
    // Codes above the range of int turn negative but stay nonzero: 3221225477 becomes -1073741819.
    return static_cast<int>(Code);
}

std::wstring ThisProgram()
{
    wchar_t Name[MAX_PATH * 4];
    const DWORD Length = ::GetModuleFileNameW(nullptr, Name, static_cast<DWORD>(std::size(Name)));
    return std::wstring(Name, Length);
}

}  // namespace

int RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
               const std::filesystem::path& Folder)
{
    HANDLE Process = Start(WideOf(Program), Arguments, Folder);
    const int Status = EndOf(Process);
    ::CloseHandle(Process);
    return Status;
}

std::filesystem::path FolderOfThisProgram()
{
    return std::filesystem::path(ThisProgram()).parent_path();
}

long PeakMemoryKiBOfThisProcess()
{
    PROCESS_MEMORY_COUNTERS Counters{};
    Counters.cb = sizeof Counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &Counters, sizeof Counters))
        throw std::runtime_error("GetProcessMemoryInfo failed with error " + std::to_string(::GetLastError()));
    // Windows counts in bytes: 10485760 gives 10240 KiB.
    return static_cast<long>(Counters.PeakWorkingSetSize / 1024);
}

std::string LoadOfTheMachine()
{
    return "load not told by Windows, " + std::to_string(std::thread::hardware_concurrency()) + " cores";
}
