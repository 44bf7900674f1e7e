#include "ui/win32/busy_moment.h"

namespace {

void DropQueued(UINT First, UINT Last)
{
    MSG Message;
    while (PeekMessageW(&Message, nullptr, First, Last, PM_REMOVE | PM_NOYIELD)) {
    }
}

}  // namespace

TBusyMoment::TBusyMoment() : Previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT)))
{
}

TBusyMoment::~TBusyMoment()
{
    DropQueued(WM_KEYFIRST, WM_KEYLAST);
    DropQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    DropQueued(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
    DropQueued(WM_NCXBUTTONDOWN, WM_NCXBUTTONDBLCLK);
    SetCursor(Previous);
}
