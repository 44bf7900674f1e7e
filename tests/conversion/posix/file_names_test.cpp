#include "conversion/file_names.h"

#include "child_process.h"
#include "conversion/in_out_error.h"
#include "conversion/posix/rename_fallbacks.h"
#include "test_support.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <unistd.h>

namespace {

using FileNamesTest = ScratchDirTest;

// RenameFile and each of the moves it falls back on must behave alike: move to a free
// name, and refuse a taken one (a file, or a dangling link) with nothing changed.
struct MoveCase {
    const char* Name;
    std::function<bool(const std::string&, const std::string&)> Move;
};

void PrintTo(const MoveCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class EveryMove : public ScratchDirTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(EveryMove, MovesToAFreeName)
{
    WriteBytes("old", "content");
    EXPECT_TRUE(GetParam().Move("old", "new"));
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"new"}));
    EXPECT_EQ(ReadBytes("new"), "content");
}

TEST_P(EveryMove, RefusesATakenNameAndChangesNothing)
{
    WriteBytes("old", "old content");
    WriteBytes("new", "new content");
    EXPECT_FALSE(GetParam().Move("old", "new"));
    EXPECT_EQ(ReadBytes("old"), "old content");
    EXPECT_EQ(ReadBytes("new"), "new content");
}

TEST_P(EveryMove, RefusesADanglingLinkAndLeavesIt)
{
    WriteBytes("old", "content");
    ASSERT_EQ(symlink("nowhere", "new"), 0);
    EXPECT_FALSE(GetParam().Move("old", "new"));
    EXPECT_EQ(ReadBytes("old"), "content");
    EXPECT_TRUE(std::filesystem::is_symlink("new"));
    EXPECT_FALSE(Exists("nowhere"));
}

// A failure for any other cause is the system's error, not a taken name.
TEST_P(EveryMove, RaisesTheSystemErrorForAMissingFile)
{
    EXPECT_EQ(CodeOf([&] { static_cast<void>(GetParam().Move("missing", "new")); }), 2);
    EXPECT_FALSE(Exists("new"));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, EveryMove,
    ::testing::Values(
        MoveCase{"RenameFile", [](const std::string& Old, const std::string& New) { return RenameFile(Old, New); }},
        MoveCase{"MoveByLink",
                 [](const std::string& Old, const std::string& New) { return MoveByLink(AT_FDCWD, Old, New).value(); }},
        MoveCase{"MoveByReservation", [](const std::string& Old, const std::string& New) {
                     return MoveByReservation(AT_FDCWD, Old, New);
                 }}));

TEST_F(FileNamesTest, RenameInAFolderItMayNotWriteRaisesAccessDenied)
{
    std::filesystem::create_directory("fixed");
    WriteBytes("fixed/file", "content");
    ASSERT_EQ(chmod("fixed", 0555), 0);
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    int Status = RunInChild([&] {
        if (!DropPrivileges())
            return 10;
        return CodeOf(
            [&] { static_cast<void>(RenameFile((Dir / "fixed/file").string(), (Dir / "fixed/new").string())); });
    });
    EXPECT_EQ(Status, 5) << "10: cannot drop privileges";
    EXPECT_EQ(ReadBytes("fixed/file"), "content");
    chmod("fixed", 0755);
}

// When the old name cannot be removed, the new link is taken back: the move failed and
// must leave one name, as before.
TEST_F(FileNamesTest, MoveByLinkUndoesTheLinkWhenTheOldNameStays)
{
    std::filesystem::create_directory("fixed");
    std::filesystem::create_directory("open");
    WriteBytes("fixed/file", "content");
    ASSERT_EQ(chmod("fixed/file", 0666), 0);
    ASSERT_EQ(chmod("fixed", 0555), 0);
    ASSERT_EQ(chmod("open", 0777), 0);
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    int Status = RunInChild([&] {
        if (!DropPrivileges())
            return 10;
        return CodeOf([&] {
            static_cast<void>(MoveByLink(AT_FDCWD, (Dir / "fixed/file").string(), (Dir / "open/file").string()));
        });
    });
    EXPECT_EQ(Status, 5) << "10: cannot drop privileges";
    EXPECT_EQ(ReadBytes("fixed/file"), "content");
    EXPECT_FALSE(Exists("open/file"));
    chmod("fixed", 0755);
}

TEST_F(FileNamesTest, EraseReportsWhetherItDeleted)
{
    WriteBytes("doomed", "x");
    EXPECT_TRUE(EraseFile("doomed"));
    EXPECT_FALSE(Exists("doomed"));
    EXPECT_FALSE(EraseFile("doomed"));
}

// A walk goes through folders, never through a link to one; a link to a file, a dangling
// link and a pipe are files, whatever opening them will find.
TEST_F(FileNamesTest, FolderEntriesTellLinksToFoldersApart)
{
    std::filesystem::create_directories("tree/sub");
    WriteBytes("tree/a.fx", "a");
    std::filesystem::create_directory_symlink("sub", "tree/up.fx");
    std::filesystem::create_directory_symlink("..", "tree/loop");
    std::filesystem::create_symlink("a.fx", "tree/link.fx");
    std::filesystem::create_symlink("missing", "tree/dangling.fx");
    ASSERT_EQ(::mkfifo("tree/pipe.fx", 0600), 0);
    std::set<std::string> Shown;
    for (const TFolderEntry& Entry : FolderEntries("tree"))
        Shown.insert(Entry.Name + ":" + std::to_string(Entry.Kind));
    EXPECT_EQ(Shown, (std::set<std::string>{"a.fx:0", "sub:1", "up.fx:2", "loop:2", "link.fx:0", "dangling.fx:0",
                                            "pipe.fx:0"}));
    EXPECT_TRUE(IsFolder("tree/up.fx"));  // a name given by the user is followed
}

TEST_F(FileNamesTest, CreateFolderOverALinkRefusesAndLeavesIt)
{
    std::filesystem::create_symlink("missing", "dangling");
    EXPECT_FALSE(CreateFolder("dangling"));
    EXPECT_TRUE(std::filesystem::is_symlink("dangling"));
    EXPECT_FALSE(std::filesystem::exists("missing"));
}

TEST_F(FileNamesTest, IdentityOfANameDoesNotFollowALink)
{
    WriteBytes("target", "x");
    ASSERT_EQ(symlink("target", "link"), 0);
    ASSERT_EQ(link("target", "hard"), 0);
    auto Link = IdentityOfName("link");
    auto Target = IdentityOfName("target");
    ASSERT_TRUE(Link && Target);
    EXPECT_NE(*Link, *Target);
    EXPECT_EQ(IdentityOfName("hard"), Target);
    EXPECT_FALSE(IdentityOfName("missing").has_value());
}

TEST_F(FileNamesTest, IdentityOfANameThroughAFileRaisesBadName)
{
    WriteBytes("plain", "x");
    EXPECT_THROW_MSG(IdentityOfName("plain/inside"), EInOutError, "不正なファイル名です");
}

}  // namespace
