/*
 * Checks renaming, moving, deleting and looking up names on a POSIX file system, mostly where the
 * call must refuse. Refusals come back as false or an empty result, except for a look-up through a
 * plain file, which throws. After a refused rename or move the tests also look at the names
 * involved, since a failure must leave the files as they were.
 */
#include "conversion/file_names.h"

#include "conversion/in_out_error.h"
#include "child_process.h"
#include "test_support.h"

#include <sys/stat.h>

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
    // POSIX rename() would replace "new" without a word, so RenameFile has to refuse by other
    // means.
    EXPECT_FALSE(RenameFile("old", "new"));
    EXPECT_EQ(ReadBytes("old"), "old content");
    EXPECT_EQ(ReadBytes("new"), "new content");
}

TEST_F(FileNamesTest, RenameOntoADanglingLinkFailsAndLeavesTheLink)
{
    WriteBytes("old", "content");
    // A check that follows links would find nothing at "new" and take the name for free.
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

// The move used where the file system has no rename that refuses to replace.
TEST_F(FileNamesTest, MoveByLinkMovesAndRefusesAnExistingName)
{
    WriteBytes("old", "content");
    WriteBytes("taken", "taken content");
    EXPECT_FALSE(MoveByLink("old", "taken"));
    EXPECT_EQ(ReadBytes("old"), "content");
    EXPECT_EQ(ReadBytes("taken"), "taken content");
    EXPECT_TRUE(MoveByLink("old", "new"));
    EXPECT_FALSE(Exists("old"));
    EXPECT_EQ(ReadBytes("new"), "content");
}

// When the old name cannot be removed, the new link is taken back: the move failed and
// must leave one name, as before.
TEST_F(FileNamesTest, MoveByLinkUndoesTheLinkWhenTheOldNameStays)
{
    // Removing a name needs write permission on its folder. "fixed" refuses that while "open"
    // accepts a new link, so the move gets through its first half and fails in the second.
    std::filesystem::create_directory("fixed");
    std::filesystem::create_directory("open");
    WriteBytes("fixed/file", "content");
    // Linux may refuse a hard link to another user's file unless the caller can read and write it.
    ASSERT_EQ(chmod("fixed/file", 0666), 0);
    ASSERT_EQ(chmod("fixed", 0555), 0);
    ASSERT_EQ(chmod("open", 0777), 0);
    // The unprivileged child must be able to pass through the scratch folder to reach both.
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    // Root ignores permission bits, and dropping its rights cannot be undone, so a child does it
    // and the test keeps its own.
    int Status = RunInChild([&] {
        if (!DropPrivileges())
            return 10;
        return MoveByLink((Dir / "fixed/file").string(), (Dir / "open/file").string()) ? 11 : 0;
    });
    EXPECT_EQ(Status, 0) << "10: cannot drop privileges, 11: reported a move";
    EXPECT_EQ(ReadBytes("fixed/file"), "content");
    EXPECT_FALSE(Exists("open/file"));
    // Gives back the write permission without which an ordinary user could not delete the file
    // inside.
    chmod("fixed", 0755);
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
    EXPECT_EQ(Link->Type, TDirectoryEntry::TType::SymbolicLink);
    EXPECT_EQ(Target->Type, TDirectoryEntry::TType::RegularFile);
    // Had the link been followed, both look-ups would have given the same identity.
    EXPECT_NE(Link->Identity, Target->Identity);
    EXPECT_FALSE(LookUpEntry("missing").has_value());
}

TEST_F(FileNamesTest, LookUpThroughAFileRaisesBadName)
{
    // Unlike a missing name, which gives an empty result, a path with a plain file as its folder
    // is an error.
    WriteBytes("plain", "x");
    EXPECT_THROW_MSG(LookUpEntry("plain/inside"), EInOutError, "不正なファイル名です");
}

}  // namespace
