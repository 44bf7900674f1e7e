#include "ui/error_box_text.h"

#include "conversion/refusal_texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct TMessageCase {
    const char* Label;
    std::string Message;
    std::string Shown;
};

// Names the case by its label in test listings, not by its bytes.
void PrintTo(const TMessageCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ErrorBoxTextTest : public ::testing::TestWithParam<TMessageCase> {};

TEST_P(ErrorBoxTextTest, FullStopBehindAGreaterLastCharacter)
{
    EXPECT_EQ(ErrorBoxText(GetParam().Message), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    ::testing::Values(TMessageCase{"EndsInABracket", "I/O エラー (32)", "I/O エラー (32)"},
                      TMessageCase{"EndsInKana", "ファイルが見つかりません", "ファイルが見つかりません."},
                      TMessageCase{"EndsInAnIdeographicStop", "終わり。", "終わり。."},
                      TMessageCase{"EndsInAFullStop", "done.", "done."},
                      TMessageCase{"EndsInAHyphenJustBelowTheStop", "a-", "a-"},
                      TMessageCase{"EndsInASlashJustAboveTheStop", "a/", "a/."},
                      TMessageCase{"EndsInADigit", "code 0", "code 0."},
                      TMessageCase{"EndsInALetter", "plain", "plain."},
                      TMessageCase{"EndsInASpace", "gap ", "gap "},
                      TMessageCase{"EndsInAnExclamationMark", "stop!", "stop!"},
                      TMessageCase{"OneTwoByteCharacter", "é", "é."},
                      TMessageCase{"OnlyAFullStop", ".", "."},
                      TMessageCase{"LoneContinuationByteIsGreater", "a\x80", "a\x80."},
                      TMessageCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<TMessageCase>& Info) { return std::string(Info.param.Label); });

TEST(ListErrorBoxTextTest, OneLineForEachFileNotConvertedInTheListsOrder)
{
    const std::vector<TFileOutcome> Outcomes{
        {"a.fx", TOutcome::Converted, "", "A.BIN", 5, ""},
        {"missing.fx", TOutcome::Failed, "ファイルが見つかりません", "", 0, ""},
        {"notes.txt", TOutcome::NotResource, RefusalText::NotResource(), "", 0, ""},
        {"b.fx", TOutcome::Converted, "", "B.BIN", 7, "Ctrl+Z で終わっています"},
        {"full.fx", TOutcome::Failed, "I/O エラー (28)", "FULL.BIN", 0, ""},
    };
    EXPECT_EQ(ListErrorBoxText(Outcomes), "missing.fx: ファイルが見つかりません.\n"
                                          "notes.txt: " + RefusalText::NotResource() + ".\n"
                                          "full.fx: I/O エラー (28)");
}

// The notes come in a box of their own, one line for each converted file that has one.
TEST(ListNoteBoxTextTest, OneLineForEachFileConvertedWithANote)
{
    const std::vector<TFileOutcome> Outcomes{
        {"a.fx", TOutcome::Converted, "", "A.TXT", 5, "テキストは途中で終わっています"},
        {"b.fx", TOutcome::Converted, "", "B.TXT", 7, ""},
        {"c.fx", TOutcome::Refused, "拒否", "", 0, ""},
        {"d.fx", TOutcome::Converted, "", "D.TXT", 2, "0x1A (26)"},
    };
    EXPECT_EQ(ListNoteBoxText(Outcomes), "a.fx: テキストは途中で終わっています.\nd.fx: 0x1A (26)");
    EXPECT_EQ(ListNoteBoxText({{"b.fx", TOutcome::Converted, "", "B.TXT", 7, ""}}), "");
}

// A name with a line feed (a Linux file system holds one) would begin a line of its own
// that reads like another file's; a file named again in the list is no failure.
TEST(ListErrorBoxTextTest, NamesAreShownEscapedAndARepeatIsNoFailure)
{
    const std::vector<TFileOutcome> Outcomes{
        {"a\nb.fx: 変換しました\nc.fx", TOutcome::Failed, "ファイルが見つかりません", "", 0, ""},
        {"./a.fx", TOutcome::Repeated, "a.fx", "A.BIN", 0, ""},
    };
    EXPECT_EQ(ListErrorBoxText(Outcomes), "a\\x0ab.fx: 変換しました\\x0ac.fx: ファイルが見つかりません.");
}

TEST(ListErrorBoxTextTest, NoneWhenEveryFileWasConverted)
{
    EXPECT_EQ(ListErrorBoxText({{"a.fx", TOutcome::Converted, "", "A.BIN", 5, ""}}), "");
    EXPECT_EQ(ListErrorBoxText({}), "");
}

}  // namespace
