#include "ui/win32/taskbar_places.h"

#include <objbase.h>

#include <algorithm>
#include <cmath>

TShellTaskbar::~TShellTaskbar()
{
    if (List)
        List->Release();
}

UINT TShellTaskbar::ButtonCreatedMessage()
{
    static const UINT Message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return Message;
}

void TShellTaskbar::ButtonCreated()
{
    if (List)
        return;
    ITaskbarList3* Made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&Made))))
        return;
    if (FAILED(Made->HrInit())) {
        Made->Release();
        return;
    }
    List = Made;
}

void TShellTaskbar::SetProgressState(HWND Window, TBPFLAG State)
{
    if (List)
        List->SetProgressState(Window, State);
}

void TShellTaskbar::SetProgressValue(HWND Window, ULONGLONG Done, ULONGLONG Total)
{
    if (List)
        List->SetProgressValue(Window, Done, Total);
}

void TShellTaskbar::Flash(HWND Window)
{
    FLASHWINFO Flashing{sizeof Flashing, Window, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&Flashing);
}

TTaskbarPlaces::TTaskbarPlaces(TTaskbarCalls& ACalls, HWND AWindow) : Calls(ACalls), Window(AWindow) {}

// A red bar stays while the boxes of the failed files are up, and goes with them.
TTaskbarPlaces::~TTaskbarPlaces()
{
    if (FailureShown)
        Calls.SetProgressState(Window, TBPF_NOPROGRESS);
}

void TTaskbarPlaces::ShowProgress(double Share, const std::string&)
{
    if (!Shown)
        Calls.SetProgressState(Window, TBPF_NORMAL);
    Shown = true;
    Calls.SetProgressValue(Window, ULONGLONG(std::lround(std::clamp(Share, 0.0, 1.0) * double(Scale))), Scale);
}

void TTaskbarPlaces::EndProgress(bool Failed)
{
    if (!Failed) {
        Calls.SetProgressState(Window, TBPF_NOPROGRESS);
        return;
    }
    Calls.SetProgressState(Window, TBPF_ERROR);
    Calls.SetProgressValue(Window, Scale, Scale);
    FailureShown = true;
}

void TTaskbarPlaces::Notify(const TRunNotice&)
{
    Calls.Flash(Window);
}
