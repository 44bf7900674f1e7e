// The busy moment of a conversion: the wait cursor while it lasts; its breaths handle what
// the system and other programs send while they drop input and keep a close request; and
// the keyboard and mouse input and the dropped files queued meanwhile dropped at its end,
// while the rest of the queue stays.
#include "ui/busy_moment.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <thread>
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
    bool CloseRequested = false;
};

TEST_F(BusyMomentTest, TheWaitCursorShowsWhileBusy)
{
    const HCURSOR Wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    {
        TBusyMoment Busy(CloseRequested);
        EXPECT_EQ(GetCursor(), Wait);
    }
    EXPECT_NE(GetCursor(), Wait);
}

TEST_F(BusyMomentTest, InputQueuedWhileBusyIsDroppedAndTheRestKept)
{
    {
        TBusyMoment Busy(CloseRequested);
        const UINT Input[] = {WM_KEYDOWN,       WM_CHAR,        WM_KEYUP,        WM_SYSKEYDOWN,
                              WM_SYSCHAR,       WM_LBUTTONDOWN, WM_LBUTTONUP,    WM_MOUSEMOVE,
                              WM_RBUTTONDBLCLK, WM_MOUSEWHEEL,  WM_NCLBUTTONDOWN};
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
        TBusyMoment Busy(CloseRequested);
        PostMessageW(Window, WM_DROPFILES, reinterpret_cast<WPARAM>(Drop), 0);
        PostMessageW(Window, WM_USER + 2, 0, 0);
    }
    EXPECT_EQ(QueuedFor(Window), std::vector<UINT>{WM_USER + 2});
    const bool Freed = GlobalFlags(Drop) == GMEM_INVALID_HANDLE;
    EXPECT_TRUE(Freed) << "the drop's memory was not freed";
    if (!Freed)
        DragFinish(Drop);
}

// A window that counts what reaches its procedure.
class BreathTest : public testing::Test {
protected:
    static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
    {
        auto* Self = reinterpret_cast<BreathTest*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
        if (Self)
            Self->Received.push_back(Message);
        return DefWindowProcW(Window, Message, WParam, LParam);
    }

    void SetUp() override
    {
        WNDCLASSW Class{};
        Class.lpfnWndProc = Procedure;
        Class.hInstance = GetModuleHandleW(nullptr);
        Class.lpszClassName = L"pellam_breath_test";
        RegisterClassW(&Class);
        Window = CreateWindowExW(0, Class.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, Class.hInstance,
                                 nullptr);
        ASSERT_NE(Window, nullptr);
        QueuedFor(Window);
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    void TearDown() override
    {
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        DestroyWindow(Window);
    }

    bool ReceivedAny(UINT Message) const
    {
        return std::find(Received.begin(), Received.end(), Message) != Received.end();
    }

    HWND Window = nullptr;
    bool CloseRequested = false;
    std::vector<UINT> Received;
};

TEST_F(BreathTest, HandsOnWhatIsNotInputAndDropsTheInput)
{
    TBusyMoment Busy(CloseRequested);
    for (UINT Message :
         {UINT(WM_KEYDOWN), UINT(WM_CHAR), UINT(WM_LBUTTONDOWN), UINT(WM_MOUSEMOVE), UINT(WM_NCLBUTTONDOWN)})
        PostMessageW(Window, Message, 'C', 0);
    PostMessageW(Window, WM_USER + 3, 0, 0);
    Busy.Breathe();
    EXPECT_TRUE(ReceivedAny(WM_USER + 3));
    for (UINT Input : {UINT(WM_KEYDOWN), UINT(WM_CHAR), UINT(WM_LBUTTONDOWN), UINT(WM_MOUSEMOVE)})
        EXPECT_FALSE(ReceivedAny(Input)) << "input message " << Input << " was handed on";
    EXPECT_TRUE(QueuedFor(Window).empty());
    EXPECT_FALSE(CloseRequested);
}

struct TCloseCase {
    const char* Name;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

class BreathCloseTest : public BreathTest, public testing::WithParamInterface<TCloseCase> {};

// Asked for during a breath or queued until the end of the moment, a close is kept and not
// carried out: the window is still there.
TEST_P(BreathCloseTest, ACloseRequestIsKeptNotCarriedOut)
{
    for (bool DuringABreath : {true, false}) {
        CloseRequested = false;
        Received.clear();
        {
            TBusyMoment Busy(CloseRequested);
            PostMessageW(Window, GetParam().Message, GetParam().WParam, GetParam().LParam);
            if (DuringABreath)
                Busy.Breathe();
        }
        EXPECT_TRUE(CloseRequested) << (DuringABreath ? "during a breath" : "at the end");
        EXPECT_FALSE(ReceivedAny(GetParam().Message));
        EXPECT_TRUE(IsWindow(Window));
        EXPECT_TRUE(QueuedFor(Window).empty());
    }
}

constexpr LPARAM AltDown = LPARAM(1) << 29;

INSTANTIATE_TEST_SUITE_P(Requests, BreathCloseTest,
                         testing::Values(TCloseCase{"AltF4", WM_SYSKEYDOWN, VK_F4, AltDown},
                                         TCloseCase{"CloseButton", WM_NCLBUTTONDOWN, HTCLOSE, 0},
                                         TCloseCase{"SystemMenuClose", WM_SYSCOMMAND, SC_CLOSE, 0},
                                         TCloseCase{"PostedClose", WM_CLOSE, 0, 0}),
                         [](const testing::TestParamInfo<TCloseCase>& Info) { return std::string(Info.param.Name); });

// Another program asking with SendMessageTimeout, as the checks for a hung window do, gets
// its answer during a breath.
TEST_F(BreathTest, AnswersMessagesSentFromAnotherThread)
{
    TBusyMoment Busy(CloseRequested);
    std::atomic<bool> Answered = false;
    std::atomic<bool> Asked = false;
    std::thread Asker([this, &Answered, &Asked] {
        DWORD_PTR Result = 0;
        Answered = SendMessageTimeoutW(Window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &Result) != 0;
        Asked = true;
    });
    // Breathing until the asker is done, however late it is scheduled (a minute at most).
    const ULONGLONG GiveUp = GetTickCount64() + 60000;
    while (!Asked && GetTickCount64() < GiveUp) {
        Busy.Breathe();
        Sleep(10);
    }
    Asker.join();
    EXPECT_TRUE(Answered);
}

}  // namespace
