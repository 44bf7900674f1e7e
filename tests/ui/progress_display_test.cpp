#include "ui/progress_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TPass = TProgress::TPass;

struct TShareCase {
    const char* Label;
    TProgress Progress;
    TListPlace Place;
    std::string Shown;
};

void PrintTo(const TShareCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ProgressTextTest : public testing::TestWithParam<TShareCase> {};

TEST_P(ProgressTextTest, ShareAndPlaceFollowTheConversionsText)
{
    EXPECT_EQ(ProgressTextWithShare("GAME.BIN 出力中...", GetParam().Progress, GetParam().Place), GetParam().Shown);
}

constexpr std::int64_t Huge = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTextTest,
    testing::Values(
        TShareCase{"Begun", {TPass::Extraction, 0, 1000}, {1, 1}, "GAME.BIN 出力中... 0%"},
        TShareCase{"PartWayRoundsDown", {TPass::Extraction, 429, 1000}, {1, 1}, "GAME.BIN 出力中... 42%"},
        TShareCase{"AlmostDoneIsNotYetAll", {TPass::Extraction, 999, 1000}, {1, 1}, "GAME.BIN 出力中... 99%"},
        TShareCase{"Done", {TPass::Extraction, 1000, 1000}, {1, 1}, "GAME.BIN 出力中... 100%"},
        TShareCase{"GrownSourceStaysAtAll", {TPass::Extraction, 1500, 1000}, {1, 1}, "GAME.BIN 出力中... 100%"},
        TShareCase{"UnknownSizeHasNoShare", {TPass::Extraction, 4096, 0}, {1, 1}, "GAME.BIN 出力中..."},
        TShareCase{"UnknownSizeInTheWrapOfAList", {TPass::Wrap, 0, 0}, {2, 3}, "GAME.BIN 出力中... Lirra 形式 (2/3)"},
        TShareCase{"LargestSizesDoNotOverflow", {TPass::Extraction, Huge / 2, Huge}, {1, 1}, "GAME.BIN 出力中... 50%"},
        TShareCase{"WrapPassSaysSo", {TPass::Wrap, 250, 1000}, {1, 1}, "GAME.BIN 出力中... Lirra 形式 25%"},
        TShareCase{"FileOfAList", {TPass::Extraction, 420, 1000}, {3, 12}, "GAME.BIN 出力中... 42% (3/12)"},
        TShareCase{
            "WrapPassOfAList", {TPass::Wrap, 1000, 1000}, {12, 12}, "GAME.BIN 出力中... Lirra 形式 100% (12/12)"}),
    [](const testing::TestParamInfo<TShareCase>& Info) { return std::string(Info.param.Label); });

// A display on a clock that the test moves, recording what it shows and each breath.
class ProgressDisplayTest : public testing::Test {
protected:
    void At(std::chrono::milliseconds Since) { Clock = Start + Since; }

    // The press begins at Start.
    TProgressDisplay::TClock::time_point Start{std::chrono::hours(5)};
    TProgressDisplay::TClock::time_point Clock = Start;
    std::vector<std::string> Shown;
    int Breaths = 0;
    // From which breath on the user has asked to close the window; never unless set.
    int CloseAskedFrom = 0;
    TProgressDisplay Display{[this](const std::string& Text) { Shown.push_back(Text); },
                             [this] { return ++Breaths >= CloseAskedFrom && CloseAskedFrom > 0; },
                             [this] { return Clock; }};
};

TEST_F(ProgressDisplayTest, AShortConversionShowsItsTextAsItIsAndNothingElse)
{
    Display.Status("GAME.BIN 出力中...");
    for (int Block = 0; Block <= 10; ++Block) {
        At(std::chrono::milliseconds(Block * 90));
        Display.Progress({TPass::Extraction, Block * 100, 1000});
    }
    Display.Status("CREDIT");
    EXPECT_EQ(Shown, (std::vector<std::string>{"GAME.BIN 出力中...", "CREDIT"}));
}

