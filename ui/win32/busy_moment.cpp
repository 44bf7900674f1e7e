#include "ui/busy_moment.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>

namespace {

bool IsInput(UINT Message)
{
    return (Message >= WM_KEYFIRST && Message <= WM_KEYLAST) || (Message >= WM_MOUSEFIRST && Message <= WM_MOUSELAST) ||
           (Message >= WM_NCMOUSEMOVE && Message <= WM_NCMBUTTONDBLCLK) ||
           (Message >= WM_NCXBUTTONDOWN && Message <= WM_NCXBUTTONDBLCLK);
}

// Alt+F4, the title bar's close button, and the close that the task bar or a window manager
// posts (WM_SYSCOMMAND with SC_CLOSE), or a WM_CLOSE posted by another program.
bool IsCloseRequest(const MSG& Message)
{
    switch (Message.message) {
    case WM_SYSKEYDOWN:
        return Message.wParam == VK_F4 && (Message.lParam & (1 << 29)) != 0;
    case WM_NCLBUTTONDOWN:
        return Message.wParam == HTCLOSE;
    case WM_SYSCOMMAND:
        return (Message.wParam & 0xFFF0) == SC_CLOSE;
    case WM_CLOSE:
        return true;
    default:
        return false;
    }
}

void DropQueued(UINT First, UINT Last)
{
    MSG Message;
    while (PeekMessageW(&Message, nullptr, First, Last, PM_REMOVE | PM_NOYIELD)) {
    }
}

// A drop's memory is the receiver's to free with DragFinish; a drop taken from the queue
// unread is freed here.
void DropQueuedDrops()
{
    MSG Message;
    while (PeekMessageW(&Message, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE | PM_NOYIELD))
        DragFinish(reinterpret_cast<HDROP>(Message.wParam));
}

}  // namespace

struct TBusyMoment::TState {
    HCURSOR Previous = nullptr;
    bool& CloseRequested;
    // A WM_QUIT taken from the queue while busy, posted again at the end.
    std::optional<WPARAM> Quit;
};

TBusyMoment::TBusyMoment(bool& CloseRequested)
    : State(std::make_unique<TState>(TState{SetCursor(LoadCursorW(nullptr, IDC_WAIT)), CloseRequested, {}}))
{
}

// Every message is taken from the queue: painting and what other programs and the system
// send are handled (PeekMessage delivers the messages sent from other threads and
// programs, so the window is never taken for hung); input and drops are dropped; a close
// request is kept.
void TBusyMoment::Breathe()
{
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsCloseRequest(Message))
            State->CloseRequested = true;
        else if (Message.message == WM_QUIT)
            State->Quit = Message.wParam;
        else if (Message.message == WM_DROPFILES)
            DragFinish(reinterpret_cast<HDROP>(Message.wParam));
        else if (!IsInput(Message.message))
            DispatchMessageW(&Message);
    }
}

TBusyMoment::~TBusyMoment()
{
    MSG Message;
    for (UINT Close : {UINT(WM_SYSKEYDOWN), UINT(WM_NCLBUTTONDOWN), UINT(WM_SYSCOMMAND), UINT(WM_CLOSE)})
        while (PeekMessageW(&Message, nullptr, Close, Close, PM_REMOVE | PM_NOYIELD))
            if (IsCloseRequest(Message))
                State->CloseRequested = true;
    DropQueued(WM_KEYFIRST, WM_KEYLAST);
    DropQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    DropQueued(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
    DropQueued(WM_NCXBUTTONDOWN, WM_NCXBUTTONDBLCLK);
    DropQueuedDrops();
    SetCursor(State->Previous);
    if (State->Quit)
        PostQuitMessage(static_cast<int>(*State->Quit));
}
