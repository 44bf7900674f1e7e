#include "conversion/text_file.h"

#include "conversion/in_out_error.h"
#include "test_support.h"

// The text file's cases that need a POSIX device.
namespace {

using TextFileTest = ScratchDirTest;

TEST_F(TextFileTest, FailedFlushOnCloseRaisesAndClosesAllTheSame)
{
    TTextFile File;
    File.Create("/dev/full");
    File.WriteByte('x');
    EXPECT_THROW_MSG(File.Close(), EInOutError, "ディスクがいっぱいです");
    EXPECT_THROW_MSG(File.Close(), EInOutError, "I/O エラー (103)");
}

}  // namespace
