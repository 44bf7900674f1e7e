/*
 * Runs TBlockFile on real files in a scratch folder and checks its byte counts, its end test and
 * the codes of its errors. The files are prepared and inspected with helpers outside the class, so
 * that a fault in its reading cannot hide one in its writing. Opens that must fail go through the
 * shared table test, which gets its cases here.
 */
#include "conversion/block_file.h"

#include "block_file_open_failure.h"
#include "conversion/in_out_error.h"
#include "test_support.h"

#include <filesystem>

namespace {

using BlockFileTest = ScratchDirTest;

TEST_F(BlockFileTest, ReadNearTheEndReturnsWhatIsLeftAndThenIsAtEnd)
{
    // One full block of 2048 bytes and a rest of 100.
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
    // Reading at the end returns 0 and raises nothing.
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
    // The file is still open at position 4, so the next read starts at "e".
    WriteBytes("live", "abcdefgh");
    EXPECT_FALSE(File.AtEnd());
    EXPECT_EQ(std::string(Block, File.ReadBlock(Block, sizeof Block)), "efgh");
    EXPECT_TRUE(File.AtEnd());

    WriteBytes("live", std::string(4000, 'x'));
    File.Close();
    File.OpenForReading("live");
    ASSERT_EQ(File.ReadBlock(Block, sizeof Block), 16u);
    EXPECT_FALSE(File.AtEnd());
    // The position, 16, is now past the size, 10. An end test that only compared the two for
    // equality would stay false while each read returned 0.
    std::filesystem::resize_file("live", 10);
    EXPECT_EQ(File.ReadBlock(Block, sizeof Block), 0u);
    EXPECT_TRUE(File.AtEnd()) << "a copy loop would never end";
}

TEST_F(BlockFileTest, CreateEmptiesAnExistingFileAndWritesEveryByte)
{
    WriteBytes("out", std::string(10000, 'o'));
    TBlockFile File;
    File.Create("out");
    // The old 10000 bytes are gone as soon as Create returns, before anything is written.
    EXPECT_TRUE(File.AtEnd());
    EXPECT_EQ(File.WriteBlock("abc", 3), 3u);
    File.Close();
    EXPECT_EQ(ReadBytes("out"), "abc");
}

// A missing file gives 2, a path that leads through a plain file 3, and creating over a folder 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockFileOpenFailure,
    ::testing::Values(OpenFailure{"MissingFile", [] {}, [](TBlockFile& F) { F.OpenForReading("missing.fx"); }, 2},
                      OpenFailure{"FileUsedAsFolder", [] { WriteBytes("plain", "x"); },
                                  [](TBlockFile& F) { F.OpenForReading("plain/a.fx"); }, 3},
                      OpenFailure{"CreateOverFolder", [] { std::filesystem::create_directory("folder"); },
                                  [](TBlockFile& F) { F.Create("folder"); }, 5}),
    OpenFailureName);

TEST_F(BlockFileTest, WrongModeRaisesItsOwnCodes)
{
    WriteBytes("in", "abc");
    TBlockFile File;
    char Byte;
    // Reading and closing a file that was never opened both give 103; writing to one opened for
    // reading gives 105.
    EXPECT_EQ(CodeOf([&] { File.ReadBlock(&Byte, 1); }), 103);
    EXPECT_EQ(CodeOf([&] { File.Close(); }), 103);
    File.OpenForReading("in");
    EXPECT_EQ(CodeOf([&] { File.WriteBlock("x", 1); }), 105);
    File.Close();
    EXPECT_EQ(ReadBytes("in"), "abc");
}

}  // namespace
