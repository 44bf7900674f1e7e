#include "ui/extract_here.h"

#include "conversion/folder_lock.h"
#include "conversion/refusal_texts.h"
#include "tests/support/resource_fixture.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& File)
{
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Each test in a fresh folder holding a/one.fx (ONE.TXT), "b c"/two.fx (TWO.TXT),
// "b c"/-v.fx (DASH.TXT) and a/short.fx, too short to convert; the current directory is
// a third folder, start/.
class ExtractHereTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("pellam-extract-here-" + std::to_string(std::random_device()()));
        for (const char* Sub : {"a", "b c", "start"})
            fs::create_directories(Folder / Sub);
        WriteResourceFile((Folder / "a" / "one.fx").string(), "ONE.TXT", "one");
        WriteResourceFile((Folder / "b c" / "two.fx").string(), "TWO.TXT", "two");
        WriteResourceFile((Folder / "b c" / "-v.fx").string(), "DASH.TXT", "dash");
        std::ofstream(Folder / "a" / "short.fx") << "short";
        Before = fs::current_path();
        fs::current_path(Folder / "start");
    }
    void TearDown() override
    {
        fs::current_path(Before);
        fs::remove_all(Folder);
    }

    std::string In(const char* Sub, const char* Name) const { return (Folder / Sub / Name).string(); }

    fs::path Folder;
    fs::path Before;
    std::vector<std::string> Shown;
    TProgressDisplay Display{[this](const std::string& Text) { Shown.push_back(Text); }, [] { return false; }};
};

// Each file lands in its own folder, whether named by its full path or from the current
// directory; a failure does not stop the others, and the box names its folder as it was
// given, and the file by its own name.
TEST_F(ExtractHereTest, EachFileIsConvertedIntoItsOwnFolder)
{
    const std::vector<std::string> Given{In("a", "one.fx"), "../a/short.fx", In("b c", "two.fx"), "../b c/-v.fx"};
    const THereOutcome Outcome = ExtractHere(Given, Display);
    EXPECT_EQ(ReadBytes(Folder / "a" / "ONE.TXT"), "one");
    EXPECT_EQ(ReadBytes(Folder / "b c" / "TWO.TXT"), "two");
    EXPECT_EQ(ReadBytes(Folder / "b c" / "DASH.TXT"), "dash");
    EXPECT_TRUE(fs::is_empty(Folder / "start"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Folder / "start"));
    ASSERT_EQ(Outcome.Files.size(), 4u);
    for (std::size_t Index = 0; Index < Given.size(); ++Index)
        EXPECT_EQ(Outcome.Files[Index].FileName, Given[Index]);
    EXPECT_EQ(
        Outcome.NotConverted.Text,
        "フォルダー ../a にあるファイル:\nshort.fx: リソースファイルが短すぎます (128 バイトのヘッダーがありません)");
    EXPECT_FALSE(Outcome.AllConverted(Given.size()));
    EXPECT_FALSE(Outcome.Stopped);
}

TEST_F(ExtractHereTest, ARunThatConvertsEveryFileHasNoBox)
{
    const std::vector<std::string> Given{In("b c", "two.fx"), In("a", "one.fx")};
    const THereOutcome Outcome = ExtractHere(Given, Display);
    EXPECT_TRUE(Outcome.AllConverted(Given.size()));
    EXPECT_EQ(Outcome.NotConverted.Text, "");
    EXPECT_EQ(Outcome.Notes.Text, "");
}

// Files of two folders in turn are converted folder by folder, and told of in the order given.
TEST_F(ExtractHereTest, OutcomesComeInTheOrderGiven)
{
    const std::vector<std::string> Given{In("a", "short.fx"), In("b c", "two.fx"), In("a", "one.fx"),
                                         In("b c", "gone.fx"), "\xEF\xBF\xBD.fx"};
    const THereOutcome Outcome = ExtractHere(Given, Display);
    ASSERT_EQ(Outcome.Files.size(), Given.size());
    for (std::size_t Index = 0; Index < Given.size(); ++Index)
        EXPECT_EQ(Outcome.Files[Index].FileName, Given[Index]);
    EXPECT_EQ(Outcome.Files[2].Outcome, TOutcome::Converted);
    EXPECT_EQ(Outcome.Files[3].Outcome, TOutcome::Failed);
    EXPECT_EQ(Outcome.Files[4].Outcome, TOutcome::Refused) << "a name that could not be read whole";
    EXPECT_EQ(ReadBytes(Folder / "a" / "ONE.TXT"), "one");
}

TEST_F(ExtractHereTest, AFileInAFolderThatIsNotThereIsNotFound)
{
    const std::vector<std::string> Given{In("gone", "x.fx"), In("a", "one.fx")};
    const THereOutcome Outcome = ExtractHere(Given, Display);
    EXPECT_EQ(Outcome.NotConverted.Text,
              "フォルダー " + (Folder / "gone").string() + " にあるファイル:\nx.fx: ファイルが見つかりません.");
    EXPECT_EQ(ReadBytes(Folder / "a" / "ONE.TXT"), "one");
}

