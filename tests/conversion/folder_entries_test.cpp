// The file layer's folders: the entries of a folder and their kinds, whether a name is a
// folder, and making one.
#include "conversion/file_names.h"

#include "conversion/in_out_error.h"
#include "test_support.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using FolderEntriesTest = ScratchDirTest;

// "name:kind" for each entry, sorted, so that a whole folder compares at once.
std::set<std::string> EntriesOf(const std::string& Folder)
{
    std::set<std::string> Shown;
    for (const TFolderEntry& Entry : FolderEntries(Folder))
        Shown.insert(Entry.Name + ":" +
                     (Entry.Kind == ekFolder         ? "folder"
                      : Entry.Kind == ekLinkToFolder ? "link to folder"
                                                     : "file"));
    return Shown;
}

TEST_F(FolderEntriesTest, TellsFilesFromFoldersAndLeavesOutTheDots)
{
    std::filesystem::create_directories(PathOf("game/sub"));
    WriteBytes("game/a.fx", "a");
    WriteBytes("game/表示.fx", "b");
    WriteBytes("game/.hidden", "c");
    WriteBytes("game/sub/deep.fx", "d");
    EXPECT_EQ(EntriesOf("game"), (std::set<std::string>{"a.fx:file", "表示.fx:file", ".hidden:file", "sub:folder"}));
    EXPECT_EQ(EntriesOf("game/sub"), std::set<std::string>{"deep.fx:file"});
    std::filesystem::create_directory("empty");
    EXPECT_EQ(EntriesOf("empty"), std::set<std::string>{});
}

TEST_F(FolderEntriesTest, AFolderThatIsNotThereRaises)
{
    WriteBytes("plain", "text");
    EXPECT_NE(CodeOf([] { FolderEntries("missing"); }), 0);
    EXPECT_NE(CodeOf([] { FolderEntries("plain"); }), 0);
}

TEST_F(FolderEntriesTest, IsFolderTellsAFolderFromAFileAndNothing)
{
    std::filesystem::create_directory("folder");
    WriteBytes("plain", "text");
    EXPECT_TRUE(IsFolder("folder"));
    EXPECT_TRUE(IsFolder("."));
    EXPECT_FALSE(IsFolder("plain"));
    EXPECT_FALSE(IsFolder("missing"));
    EXPECT_FALSE(IsFolder(""));
}

TEST_F(FolderEntriesTest, CreateFolderMakesOneWhereTheNameIsFree)
{
    WriteBytes("plain", "text");
    EXPECT_TRUE(CreateFolder("made"));
    EXPECT_TRUE(IsFolder("made"));
    EXPECT_FALSE(CreateFolder("made"));
    EXPECT_FALSE(CreateFolder("plain"));
    EXPECT_EQ(ReadBytes("plain"), "text");
    // A missing folder on the way: POSIX says no such file, Windows no such path.
#ifdef _WIN32
    EXPECT_EQ(CodeOf([] { static_cast<void>(CreateFolder("missing/made")); }), 3);
#else
    EXPECT_EQ(CodeOf([] { static_cast<void>(CreateFolder("missing/made")); }), 2);
#endif
}

}  // namespace
