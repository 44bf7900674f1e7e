#include "ui/busy_moment.h"

#include <windows.h>
#include <shellapi.h>

namespace {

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
};

TBusyMoment::TBusyMoment() : State(std::make_unique<TState>(TState{SetCursor(LoadCursorW(nullptr, IDC_WAIT))}))
{
}

TBusyMoment::~TBusyMoment()
{
    DropQueued(WM_KEYFIRST, WM_KEYLAST);
    DropQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    DropQueued(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
    DropQueued(WM_NCXBUTTONDOWN, WM_NCXBUTTONDBLCLK);
    DropQueuedDrops();
    SetCursor(State->Previous);
}
