/*
 * Checks how errno values become the numeric codes that EInOutError carries. A table of pairs
 * fixes the code for each listed errno, and a sweep over other values checks that they stay out of
 * a set of reserved codes. Two more tests set errno and call RaiseLastOSError, which must throw an
 * exception holding both the translated code and the errno as its cause.
 */
#include "conversion/posix/os_error.h"

#include "conversion/in_out_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <stdexcept>

namespace {

struct ErrnoCase {
    int Errno;
    std::int32_t Code;
};

void PrintTo(const ErrnoCase& Case, std::ostream* Out)
{
    *Out << "errno " << Case.Errno;
}

class ErrnoTranslation : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoTranslation, GivesTheWindowsCode)
{
    EXPECT_EQ(ErrorCodeFromErrno(GetParam().Errno), GetParam().Code) << "errno " << GetParam().Errno;
}

// Several errnos share one code: EACCES, EPERM, EROFS and EISDIR all give 5, so the code alone
// does not lead back to the errno.
INSTANTIATE_TEST_SUITE_P(Errnos, ErrnoTranslation,
                         ::testing::Values(ErrnoCase{ENOENT, 2}, ErrnoCase{ENOTDIR, 3}, ErrnoCase{ENAMETOOLONG, 3},
                                           ErrnoCase{EILSEQ, 3}, ErrnoCase{EMFILE, 4}, ErrnoCase{ENFILE, 4},
                                           ErrnoCase{EACCES, 5}, ErrnoCase{EPERM, 5}, ErrnoCase{EROFS, 5},
                                           ErrnoCase{EISDIR, 5}, ErrnoCase{ETXTBSY, 32}, ErrnoCase{EBUSY, 32},
                                           ErrnoCase{ENOSPC, 101}, ErrnoCase{EDQUOT, 101}));

// No errno outside the table may be read as one of the table's meanings.
TEST(ErrnoTranslation, OtherErrnosNeverBorrowATableMeaning)
{
    // Keep in step with the table above: an errno added only there, with code 5 for example, would
    // fail the sweep below.
    const int Listed[] = {ENOENT, ENOTDIR, ENAMETOOLONG, EILSEQ,  EMFILE, ENFILE, EACCES,
                          EPERM,  EROFS,   EISDIR,       ETXTBSY, EBUSY,  ENOSPC, EDQUOT};
    const std::int32_t Meaningful[] = {2, 3, 4, 5, 100, 101, 103, 104, 105, 106};
    // Starts at 0, so an errno that reports no error is held to the same rule.
    for (int Errno = 0; Errno < 200; ++Errno) {
        if (std::find(std::begin(Listed), std::end(Listed), Errno) != std::end(Listed))
            continue;
        std::int32_t Code = ErrorCodeFromErrno(Errno);
        EXPECT_EQ(std::find(std::begin(Meaningful), std::end(Meaningful), Code), std::end(Meaningful))
            << "errno " << Errno << " became code " << Code;
    }
    EXPECT_EQ(EInOutError(ErrorCodeFromErrno(EIO)).what(), std::string("I/O エラー (1117)"));
}

// An errno that no code of its own stands for is still there to be told apart.
TEST(RaiseLastOSError, KeepsAnUnmappedErrno)
{
    errno = ENOTSOCK;
    try {
        RaiseLastOSError();
        FAIL() << "did not throw";
    } catch (const EInOutError& Error) {
        EXPECT_EQ(Error.ErrorCode(), 31);
        EXPECT_EQ(Error.Cause(), std::errc::not_a_socket);
    }
}

TEST(RaiseLastOSError, ThrowsTheTranslationOfErrno)
{
    // Set right before the call, since a library call in between could overwrite errno.
    errno = EACCES;
    try {
        RaiseLastOSError();
        FAIL() << "did not throw";
    } catch (const std::runtime_error& Error) {  // the window catches it as this base
        EXPECT_STREQ(Error.what(), "ファイルへのアクセスが拒否されました");
        // Ends the test on a wrong type, before the reference casts below would throw
        // std::bad_cast.
        ASSERT_NE(dynamic_cast<const EInOutError*>(&Error), nullptr);
        EXPECT_EQ(dynamic_cast<const EInOutError&>(Error).ErrorCode(), 5);
        EXPECT_EQ(dynamic_cast<const EInOutError&>(Error).Cause(), std::errc::permission_denied);
    }
}

}  // namespace