TEST_F(ProgressDisplayTest, BreathesAtEachPassStartAndThenEveryTenthOfASecond)
{
    Display.Status("GAME.BIN 出力中...");
    Display.Progress({TPass::Extraction, 0, 1000});
    EXPECT_EQ(Breaths, 1) << "the pass's start is painted at once";
    for (int Block = 1; Block < 100; ++Block) {
        At(std::chrono::milliseconds(Block * 5));
        Display.Progress({TPass::Extraction, Block, 1000});
    }
    // From 0 to 495 ms: breaths at 100, 200, 300 and 400 ms.
    EXPECT_EQ(Breaths, 5);
    At(500ms);
    Display.Progress({TPass::Wrap, 0, 1000});
    At(510ms);
    Display.Progress({TPass::Wrap, 10, 1000});
    EXPECT_EQ(Breaths, 6) << "the wrap pass's start breathes at once, the block after it not";
}

TEST_F(ProgressDisplayTest, ALongConversionAddsItsShareAfterASecond)
{
    Display.Status("BIG.BIN 出力中...");
    Display.Progress({TPass::Extraction, 0, 1000});
    At(900ms);
    Display.Progress({TPass::Extraction, 300, 1000});
    At(1000ms);
    Display.Progress({TPass::Extraction, 420, 1000});
    At(1050ms);
    Display.Progress({TPass::Extraction, 430, 1000});  // within the tenth: not shown
    At(1100ms);
    Display.Progress({TPass::Extraction, 430, 1000});
    At(1200ms);
    Display.Progress({TPass::Extraction, 431, 1000});  // the same share: shown once
    At(1300ms);
    Display.Progress({TPass::Wrap, 0, 1000});
    At(1400ms);
    Display.Progress({TPass::Wrap, 990, 1000});
    Display.Status("CREDIT");
    EXPECT_EQ(Shown, (std::vector<std::string>{"BIG.BIN 出力中...", "BIG.BIN 出力中... 42%", "BIG.BIN 出力中... 43%",
                                               "BIG.BIN 出力中... Lirra 形式 0%", "BIG.BIN 出力中... Lirra 形式 99%",
                                               "CREDIT"}));
}

// Fifty small files of a list, one every 10 ms, as a list of small files runs: the first
// file's text is shown at once, and then the text of the file that runs at each tenth of
// a second, with a breath; nothing is drawn or breathed for each file.
TEST_F(ProgressDisplayTest, AListShowsItsFirstTextAtOnceAndThenAtMostEveryTenthOfASecond)
{
    for (int File = 1; File <= 50; ++File) {
        At(std::chrono::milliseconds((File - 1) * 10));
        Display.BeginFile({std::size_t(File), 50}, "f" + std::to_string(File) + ".fx");
        Display.Status("F" + std::to_string(File) + ".BIN 出力中...");
        Display.Progress({TPass::Extraction, 0, 10});
        At(std::chrono::milliseconds((File - 1) * 10 + 5));
        Display.Progress({TPass::Extraction, 10, 10});
    }
    // From 0 to 495 ms: the first file at once, then at 100, 200, 300 and 400 ms the files
    // 11, 21, 31 and 41, whose texts came then.
    EXPECT_EQ(Shown, (std::vector<std::string>{"F1.BIN 出力中...", "F11.BIN 出力中...", "F21.BIN 出力中...",
                                               "F31.BIN 出力中...", "F41.BIN 出力中..."}));
    EXPECT_EQ(Breaths, 5);
}

