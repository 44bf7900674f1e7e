/*
 * Checks how CountList sums up the outcomes of a list of files, one table row per situation. Each
 * row gives the outcomes of the files that were begun and the number of files given, and the test
 * compares all four counts with the expected ones.
 */
#include "ui/list_counts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct TCountCase {
    const char* Label;
    std::vector<TOutcome> Outcomes;
    // May exceed the number of outcomes; the difference is the files never begun. Five given with
    // two outcomes makes NotBegun 3.
    std::size_t Given;
    TListCounts Counts;
};

// GoogleTest finds this by argument type and prints the label for a case instead of its raw bytes.
void PrintTo(const TCountCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class CountListTest : public testing::TestWithParam<TCountCase> {};

TEST_P(CountListTest, CountsEachOutcomeOnceAndTheFilesNeverBegun)
{
    std::vector<TFileOutcome> Files;
    for (const TOutcome Outcome : GetParam().Outcomes) {
        // Only Outcome is set, so the counts must not depend on a file's name or messages.
        Files.emplace_back();
        Files.back().Outcome = Outcome;
    }
    const TListCounts Counts = CountList(Files, GetParam().Given);
    const TListCounts& Expected = GetParam().Counts;
    EXPECT_EQ(Counts.Written, Expected.Written);
    EXPECT_EQ(Counts.Repeated, Expected.Repeated);
    EXPECT_EQ(Counts.NotConverted, Expected.NotConverted);
    EXPECT_EQ(Counts.NotBegun, Expected.NotBegun);
}

using enum TOutcome;

INSTANTIATE_TEST_SUITE_P(
    Cases, CountListTest,
    testing::Values(
        TCountCase{"Nothing", {}, 0, {}}, TCountCase{"AllWritten", {Converted, Converted}, 2, {.Written = 2}},
        // A repeated file's output is there in whole: neither written again nor failed.
        TCountCase{"RepeatedIsNeitherWrittenNorFailed", {Converted, Repeated}, 2, {.Written = 1, .Repeated = 1}},
        TCountCase{"EachFailureIsNotConverted",
                   {NotResource, Refused, Failed, Stopped, Converted},
                   5,
                   {.Written = 1, .NotConverted = 4}},
        TCountCase{
            "StoppedBeforeTheLastFiles", {Converted, Stopped}, 5, {.Written = 1, .NotConverted = 1, .NotBegun = 3}}),
    [](const testing::TestParamInfo<TCountCase>& Info) { return std::string(Info.param.Label); });

}  // namespace
