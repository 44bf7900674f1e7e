#include "conversion/block_file.h"

#include "conversion/in_out_error.h"
#include "child_process.h"
#include "test_support.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

using BlockFileTest = ScratchDirTest;

TEST_F(BlockFileTest, ReadNearTheEndReturnsWhatIsLeftAndThenIsAtEnd)
{
    WriteBytes("data", VariedBytes(2148));
    TBlockFile File;
    File.OpenForReading("data");
    unsigned char Block[2048];
    EXPECT_FALSE(File.AtEnd());
    EXPECT_EQ(File.ReadBlock(Block, sizeof Block), 2048u);
    EXPECT_FALSE(File.AtEnd());
    EXPECT_EQ(File.ReadBlock(Block, sizeof Block), 100u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Block), 100), VariedBytes(2148).substr(2048));
    EXPECT_TRUE(File.AtEnd());
    EXPECT_EQ(File.ReadBlock(Block, sizeof Block), 0u);
    File.Close();
}

TEST_F(BlockFileTest, EmptyFileIsAtEndAtOnce)
{
    WriteBytes("empty", "");
    TBlockFile File;
    File.OpenForReading("empty");
    EXPECT_TRUE(File.AtEnd());
}

// The end test must see the file as it is now, not as it was when first asked.
TEST_F(BlockFileTest, EndTestFollowsAFileThatGrowsOrShrinks)
{
    WriteBytes("live", "abcd");
    TBlockFile File;
    File.OpenForReading("live");
    char Block[16];
    ASSERT_EQ(File.ReadBlock(Block, sizeof Block), 4u);
    EXPECT_TRUE(File.AtEnd());
    WriteBytes("live", "abcdefgh");
    EXPECT_FALSE(File.AtEnd());
    EXPECT_EQ(std::string(Block, File.ReadBlock(Block, sizeof Block)), "efgh");
    EXPECT_TRUE(File.AtEnd());

    WriteBytes("live", std::string(4000, 'x'));
    File.Close();
    File.OpenForReading("live");
    ASSERT_EQ(File.ReadBlock(Block, sizeof Block), 16u);
    EXPECT_FALSE(File.AtEnd());
    std::filesystem::resize_file("live", 10);
    EXPECT_EQ(File.ReadBlock(Block, sizeof Block), 0u);
    EXPECT_TRUE(File.AtEnd()) << "a copy loop would never end";
}

TEST_F(BlockFileTest, CreateEmptiesAnExistingFileAndWritesEveryByte)
{
    WriteBytes("out", std::string(10000, 'o'));
    TBlockFile File;
    File.Create("out");
    EXPECT_TRUE(File.AtEnd());
    EXPECT_EQ(File.WriteBlock("abc", 3), 3u);
    File.Close();
    EXPECT_EQ(ReadBytes("out"), "abc");
}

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

struct OpenFailure {
    const char* Case;
    std::function<void()> Prepare;
    std::function<void(TBlockFile&)> Open;
    std::int32_t Code;
};

void PrintTo(const OpenFailure& Case, std::ostream* Out) { *Out << Case.Case; }

class BlockFileOpenFailure : public BlockFileTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(BlockFileOpenFailure, RaisesItsCode)
{
    GetParam().Prepare();
    TBlockFile File;
    EXPECT_EQ(CodeOf([&] { GetParam().Open(File); }), GetParam().Code);
    EXPECT_EQ(CodeOf([&] { File.AtEnd(); }), 103) << "a failed open leaves the file closed";
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockFileOpenFailure, ::testing::Values(
    OpenFailure{"MissingFile", [] {}, [](TBlockFile& F) { F.OpenForReading("missing.fx"); }, 2},
    OpenFailure{"MissingFolder", [] {}, [](TBlockFile& F) { F.OpenForReading("nofolder/a.fx"); }, 2},
    OpenFailure{"EmptyName", [] {}, [](TBlockFile& F) { F.OpenForReading(""); }, 2},
    OpenFailure{"FileUsedAsFolder", [] { WriteBytes("plain", "x"); },
                [](TBlockFile& F) { F.OpenForReading("plain/a.fx"); }, 3},
    OpenFailure{"ComponentTooLong", [] {}, [](TBlockFile& F) { F.OpenForReading(std::string(300, 'n')); }, 3},
    OpenFailure{"CreateOverFolder", [] { std::filesystem::create_directory("folder"); },
                [](TBlockFile& F) { F.Create("folder"); }, 5},
    OpenFailure{"CreateThroughLink", [] { WriteBytes("target", "keep"); std::filesystem::create_symlink("target", "link"); },
                [](TBlockFile& F) { F.Create("link"); }, 1921}),
    [](const auto& Info) { return std::string(Info.param.Case); });

TEST_F(BlockFileTest, CreateDoesNotWriteThroughALink)
{
    WriteBytes("target", "keep");
    std::filesystem::create_symlink("target", "link");
    TBlockFile File;
    EXPECT_THROW(File.Create("link"), EInOutError);
    EXPECT_EQ(ReadBytes("target"), "keep");
}

TEST_F(BlockFileTest, WrongModeRaisesItsOwnCodes)
{
    WriteBytes("in", "abc");
    TBlockFile File;
    char Byte;
    EXPECT_EQ(CodeOf([&] { File.ReadBlock(&Byte, 1); }), 103);
    EXPECT_EQ(CodeOf([&] { File.Close(); }), 103);
    File.OpenForReading("in");
    EXPECT_EQ(CodeOf([&] { File.WriteBlock("x", 1); }), 105);
    File.Close();
    EXPECT_EQ(ReadBytes("in"), "abc");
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
