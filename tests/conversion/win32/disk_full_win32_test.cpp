/*
 * Writes more than a very small volume can hold and checks what is raised and what is left behind.
 * SetUp moves the current folder onto that volume, so relative names land there, while Dir stays
 * elsewhere for the resource files. One test writes straight through TSystemFile; the other two go
 * through ConvertResource with its second argument false and then true, and compare what was
 * written with the start of the expected bytes.
 */
#include "conversion/in_out_error.h"
#include "conversion/resource.h"
#include "conversion/system_file.h"
#include "test_support.h"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

// A write that finds no room on the disk. The test run mounts a 64 KiB disk as drive T:
// (small_disk.sh); each test works in a folder of its own there and empties it after.
namespace {

constexpr wchar_t SmallDisk[] = L"T:\\";
// In bytes, 1048576. A 64 KiB disk reports at most 65536 and passes; a larger drive that happens
// to be T: skips the test, since 256 KiB could fit there.
constexpr unsigned long long LargestSmallDisk = 1024 * 1024;

class DiskFullTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        ULARGE_INTEGER Free{}, Total{};
        if (!::GetDiskFreeSpaceExW(SmallDisk, &Free, &Total, nullptr) || Total.QuadPart > LargestSmallDisk)
            GTEST_SKIP() << "no small disk as T: (mounting the 64 KiB disk needs root on the Linux side)";
        Work = std::filesystem::path(SmallDisk) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of a run that was cut short would take up room and change how much fits.
        std::filesystem::remove_all(Work);
        std::filesystem::create_directory(Work);
        std::filesystem::current_path(Work);
    }

    void TearDown() override
    {
        std::error_code Ignored;
        std::filesystem::current_path(Dir, Ignored);
        // TearDown runs even after a skip in SetUp, and Work is then still empty. The step out of
        // Work comes first, because Windows does not delete a folder that is a process's current
        // one.
        if (!Work.empty())
            std::filesystem::remove_all(Work, Ignored);
        ScratchDirTest::TearDown();
    }

    std::filesystem::path Work;
};

bool IsDiskFullCause(const std::error_code& Cause)
{
    return Cause == std::error_code(ERROR_DISK_FULL, std::system_category()) ||
           Cause == std::error_code(ERROR_HANDLE_DISK_FULL, std::system_category());
}

TEST_F(DiskFullTest, WriteRaises101AndKeepsTheWindowsCause)
{
    const std::string Bytes = VariedBytes(256 * 1024);
    TSystemFile File;
    File.OpenForWriting("big", TSystemFile::TAccess::WriteOnly);
    try {
        File.WriteAll(Bytes.data(), Bytes.size());
        FAIL() << "256 KiB fitted on the small disk";
    } catch (const EInOutError& Error) {
        EXPECT_EQ(Error.ErrorCode(), 101);
        EXPECT_STREQ(Error.what(), "ディスクがいっぱいです");
        EXPECT_TRUE(IsDiskFullCause(Error.Cause())) << Error.Cause().value();
    }
}

// The resource file lies elsewhere; only its output goes to the small disk.
TEST_F(DiskFullTest, ExtractionRaises101AndLeavesThePartialOutput)
{
    const std::string Carried = VariedBytes(256 * 1024);
    const std::string Resource = Utf8Of(Dir / "big.fx");
    WriteBytes(Resource, ResourceBytes("OUT.BIN", Carried));
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource(Resource, false, Status.Sink()), EInOutError, "ディスクがいっぱいです");
    EXPECT_EQ(Status.Texts, std::vector<std::string>{"OUT.BIN" + Progress});
    const std::string Partial = ReadBytes("OUT.BIN");
    EXPECT_LT(Partial.size(), Carried.size());
    EXPECT_TRUE(Partial == Carried.substr(0, Partial.size())) << "the part written is the carried file's start";
}

// The extraction fits, its Lirra text beside it does not: both files stay as they are.
TEST_F(DiskFullTest, WrapPassRaises101AndLeavesTheTemporaryFile)
{
    // The size is chosen to fit once but not twice: 36 KiB leaves at most 28 KiB of the 64 for the
    // second file.
    const std::string Carried = VariedBytes(36 * 1024, true);
    const std::string Resource = Utf8Of(Dir / "text.fx");
    WriteBytes(Resource, ResourceBytes("OUT.TXT", Carried));
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource(Resource, true, Status.Sink()), EInOutError, "ディスクがいっぱいです");
    EXPECT_EQ(Status.Texts, std::vector<std::string>{"OUT.TXT" + Progress});
    EXPECT_TRUE(ReadBytes("tmp$$$OUT.TXT") == Carried) << "the temporary file keeps the whole extraction";
    const std::string Partial = ReadBytes("OUT.TXT");
    // How much fitted depends on the file system's own overhead, so just the start is compared,
    // and an empty file passes too.
    EXPECT_TRUE(Partial == ReferenceWrap(Carried).substr(0, Partial.size()));
}

}  // namespace
