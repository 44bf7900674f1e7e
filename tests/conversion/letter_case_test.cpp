#include "conversion/letter_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CaseCase {
    const char* First;
    const char* Second;
    bool Same;
};

void PrintTo(const CaseCase& Case, std::ostream* Out) { *Out << Case.First << " / " << Case.Second; }

class SameIgnoringCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(SameIgnoringCaseTest, FoldsLettersAloneBothWays)
{
    EXPECT_EQ(SameIgnoringCase(GetParam().First, GetParam().Second), GetParam().Same);
    EXPECT_EQ(SameIgnoringCase(GetParam().Second, GetParam().First), GetParam().Same);
}

INSTANTIATE_TEST_SUITE_P(Names, SameIgnoringCaseTest, ::testing::Values(
    CaseCase{"x.fx", "X.FX", true},
    CaseCase{"Game.Bin", "gAME.bIN", true},
    CaseCase{"x.fx", "x.fx", true},
    CaseCase{"x.fx", "y.fx", false},
    CaseCase{"x.fx", "x.fx2", false},
    CaseCase{"", "", true},
    CaseCase{"@[`{", "@[`{", true},
    CaseCase{"@", "`", false},            // 0x40 and 0x60 are no letters
    CaseCase{"[", "{", false},
    CaseCase{"ＧＡＭＥ", "ｇａｍｅ", true},  // full-width Latin
    CaseCase{"ΑΩ", "αω", true},           // Greek
    CaseCase{"АЯЁ", "аяё", true},         // Cyrillic, Ё from its own block
    CaseCase{"Ⅳ", "ⅳ", true},             // Roman numerals
    CaseCase{"ÀÉ", "àé", true},
    CaseCase{"×", "÷", false},            // the one non-letter in the Latin-1 capitals
    CaseCase{"表示", "表示", true},
    CaseCase{"表", "示", false},
    CaseCase{"ア", "ｱ", false}));         // width is not case

}  // namespace
