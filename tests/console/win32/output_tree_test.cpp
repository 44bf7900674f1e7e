// pellam-convert's runs under Wine into output trees that hold what the Windows side cannot
// make: Unix symbolic links to folders planted in them, and two folders whose names differ
// in letter case alone (unix_links.sh makes both afresh for each run of the tests).
#include "running_program.h"
#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path Program()
{
    return FolderOfThisProgram() / "pellam-convert.exe";
}

const std::string A = ResourceBytes("A.BIN", "alpha");
const std::string B = ResourceBytes("B.BIN", "bee");

// The folder that unix_links.sh made, as Wine names it; empty when there is none.
std::string UnixLinksFolder()
{
    const char* Links = std::getenv("PELLAM_UNIX_LINKS");
    if (!Links || !*Links)
        return {};
    std::string Folder = std::string("Z:") + Links;
    std::replace(Folder.begin(), Folder.end(), '/', '\\');
    return Folder;
}

// The names in Folder, as the standard library lists them by its path.
std::set<std::string> NamesIn(const std::string& Folder)
{
    std::set<std::string> Names;
    for (const fs::directory_entry& Entry : fs::directory_iterator(PathOf(Folder)))
        Names.insert(Utf8Of(Entry.path().filename()));
    return Names;
}

// A file refused for its output folder, which a link on the way to it keeps from being
// opened.
struct TRefusal {
    std::string File;
    std::string Folder;  // below the -C folder: the file's output folder
    std::string Link;    // below the -C folder: the link refused on the way to it
};

std::string LinkRefused(const TRefusal& Refusal, const std::string& Output)
{
    return Refusal.File + ": 出力先のフォルダー「" + Output + "\\" + Refusal.Folder +
           "」を開けません: 出力先のフォルダー「" + Output + "\\" + Refusal.Link +
           "」はリンクです (リンク先には書き出しません)\n";
}

class UnixLinksTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        Links = UnixLinksFolder();
        if (Links.empty())
            GTEST_SKIP() << "no Unix links made for this run (CTest makes them under Wine with unix_links.sh)";
        ASSERT_TRUE(fs::is_directory(PathOf(Links + "\\runs"))) << Links;
    }

    std::string Links;
};

// A tree game\a.fx, game\sub\b.fx converted with -r -C into an output folder of
// unix_links.sh's runs\, where a link stands in the mirrored tree.
struct PlantedCase {
    const char* Case;
    const char* OutputFolder;       // below runs\: the -C folder
    std::vector<TRefusal> Refused;  // in the order said

    std::map<std::string, std::string> Converted;  // below the -C folder: what is written
    const char* Outside;                           // below beyond\: where the link leads
};

void PrintTo(const PlantedCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class PlantedLink : public UnixLinksTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedLink, IsRefusedByItsNameAndNothingIsWrittenThroughIt)
{
    const PlantedCase& Case = GetParam();
    fs::create_directories("game/sub");
    WriteBytes("game/a.fx", A);
    WriteBytes("game/sub/b.fx", B);
    const std::string Output = Links + "\\runs\\" + Case.OutputFolder;
    const std::string Outside = Links + "\\beyond\\" + Case.Outside;
    const bool OutsideWasThere = fs::exists(PathOf(Outside));
    const std::set<std::string> OutsideBefore = OutsideWasThere ? NamesIn(Outside) : std::set<std::string>();

    const TProgramResult Result = RunProgram(Program(), {"-r", "-C", Output, "game"}, Dir);

    std::string Error;
    for (const TRefusal& Refusal : Case.Refused)
        Error += LinkRefused(Refusal, Output);
    EXPECT_EQ(Result.ExitStatus, 1);
    EXPECT_EQ(Result.Output, "");
    EXPECT_EQ(Result.Error, Error);
    for (const auto& [Name, Bytes] : Case.Converted)
        EXPECT_EQ(ReadBytes(Output + "\\" + Name), Bytes) << Name;
    EXPECT_EQ(fs::exists(PathOf(Outside)), OutsideWasThere) << "a folder was made where the link leads";
    if (OutsideWasThere) {
        EXPECT_EQ(NamesIn(Outside), OutsideBefore) << "something was written where the link leads";
    }
}

