// Runs of pellam-convert over trees, as an attacker and as a careless user set them up: a
// link planted in the output tree, folders whose names a shell or a glob would act on,
// and outputs that are two names of one file while several jobs run.
#include "conversion/in_out_error.h"
#include "conversion/refusal_texts.h"
#include "running_program.h"
#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path Program()
{
    return FolderOfThisProgram() / "pellam-convert";
}

// Everything below Folder by its path from there, without following a link: a folder, a
// link with its target, a file with its bytes. Two states compare at once.
std::map<std::string, std::string> TreeBelow(const fs::path& Folder)
{
    std::map<std::string, std::string> Found;
    for (auto Entry = fs::recursive_directory_iterator(Folder); Entry != fs::recursive_directory_iterator(); ++Entry) {
        const std::string Name = fs::relative(Entry->path(), Folder).string();
        const fs::file_status Status = Entry->symlink_status();
        if (fs::is_symlink(Status))
            Found[Name] = "link to " + fs::read_symlink(Entry->path()).string();
        else if (fs::is_directory(Status))
            Found[Name] = "folder";
        else
            Found[Name] = "file " + ReadBytes(Entry->path().string());
    }
    return Found;
}

// What lies outside the folder Inside (a path from Folder): the part of the tree that a
// run into Inside must leave as it was.
std::map<std::string, std::string> TreeOutside(const fs::path& Folder, const std::string& Inside)
{
    std::map<std::string, std::string> Outside = TreeBelow(Folder);
    std::erase_if(Outside, [&](const auto& Entry) { return Entry.first.starts_with(Inside + "/"); });
    return Outside;
}

// "-r -C out game" into an output tree where a link was planted beforehand. The link is
// refused, naming it, for every file whose output would go through it; nothing is written
// outside out/, and the other files are converted.
struct PlantedCase {
    const char* Case;
    std::vector<std::string> Folders;                        // made in the scratch folder
    std::vector<std::pair<std::string, std::string>> Links;  // link, its target
    std::string Error;                                       // what the run says
    std::map<std::string, std::string> Converted;            // output below out/, bytes
};

