/*
 * Checks the upper-casing of names, from ASCII to full-width Latin, Greek and Cyrillic, and that
 * characters without a case and invalid bytes pass through unchanged.
 */
#include "conversion/letter_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FoldCase {
    const char* Case;
    std::string Name;
    std::string Folded;
};

void PrintTo(const FoldCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class FoldedNameOf : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldedNameOf, MakesTheLettersOfCodePage932UpperCase)
{
    EXPECT_EQ(FoldedName(GetParam().Name), GetParam().Folded);
}

// The Case strings become test names, so they must be unique and hold only ASCII letters, digits
// or underscores. The "\xff" literals are split because a hex escape would swallow the "b" after
// it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Names, FoldedNameOf,
    ::testing::Values(FoldCase{"Ascii", "game.bin", "GAME.BIN"}, FoldCase{"MixedAscii", "iN.fx", "IN.FX"},
                      FoldCase{"DigitsAndSignsStay", "tmp$$$1_2-3", "TMP$$$1_2-3"},
                      FoldCase{"FullWidthLatin", "ａｂｚ", "ＡＢＺ"}, FoldCase{"Greek", "αβω", "ΑΒΩ"},
                      FoldCase{"GreekFinalSigma", "ς", "Σ"}, FoldCase{"Cyrillic", "абя", "АБЯ"},
                      FoldCase{"CyrillicYo", "ё", "Ё"}, FoldCase{"SmallRomanNumerals", "ⅰⅹ", "ⅠⅩ"},
                      FoldCase{"KanaAndKanjiStay", "ｱｲ表ぁ", "ｱｲ表ぁ"}, FoldCase{"UpperCaseStays", "ＡΩЯ", "ＡΩЯ"},
                      FoldCase{"InvalidBytesStay",
                               "a\xff"
                               "b",
                               "A\xff"
                               "B"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

}  // namespace
