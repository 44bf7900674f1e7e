#include "ui/repack_here.h"

#include "tests/support/resource_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& File)
{
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& File, const std::string& Bytes)
{
    std::ofstream(File, std::ios::binary) << Bytes;
}

// Each test in a fresh folder: a/one.fx beside its edited ONE.TXT, "b c"/two.fx beside
// its edited TWO.TXT, "b c"/three.fx whose THREE.TXT is not there, a/short.fx, too short
// for a header, and a/again.fx, whose stored name is one.fx, another resource file of a
// run; the current directory is a third folder, start/.
class RepackHereTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("pellam-repack-here-" + std::to_string(std::random_device()()));
        for (const char* Sub : {"a", "b c", "start"})
            fs::create_directories(Folder / Sub);
        Original("a", "one.fx", "ONE.TXT", "one");
        WriteBytes(Folder / "a" / "ONE.TXT", "one, edited");
        Original("b c", "two.fx", "TWO.TXT", "two");
        WriteBytes(Folder / "b c" / "TWO.TXT", std::string(5000, 't'));
        Original("b c", "three.fx", "THREE.TXT", "three");
        Original("a", "again.fx", "one.fx", "again");
        WriteBytes(Folder / "a" / "short.fx", "short");
        Before = fs::current_path();
        fs::current_path(Folder / "start");
    }
    void TearDown() override
    {
        fs::current_path(Before);
        fs::remove_all(Folder);
    }

    void Original(const char* Sub, const char* Name, const char* Stored, const std::string& Carried)
    {
        WriteResourceFile((Folder / Sub / Name).string(), Stored, Carried);
        Originals[(fs::path(Sub) / Name).string()] = ReadBytes(Folder / Sub / Name);
    }

    std::string In(const char* Sub, const char* Name) const { return (Folder / Sub / Name).string(); }

    // The resource file Sub/Name now: made again from Edited, its original kept as the backup.
    void ExpectRepacked(const char* Sub, const char* Name, const std::string& Edited) const
    {
        const std::string Was = Originals.at((fs::path(Sub) / Name).string());
        EXPECT_EQ(ReadBytes(Folder / Sub / Name), Was.substr(0, 128) + Edited) << Sub << "/" << Name;
        EXPECT_EQ(ReadBytes(Folder / Sub / (std::string(Name) + "~")), Was) << "the backup of " << Sub << "/" << Name;
    }

    // The resource file Sub/Name as it was, and no backup of it.
    void ExpectUntouched(const char* Sub, const char* Name) const
    {
        EXPECT_EQ(ReadBytes(Folder / Sub / Name), Originals.at((fs::path(Sub) / Name).string())) << Sub << "/" << Name;
        EXPECT_FALSE(fs::exists(Folder / Sub / (std::string(Name) + "~"))) << "a backup of " << Sub << "/" << Name;
    }

    fs::path Folder;
    fs::path Before;
    std::map<std::string, std::string> Originals;
    std::vector<std::string> Shown;
    TProgressDisplay Display{[this](const std::string& Text) { Shown.push_back(Text); }, [] { return false; }};
};

// A run's files: each named by its full path (Sub, Name) or from start/ (Sub "..", Name
// the rest of the path), what it comes to, and the error box that the run ends with.
struct TRepackCase {
    const char* Description;
    std::vector<std::pair<const char*, const char*>> Given;
    std::vector<TOutcome> Outcomes;
    // With "@" for the test's folder and "|" for the system's separator in a full path.
    std::string Box;
};

std::ostream& operator<<(std::ostream& Out, const TRepackCase& Case)
{
    return Out << Case.Description;
}

class RepackHereCases : public RepackHereTest, public testing::WithParamInterface<TRepackCase> {};

TEST_P(RepackHereCases, EachFileIsMadeAgainFromTheEditedOutputBesideIt)
{
    const TRepackCase& Case = GetParam();
    std::vector<std::string> Given;
    for (const auto& [Sub, Name] : Case.Given)
        Given.push_back(std::string(Sub) == ".." ? std::string("../") + Name : In(Sub, Name));
    const THereOutcome Outcome = RepackHere(Given, Display);
    ASSERT_EQ(Outcome.Files.size(), Given.size());
    for (std::size_t Index = 0; Index < Given.size(); ++Index) {
        EXPECT_EQ(Outcome.Files[Index].FileName, Given[Index]);
        EXPECT_EQ(Outcome.Files[Index].Outcome, Case.Outcomes[Index])
            << Given[Index] << ": " << Outcome.Files[Index].Text;
    }
    std::string Box = Case.Box;
    for (std::size_t At = Box.find('@'); At != std::string::npos; At = Box.find('@'))
        Box.replace(At, 1, Folder.string());
    std::replace(Box.begin(), Box.end(), '|', static_cast<char>(fs::path::preferred_separator));
    EXPECT_EQ(Outcome.NotConverted.Text, Box);
    EXPECT_EQ(Outcome.AllConverted(Given.size()), Box.empty());
    EXPECT_FALSE(Outcome.Stopped);
    EXPECT_TRUE(fs::is_empty(Folder / "start"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Folder / "start"));
}