// Heard while the first file is written, a close stops the run there: no later file of
// its folder or of another is begun.
TEST_F(ExtractHereTest, ACloseStopsTheRunAfterTheFileThatRuns)
{
    WriteResourceFile((Folder / "a" / "big.fx").string(), "BIG.TXT", std::string(100000, 'b'));
    const auto Start = TProgressDisplay::TClock::now();
    int Asked = 0;
    TProgressDisplay Closing([this](const std::string& Text) { Shown.push_back(Text); }, [] { return true; },
                             [&] { return Start + std::chrono::milliseconds(150 * Asked++); });
    const std::vector<std::string> Given{In("a", "big.fx"), In("a", "one.fx"), In("b c", "two.fx")};
    const THereOutcome Outcome = ExtractHere(Given, Closing);
    EXPECT_TRUE(Outcome.Stopped);
    EXPECT_EQ(ReadBytes(Folder / "a" / "BIG.TXT"), std::string(100000, 'b'));
    EXPECT_FALSE(fs::exists(Folder / "a" / "ONE.TXT"));
    EXPECT_FALSE(fs::exists(Folder / "b c" / "TWO.TXT"));
    EXPECT_EQ(Outcome.Files.size(), 1u);
    EXPECT_EQ(Shown.back(), "BIG.TXT の変換を終えたら閉じます (1/3)");
    EXPECT_EQ(Outcome.NotConverted.Text, "") << "a box stood in the way of the close";
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Folder / "start"));
}

// The files of several folders are one run, in the order given: not one folder's files
// after another's.
TEST_F(ExtractHereTest, FilesOfSeveralFoldersAreConvertedInTheOrderGiven)
{
    WriteResourceFile((Folder / "a" / "three.fx").string(), "THREE.TXT", "three");
    // A clock that moves on between any two looks, so that every text of the run is shown.
    const auto Start = TProgressDisplay::TClock::now();
    int Asked = 0;
    TProgressDisplay Showing([this](const std::string& Text) { Shown.push_back(Text); }, [] { return false; },
                             [&] { return Start + std::chrono::milliseconds(150 * Asked++); });
    const std::vector<std::string> Given{In("a", "one.fx"), In("b c", "two.fx"), In("a", "three.fx")};
    const THereOutcome Outcome = ExtractHere(Given, Showing);
    EXPECT_TRUE(Outcome.AllConverted(Given.size()));
    std::vector<std::string> Order;
    for (const std::string& Text : Shown)
        for (const char* Output : {"ONE.TXT", "TWO.TXT", "THREE.TXT"})
            if (Text.starts_with(Output) && (Order.empty() || Order.back() != Output))
                Order.push_back(Output);
    EXPECT_EQ(Order, (std::vector<std::string>{"ONE.TXT", "TWO.TXT", "THREE.TXT"}));
    for (const std::string& Text : Shown)
        EXPECT_EQ(Text.find("/2)"), std::string::npos) << Text << ": the run is one list of three";
}

#ifndef _WIN32
// A folder mounted a second time elsewhere (mount --bind) is one folder however the files
// are named: two files storing one name there never replace each other, and one file
// named through both paths is converted once. Mounting needs root: the case skips
// without it, and carries the label root.
class ExtractHereMountTest : public ExtractHereTest {
protected:
    void SetUp() override
    {
        ExtractHereTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "a bind mount needs root";
        fs::create_directory(Folder / "again");
        const std::string Command =
            "mount --bind '" + (Folder / "a").string() + "' '" + (Folder / "again").string() + "'";
        ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
        Mounted = true;
    }
    void TearDown() override
    {
        if (Mounted) {
            EXPECT_EQ(std::system(("umount '" + (Folder / "again").string() + "'").c_str()), 0);
        }
        ExtractHereTest::TearDown();
    }

    bool Mounted = false;
};

TEST_F(ExtractHereMountTest, OneFolderMountedTwiceIsOneOutputFolder)
{
    WriteResourceFile((Folder / "a" / "other.fx").string(), "ONE.TXT", "other");
    const std::vector<std::string> Given{In("a", "one.fx"), In("again", "other.fx"), In("again", "one.fx")};
    const THereOutcome Outcome = ExtractHere(Given, Display);
    ASSERT_EQ(Outcome.Files.size(), 3u);
    EXPECT_EQ(Outcome.Files[0].Outcome, TOutcome::Converted) << Outcome.Files[0].Text;
    EXPECT_EQ(Outcome.Files[1].Outcome, TOutcome::Refused) << Outcome.Files[1].Text;
    EXPECT_EQ(Outcome.Files[1].Text,
              RefusalText::WrittenEarlierInTheList("ONE.TXT", In("a", "one.fx"), In("again", "other.fx")));
    EXPECT_EQ(Outcome.Files[2].Outcome, TOutcome::Repeated) << Outcome.Files[2].Text;
    EXPECT_EQ(ReadBytes(Folder / "a" / "ONE.TXT"), "one");
}
#endif

// A folder that another conversion holds is waited for, the window breathing meanwhile,
// and its files are converted once it is free.
TEST_F(ExtractHereTest, AHeldFolderIsWaitedFor)
{
    fs::current_path(Folder / "b c");
    auto Held = std::make_unique<TFolderLock>(TFolder::Current());
    fs::current_path(Folder / "start");
    int Breaths = 0;
    TProgressDisplay Waiting([this](const std::string& Text) { Shown.push_back(Text); },
                             [&] {
                                 if (++Breaths == 3)
                                     Held.reset();
                                 return false;
                             });
    const THereOutcome Outcome = ExtractHere({In("b c", "two.fx")}, Waiting);
    EXPECT_TRUE(Outcome.AllConverted(1));
    EXPECT_EQ(ReadBytes(Folder / "b c" / "TWO.TXT"), "two");
    EXPECT_GE(Breaths, 3);
    EXPECT_EQ(Shown.front(), (Folder / "b c").string() + " では別の変換が行われています。終わるのを待っています...");
}

}  // namespace
