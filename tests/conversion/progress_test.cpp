/*
 * Checks the percentage that ShareDone gives for a progress record, with one parameterised test
 * run over a table of labelled cases.
 */
#include "conversion/progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>

namespace {

using TPass = TProgress::TPass;
// Multiplying a Done of this order by 100 does not fit in 64 bits, so ShareDone cannot simply
// compute Done * 100 / Total.
constexpr std::int64_t Huge = std::numeric_limits<std::int64_t>::max();

struct TShareCase {
    const char* Label;
    TProgress Progress;
    // An empty optional differs from 0: {0, 1000} must give 0, {0, 0} must give none.
    std::optional<int> Share;
};

void PrintTo(const TShareCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ShareDoneTest : public testing::TestWithParam<TShareCase> {};

TEST_P(ShareDoneTest, InWholePerCentAndNoneWithoutATotal)
{
    EXPECT_EQ(ShareDone(GetParam().Progress), GetParam().Share);
}

// 429 of 1000 is 42.9 per cent and must give 42. The labels become test names, so they must be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareDoneTest,
    testing::Values(TShareCase{"Begun", {TPass::Extraction, 0, 1000}, 0},
                    TShareCase{"RoundsDown", {TPass::Extraction, 429, 1000}, 42},
                    TShareCase{"AlmostDoneIsNotYetAll", {TPass::Wrap, 999, 1000}, 99},
                    TShareCase{"Done", {TPass::Extraction, 1000, 1000}, 100},
                    TShareCase{"GrownSourceStaysAtAll", {TPass::Extraction, 1500, 1000}, 100},
                    TShareCase{"LargestSizesDoNotOverflow", {TPass::Extraction, Huge / 2, Huge}, 50},
                    TShareCase{"JustShortOfTheLargestIsNotAll", {TPass::Extraction, Huge - 1, Huge}, 99},
                    // A file system that does not tell the size reports 0: how far the
                    // pass has come is not known, whatever it has read.
                    TShareCase{"UnknownTotal", {TPass::Extraction, 0, 0}, std::nullopt},
                    TShareCase{"UnknownTotalAfterSomeBlocks", {TPass::Extraction, 1 << 20, 0}, std::nullopt}),
    [](const testing::TestParamInfo<TShareCase>& Info) { return std::string(Info.param.Label); });

}  // namespace
