#include "conversion/block_file.h"

#include "block_file_open_failure.h"
#include "child_process.h"
#include "conversion/in_out_error.h"
#include "test_support.h"

#include <filesystem>
#include <sys/stat.h>

// The block file's cases that only a POSIX system can set up, or whose codes are those of
// the POSIX file layer's translation of errno.
namespace {

using BlockFileTest = ScratchDirTest;

INSTANTIATE_TEST_SUITE_P(
    PosixCases, BlockFileOpenFailure,
    ::testing::Values(OpenFailure{"MissingFolder", [] {}, [](TBlockFile& F) { F.OpenForReading("nofolder/a.fx"); }, 2},
                      OpenFailure{"EmptyName", [] {}, [](TBlockFile& F) { F.OpenForReading(""); }, 2},
                      OpenFailure{"ComponentTooLong", [] {},
                                  [](TBlockFile& F) { F.OpenForReading(std::string(300, 'n')); }, 3},
                      OpenFailure{"CreateThroughLink",
                                  [] {
                                      WriteBytes("target", "keep");
                                      std::filesystem::create_symlink("target", "link");
                                  },
                                  [](TBlockFile& F) { F.Create("link"); }, 1921}),
    OpenFailureName);

TEST_F(BlockFileTest, NameLongerThan259BytesIsUsedWhole)
{
    std::string Path;
    for (int Level = 0; Level < 4; ++Level) {
        Path += std::string(80, static_cast<char>('a' + Level)) + "/";
        std::filesystem::create_directory(Path);
    }
    Path += "file";
    ASSERT_GT(Path.size(), 259u);
    WriteBytes(Path, "deep");
    // What a cut name would open instead, if it were cut at 259 bytes.
    WriteBytes(Path.substr(0, 259), "decoy");
    TBlockFile File;
    File.OpenForReading(Path);
    char Block[16];
    EXPECT_EQ(std::string(Block, File.ReadBlock(Block, sizeof Block)), "deep");
}

TEST_F(BlockFileTest, FullDiskRaises101)
{
    TBlockFile File;
    File.Create("/dev/full");
    EXPECT_THROW_MSG(File.WriteBlock("abc", 3), EInOutError, "ディスクがいっぱいです");
}

// The system takes only the first 1000 bytes of a 5000-byte write; the write must not
// pass as done, and what was written stays on disk.
TEST_F(BlockFileTest, WriteCutShortBySystemRaisesAndKeepsThePart)
{
    int Status = RunInChild([] {
        if (!LimitFileSize(1000))
            return 10;
        TBlockFile File;
        File.Create("capped");
        std::string Bytes = VariedBytes(5000);
        try {
            File.WriteBlock(Bytes.data(), Bytes.size());
        } catch (const EInOutError& Error) {
            return Error.ErrorCode() == 223 && std::string(Error.what()) == "I/O エラー (223)" ? 0 : 12;
        }
        return 11;
    });
    EXPECT_EQ(Status, 0) << "10: no limit, 11: no exception, 12: wrong code";
    EXPECT_EQ(ReadBytes("capped"), VariedBytes(5000).substr(0, 1000));
}

// As root, permission bits stop nothing: the child drops to an unprivileged user first.
TEST_F(BlockFileTest, AccessDeniedByPermissionBits)
{
    WriteBytes("secret.fx", "x");
    ASSERT_EQ(chmod("secret.fx", 0), 0);
    ASSERT_EQ(chmod(Dir.c_str(), 0711), 0) << "the denial must come from the file, not its folder";
    std::string Name = (Dir / "secret.fx").string();
    int Status = RunInChild([&] {
        if (!DropPrivileges())
            return 10;
        TBlockFile File;
        return CodeOf([&] { File.OpenForReading(Name); }) == 5 ? 0 : 12;
    });
    EXPECT_EQ(Status, 0) << "10: cannot drop privileges, 12: not code 5";
}

}  // namespace
