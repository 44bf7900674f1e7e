#pragma once

#include "ui/desktop_run.h"

#include <windows.h>
#include <shobjidl.h>

#include <string>

// The task bar button's part in a run on Windows: its progress bar (ITaskbarList3), red
// once the run has ended with files not converted, until the boxes that say so are
// dismissed, and its flashing at the end of a long run that the user did not watch.

// The task bar's calls for one window, behind a seam that the tests replace.
class TTaskbarCalls {
public:
    virtual ~TTaskbarCalls() = default;
    virtual void SetProgressState(HWND Window, TBPFLAG State) = 0;
    virtual void SetProgressValue(HWND Window, ULONGLONG Done, ULONGLONG Total) = 0;
    // Flashes the window's button until the window is brought forward.
    virtual void Flash(HWND Window) = 0;
};

// The shell's own task bar. Its interface is made again whenever the shell says that the
// button has been made (the TaskbarButtonCreated message, ButtonCreated: at the window's
// first showing, and again after the shell has restarted), and else at the first call: a
// shell that never says so (Wine's) still gets the calls, and a call that comes before the
// button exists only fails. On a system without the interface the calls do nothing.
class TShellTaskbar : public TTaskbarCalls {
public:
    TShellTaskbar() = default;
    ~TShellTaskbar() override;
    TShellTaskbar(const TShellTaskbar&) = delete;
    TShellTaskbar& operator=(const TShellTaskbar&) = delete;

    // The message that the shell sends a window once its button is on the task bar.
    static UINT ButtonCreatedMessage();
    void ButtonCreated();

    void SetProgressState(HWND Window, TBPFLAG State) override;
    void SetProgressValue(HWND Window, ULONGLONG Done, ULONGLONG Total) override;
    void Flash(HWND Window) override;

private:
    // The interface, made on first need; none when the system has none.
    ITaskbarList3* Made();
    void Release();

    ITaskbarList3* List = nullptr;
    bool Tried = false;
};

// The desktop's places of one run of Window: its task bar button through Calls.
class TTaskbarPlaces : public TDesktopPlaces {
public:
    // The bar's scale: a share is shown to a tenth of a per cent.
    static constexpr ULONGLONG Scale = 1000;

    TTaskbarPlaces(TTaskbarCalls& ACalls, HWND AWindow);
    ~TTaskbarPlaces() override;
    TTaskbarPlaces(const TTaskbarPlaces&) = delete;
    TTaskbarPlaces& operator=(const TTaskbarPlaces&) = delete;

    void ShowProgress(double Share, const std::string& Writing) override;
    void EndProgress(bool Failed) override;
    void Notify(const TRunNotice& Notice) override;

private:
    TTaskbarCalls& Calls;
    HWND Window;
    bool Shown = false;
    ULONGLONG ValueShown = 0;
    bool FailureShown = false;
};
