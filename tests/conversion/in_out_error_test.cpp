/*
 * Checks that an error built from a code gives the same text through what() and MessageFor, and
 * that it carries the system's own error value separately from that code.
 */
#include "conversion/in_out_error.h"

#include <gtest/gtest.h>

namespace {

struct MessageCase {
    std::int32_t Code;
    const char* Message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MessageCase.
void PrintTo(const MessageCase& Case, std::ostream* Out)
{
    *Out << "code " << Case.Code;
}

class MessageTable : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTable, CodeGivesItsFixedText)
{
    EInOutError Error(GetParam().Code);
    EXPECT_EQ(Error.ErrorCode(), GetParam().Code);
    // Compares characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(Error.what(), GetParam().Message);
    EXPECT_EQ(EInOutError::MessageFor(GetParam().Code), GetParam().Message);
}

// The last five codes have no wording of their own and get the number in brackets, sign included:
// -1 gives "I/O エラー (-1)".
INSTANTIATE_TEST_SUITE_P(Codes, MessageTable,
                         ::testing::Values(MessageCase{2, "ファイルが見つかりません"},
                                           MessageCase{3, "不正なファイル名です"},
                                           MessageCase{4, "オープンしたファイルが多すぎます"},
                                           MessageCase{5, "ファイルへのアクセスが拒否されました"},
                                           MessageCase{100, "ファイルの末尾以降を読み込みました"},
                                           MessageCase{101, "ディスクがいっぱいです"},
                                           MessageCase{106, "入力値が数値ではありません"},
                                           MessageCase{32, "I/O エラー (32)"}, MessageCase{103, "I/O エラー (103)"},
                                           MessageCase{0, "I/O エラー (0)"}, MessageCase{-1, "I/O エラー (-1)"},
                                           MessageCase{1117, "I/O エラー (1117)"}));

// The system's own error value travels beside the code, which may lump several together.
TEST(InOutError, KeepsTheSystemCauseBesideTheCode)
{
    // 7 differs from 31, so mixing up cause and code would show.
    const std::error_code Cause(7, std::system_category());
    EInOutError Error(31, Cause);
    EXPECT_EQ(Error.ErrorCode(), 31);
    EXPECT_EQ(Error.Cause(), Cause);
    EXPECT_STREQ(Error.what(), "I/O エラー (31)");
    EXPECT_FALSE(EInOutError(2).Cause());
}

}  // namespace
