// The busy moment of a conversion: the wait cursor while it lasts, and the keyboard and
// mouse input and the dropped files queued meanwhile dropped at its end, while the rest of
// the queue stays.
#include "ui/busy_moment.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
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

// A drop of one file, as the shell hands it to a window that accepts files.
HDROP DropOf(std::wstring_view File)
{
    HGLOBAL Memory = GlobalAlloc(GHND, sizeof(DROPFILES) + (File.size() + 2) * sizeof(wchar_t));
    auto* Drop = static_cast<DROPFILES*>(GlobalLock(Memory));
    Drop->pFiles = sizeof(DROPFILES);
    Drop->fWide = TRUE;
    std::memcpy(Drop + 1, File.data(), File.size() * sizeof(wchar_t));
    GlobalUnlock(Memory);
    return static_cast<HDROP>(Memory);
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

// A file dropped on the window during a conversion is not opened after it, and the drop's
// memory, which only its receiver frees, is freed.
TEST_F(BusyMomentTest, FilesDroppedWhileBusyAreDroppedAndTheirDropsFreed)
{
    const HDROP Drop = DropOf(L"C:\\dropped.fx");
    ASSERT_NE(Drop, nullptr);
    ASSERT_NE(GlobalFlags(Drop), UINT(GMEM_INVALID_HANDLE));
    {
        TBusyMoment Busy;
        PostMessageW(Window, WM_DROPFILES, reinterpret_cast<WPARAM>(Drop), 0);
        PostMessageW(Window, WM_USER + 2, 0, 0);
    }
    EXPECT_EQ(QueuedFor(Window), std::vector<UINT>{WM_USER + 2});
    const bool Freed = GlobalFlags(Drop) == GMEM_INVALID_HANDLE;
    EXPECT_TRUE(Freed) << "the drop's memory was not freed";
    if (!Freed)
        DragFinish(Drop);
}

}  // namespace