// Laid out by hand: one run per row.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Trees, PlantedLink, ::testing::Values(
    PlantedCase{"TheTreesOwnFolderLeadsOutside", "away",
                {{"game\\a.fx", "game", "game"}, {"game\\sub\\b.fx", "game\\sub", "game"}}, {}, "away"},
    PlantedCase{"AFolderBelowItLeadsOutside", "below",
                {{"game\\sub\\b.fx", "game\\sub", "game\\sub"}}, {{"game\\A.BIN", "alpha"}}, "below"},
    PlantedCase{"TheTreesOwnFolderLeadsNowhere", "nowhere",
                {{"game\\a.fx", "game", "game"}, {"game\\sub\\b.fx", "game\\sub", "game"}}, {}, "gone"}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on

// Sub and SUB, two folders on the Linux side, are one folder in a mirrored tree on Windows,
// whose names are compared without letter case: the second file that stores the name of
// the first's output, in either spelling, is refused there, not written over it.
TEST_F(UnixLinksTest, TwoFoldersOfOneNameInTwoSpellingsMirrorIntoOne)
{
    const std::string Tree = Links + "\\runs\\cases";
    WriteBytes(Tree + "\\SUB\\first.fx", ResourceBytes("X.BIN", "first"));
    WriteBytes(Tree + "\\Sub\\second.fx", ResourceBytes("x.bin", "second"));
    const TProgramResult Result = RunProgram(Program(), {"-r", "-C", "out", Tree}, Dir);
    const std::string First = Tree + "\\SUB\\first.fx";
    const std::string Second = Tree + "\\Sub\\second.fx";
    EXPECT_EQ(Result.ExitStatus, 1);
    EXPECT_EQ(Result.Output, "");
    // The output is named as the second file's folder reaches it.
    EXPECT_EQ(Result.Error, Second + ": 「" + Second +
                                "」の出力ファイル「out\\cases\\Sub\\x.bin」は、この変換で先に「" + First +
                                "」から書き出したファイルです。上書きせずに残します (2 "
                                "つのリソースファイルが同じ名前を格納しています)\n");
    EXPECT_EQ(NamesIn("out\\cases"), std::set<std::string>{"SUB"});
    EXPECT_EQ(NamesIn("out\\cases\\SUB"), std::set<std::string>{"X.BIN"});
    EXPECT_EQ(ReadBytes("out\\cases\\SUB\\X.BIN"), "first");
}

using SpellingTest = ScratchDirTest;

// A folder named twice in two spellings is one folder: each of its files is converted once.
TEST_F(SpellingTest, OneFolderNamedInTwoSpellingsIsConvertedOnce)
{
    fs::create_directory("game");
    WriteBytes("game/a.fx", A);
    const TProgramResult Result = RunProgram(Program(), {"-rv", "game", "GAME"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    EXPECT_EQ(Result.Output, "game\\A.BIN: 5 バイト\n");
    EXPECT_EQ(NamesIn("game"), (std::set<std::string>{"a.fx", "A.BIN"}));
    EXPECT_EQ(ReadBytes("game/A.BIN"), "alpha");
}

// Outputs into an existing folder named in another spelling go into that folder.
TEST_F(SpellingTest, AnOutputFolderInAnotherSpellingIsThatFolder)
{
    fs::create_directories("Out/Game");
    WriteBytes("a.fx", A);
    fs::create_directory("game");
    WriteBytes("game/b.fx", B);
    const TProgramResult Result = RunProgram(Program(), {"-r", "-C", "OUT", "a.fx", "GAME"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    EXPECT_EQ(NamesIn("."), (std::set<std::string>{"a.fx", "game", "Out"}));
    EXPECT_EQ(NamesIn("Out"), (std::set<std::string>{"A.BIN", "Game"}));
    EXPECT_EQ(ReadBytes("Out/Game/B.BIN"), "bee");
}

}  // namespace
