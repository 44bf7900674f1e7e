// The program's entry: the command line, the common controls, the main form, and the
// message loop.
#include "ui/file_to_open.h"
#include "ui/win32/application.h"
#include "ui/win32/pellamc.h"
#include "front_end/win32/wide_text.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The files named on the command line, the program's own name left out.
std::vector<std::string> NamedFiles()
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
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&Controls);
    InitializeApplication();

    int Result = 1;
    {
        TPellam_Main MainForm;
        Pellam_Main = &MainForm;
        if (MainForm.Handle()) {
            std::vector<std::wstring> Files;
            for (const std::string& File : FilesToOpen(NamedFiles()))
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
