#include "ui/win32/taskbar_places.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TPass = TProgress::TPass;

// Writes down each call to the task bar: "state N", "value DONE/TOTAL", "flash".
class TRecordingTaskbar : public TTaskbarCalls {
public:
    std::vector<std::string> Calls;
    // The window of each recorded call; Note pushes to both lists, so an entry here matches the
    // call made at the same moment.
    std::vector<HWND> Windows;

    void SetProgressState(HWND Window, TBPFLAG State) override { Note(Window, "state " + StateName(State)); }
    void SetProgressValue(HWND Window, ULONGLONG Done, ULONGLONG Total) override
    {
        Note(Window, "value " + std::to_string(Done) + "/" + std::to_string(Total));
    }
    void Flash(HWND Window) override { Note(Window, "flash"); }

private:
    static std::string StateName(TBPFLAG State)
    {
        switch (State) {
        case TBPF_NOPROGRESS:
            return "none";
        case TBPF_NORMAL:
            return "normal";
        case TBPF_ERROR:
            return "error";
        // A state that no test expects still gets a readable line, so that a failed comparison
        // shows its number.
        default:
            return "other " + std::to_string(int(State));
        }
    }
    void Note(HWND Window, const std::string& Call)
    {
        Windows.push_back(Window);
        Calls.push_back(Call);
    }
};

class TaskbarPlacesTest : public testing::Test {
protected:
    void At(std::chrono::milliseconds Since) { Clock = Start + Since; }
    std::unique_ptr<TDesktopRun> MakeRun()
    {
        // The run asks the lambda for the time, so At alone makes it long or short. The lambda
        // holds the fixture's this pointer, so the run must end before the fixture does.
        return std::make_unique<TDesktopRun>(std::make_unique<TTaskbarPlaces>(Taskbar, Window), false,
                                             [this] { return Clock; });
    }

    TRecordingTaskbar Taskbar;
    // Not a real window: the handle is only handed on and compared.
    HWND Window = reinterpret_cast<HWND>(0x1234);
    TDesktopRun::TClock::time_point Start{std::chrono::hours(2)};
    TDesktopRun::TClock::time_point Clock = Start;
};

TEST_F(TaskbarPlacesTest, ALongRunFillsTheBarAndTakesItAway)
{
    auto Run = MakeRun();
    At(1500ms);
    Run->Reached({1, 2}, {TPass::Extraction, 500, 1000}, "A");
    At(1700ms);
    // The first report is half of file 1 of 2: (0 + 0.5) / 2 gives 250 of 1000. This one completes
    // file 2: (1 + 1) / 2 gives 1000.
    Run->Reached({2, 2}, {TPass::Extraction, 1000, 1000}, "B");
    Run->Ended({.Written = 2}, true);
    EXPECT_EQ(Taskbar.Calls,
              (std::vector<std::string>{"state normal", "value 250/1000", "value 1000/1000", "state none"}));
    Run.reset();
    EXPECT_EQ(Taskbar.Calls.size(), 4u) << "the bar was touched again after the run";
    for (HWND Called : Taskbar.Windows)
        EXPECT_EQ(Called, Window);
}

// The bar has a thousand steps: a share that stays within one is not sent again.
TEST_F(TaskbarPlacesTest, AShareWithinTheSameStepIsSentOnce)
{
    auto Run = MakeRun();
    At(1100ms);
    Run->Reached({1, 1}, {TPass::Extraction, 2000, 1000000}, "A");
    At(1300ms);
    // 2300 of 1000000 is 2.3 steps, still step 2, so no call follows; 3000 below reaches step 3.
    Run->Reached({1, 1}, {TPass::Extraction, 2300, 1000000}, "A");
    At(1500ms);
    Run->Reached({1, 1}, {TPass::Extraction, 3000, 1000000}, "A");
    EXPECT_EQ(Taskbar.Calls, (std::vector<std::string>{"state normal", "value 2/1000", "value 3/1000"}));
}

TEST_F(TaskbarPlacesTest, FailedFilesTurnTheBarRedUntilTheBoxesAreGone)
{
    auto Run = MakeRun();
    At(1200ms);
    Run->Reached({1, 1}, {TPass::Extraction, 300, 1000}, "A");
    // A failure moves the bar from 300 to full as well as changing its state, and it stays so
    // until the run is destroyed.
    Run->Ended({.NotConverted = 1}, true);
    EXPECT_EQ(Taskbar.Calls,
              (std::vector<std::string>{"state normal", "value 300/1000", "state error", "value 1000/1000"}));
    Run.reset();
    EXPECT_EQ(Taskbar.Calls.back(), "state none");
}

TEST_F(TaskbarPlacesTest, AShortRunLeavesTheButtonAlone)
{
    auto Run = MakeRun();
    At(900ms);
    Run->Reached({1, 1}, {TPass::Extraction, 1000, 1000}, "A");
    Run->Ended({.NotConverted = 1}, false);
    Run.reset();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Taskbar.Calls.empty()) << Taskbar.Calls.front();
}

TEST_F(TaskbarPlacesTest, ALongRunFlashesTheButtonUnlessTheWindowIsActive)
{
    for (const bool Active : {false, true}) {
        // Both turns share one fixture. Without setting Clock back, the second run would be made
        // at 12 s already, and At(12s) would add no time to it.
        Taskbar.Calls.clear();
        Clock = Start;
        auto Run = MakeRun();
        At(12s);
        Run->Ended({.Written = 5}, Active);
        Run.reset();
        EXPECT_EQ(Taskbar.Calls, Active ? std::vector<std::string>{} : std::vector<std::string>{"flash"});
    }
}

}  // namespace