// Past a second, the text of a list's file shows its share and its place; a file whose
// text came within the tenth is shown at the next breath, with the share it has reached.
TEST_F(ProgressDisplayTest, AFileOfALongListShowsItsShareAndPlaceAtTheNextBreath)
{
    Display.BeginFile({1, 3}, "a.fx");
    Display.Status("A.BIN 出力中...");
    Display.Progress({TPass::Extraction, 0, 10});
    Display.Progress({TPass::Extraction, 10, 10});
    At(1500ms);
    Display.BeginFile({2, 3}, "b.fx");
    Display.Status("B.BIN 出力中...");
    Display.Progress({TPass::Extraction, 0, 1000});
    At(1550ms);
    Display.Progress({TPass::Extraction, 300, 1000});
    At(1650ms);
    Display.Progress({TPass::Extraction, 500, 1000});
    At(1700ms);
    Display.BeginFile({3, 3}, "c.fx");
    Display.Status("C.BIN 出力中...");  // within the tenth: at the next breath
    Display.Progress({TPass::Wrap, 10, 1000});
    At(1750ms);
    Display.Progress({TPass::Wrap, 20, 1000});
    EXPECT_EQ(Shown, (std::vector<std::string>{"A.BIN 出力中...", "B.BIN 出力中...", "B.BIN 出力中... 50% (2/3)",
                                               "C.BIN 出力中... Lirra 形式 2% (3/3)"}));
    EXPECT_EQ(Breaths, 4);
}

// The close is heard at a breath in the second file: from then on the status line says
// that the window closes after that file, named by its output as the progress text named
// it, and nothing else; the breaths go on.
TEST_F(ProgressDisplayTest, ACloseHeardDuringAListIsToldAtOnceAndStays)
{
    CloseAskedFrom = 2;
    Display.BeginFile({1, 3}, "a.fx");
    Display.Status("A.BIN 出力中...");
    EXPECT_FALSE(Display.CloseAsked());
    At(100ms);
    Display.BeginFile({2, 3}, "/res/b.fx");
    Display.Status("B\nB.BIN 出力中...");
    EXPECT_TRUE(Display.CloseAsked());
    At(1500ms);
    Display.Progress({TPass::Extraction, 500, 1000});
    Display.Status("B\nB.BIN 出力中...");
    At(1700ms);
    Display.Progress({TPass::Extraction, 900, 1000});
    EXPECT_EQ(Shown, (std::vector<std::string>{"A.BIN 出力中...", "B\nB.BIN 出力中...",
                                               "B\\x0aB.BIN の変換を終えたら閉じます (2/3)"}));
    EXPECT_EQ(Breaths, 4);
}

// A close heard as a file begins, before its header has told its output, names the file by
// its own name: not by the folder that the list gave with it, nor by the last file's output.
TEST_F(ProgressDisplayTest, ACloseBeforeTheOutputIsKnownNamesTheFileByItsOwnName)
{
    CloseAskedFrom = 2;
    Display.BeginFile({1, 2}, "a.fx");
    Display.Status("A.BIN 出力中...");
    At(100ms);
    Display.Wait("waiting");
    Display.BeginFile({2, 2}, "/home/user/resources/b\x1b.fx");
    At(200ms);
    Display.Wait("waiting");
    EXPECT_TRUE(Display.CloseAsked());
    EXPECT_EQ(Shown.back(), "b\\x1b.fx の変換を終えたら閉じます (2/2)");
}

// One file's texts stay as they are when a close is asked: it is carried out once the
// conversion has ended, as ever.
TEST_F(ProgressDisplayTest, ACloseDuringOneFileChangesNoText)
{
    CloseAskedFrom = 1;
    Display.Status("GAME.BIN 出力中...");
    Display.Progress({TPass::Extraction, 0, 1000});
    EXPECT_TRUE(Display.CloseAsked());
    At(1500ms);
    Display.Progress({TPass::Extraction, 500, 1000});
    EXPECT_EQ(Shown, (std::vector<std::string>{"GAME.BIN 出力中...", "GAME.BIN 出力中... 50%"}));
}

// A status text that is not followed by progress (a failure before the copy) stays as it is.
TEST_F(ProgressDisplayTest, ProgressWithoutATextAddsNothing)
{
    At(2000ms);
    Display.Progress({TPass::Extraction, 5, 10});
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(Breaths, 1);
}

}  // namespace
