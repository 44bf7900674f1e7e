/*
 * Runs a program on Windows with its standard output and error going into two pipes. A thread per
 * pipe moves the bytes into one shared capture, so a full pipe cannot stall the program while the
 * test does something else. The constructor starts the process and then the readers; Wait() ends
 * the run, joining the readers and storing the exit code. That stored code also tells the
 * destructor and later calls of Wait() that the process handles are already closed.
 */
#include "running_program.h"

#include "front_end/win32/quoted_argument.h"
#include "output_capture.h"

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <thread>

struct TRunningProgram::TState {
    PROCESS_INFORMATION Process{};
    TOutputCapture Capture;
    std::thread OutputReader;
    std::thread ErrorReader;
    // Empty until Wait() has the exit code; once set, the process handles are closed.
    std::optional<int> Status;
};

namespace {

// UTF-8, or the generalised form that also encodes surrogates one by one (ED A0 80 for
// U+D800), so that a test can hand the program an unpaired surrogate, as a Windows caller
// may. Decoded here by hand: the system's conversion would turn that into U+FFFD.
std::wstring WideOf(const std::string& Utf8)
{
    std::wstring Wide;
    for (std::size_t At = 0; At < Utf8.size();) {
        const auto Lead = static_cast<unsigned char>(Utf8[At]);
        // The lead byte gives the length, and 0x7F >> Length keeps its payload bits. ED A0 80:
        // length 3, ED & 0x0F = 0x0D, then 0x360 after A0 and 0xD800 after 80.
        const std::size_t Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
        char32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
        // A sequence cut short by the end of the string is decoded from the bytes there are; At
        // then passes the end and the loop stops.
        for (std::size_t Next = 1; Next < Length && At + Next < Utf8.size(); ++Next)
            Code = (Code << 6) | (static_cast<unsigned char>(Utf8[At + Next]) & 0x3F);
        At += Length;
        // wchar_t has 16 bits here, so a larger code becomes a surrogate pair: U+1F600 less
        // 0x10000 is 0xF600, which gives D83D and DE00.
        if (Code >= 0x10000) {
            Wide += static_cast<wchar_t>(0xD800 + ((Code - 0x10000) >> 10));
            Wide += static_cast<wchar_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
        } else {
            Wide += static_cast<wchar_t>(Code);
        }
    }
    return Wide;
}

void ReadAll(HANDLE Pipe, TOutputCapture& Capture, TOutputCapture::TStream Stream)
{
    char Buffer[4096];
    DWORD Read = 0;
    // ReadFile fails once the last write end of the pipe is closed, which is the normal way out of
    // this loop.
    while (::ReadFile(Pipe, Buffer, sizeof Buffer, &Read, nullptr) && Read > 0)
        Capture.Add(Stream, Buffer, Read);
    ::CloseHandle(Pipe);
    Capture.End(Stream);
}

}  // namespace

