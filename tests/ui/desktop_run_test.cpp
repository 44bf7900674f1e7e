/*
 * Checks how a conversion run is shown on the desktop: the share of the work done, the progress
 * updates sent out, and the closing notice. ShareOfRun is tested as a plain calculation from a
 * place in the list and a progress report. TDesktopRun is driven through Reached and Ended with a
 * clock the tests move by hand, and its calls land in a TPlacesLog through a TRecordingPlaces. The
 * log is kept outside the run, so it can still be read once the run is destroyed. The last test
 * drives a run through a TProgressDisplay instead.
 */
#include "ui/desktop_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TPass = TProgress::TPass;

struct TRunShareCase {
    const char* Label;
    // Index counts from 1, so {3, 4} has two files behind it.
    TListPlace Place;
    // The pass, then the amount done, then the total; a total of 0 stands for an unknown size.
    TProgress Progress;
    bool Wrapped;
    double Share;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const TRunShareCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ShareOfRunTest : public testing::TestWithParam<TRunShareCase> {};

TEST_P(ShareOfRunTest, CountsTheFilesBeforeAndThePartOfTheRunningOne)
{
    EXPECT_DOUBLE_EQ(ShareOfRun(GetParam().Place, GetParam().Progress, GetParam().Wrapped), GetParam().Share);
}

// The expected share is (Index - 1 + part) / Count, so the third of four files half way gives (2 +
// 0.5) / 4 = 0.625. With a wrap pass, each pass is worth half a file: a wrap at 500 of 1000 gives
// 0.5 + 0.25 = 0.75. An unknown size counts as part 0, giving 2 / 4 = 0.5, and 3000 of 1000 is
// held at 1. A count of 0 gives 0 rather than a division by zero, and place 7 of 4 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareOfRunTest,
    testing::Values(TRunShareCase{"OneFileBegun", {1, 1}, {TPass::Extraction, 0, 1000}, false, 0.0},
                    TRunShareCase{"OneFileHalfWay", {1, 1}, {TPass::Extraction, 500, 1000}, false, 0.5},
                    TRunShareCase{"OneFileDone", {1, 1}, {TPass::Extraction, 1000, 1000}, false, 1.0},
                    TRunShareCase{"AGrownSourceIsDoneNotMore", {1, 1}, {TPass::Extraction, 3000, 1000}, false, 1.0},
                    TRunShareCase{"UnknownSizeIsJustBegun", {3, 4}, {TPass::Extraction, 4096, 0}, false, 0.5},
                    TRunShareCase{"ThirdOfFourHalfWay", {3, 4}, {TPass::Extraction, 50, 100}, false, 0.625},
                    TRunShareCase{
                        "ExtractionIsTheFirstHalfWhenWrapped", {1, 1}, {TPass::Extraction, 1000, 1000}, true, 0.5},
                    TRunShareCase{"WrapIsTheSecondHalf", {1, 1}, {TPass::Wrap, 500, 1000}, true, 0.75},
                    TRunShareCase{"WrapOfTheSecondOfTwo", {2, 2}, {TPass::Wrap, 1000, 1000}, true, 1.0},
                    TRunShareCase{"NoFilesIsNothingDone", {1, 0}, {TPass::Extraction, 5, 10}, false, 0.0},
                    TRunShareCase{"APlacePastTheCountIsAllDone", {7, 4}, {TPass::Extraction, 5, 10}, false, 1.0}),
    [](const testing::TestParamInfo<TRunShareCase>& Info) { return std::string(Info.param.Label); });

// What the places were asked, in order: "show SHARE TEXT", "end", "end failed",
// "notify SUMMARY / BODY".
struct TPlacesLog {
    std::vector<std::string> Calls;
    // Holds one entry for each "show" in Calls, in the same order.
    std::vector<double> Shares;
};

class TRecordingPlaces : public TDesktopPlaces {
public:
    explicit TRecordingPlaces(TPlacesLog& ALog) : Log(ALog) {}
    void ShowProgress(double Share, const std::string& Writing) override
    {
        Log.Shares.push_back(Share);
        Log.Calls.push_back("show " + Writing);
    }
    void EndProgress(bool Failed) override { Log.Calls.push_back(Failed ? "end failed" : "end"); }
    void Notify(const TRunNotice& Notice) override
    {
        Log.Calls.push_back("notify " + Notice.Summary + " / " + Notice.Body);
    }

private:
    // A reference, because the run owns this object and destroys it; the log must outlive the run,
    // whose destructor can still record an "end".
    TPlacesLog& Log;
};

