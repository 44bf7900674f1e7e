#include "conversion/in_out_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <stdexcept>

namespace {

struct MessageCase {
    std::int32_t Code;
    const char* Message;
};

void PrintTo(const MessageCase& Case, std::ostream* Out) { *Out << "code " << Case.Code; }

class MessageTable : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTable, CodeGivesItsFixedText)
{
    EInOutError Error(GetParam().Code);
    EXPECT_EQ(Error.ErrorCode(), GetParam().Code);
    EXPECT_STREQ(Error.what(), GetParam().Message);
    EXPECT_EQ(EInOutError::MessageFor(GetParam().Code), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Codes, MessageTable, ::testing::Values(
    MessageCase{2, "ファイルが見つかりません"},
    MessageCase{3, "不正なファイル名です"},
    MessageCase{4, "オープンしたファイルが多すぎます"},
    MessageCase{5, "ファイルへのアクセスが拒否されました"},
    MessageCase{100, "ファイルの末尾以降を読み込みました"},
    MessageCase{101, "ディスクがいっぱいです"},
    MessageCase{106, "入力値が数値ではありません"},
    MessageCase{32, "I/O エラー (32)"},
    MessageCase{103, "I/O エラー (103)"},
    MessageCase{0, "I/O エラー (0)"},
    MessageCase{-1, "I/O エラー (-1)"},
    MessageCase{1117, "I/O エラー (1117)"}));

struct ErrnoCase {
    int Errno;
    std::int32_t Code;
};

void PrintTo(const ErrnoCase& Case, std::ostream* Out) { *Out << "errno " << Case.Errno; }

class ErrnoTranslation : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoTranslation, GivesTheWindowsCode)
{
    EXPECT_EQ(ErrorCodeFromErrno(GetParam().Errno), GetParam().Code) << "errno " << GetParam().Errno;
}

INSTANTIATE_TEST_SUITE_P(Errnos, ErrnoTranslation, ::testing::Values(
    ErrnoCase{ENOENT, 2},
    ErrnoCase{ENOTDIR, 3}, ErrnoCase{ENAMETOOLONG, 3}, ErrnoCase{EILSEQ, 3},
    ErrnoCase{EMFILE, 4}, ErrnoCase{ENFILE, 4},
    ErrnoCase{EACCES, 5}, ErrnoCase{EPERM, 5}, ErrnoCase{EROFS, 5}, ErrnoCase{EISDIR, 5},
    ErrnoCase{ETXTBSY, 32}, ErrnoCase{EBUSY, 32},
    ErrnoCase{ENOSPC, 101}, ErrnoCase{EDQUOT, 101}));

// No errno outside the table may be read as one of the table's meanings.
TEST(ErrnoTranslation, OtherErrnosNeverBorrowATableMeaning)
{
    const int Listed[] = {ENOENT, ENOTDIR, ENAMETOOLONG, EILSEQ, EMFILE, ENFILE, EACCES,
                          EPERM, EROFS, EISDIR, ETXTBSY, EBUSY, ENOSPC, EDQUOT};
    const std::int32_t Meaningful[] = {2, 3, 4, 5, 100, 101, 103, 104, 105, 106};
    for (int Errno = 0; Errno < 200; ++Errno) {
        if (std::find(std::begin(Listed), std::end(Listed), Errno) != std::end(Listed))
            continue;
        std::int32_t Code = ErrorCodeFromErrno(Errno);
        EXPECT_EQ(std::find(std::begin(Meaningful), std::end(Meaningful), Code), std::end(Meaningful))
            << "errno " << Errno << " became code " << Code;
    }
    EXPECT_EQ(EInOutError(ErrorCodeFromErrno(EIO)).what(), std::string("I/O エラー (1117)"));
}

TEST(RaiseLastOSError, ThrowsTheTranslationOfErrno)
{
    errno = EACCES;
    try {
        RaiseLastOSError();
        FAIL() << "did not throw";
    } catch (const std::runtime_error& Error) {  // the window catches it as this base
        EXPECT_STREQ(Error.what(), "ファイルへのアクセスが拒否されました");
        ASSERT_NE(dynamic_cast<const EInOutError*>(&Error), nullptr);
        EXPECT_EQ(dynamic_cast<const EInOutError&>(Error).ErrorCode(), 5);
    }
}

}  // namespace
