#include "ui/win32/taskbar_places.h"

#include <objbase.h>

#include <algorithm>
#include <cmath>

TShellTaskbar::~TShellTaskbar()
{
    Release();
}

UINT TShellTaskbar::ButtonCreatedMessage()
{
    static const UINT Message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return Message;
}

// A shell that has restarted has a new task bar: the interface of the old one is let go.
void TShellTaskbar::ButtonCreated()
{
    Release();
    Made();
}

ITaskbarList3* TShellTaskbar::Made()
{
    if (Tried)
        return List;
    Tried = true;
    ITaskbarList3* Interface = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&Interface))))
        return nullptr;
    if (FAILED(Interface->HrInit())) {
        Interface->Release();
        return nullptr;
    }
    List = Interface;
    return List;
}

void TShellTaskbar::Release()
{
    if (List)
        List->Release();
    List = nullptr;
    Tried = false;
}

void TShellTaskbar::SetProgressState(HWND Window, TBPFLAG State)
{
    if (ITaskbarList3* Interface = Made())
        Interface->SetProgressState(Window, State);
}

void TShellTaskbar::SetProgressValue(HWND Window, ULONGLONG Done, ULONGLONG Total)
{
    if (ITaskbarList3* Interface = Made())
        Interface->SetProgressValue(Window, Done, Total);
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

// A share that moves less than a step of the bar is not sent again.
void TTaskbarPlaces::ShowProgress(double Share, const std::string&)
{
    if (!Shown)
        Calls.SetProgressState(Window, TBPF_NORMAL);
    const auto Value = ULONGLONG(std::lround(std::clamp(Share, 0.0, 1.0) * double(Scale)));
    if (Shown && Value == ValueShown)
        return;
    Shown = true;
    ValueShown = Value;
    Calls.SetProgressValue(Window, Value, Scale);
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