class DesktopRunTest : public testing::Test {
protected:
    // Sets the time as a distance from Start, not from the previous call.
    void At(std::chrono::milliseconds Since) { Clock = Start + Since; }
    // The run measures its length from its creation, so tests call this while the clock still
    // stands at Start.
    std::unique_ptr<TDesktopRun> MakeRun(bool Wrapped = false)
    {
        return std::make_unique<TDesktopRun>(std::make_unique<TRecordingPlaces>(Log), Wrapped,
                                             [this] { return Clock; });
    }
    // One file of Count at Place: ten blocks from At(From) on, Step apart.
    void Blocks(TDesktopRun& Run, TListPlace Place, std::chrono::milliseconds From, std::chrono::milliseconds Step)
    {
        // Eleven reports, from 0 to 1000 of 1000, so a file lasts ten steps and its last report is
        // complete.
        for (int Block = 0; Block <= 10; ++Block) {
            At(From + Block * Step);
            Run.Reached(Place, {TPass::Extraction, Block * 100, 1000}, "F" + std::to_string(Place.Index));
        }
    }

    // Must be declared before Clock, which is initialized from it.
    TDesktopRun::TClock::time_point Start{std::chrono::hours(3)};
    TDesktopRun::TClock::time_point Clock = Start;
    TPlacesLog Log;
};

TEST_F(DesktopRunTest, AShortRunShowsNothingAndLeavesNothing)
{
    auto Run = MakeRun();
    // The last block comes at 900 ms, too early for anything to be shown.
    Blocks(*Run, {1, 1}, 0ms, 90ms);
    Run->Ended({.Written = 1}, false);
    Run.reset();
    // The streamed front() is evaluated only when the check fails, that is, when the log has an
    // entry.
    EXPECT_TRUE(Log.Calls.empty()) << Log.Calls.front();
}

TEST_F(DesktopRunTest, ALongRunShowsItsProgressRisingAndEndsIt)
{
    auto Run = MakeRun();
    // The files end at 1500, 1800 and 3300 ms, each beginning where the one before ended, so the
    // clock never steps back.
    Blocks(*Run, {1, 3}, 0ms, 150ms);
    Blocks(*Run, {2, 3}, 1500ms, 30ms);
    Blocks(*Run, {3, 3}, 1800ms, 150ms);
    Run->Ended({.Written = 3}, true);
    Run.reset();
    // Stops the test here if too little was shown; the front() and back() calls below need a log
    // that is not empty.
    ASSERT_GE(Log.Shares.size(), 3u);
    EXPECT_EQ(Log.Calls.front(), "show F1");
    EXPECT_EQ(Log.Calls.back(), "end");
    EXPECT_DOUBLE_EQ(Log.Shares.back(), 1.0);
    for (std::size_t I = 1; I < Log.Shares.size(); ++I)
        EXPECT_LE(Log.Shares[I - 1], Log.Shares[I]) << "at " << I;
    // The second file's blocks came every 30 ms: at most one in each tenth of a second.
    EXPECT_LE(std::count(Log.Calls.begin(), Log.Calls.end(), "show F2"), 4);
    EXPECT_EQ(std::count(Log.Calls.begin(), Log.Calls.end(), "end"), 1);
}

TEST_F(DesktopRunTest, AShareThatWouldFallStaysWhereItWas)
{
    auto Run = MakeRun();
    At(1200ms);
    Run->Reached({2, 2}, {TPass::Extraction, 800, 1000}, "B");
    // A second list of the same run, begun again from its first file.
    At(1400ms);
    Run->Reached({1, 2}, {TPass::Extraction, 0, 1000}, "A");
    At(1600ms);
    Run->Reached({1, 2}, {TPass::Extraction, 1000, 1000}, "A");
    // Taken alone, the reports would give 0.9, 0 and 0.5. The share is held at 0.9, and the last
    // report, which changes neither share nor text, adds no entry.
    EXPECT_EQ(Log.Shares, (std::vector<double>{0.9, 0.9}));
}

// Blocks that came within an interval of the last share shown are not lost at the end.
TEST_F(DesktopRunTest, TheEndShowsHowFarTheRunCameFirst)
{
    auto Run = MakeRun();
    At(1000ms);
    Run->Reached({1, 1}, {TPass::Extraction, 100, 1000}, "A");
    At(1050ms);
    Run->Reached({1, 1}, {TPass::Extraction, 1000, 1000}, "A");
    // The report at 1050 ms came only 50 ms after the one shown, so it is held back until Ended.
    EXPECT_EQ(Log.Shares, (std::vector<double>{0.1}));
    Run->Ended({.Written = 1}, true);
    EXPECT_EQ(Log.Shares, (std::vector<double>{0.1, 1.0}));
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"show A", "show A", "end"}));
}

