// What Explorer's verbs on resource files share: each file named on the command line is
// handed to pellam-convert.exe beside this program, run without a console window, and
// when any file was not done, one message box shows what the converter said about it.
//
// Explorer starts a verb once per selected file. Runs for files of one folder take turns
// where the converter holds the folder: a conversion waits while another run holds it.
#include "packaging/windows/shell_verb.h"

#include "front_end/win32/quoted_argument.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

// The folder part of a path: "C:\res" of "C:\res\a.fx", "C:\" of "C:\a.fx", "." of "a.fx".
std::wstring FolderOf(const std::wstring& Path)
{
    const std::size_t Separator = Path.find_last_of(L"\\/");
    if (Separator == std::wstring::npos)
        return Path.size() >= 2 && Path[1] == L':' ? Path.substr(0, 2) : L".";
    const bool IsRoot = Separator == 0 || (Separator == 2 && Path[1] == L':');
    return Path.substr(0, IsRoot ? Separator + 1 : Separator);
}

std::wstring ThisProgram()
{
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Length < Path.size()) {
            Path.resize(Length);
            return Path;
        }
        Path.resize(Path.size() * 2);
    }
}

// The converter writes UTF-8 into a pipe; anything that is not UTF-8 is read in the ANSI
// code page.
std::wstring WideText(const std::string& Bytes)
{
    if (Bytes.empty())
        return {};
    for (UINT CodePage : {UINT(CP_UTF8), UINT(CP_ACP)}) {
        const DWORD Flags = CodePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int Length =
            MultiByteToWideChar(CodePage, Flags, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
        if (Length <= 0)
            continue;
        std::wstring Text(Length, L'\0');
        MultiByteToWideChar(CodePage, Flags, Bytes.data(), static_cast<int>(Bytes.size()), Text.data(), Length);
        return Text;
    }
    return {};
}

std::wstring SystemMessage(DWORD Code)
{
    wchar_t* Buffer = nullptr;
    const DWORD Length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
    std::wstring Text = Length ? std::wstring(Buffer, Length) : L"エラー " + std::to_wstring(Code);
    LocalFree(Buffer);
    while (!Text.empty() && (Text.back() == L'\n' || Text.back() == L'\r'))
        Text.pop_back();
    return Text;
}

struct TRun {
    bool Converted = false;
    std::wstring Report;  // what the converter wrote, or why it could not start
};

// Runs the converter without a window, with Options before the file's folder and the
// file, its standard output and error read through one pipe until it ends.
TRun RunConverter(const std::wstring& Converter, const std::wstring& Options, const std::wstring& File)
{
    std::wstring CommandLine = QuotedArgument(Converter) + (Options.empty() ? L"" : L" " + Options) + L" -C " +
                               QuotedArgument(FolderOf(File)) + L" -- " + QuotedArgument(File);
    SECURITY_ATTRIBUTES Inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE ReadEnd = nullptr;
    HANDLE WriteEnd = nullptr;
    if (!CreatePipe(&ReadEnd, &WriteEnd, &Inheritable, 0))
        return {false, SystemMessage(GetLastError())};
    SetHandleInformation(ReadEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW Start{};
    Start.cb = sizeof Start;
    Start.dwFlags = STARTF_USESTDHANDLES;
    Start.hStdOutput = WriteEnd;
    Start.hStdError = WriteEnd;
    PROCESS_INFORMATION Process{};
    const BOOL Started = CreateProcessW(Converter.c_str(), CommandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &Start, &Process);
    const DWORD StartError = GetLastError();
    CloseHandle(WriteEnd);
    if (!Started) {
        CloseHandle(ReadEnd);
        return {false, Converter + L": " + SystemMessage(StartError)};
    }

    std::string Output;
    char Block[4096];
    DWORD Read = 0;
    while (ReadFile(ReadEnd, Block, sizeof Block, &Read, nullptr) && Read > 0)
        Output.append(Block, Read);
    CloseHandle(ReadEnd);
    WaitForSingleObject(Process.hProcess, INFINITE);
    DWORD ExitCode = 1;
    GetExitCodeProcess(Process.hProcess, &ExitCode);
    CloseHandle(Process.hProcess);
    CloseHandle(Process.hThread);
    return {ExitCode == 0, WideText(Output)};
}

}  // namespace

int RunShellVerb(const std::wstring& ConverterOptions)
{
    int Count = 0;
    wchar_t** Arguments = CommandLineToArgvW(GetCommandLineW(), &Count);
    if (!Arguments)
        return 1;
    const std::wstring Converter = FolderOf(ThisProgram()) + L"\\pellam-convert.exe";
    std::wstring Failures;
    for (int Index = 1; Index < Count; ++Index) {
        const TRun Run = RunConverter(Converter, ConverterOptions, Arguments[Index]);
        if (!Run.Converted)
            Failures += Run.Report.empty() ? std::wstring(Arguments[Index]) + L"\r\n" : Run.Report;
    }
    LocalFree(Arguments);
    if (Failures.empty())
        return 0;
    MessageBoxW(nullptr, Failures.c_str(), L"pellam", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
    return 1;
}
