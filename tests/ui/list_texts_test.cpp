/*
 * Pins the exact Japanese wording that ListText builds for the status line and for the boxes of a
 * file list. The outcome line is checked by a table of counts, since its form changes with which
 * counts are zero; the other texts have one or two examples each.
 */
#include "ui/list_texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace {

struct TOutcomeCase {
    const char* Label;
    std::size_t Written;
    std::size_t Repeated;
    std::size_t NotConverted;
    std::size_t NotBegun;
    std::string Text;
};

// Names a failing case by its label in GoogleTest's output.
void PrintTo(const TOutcomeCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ListOutcomeTest : public testing::TestWithParam<TOutcomeCase> {};

TEST_P(ListOutcomeTest, OneLineTellsWhatWasWrittenAndWhatWasNot)
{
    EXPECT_EQ(ListText::Outcome(GetParam().Written, GetParam().Repeated, GetParam().NotConverted, GetParam().NotBegun),
              GetParam().Text);
}

// With nothing failed or left unbegun, the line is one full sentence; otherwise a shorter form
// lists the parts. Repeats appear in brackets after the written count, and zero counts are left
// out, except that of written files.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListOutcomeTest,
    testing::Values(
        TOutcomeCase{"AllWritten", 304, 0, 0, 0, "304 個のファイルを書き出しました"},
        TOutcomeCase{"SomeNotConverted", 302, 0, 2, 0, "302 個を書き出し、2 個は変換できませんでした"},
        TOutcomeCase{"NoneWritten", 0, 0, 3, 0, "0 個を書き出し、3 個は変換できませんでした"},
        TOutcomeCase{"Repeats", 2, 1, 0, 0, "2 個のファイルを書き出しました (重複 1 個)"},
        TOutcomeCase{"RepeatsAndFailures", 5, 2, 1, 0, "5 個を書き出し (重複 2 個)、1 個は変換できませんでした"},
        TOutcomeCase{"StoppedByAClose", 1, 0, 0, 2, "1 個を書き出し、2 個は変換を始めませんでした"},
        TOutcomeCase{"StoppedAfterFailures", 3, 1, 2, 40,
                     "3 個を書き出し (重複 1 個)、2 個は変換できませんでした、40 個は変換を始めませんでした"}),
    [](const testing::TestParamInfo<TOutcomeCase>& Info) { return std::string(Info.param.Label); });

TEST(ListTextTest, TheClosingLineNamesTheOutputEscapedAndItsPlace)
{
    EXPECT_EQ(ListText::ClosingAfter("BIG.BIN", 2, 3), "BIG.BIN の変換を終えたら閉じます (2/3)");
    // The control byte 0x1B must come out as the four visible characters \x1b, so that a file name
    // cannot put control characters into the line.
    EXPECT_EQ(ListText::ClosingAfter("a\x1b[2J.fx", 1, 300), "a\\x1b[2J.fx の変換を終えたら閉じます (1/300)");
}

TEST(ListTextTest, TheBoxOfAStoppedListSaysHowManyWereNotBegun)
{
    EXPECT_EQ(ListText::NotBegun(7), "閉じる操作で止めたため、残りの 7 個のファイルは変換を始めませんでした。");
}

TEST(ListTextTest, TheFirstLinesOfABoxSayHowManyThereAre)
{
    // The first argument is how many files are listed, the second how many there are in all.
    EXPECT_EQ(ListText::FirstNotConverted(5, 300), "300 個のファイルを変換できませんでした。はじめの 5 個:");
    EXPECT_EQ(ListText::FirstNotes(5, 12), "12 個のファイルについてお知らせがあります。はじめの 5 個:");
}

}  // namespace
