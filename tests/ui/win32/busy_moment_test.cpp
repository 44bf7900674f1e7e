// The busy moment of a conversion: the wait cursor while it lasts, and the keyboard and
// mouse input queued meanwhile dropped at its end, while the rest of the queue stays.
#include "ui/win32/busy_moment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> QueuedFor(HWND Window)
{
    std::vector<UINT> Messages;
    MSG Message;
    while (PeekMessageW(&Message, Window, 0, 0, PM_REMOVE))
        Messages.push_back(Message.message);
    return Messages;
}

class BusyMomentTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(Window, nullptr);
        QueuedFor(Window);
    }
    void TearDown() override { DestroyWindow(Window); }

    HWND Window = nullptr;
};

TEST_F(BusyMomentTest, TheWaitCursorShowsWhileBusy)
{
    const HCURSOR Wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    {
        TBusyMoment Busy;
        EXPECT_EQ(GetCursor(), Wait);
    }
    EXPECT_NE(GetCursor(), Wait);
}

TEST_F(BusyMomentTest, InputQueuedWhileBusyIsDroppedAndTheRestKept)
{
    {
        TBusyMoment Busy;
        const UINT Input[] = {WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSCHAR, WM_LBUTTONDOWN,
                              WM_LBUTTONUP, WM_MOUSEMOVE, WM_RBUTTONDBLCLK, WM_MOUSEWHEEL, WM_NCLBUTTONDOWN};
        for (UINT Message : Input)
            PostMessageW(Window, Message, 'C', 0);
        PostMessageW(Window, WM_USER + 1, 0, 0);
    }
    EXPECT_EQ(QueuedFor(Window), std::vector<UINT>{WM_USER + 1});
}

}  // namespace
