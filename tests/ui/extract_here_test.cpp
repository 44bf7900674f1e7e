#include "ui/extract_here.h"

#include "conversion/folder_lock.h"
#include "tests/support/resource_fixture.h"

#include <gtest/gtest.h>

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
    const TExtractHereOutcome Outcome = ExtractHere(Given, Display);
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
    const TExtractHereOutcome Outcome = ExtractHere(Given, Display);
    EXPECT_TRUE(Outcome.AllConverted(Given.size()));
    EXPECT_EQ(Outcome.NotConverted.Text, "");
    EXPECT_EQ(Outcome.Notes.Text, "");
}

// Files of two folders in turn are converted folder by folder, and told of in the order given.
TEST_F(ExtractHereTest, OutcomesComeInTheOrderGiven)
{
    const std::vector<std::string> Given{In("a", "short.fx"), In("b c", "two.fx"), In("a", "one.fx"),
                                         In("b c", "gone.fx"), "\xEF\xBF\xBD.fx"};
    const TExtractHereOutcome Outcome = ExtractHere(Given, Display);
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
    const TExtractHereOutcome Outcome = ExtractHere(Given, Display);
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
    const TExtractHereOutcome Outcome = ExtractHere(Given, Closing);
    EXPECT_TRUE(Outcome.Stopped);
    EXPECT_EQ(ReadBytes(Folder / "a" / "BIG.TXT"), std::string(100000, 'b'));
    EXPECT_FALSE(fs::exists(Folder / "a" / "ONE.TXT"));
    EXPECT_FALSE(fs::exists(Folder / "b c" / "TWO.TXT"));
    EXPECT_EQ(Outcome.Files.size(), 1u);
    EXPECT_EQ(Shown.back(), "BIG.TXT の変換を終えたら閉じます (1/3)");
    EXPECT_EQ(Outcome.NotConverted.Text, "") << "a box stood in the way of the close";
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Folder / "start"));
}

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
    const TExtractHereOutcome Outcome = ExtractHere({In("b c", "two.fx")}, Waiting);
    EXPECT_TRUE(Outcome.AllConverted(1));
    EXPECT_EQ(ReadBytes(Folder / "b c" / "TWO.TXT"), "two");
    EXPECT_GE(Breaths, 3);
    EXPECT_EQ(Shown.front(), (Folder / "b c").string() + " では別の変換が行われています。終わるのを待っています...");
}

}  // namespace