TEST_F(DesktopRunTest, TheWrapPassGoesOnFromTheExtractionsEnd)
{
    auto Run = MakeRun(true);
    At(1000ms);
    Run->Reached({1, 1}, {TPass::Extraction, 1000, 1000}, "X");
    At(1200ms);
    Run->Reached({1, 1}, {TPass::Wrap, 0, 1000}, "X");
    At(1400ms);
    Run->Reached({1, 1}, {TPass::Wrap, 500, 1000}, "X");
    // The wrap's start is again 0.5 with the same text, so it adds no entry although 200 ms have
    // passed.
    EXPECT_EQ(Log.Shares, (std::vector<double>{0.5, 0.75}));
}

struct TNoticeCase {
    const char* Label;
    std::chrono::milliseconds Lasted;
    bool WindowActive;
    TListCounts Counts;
    std::vector<std::string> Calls;
};

void PrintTo(const TNoticeCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

// DesktopRunTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DesktopRunNoticeTest : public DesktopRunTest, public testing::WithParamInterface<TNoticeCase> {};

TEST_P(DesktopRunNoticeTest, ALongRunEndsWithANoticeWhileTheUserLooksElsewhere)
{
    const TNoticeCase& Case = GetParam();
    auto Run = MakeRun();
    At(Case.Lasted);
    // Nothing was reported through Reached, so no progress was shown and none is ended: the notice
    // is the only call expected.
    Run->Ended(Case.Counts, Case.WindowActive);
    Run.reset();
    EXPECT_EQ(Log.Calls, Case.Calls);
}

// The limit is inclusive: 10 s brings a notice and 9999 ms does not. An active window suppresses
// it however long the run lasted.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopRunNoticeTest,
    testing::Values(TNoticeCase{"LongAndLookedAway",
                                10s,
                                false,
                                {.Written = 12},
                                {"notify 変換が終わりました / 12 個のファイルを書き出しました"}},
                    TNoticeCase{"WithFailures",
                                25s,
                                false,
                                {.Written = 9, .Repeated = 1, .NotConverted = 3},
                                {"notify 変換が終わりました / 9 個を書き出し (重複 1 個)、3 個は変換できませんでした"}},
                    TNoticeCase{"StoppedBeforeItsLastFiles",
                                40s,
                                false,
                                {.Written = 1, .NotBegun = 3},
                                {"notify 変換が終わりました / 1 個を書き出し、3 個は変換を始めませんでした"}},
                    TNoticeCase{"WhileTheWindowIsLookedAt", 25s, true, {.Written = 9, .NotConverted = 3}, {}},
                    TNoticeCase{"NotLongEnough", 9999ms, false, {.Written = 9, .NotConverted = 3}, {}}),
    [](const testing::TestParamInfo<TNoticeCase>& Info) { return std::string(Info.param.Label); });

TEST_F(DesktopRunTest, FailedFilesEndTheProgressAsFailed)
{
    auto Run = MakeRun();
    // The blocks run from 900 to 1900 ms, long enough for progress to be shown, so there is
    // something to end.
    Blocks(*Run, {1, 1}, 900ms, 100ms);
    Run->Ended({.NotConverted = 1}, true);
    ASSERT_FALSE(Log.Calls.empty());
    EXPECT_EQ(Log.Calls.back(), "end failed");
}

TEST_F(DesktopRunTest, ARunThatRaisedEndsItsProgressWhenDestroyed)
{
    auto Run = MakeRun();
    Blocks(*Run, {1, 1}, 900ms, 100ms);
    // Destroyed without Ended, the run closes its progress itself, once and not as failed.
    Run.reset();
    ASSERT_FALSE(Log.Calls.empty());
    EXPECT_EQ(Log.Calls.back(), "end");
    EXPECT_EQ(std::count(Log.Calls.begin(), Log.Calls.end(), "end"), 1);
}

TEST(ProgressDisplayOnTheDesktop, TheDisplayTellsTheRunOfEachBlock)
{
    auto Clock = TDesktopRun::TClock::time_point(std::chrono::hours(1));
    TPlacesLog Log;
    // Declared after the log and before the display, so it is destroyed while the log still exists
    // and after the display that refers to it.
    TDesktopRun Run(std::make_unique<TRecordingPlaces>(Log), false, [&Clock] { return Clock; });
    TProgressDisplay Display([](const std::string&) {}, [] { return false; }, [&Clock] { return Clock; });
    Display.ShowAlsoOn(Run);
    Display.BeginFile({2, 4}, "b.fx");
    Display.Status("B.BIN 出力中...");
    // Without this step the run would be too young to show anything.
    Clock += 2s;
    Display.Progress({TPass::Extraction, 500, 1000});
    EXPECT_EQ(Log.Calls, std::vector<std::string>{"show B.BIN 出力中..."});
    // Half of the second of four files: (1 + 0.5) / 4 = 0.375.
    EXPECT_EQ(Log.Shares, std::vector<double>{0.375});
}

}  // namespace
