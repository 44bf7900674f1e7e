/*
 * Checks what the progress line says and when it is drawn, without a terminal or a real clock:
 * each time is an offset from a default time point that the test passes in. The table cases call
 * ProgressLineText directly, and the column tests check the measuring and cutting of text. The
 * TProgressLine tests call StartFile, then SetStatus, then Update; an Update that returns nothing
 * means that nothing is to be drawn at that moment.
 */
#include "console/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TPass = TProgress::TPass;
constexpr std::int64_t MiB = 1 << 20;

struct TextCase {
    const char* Case;
    TProgress Reached;
    double Seconds;
    std::string OfHowMany;
    std::string Line;
};

void PrintTo(const TextCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class LineText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LineText, ShowsShareBytesSpeedAndPlace)
{
    const TextCase& Case = GetParam();
    EXPECT_EQ(ProgressLineText("GAME.BIN 出力中...", Case.Reached, Case.Seconds, Case.OfHowMany), Case.Line);
}

// Extraction: 108 of 256 MiB is 42.19 %, shown as 42%, and 108 MiB in 2 s is 54.0 MiB/s.
// GrownPastItsSize: 3000 of 2048 bytes would be 146 %, so the share stops at 100%.
// EmptyAtTheStart: a size of 0 gives no share and a time of 0 no speed, so neither is divided by.
// The LL in Gibibytes keeps the shift from overflowing a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineText,
    ::testing::Values(
        TextCase{"Extraction",
                 {TPass::Extraction, 108 * MiB, 256 * MiB},
                 2.0,
                 "(3/12)",
                 "GAME.BIN 出力中... 42% 108.0 MiB / 256.0 MiB 54.0 MiB/s (3/12)"},
        TextCase{"WrapPass",
                 {TPass::Wrap, 3 * MiB / 2, 2 * MiB},
                 0.5,
                 "",
                 "GAME.BIN 出力中... Lirra 形式 75% 1.5 MiB / 2.0 MiB 3.0 MiB/s"},
        TextCase{"GrownPastItsSize",
                 {TPass::Extraction, 3000, 2048},
                 1.0,
                 "",
                 "GAME.BIN 出力中... 100% 2.9 KiB / 2.0 KiB 2.9 KiB/s"},
        TextCase{"EmptyAtTheStart", {TPass::Extraction, 0, 0}, 0.0, "(1/2)", "GAME.BIN 出力中... 0 B / 0 B (1/2)"},
        TextCase{"Gibibytes",
                 {TPass::Extraction, 5LL << 30, 10LL << 30},
                 3.0,
                 "",
                 "GAME.BIN 出力中... 50% 5.0 GiB / 10.0 GiB 1.7 GiB/s"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

TEST(Columns, JapaneseTakesTwoColumnsAndCutsNeverSplitACharacter)
{
    EXPECT_EQ(ColumnsOf("abc"), 3u);
    // Three wide characters of two columns each and three dots: 9.
    EXPECT_EQ(ColumnsOf("出力中..."), 9u);
    EXPECT_EQ(ColumnsOf("é"), 1u);
    // The third character would end at column 6, so a cut to 5 gives 4 columns rather than half a
    // character.
    EXPECT_EQ(CutToColumns("出力中...", 5), "出力");
    EXPECT_EQ(CutToColumns("出力中...", 6), "出力中");
    EXPECT_EQ(CutToColumns("ab出", 3), "ab");
    EXPECT_EQ(CutToColumns("abc", 10), "abc");
}

using TClock = TProgressLine::TClock;

TEST(ProgressLine, AppearsAfterHalfASecondAndIsDrawnAtMostFiveTimesASecond)
{
    const TClock::time_point Start{};
    TProgressLine Line(80);
    Line.StartFile({2, 3, "game.fx"}, Start);
    Line.SetStatus("GAME.BIN 出力中...");
    auto At = [&](int Milliseconds, std::int64_t Done) {
        return Line.Update({TPass::Extraction, Done, 100}, Start + std::chrono::milliseconds(Milliseconds));
    };
    EXPECT_FALSE(At(0, 0));
    EXPECT_FALSE(At(499, 10));
    const auto First = At(500, 20);
    ASSERT_TRUE(First);
    EXPECT_EQ(*First, "GAME.BIN 出力中... 20% 20 B / 100 B 40 B/s (2/3)");
    // 199 ms after the last drawing is too soon, 200 ms is enough.
    EXPECT_FALSE(At(699, 30));
    EXPECT_TRUE(At(700, 40));
    // The wrap pass starts its speed afresh.
    const auto Wrap = Line.Update({TPass::Wrap, 0, 100}, Start + std::chrono::milliseconds(750));
    // Drawn only 50 ms after the last line: a change of pass does not wait for the 200 ms. No time
    // has passed in the new pass, so no speed is shown.
    ASSERT_TRUE(Wrap);
    EXPECT_EQ(*Wrap, "GAME.BIN 出力中... Lirra 形式 0% 0 B / 100 B (2/3)");
}

TEST(ProgressLine, ANewFileWaitsItsOwnHalfSecondAndOneFileAloneShowsNoPlace)
{
    const TClock::time_point Start{};
    TProgressLine Line(80);
    Line.StartFile({1, 1, "a.fx"}, Start);
    Line.SetStatus("A.BIN 出力中...");
    EXPECT_FALSE(Line.Update({TPass::Extraction, 0, 10}, Start));
    const auto Shown = Line.Update({TPass::Extraction, 5, 10}, Start + std::chrono::seconds(1));
    ASSERT_TRUE(Shown);
    EXPECT_EQ(*Shown, "A.BIN 出力中... 50% 5 B / 10 B 5 B/s");
    Line.StartFile({1, 1, "b.fx"}, Start + std::chrono::seconds(2));
    EXPECT_FALSE(Line.Update({TPass::Extraction, 0, 10}, Start + std::chrono::seconds(2)));
    // 400 ms into the second file. The last drawing was at 1 s, so only the new file's own half
    // second holds this one back.
    EXPECT_FALSE(Line.Update({TPass::Extraction, 5, 10}, Start + std::chrono::milliseconds(2400)));
}

TEST(ProgressLine, IsCutToTheTerminalLessOneColumn)
{
    const TClock::time_point Start{};
    TProgressLine Line(20);
    Line.StartFile({1, 1, "a.fx"}, Start);
    Line.SetStatus("とても長い名前.BIN 出力中...");
    const auto Shown = Line.Update({TPass::Extraction, 0, 10}, Start + std::chrono::seconds(1));
    ASSERT_TRUE(Shown);
    // Seven wide characters (14), ".BIN" (4) and the space (1) make exactly 19 columns; the next
    // character would reach 21.
    EXPECT_EQ(*Shown, "とても長い名前.BIN ");
    EXPECT_EQ(ColumnsOf(*Shown), 19u);
}

}  // namespace