void PrintTo(const PlantedCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class PlantedLink : public ScratchDirTest, public ::testing::WithParamInterface<PlantedCase> {};

// The console's line for a file whose output folder is a refused link.
std::string LinkRefused(const std::string& File, const std::string& Folder, const std::string& Link)
{
    return File + ": 出力先のフォルダー「" + Folder + "」を開けません: " + RefusalText::FolderIsLink(Link) + "\n";
}

TEST_P(PlantedLink, IsRefusedNamingItAndNothingIsWrittenOutsideTheOutputFolder)
{
    const PlantedCase& Case = GetParam();
    for (const char* Folder : {"game/sub/deeper", "elsewhere/sub", "out"})
        fs::create_directories(Folder);
    for (const std::string& Folder : Case.Folders)
        fs::create_directories(Folder);
    WriteBytes("game/a.fx", ResourceBytes("A.BIN", "alpha"));
    WriteBytes("game/sub/b.fx", ResourceBytes("B.BIN", "bee"));
    WriteBytes("game/sub/deeper/c.fx", ResourceBytes("C.BIN", "sea"));
    WriteBytes("elsewhere/kept.txt", "the user's");
    WriteBytes("plain", "a file");
    for (const auto& [Link, Target] : Case.Links)
        fs::create_symlink(Target, Link);
    const auto Before = TreeOutside(Dir, "out");
    const auto OutputTreeBefore = TreeBelow(Dir / "out");

    const TProgramResult Result = RunProgram(Program(), {"-r", "-C", "out", "game"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 1);
    EXPECT_EQ(Result.Output, "");
    EXPECT_EQ(Result.Error, Case.Error);
    EXPECT_EQ(TreeOutside(Dir, "out"), Before) << "a file outside out/ changed";
    auto Expected = OutputTreeBefore;
    for (const auto& [Output, Bytes] : Case.Converted) {
        for (fs::path Folder = fs::path(Output).parent_path(); !Folder.empty(); Folder = Folder.parent_path())
            Expected.emplace(Folder.string(), "folder");
        Expected[Output] = "file " + Bytes;
    }
    EXPECT_EQ(TreeBelow(Dir / "out"), Expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Links, PlantedLink, ::testing::Values(
    PlantedCase{"TheTreesOwnFolder", {}, {{"out/game", "../elsewhere"}},
                LinkRefused("game/a.fx", "out/game", "out/game") +
                    LinkRefused("game/sub/b.fx", "out/game/sub", "out/game") +
                    LinkRefused("game/sub/deeper/c.fx", "out/game/sub/deeper", "out/game"),
                {}},
    PlantedCase{"AFolderBelow", {"out/game"}, {{"out/game/sub", "../../elsewhere/sub"}},
                LinkRefused("game/sub/b.fx", "out/game/sub", "out/game/sub") +
                    LinkRefused("game/sub/deeper/c.fx", "out/game/sub/deeper", "out/game/sub"),
                {{"game/A.BIN", "alpha"}}},
    PlantedCase{"TheDeepestFolder", {"out/game/sub"}, {{"out/game/sub/deeper", "/tmp"}},
                LinkRefused("game/sub/deeper/c.fx", "out/game/sub/deeper", "out/game/sub/deeper"),
                {{"game/A.BIN", "alpha"}, {"game/sub/B.BIN", "bee"}}},
    // A link that leads back into the output tree is no more gone through.
    PlantedCase{"ALinkIntoTheOutputTreeItself", {"out/game"}, {{"out/game/sub", "."}},
                LinkRefused("game/sub/b.fx", "out/game/sub", "out/game/sub") +
                    LinkRefused("game/sub/deeper/c.fx", "out/game/sub/deeper", "out/game/sub"),
                {{"game/A.BIN", "alpha"}}},
    PlantedCase{"ALinkToAFile", {"out/game"}, {{"out/game/sub", "../../plain"}},
                LinkRefused("game/sub/b.fx", "out/game/sub", "out/game/sub") +
                    LinkRefused("game/sub/deeper/c.fx", "out/game/sub/deeper", "out/game/sub"),
                {{"game/A.BIN", "alpha"}}},
    // Making the folder would make it where the link points.
    PlantedCase{"ALinkToNothing", {}, {{"out/game", "../made-elsewhere"}},
                LinkRefused("game/a.fx", "out/game", "out/game") +
                    LinkRefused("game/sub/b.fx", "out/game/sub", "out/game") +
                    LinkRefused("game/sub/deeper/c.fx", "out/game/sub/deeper", "out/game"),
                {}}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on

using OutputTreeTest = ScratchDirTest;

// -C's own folder is the user's choice, as a named folder is: a link there is followed,
// and the tree below it is made through no other link.
TEST_F(OutputTreeTest, TheOutputFolderItselfMayBeALink)
{
    fs::create_directories("game/sub");
    fs::create_directories("elsewhere");
    WriteBytes("game/sub/b.fx", ResourceBytes("B.BIN", "bee"));
    fs::create_directory_symlink("elsewhere", "out");
    const TProgramResult Result = RunProgram(Program(), {"-r", "-C", "out", "game"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    EXPECT_EQ(ReadBytes("elsewhere/game/sub/B.BIN"), "bee");
}

// -C makes its folder and the folders on its way to it, but not through a file.
TEST_F(OutputTreeTest, AnOutputFolderBelowAFileIsNotMade)
{
    fs::create_directories("game");
    WriteBytes("game/a.fx", ResourceBytes("A.BIN", "alpha"));
    WriteBytes("plain", "a file");
    const TProgramResult Result = RunProgram(Program(), {"-r", "-C", "plain/out", "game"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 2);
    EXPECT_EQ(Result.Error, "pellam-convert: 出力先のフォルダー「plain/out」を開けません: " +
                                EInOutError::MessageFor(InOutCode::BadFileName) + "\n");
    EXPECT_EQ(TreeBelow(Dir),
              (std::map<std::string, std::string>{{"game", "folder"},
                                                  {"game/a.fx", "file " + ResourceBytes("A.BIN", "alpha")},
                                                  {"plain", "file a file"}}));
}

// A tree mirrored into a folder that -C makes afresh, several levels down.
TEST_F(OutputTreeTest, ATreeIsMirroredIntoAFolderThatIsMade)
{
    fs::create_directories("game/sub");
    WriteBytes("game/a.fx", ResourceBytes("A.BIN", "alpha"));
    WriteBytes("game/sub/b.fx", ResourceBytes("B.BIN", "bee"));
    const TProgramResult Result = RunProgram(Program(), {"-r", "-j", "2", "-C", "new/out", "game"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    EXPECT_EQ(TreeBelow(Dir / "new"), (std::map<std::string, std::string>{{"out", "folder"},
                                                                          {"out/game", "folder"},
                                                                          {"out/game/A.BIN", "file alpha"},
                                                                          {"out/game/sub", "folder"},
                                                                          {"out/game/sub/B.BIN", "file bee"}}));
}

// One tree named by its path, its full path and a link to it is converted once: each
// resource file is one file of the run, whatever its spelling.
TEST_F(OutputTreeTest, ATreeNamedInThreeWaysIsConvertedOnce)
{
    fs::create_directories("game/sub");
    WriteBytes("game/a.fx", ResourceBytes("A.BIN", "alpha"));
    WriteBytes("game/sub/b.fx", ResourceBytes("B.BIN", "bee"));
    fs::create_directory_symlink("game", "linked");
    const TProgramResult Result = RunProgram(Program(), {"-rv", "game", (Dir / "game").string(), "linked"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    EXPECT_EQ(Result.Output, "game/A.BIN: 5 バイト\ngame/sub/B.BIN: 3 バイト\n");
    EXPECT_EQ(ReadBytes("game/A.BIN"), "alpha");
    EXPECT_EQ(ReadBytes("game/sub/B.BIN"), "bee");
}

// Folders whose names hold bytes that a shell, a glob or an option parser acts on, or
// that are no UTF-8: each is walked and mirrored as it is, every output in its own
// folder's copy, none in a folder of a similar name.
const std::vector<std::string> SpecialNames{
    "*",  "?",       "[ab]",  "back\\slash", "ends\\", "\\",    "x",   "new\nline", "-dash",
    "--", "caf\xe9", " lead", "trail ",      "~",      "$HOME", "..x", "a.fx",      "tab\there",
};

class SpecialFolderNames : public ScratchDirTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SpecialFolderNames, AreWalkedAndMirroredAsTheyAre)
{
    const bool IntoAnotherFolder = GetParam();
    std::map<std::string, std::string> Expected;
    for (const std::string& Name : SpecialNames) {
        fs::create_directories("game/" + Name + "/-deeper");
        WriteBytes("game/" + Name + "/a.fx", ResourceBytes("A.BIN", "in " + Name));
        WriteBytes("game/" + Name + "/-deeper/-b.fx", ResourceBytes("B.BIN", "below " + Name));
        Expected["game/" + Name + "/A.BIN"] = "file in " + Name;
        Expected["game/" + Name + "/-deeper/B.BIN"] = "file below " + Name;
    }
    const auto Before = TreeBelow(Dir / "game");
    std::vector<std::string> Arguments{"-r", "-j", "3", "game"};
    if (IntoAnotherFolder)
        Arguments.insert(Arguments.begin(), {"-C", "out"});
    const TProgramResult Result = RunProgram(Program(), Arguments, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");

    std::map<std::string, std::string> Outputs;
    const fs::path Root = IntoAnotherFolder ? Dir / "out" : Dir;
    for (const auto& [Name, What] : TreeBelow(Root))
        if (What != "folder" && !Name.ends_with(".fx"))
            Outputs[Name] = What;
    EXPECT_EQ(Outputs, Expected);
    if (IntoAnotherFolder) {
        EXPECT_EQ(TreeBelow(Dir / "game"), Before) << "the tree walked was written into";
    }
}

INSTANTIATE_TEST_SUITE_P(BesideEachFileAndMirrored, SpecialFolderNames, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "IntoAnotherFolder" : "BesideEachFile"; });

// Two files of one run whose stored names are two hard links of one large file written
// just before: the later file waits for the earlier, and is then refused, since its output
// is the file that the earlier one wrote; with any number of jobs, the run ends.
struct HardLinkCase {
    const char* Case;
    std::string Jobs;
    std::vector<std::string> Files;  // in the order named
    std::string Error;
};

void PrintTo(const HardLinkCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class HardLinkedOutputs : public ScratchDirTest, public ::testing::WithParamInterface<HardLinkCase> {};

constexpr std::size_t FreshlyWritten = 32u << 20;

// Files of the run beside the two, each with its output.
const std::vector<std::pair<std::string, std::string>> OtherFiles{
    {"c.fx", "C.BIN"}, {"d.fx", "D.BIN"}, {"e.fx", "E.BIN"}, {"f.fx", "F.BIN"}, {"g.fx", "G.BIN"}, {"h.fx", "H.BIN"}};

void WriteLinkedOutputs()
{
    WriteBytes("BIG.BIN", VariedBytes(FreshlyWritten));
    fs::create_hard_link("BIG.BIN", "ALIAS.BIN");
}

std::string Refused(const std::string& File, const std::string& Text)
{
    return File + ": " + Text + "\n";
}

TEST_P(HardLinkedOutputs, NeverWaitForEachOther)
{
    const HardLinkCase& Case = GetParam();
    WriteLinkedOutputs();
    WriteBytes("a.fx", ResourceBytes("BIG.BIN", VariedBytes(3u << 20)));
    WriteBytes("b.fx", ResourceBytes("ALIAS.BIN", "second"));
    for (const auto& [Other, Output] : OtherFiles)
        WriteBytes(Other, ResourceBytes(Output, Other));
    std::vector<std::string> Arguments{"-j", Case.Jobs};
    Arguments.insert(Arguments.end(), Case.Files.begin(), Case.Files.end());
    TRunningProgram Run(Program(), Arguments, Dir);
    // A guard against a run that hangs, far beyond what the run takes on a loaded machine.
    const TProgramResult Result = Run.Wait(std::chrono::minutes(3));
    EXPECT_EQ(Result.ExitStatus, 1) << "-1: it hung, and was killed";
    EXPECT_EQ(Result.Error, Case.Error);
    EXPECT_TRUE(fs::equivalent("BIG.BIN", "ALIAS.BIN"));
    const bool AFirst = std::find(Case.Files.begin(), Case.Files.end(), "a.fx") <
                        std::find(Case.Files.begin(), Case.Files.end(), "b.fx");
    const std::string Earlier = AFirst ? VariedBytes(3u << 20) : "second";
    EXPECT_TRUE(ReadBytes("BIG.BIN") == Earlier) << "the earlier file's output was replaced";
    for (const auto& [Other, Output] : OtherFiles)
        EXPECT_EQ(ReadBytes(Output), Other);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Jobs, HardLinkedOutputs, ::testing::Values(
    HardLinkCase{"TwoJobs", "2", {"a.fx", "b.fx", "c.fx", "d.fx", "e.fx", "f.fx", "g.fx", "h.fx"},
                 Refused("b.fx", RefusalText::OtherNameOfAnEarlierOutput("ALIAS.BIN", "BIG.BIN", "a.fx", "b.fx"))},
    HardLinkCase{"TwoJobsTheOtherWayRound", "2", {"b.fx", "a.fx", "c.fx", "d.fx", "e.fx", "f.fx", "g.fx", "h.fx"},
                 Refused("a.fx", RefusalText::OtherNameOfAnEarlierOutput("BIG.BIN", "ALIAS.BIN", "b.fx", "a.fx"))},
    HardLinkCase{"EightJobs", "8", {"c.fx", "a.fx", "d.fx", "e.fx", "b.fx", "f.fx", "g.fx", "h.fx"},
                 Refused("b.fx", RefusalText::OtherNameOfAnEarlierOutput("ALIAS.BIN", "BIG.BIN", "a.fx", "b.fx"))}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on

// The first Count bytes of a file, or fewer where it is shorter.
std::string FirstBytes(const std::string& Name, std::size_t Count)
{
    std::ifstream In(Name, std::ios::binary);
    std::string Bytes(Count, '\0');
    In.read(Bytes.data(), static_cast<std::streamsize>(Count));
    Bytes.resize(static_cast<std::size_t>(In.gcount()));
    return Bytes;
}

// Waits until the output BIG.BIN holds more than a MiB of the zeros that the long resource
// file carries: the bytes the file held before were varied.
bool WaitForTheNewOutput()
{
    for (int Try = 0; Try < 4000; ++Try) {
        std::error_code Missing;
        if (fs::file_size("BIG.BIN", Missing) > (1u << 20) && !Missing &&
            FirstBytes("BIG.BIN", 4096) == std::string(4096, '\0'))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A stop during such a run ends it, the later file's wait included.
struct StopCase {
    const char* Case;
    std::string Jobs;
    int Signal;
};

void PrintTo(const StopCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class StopWithHardLinkedOutputs : public ScratchDirTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopWithHardLinkedOutputs, EndsTheRun)
{
    const TSlowWrites Slowed("BIG.BIN");
    WriteLinkedOutputs();
    WriteBytes("a.fx", ResourceBytes("BIG.BIN", ""));
    constexpr std::uintmax_t LongCarried = std::uintmax_t(4) << 30;
    fs::resize_file("a.fx", 128 + LongCarried);
    WriteBytes("b.fx", ResourceBytes("ALIAS.BIN", "second"));
    TRunningProgram Run(Program(), {"-j", GetParam().Jobs, "a.fx", "b.fx"}, Dir);
    ASSERT_TRUE(WaitForTheNewOutput());
    ASSERT_TRUE(Run.Signal(GetParam().Signal));
    const TProgramResult Result = Run.Wait(std::chrono::minutes(3));
    EXPECT_EQ(Result.ExitStatus, 130) << "-1: it hung, and was killed";
    const std::regex Said(
        "a\\.fx: 変換を中断しました。出力ファイル「BIG\\.BIN」は " + std::to_string(LongCarried) +
        " バイトのうち ([0-9]+) バイトまでしか書き出しておらず、不完全です \\(出力先のフォルダー: .*\\)\n"
        "b\\.fx: 変換を中断しました。このファイルからは何も書き出していません \\(出力先のフォルダー: .*\\)\n");
    std::smatch Parts;
    ASSERT_TRUE(std::regex_match(Result.Error, Parts, Said)) << Result.Error;
    EXPECT_EQ(fs::file_size("ALIAS.BIN"), std::stoull(Parts[1].str()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopWithHardLinkedOutputs,
                         ::testing::Values(StopCase{"InterruptWithTwoJobs", "2", SIGINT},
                                           StopCase{"TerminateWithEightJobs", "8", SIGTERM}),
                         [](const auto& Info) { return std::string(Info.param.Case); });

}  // namespace