using enum TOutcome;

INSTANTIATE_TEST_SUITE_P(
    Runs, RepackHereCases,
    testing::Values(
        TRepackCase{"files of two folders, each beside its edited output",
                    {{"a", "one.fx"}, {"b c", "two.fx"}},
                    {Converted, Converted},
                    ""},
        TRepackCase{
            "named from the current directory", {{"..", "a/one.fx"}, {"..", "b c/two.fx"}}, {Converted, Converted}, ""},
        TRepackCase{"a missing edited output stops no other file",
                    {{"b c", "three.fx"}, {"a", "one.fx"}},
                    {Refused, Converted},
                    "フォルダー @|b c にあるファイル:\nthree.fx: 編集したファイル「THREE.TXT」がありません "
                    "(変換で書き出したファイルを、その名前のまま編集してください)"},
        TRepackCase{"a file too short for a header, and one named twice",
                    {{"a", "one.fx"}, {"a", "short.fx"}, {"..", "a/one.fx"}},
                    {Converted, Refused, Repeated},
                    "フォルダー @|a にあるファイル:\nshort.fx: リソースファイルが短すぎます (128 "
                    "バイトのヘッダーがありません)"},
        TRepackCase{"an edited output that is another resource file of the run",
                    {{"a", "one.fx"}, {"a", "again.fx"}},
                    {Converted, Refused},
                    "フォルダー @|a にあるファイル:\nagain.fx: 編集したファイル「one.fx」は、この再梱包のリソース"
                    "ファイル「@|a|one.fx」です."},
        TRepackCase{
            "a folder that is not there, a name not read whole, a name other than .fx",
            {{"gone", "x.fx"}, {"..", "a/\xEF\xBF\xBD.fx"}, {"a", "ONE.TXT"}, {"b c", "two.fx"}},
            {Failed, Refused, NotResource, Converted},
            "フォルダー @|gone にあるファイル:\nx.fx: ファイルが見つかりません.\n"
            "フォルダー ../a にあるファイル:\n\xEF\xBF\xBD.fx: "
            "ファイル名「../a/\xEF\xBF\xBD.fx」には文字として読めないバイトがあり、ウィンドウでは元の名前のまま扱えません "
            "(別のファイルと取り違えるおそれがあります)。ファイル名を変えてから変換してください.\n"
            "フォルダー @|a にあるファイル:\nONE.TXT: 変換の対象ではありません."}));

// What each case leaves on the disk: the repacked files made again with their backups, the
// others as they were.
TEST_F(RepackHereTest, ARepackedFileKeepsItsOriginalAsTheBackup)
{
    const THereOutcome Outcome =
        RepackHere({In("b c", "three.fx"), In("a", "one.fx"), In("b c", "two.fx"), In("a", "again.fx")}, Display);
    ASSERT_EQ(Outcome.Files.size(), 4u);
    ExpectRepacked("a", "one.fx", "one, edited");
    ExpectRepacked("b c", "two.fx", std::string(5000, 't'));
    ExpectUntouched("b c", "three.fx");
    ExpectUntouched("a", "again.fx");
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.front(), "one.fx 再梱包中...") << "the file by its own name; three.fx never began";
}

// An earlier backup is replaced by the original of this repack, as cp --backup does.
TEST_F(RepackHereTest, AnEarlierBackupIsReplaced)
{
    WriteBytes(Folder / "a" / "one.fx~", "older");
    const THereOutcome Outcome = RepackHere({In("a", "one.fx")}, Display);
    EXPECT_TRUE(Outcome.AllConverted(1)) << Outcome.NotConverted.Text;
    ExpectRepacked("a", "one.fx", "one, edited");
}

// Heard while the first file is made again, a close stops the run there: that file is
// finished whole, and no later file of its folder or of another is begun.
TEST_F(RepackHereTest, ACloseStopsTheRunAfterTheFileThatRuns)
{
    Original("a", "big.fx", "BIG.TXT", "big");
    WriteBytes(Folder / "a" / "BIG.TXT", std::string(100000, 'b'));
    const auto Start = TProgressDisplay::TClock::now();
    int Asked = 0;
    TProgressDisplay Closing([this](const std::string& Text) { Shown.push_back(Text); }, [] { return true; },
                             [&] { return Start + std::chrono::milliseconds(150 * Asked++); });
    const THereOutcome Outcome = RepackHere({In("a", "big.fx"), In("a", "one.fx"), In("b c", "two.fx")}, Closing);
    EXPECT_TRUE(Outcome.Stopped);
    ASSERT_EQ(Outcome.Files.size(), 1u);
    EXPECT_EQ(Outcome.Files[0].Outcome, TOutcome::Converted) << Outcome.Files[0].Text;
    ExpectRepacked("a", "big.fx", std::string(100000, 'b'));
    ExpectUntouched("a", "one.fx");
    ExpectUntouched("b c", "two.fx");
    EXPECT_EQ(Shown.back(), "big.fx の変換を終えたら閉じます (1/3)");
    EXPECT_EQ(Outcome.NotConverted.Text, "") << "a box stood in the way of the close";
}

}  // namespace
