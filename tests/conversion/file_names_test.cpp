#include "conversion/file_names.h"

#include "conversion/in_out_error.h"
#include "test_support.h"

#include <filesystem>
#include <unistd.h>

namespace {

using FileNamesTest = ScratchDirTest;

TEST_F(FileNamesTest, RenameMovesTheFile)
{
    WriteBytes("old", "content");
    EXPECT_TRUE(RenameFile("old", "new"));
    EXPECT_FALSE(Exists("old"));
    EXPECT_EQ(ReadBytes("new"), "content");
}

TEST_F(FileNamesTest, RenameOntoAnExistingNameFailsAndChangesNothing)
{
    WriteBytes("old", "old content");
    WriteBytes("new", "new content");
    EXPECT_FALSE(RenameFile("old", "new"));
    EXPECT_EQ(ReadBytes("old"), "old content");
    EXPECT_EQ(ReadBytes("new"), "new content");
}

TEST_F(FileNamesTest, RenameOntoADanglingLinkFailsAndLeavesTheLink)
{
    WriteBytes("old", "content");
    ASSERT_EQ(symlink("nowhere", "new"), 0);
    EXPECT_FALSE(RenameFile("old", "new"));
    EXPECT_EQ(ReadBytes("old"), "content");
    EXPECT_TRUE(std::filesystem::is_symlink("new"));
}

TEST_F(FileNamesTest, RenameOfAMissingFileFails)
{
    EXPECT_FALSE(RenameFile("missing", "new"));
    EXPECT_FALSE(Exists("new"));
}

TEST_F(FileNamesTest, DeleteReportsWhetherItDeleted)
{
    WriteBytes("doomed", "x");
    EXPECT_TRUE(DeleteFile("doomed"));
    EXPECT_FALSE(Exists("doomed"));
    EXPECT_FALSE(DeleteFile("doomed"));
}

TEST_F(FileNamesTest, LookUpDoesNotFollowALink)
{
    WriteBytes("target", "x");
    ASSERT_EQ(symlink("target", "link"), 0);
    auto Link = LookUpEntry("link");
    auto Target = LookUpEntry("target");
    ASSERT_TRUE(Link && Target);
    EXPECT_TRUE(Link->IsSymbolicLink);
    EXPECT_FALSE(Target->IsSymbolicLink);
    EXPECT_NE(Link->Identity, Target->Identity);
    EXPECT_FALSE(LookUpEntry("missing").has_value());
}

TEST_F(FileNamesTest, LookUpThroughAFileRaisesBadName)
{
    WriteBytes("plain", "x");
    EXPECT_THROW_MSG(LookUpEntry("plain/inside"), EInOutError, "不正なファイル名です");
}

}  // namespace
