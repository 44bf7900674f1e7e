// The program's entry: the command line, the common controls, the main form, and the
// message loop.
#include "front_end/win32/wide_text.h"
#include "ui/command_line.h"
#include "ui/win32/application.h"
#include "ui/win32/message_box.h"
#include "ui/win32/pellamc.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The arguments of the command line, the program's own name left out.
std::vector<std::string> Arguments()
{
    std::vector<std::string> Named;
    int Count = 0;
    LPWSTR* Arguments = CommandLineToArgvW(GetCommandLineW(), &Count);
    if (!Arguments)
        return Named;
    for (int Index = 1; Index < Count; ++Index)
        Named.push_back(Utf8ReplacingInvalid(Arguments[Index]));
    LocalFree(Arguments);
    return Named;
}

// The program's name as its file gives it, "pellam" for pellam.exe.
std::string ProgramName()
{
    std::wstring Path(MAX_PATH, L'\0');
    Path.resize(GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size())));
    const std::size_t Start = Path.find_last_of(L"\\/") + 1;
    const std::size_t Dot = Path.rfind(L'.');
    const std::wstring Name =
        Path.substr(Start, Dot == std::wstring::npos || Dot < Start ? std::wstring::npos : Dot - Start);
    return Name.empty() ? std::string("pellam") : Utf8ReplacingInvalid(Name);
}

// A program without a console says what its command line asked in a message box, as
// Windows programs do, and ends with Status.
int EndWithBox(const std::string& Text, LPCWSTR Icon, int Status)
{
    // The texts end with a line end, as on a terminal; a box shows no empty last line.
    const std::string Shown = Text.ends_with('\n') ? Text.substr(0, Text.size() - 1) : Text;
    ShowMessageBox(nullptr, ApplicationTitle(), Icon, {Shown, {}}, {});
    return Status;
}

int RunMessageLoop(TPellam_Main& MainForm)
{
    MSG Message;
    BOOL Got;
    while ((Got = GetMessageW(&Message, nullptr, 0, 0)) != 0 && Got != -1) {
        if (MainForm.PressedByMnemonic(Message))
            continue;
        // Tab, the other Alt letters and the arrow keys go to the dialog manager.
        if (MainForm.Handle() && IsDialogMessageW(MainForm.Handle(), &Message))
            continue;
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
    return Got == -1 ? 1 : static_cast<int>(Message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int Show)
{
    INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&Controls);
    InitializeApplication();

    const CommandLine::TRequest Request = CommandLine::Read(Arguments(), CommandLine::TSystem::Windows);
    switch (Request.Kind) {
    case CommandLine::TRequest::ShowHelp:
        return EndWithBox(CommandLine::HelpBoxText(ProgramName(), CommandLine::TSystem::Windows), IDI_INFORMATION, 0);
    case CommandLine::TRequest::ShowVersion:
        return EndWithBox(CommandLine::VersionText(ProgramName()), IDI_INFORMATION, 0);
    case CommandLine::TRequest::UsageError:
        return EndWithBox(CommandLine::UsageErrorText(ProgramName(), Request.Error), IDI_HAND,
                          CommandLine::UsageErrorStatus);
    case CommandLine::TRequest::OpenWindow:
    case CommandLine::TRequest::ExtractHere:  // neither is offered on Windows
    case CommandLine::TRequest::RepackHere:
        break;
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int Result = 1;
    {
        TPellam_Main MainForm;
        Pellam_Main = &MainForm;
        if (MainForm.Handle()) {
            std::vector<std::wstring> Files;
            for (const std::string& File : Request.Files)
                Files.push_back(WideReplacingInvalid(File));
            HandleEvent(MainForm.Handle(), [&MainForm, &Files] { MainForm.OpenFiles(Files); });
            ShowWindow(MainForm.Handle(), Show);
            Result = RunMessageLoop(MainForm);
        }
        Pellam_Main = nullptr;
    }
    CoUninitialize();
    return Result;
}