TRunningProgram::TRunningProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
                                 const std::filesystem::path& Folder)
    : State(std::make_unique<TState>())
{
    // Makes both ends of each pipe inheritable. The read ends are then taken out again, so that
    // the program inherits only the ends it writes to.
    SECURITY_ATTRIBUTES Inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE OutputRead, OutputWrite, ErrorRead, ErrorWrite;
    if (!::CreatePipe(&OutputRead, &OutputWrite, &Inherited, 0) ||
        !::CreatePipe(&ErrorRead, &ErrorWrite, &Inherited, 0))
        throw std::runtime_error("CreatePipe failed");
    ::SetHandleInformation(OutputRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(ErrorRead, HANDLE_FLAG_INHERIT, 0);
    // Reading from NUL ends at once, which gives the program its empty standard input.
    HANDLE Nothing =
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherited, OPEN_EXISTING, 0, nullptr);

    // The program's name comes first, as its argument 0. CreateProcessW may write into this
    // buffer, so it has to be a modifiable string.
    std::wstring CommandLine = QuotedArgument(Program.wstring());
    for (const std::string& Argument : Arguments)
        CommandLine += L" " + QuotedArgument(WideOf(Argument));
    STARTUPINFOW Start{};
    Start.cb = sizeof Start;
    Start.dwFlags = STARTF_USESTDHANDLES;
    Start.hStdInput = Nothing;
    Start.hStdOutput = OutputWrite;
    Start.hStdError = ErrorWrite;
    // A console of its own, as a program started from a command prompt has, so that
    // Ctrl+C can be sent to it alone.
    const BOOL Started =
        ::CreateProcessW(Program.wstring().c_str(), CommandLine.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE,
                         nullptr, Folder.wstring().c_str(), &Start, &State->Process);
    ::CloseHandle(OutputWrite);
    ::CloseHandle(ErrorWrite);
    ::CloseHandle(Nothing);
    if (!Started)
        throw std::runtime_error("CreateProcessW failed: " + std::to_string(::GetLastError()));
    // A reader sees the end of its pipe only when no write handle is left, so this process had to
    // close its own copies above. std::ref is needed because std::thread copies its arguments; the
    // capture stays in place on the heap with TState.
    State->OutputReader = std::thread(ReadAll, OutputRead, std::ref(State->Capture), TOutputCapture::TStream::Output);
    State->ErrorReader = std::thread(ReadAll, ErrorRead, std::ref(State->Capture), TOutputCapture::TStream::Error);
}

TRunningProgram::~TRunningProgram()
{
    if (!State->Status) {
        ::TerminateProcess(State->Process.hProcess, 1);
        // Joins the readers: destroying a std::thread that is still joinable would end the test
        // program.
        Wait();
    }
}

bool TRunningProgram::WaitForError(const std::string& Text, std::chrono::milliseconds Timeout)
{
    return State->Capture.WaitForError(Text, Timeout);
}

// Ctrl+C, as typed into the program's console: this program joins that console for the
// moment it takes, ignoring the event itself.
bool TRunningProgram::AskToStop()
{
    ::FreeConsole();
    // A process can have only one console, so it had to leave its own before joining this one.
    if (!::AttachConsole(State->Process.dwProcessId))
        return false;
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    // Group 0 sends the event to every process on the console, this one included, so the ignoring
    // must be set first.
    const BOOL Sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ::FreeConsole();
    // True means that the event was sent, not that the program has ended; Wait() tells that.
    return Sent != 0;
}

void TRunningProgram::Kill()
{
    ::TerminateProcess(State->Process.hProcess, 1);
}

TProgramResult TRunningProgram::Wait(std::chrono::milliseconds Timeout)
{
    if (!State->Status) {
        if (::WaitForSingleObject(State->Process.hProcess, static_cast<DWORD>(Timeout.count())) != WAIT_OBJECT_0) {
            ::TerminateProcess(State->Process.hProcess, 1);
            ::WaitForSingleObject(State->Process.hProcess, INFINITE);
        }
        DWORD Code = 0;
        ::GetExitCodeProcess(State->Process.hProcess, &Code);
        // Codes above 0x7FFFFFFF turn negative: 0xC0000005 gives -1073741819.
        State->Status = static_cast<int>(Code);
        ::CloseHandle(State->Process.hProcess);
        ::CloseHandle(State->Process.hThread);
        // The last output may still be in the pipes when the process ends; joining first makes the
        // result complete.
        State->OutputReader.join();
        State->ErrorReader.join();
    }
    return State->Capture.Result(*State->Status);
}

std::filesystem::path FolderOfThisProgram()
{
    wchar_t Name[MAX_PATH * 4];
    const DWORD Length = ::GetModuleFileNameW(nullptr, Name, static_cast<DWORD>(std::size(Name)));
    // Length leaves out the terminating null, so the path holds the name alone.
    return std::filesystem::path(std::wstring(Name, Length)).parent_path();
}
