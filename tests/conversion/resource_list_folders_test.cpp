// One run over files whose outputs go into several folders (a tree mirrored, files of
// several folders, one folder named in two ways): the list's rules hold across all the
// folders of the run, each folder told by its identity however it was named.
#include "conversion/folder.h"
#include "conversion/refusal_texts.h"
#include "conversion/resource_list.h"
#include "test_support.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Line(const TFileOutcome& Outcome)
{
    switch (Outcome.Outcome) {
    case TOutcome::Converted:
        return Outcome.FileName + " -> " + Outcome.OutputName + " " + std::to_string(Outcome.OutputSize);
    case TOutcome::Repeated:
        return Outcome.FileName + " repeats " + Outcome.Text;
    case TOutcome::Refused:
        return Outcome.FileName + " refused: " + Outcome.Text;
    default:
        return Outcome.FileName + " not converted: " + Outcome.Text;
    }
}

// A file of the run and its output folder, as the case gives them: paths from the case's
// folder, where "@" stands for that folder's full path. An output folder "." is the case's
// folder itself (TFolder::Current()); one that begins with "sub:" is reached from there
// through TFolder::Subfolder(), one name after another, as a mirrored tree reaches its
// folders.
struct FileInto {
    std::string File;
    std::string Folder;
};

struct FoldersCase {
    const char* Case;
    std::vector<std::pair<std::string, std::string>> Files;  // path, bytes: made first
    std::vector<std::pair<std::string, std::string>> Links;  // link, its target: made next
    std::vector<FileInto> Run;
    std::vector<std::string> Lines;                 // "@" is the case's folder
    std::map<std::string, std::string> Afterwards;  // outputs, and resource files that must stay
};

void PrintTo(const FoldersCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

#ifdef _WIN32
const char Separator = '\\';
#else
const char Separator = '/';
#endif

// "@" stands for the case's folder, and "|" for the separator the system puts between an
// output folder and a name in the texts.
std::string WithFolder(std::string Text, const std::string& Folder)
{
    for (std::size_t At = Text.find('@'); At != std::string::npos; At = Text.find('@', At + Folder.size()))
        Text.replace(At, 1, Folder);
    for (char& Character : Text)
        if (Character == '|')
            Character = Separator;
    return Text;
}

// The output folders of a run, each opened as the case says, and held while it runs.
class TOpenedFolders {
public:
    const TFolder* Open(const std::string& Spelled)
    {
        if (Spelled == ".")
            return Keep(TFolder::Current());
        if (!Spelled.starts_with("sub:"))
            return Keep(TFolder::Open(Spelled));
        std::unique_ptr<TFolder> Reached = std::make_unique<TFolder>(TFolder::Current());
        for (const fs::path& Part : fs::path(Spelled.substr(4)))
            Reached = std::make_unique<TFolder>(*Reached->Subfolder(Utf8Of(Part), true));
        Held.push_back(std::move(Reached));
        return Held.back().get();
    }

private:
    const TFolder* Keep(TFolder Folder)
    {
        Held.push_back(std::make_unique<TFolder>(std::move(Folder)));
        return Held.back().get();
    }

    std::vector<std::unique_ptr<TFolder>> Held;
};

class AcrossFolders : public ScratchDirTest, public ::testing::WithParamInterface<FoldersCase> {};

// Each case one file at a time and four at a time, in a fresh folder for each.
TEST_P(AcrossFolders, EveryRuleOfTheListHolds)
{
    const FoldersCase& Case = GetParam();
    for (const unsigned Jobs : {1u, 4u}) {
        const fs::path Here = Dir / ("jobs-" + std::to_string(Jobs));
        fs::create_directory(Here);
        fs::current_path(Here);
        const std::string Full = Utf8Of(Here);
        for (const auto& [Name, Bytes] : Case.Files) {
            if (fs::path(Name).has_parent_path())
                fs::create_directories(fs::path(Name).parent_path());
            WriteBytes(Name, Bytes);
        }
        for (const auto& [Link, Target] : Case.Links)
            fs::create_directory_symlink(Target, Link);
        TOpenedFolders Folders;
        std::vector<TListFile> Files;
        for (const FileInto& Into : Case.Run) {
            const std::string Folder = WithFolder(Into.Folder, Full);
            if (!Folder.starts_with("sub:"))
                fs::create_directories(Folder);
            Files.push_back({WithFolder(Into.File, Full), Folders.Open(Folder)});
        }
        TListOptions Options;
        Options.Jobs = Jobs;
        std::vector<std::string> Lines;
        for (const TFileOutcome& Outcome : ConvertFiles(Files, Options, {}))
            Lines.push_back(Line(Outcome));
        std::vector<std::string> Expected;
        for (const std::string& Text : Case.Lines)
            Expected.push_back(WithFolder(Text, Full));
        EXPECT_EQ(Lines, Expected) << Jobs << " at a time";
        for (const auto& [Name, Bytes] : Case.Afterwards)
            EXPECT_TRUE(ReadBytes(Name) == Bytes) << Name << ", " << Jobs << " at a time";
    }
}

const std::string StoresA = ResourceBytes("a.fx", "x's bytes");
const std::string GameA = ResourceBytes("A.BIN", "alpha");
const std::string First = ResourceBytes("SAME.BIN", "first");
const std::string Second = ResourceBytes("SAME.BIN", "second");

std::string OntoAResourceFile(const std::string& Later, const std::string& Shown, const std::string& Input)
{
    return Later + " refused: " + RefusalText::OutputIsResourceFileOfTheList(Shown, Input, Later);
}

std::string WrittenEarlier(const std::string& Later, const std::string& Shown, const std::string& Earlier)
{
    return Later + " refused: " + RefusalText::WrittenEarlierInTheList(Shown, Earlier, Later);
}

#ifdef _WIN32
const std::vector<std::string> TwoCasesLines{"a/x.fx -> GAME.BIN 5",
                                             WrittenEarlier("b/y.fx", "@/out|game.bin", "a/x.fx")};
const std::map<std::string, std::string> TwoCasesAfterwards{{"out/GAME.BIN", "upper"}};
#else
const std::vector<std::string> TwoCasesLines{"a/x.fx -> GAME.BIN 5", "b/y.fx -> game.bin 5"};
const std::map<std::string, std::string> TwoCasesAfterwards{{"out/GAME.BIN", "upper"}, {"out/game.bin", "lower"}};
#endif

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, AcrossFolders, ::testing::Values(
    // "pellam-convert -r -C game game x.fx": the tree goes into game/game, x.fx's output
    // into game, where it would replace a resource file of the tree.
    FoldersCase{"AnOutputOntoAResourceFileOfAnotherFolder",
                {{"game/a.fx", GameA}, {"x.fx", StoresA}}, {},
                {{"game/a.fx", "sub:game/game"}, {"x.fx", "game"}},
                {"game/a.fx -> A.BIN 5", OntoAResourceFile("x.fx", "game|a.fx", "game/a.fx")},
                {{"game/a.fx", GameA}, {"game/game/A.BIN", "alpha"}}},
    FoldersCase{"AnOutputOntoAResourceFileThatComesLater",
                {{"game/a.fx", GameA}, {"x.fx", StoresA}}, {},
                {{"x.fx", "@/game"}, {"game/a.fx", "sub:game/game"}},
                {OntoAResourceFile("x.fx", "@/game|a.fx", "game/a.fx"), "game/a.fx -> A.BIN 5"},
                {{"game/a.fx", GameA}, {"game/game/A.BIN", "alpha"}}},
    FoldersCase{"TwoFilesStoringOneNameIntoAFolderNamedRelativeAndFull",
                {{"a/x.fx", First}, {"b/y.fx", Second}}, {},
                {{"a/x.fx", "out"}, {"b/y.fx", "@/out"}},
                {"a/x.fx -> SAME.BIN 5", WrittenEarlier("b/y.fx", "@/out|SAME.BIN", "a/x.fx")},
                {{"out/SAME.BIN", "first"}}},
    FoldersCase{"TwoFilesStoringOneNameIntoAFolderOpenedAndEntered",
                {{"a/x.fx", First}, {"b/y.fx", Second}}, {},
                {{"a/x.fx", "sub:out/deeper"}, {"b/y.fx", "out/deeper"}},
                {"a/x.fx -> SAME.BIN 5", WrittenEarlier("b/y.fx", "out/deeper|SAME.BIN", "a/x.fx")},
                {{"out/deeper/SAME.BIN", "first"}}},
    FoldersCase{"TwoFilesStoringOneNameIntoTheCurrentFolderNamedAgain",
                {{"a/x.fx", First}, {"b/y.fx", Second}}, {},
                {{"a/x.fx", "."}, {"b/y.fx", "a/.."}},
                {"a/x.fx -> SAME.BIN 5", WrittenEarlier("b/y.fx", "a/..|SAME.BIN", "a/x.fx")},
                {{"SAME.BIN", "first"}}},
    // Into two folders, one name is two outputs.
    FoldersCase{"OneNameIntoTwoFoldersIsTwoOutputs",
                {{"a/x.fx", First}, {"b/y.fx", Second}}, {},
                {{"a/x.fx", "out/a"}, {"b/y.fx", "out/b"}},
                {"a/x.fx -> SAME.BIN 5", "b/y.fx -> SAME.BIN 6"},
                {{"out/a/SAME.BIN", "first"}, {"out/b/SAME.BIN", "second"}}},
    FoldersCase{"AResourceFileNamedRelativeAndFullIsConvertedOnce",
                {{"game/a.fx", GameA}}, {},
                {{"game/a.fx", "out/game"}, {"@/game/a.fx", "@/out/game"}},
                {"game/a.fx -> A.BIN 5", "@/game/a.fx repeats game/a.fx"},
                {{"out/game/A.BIN", "alpha"}}},
    FoldersCase{"AResourceFileNamedThroughAnotherFolderIsConvertedOnce",
                {{"game/a.fx", GameA}}, {},
                {{"game/a.fx", "sub:out/game"}, {"out/../game/a.fx", "out/game"}},
                {"game/a.fx -> A.BIN 5", "out/../game/a.fx repeats game/a.fx"},
                {{"out/game/A.BIN", "alpha"}}},
    // Each folder is asked whether it folds case: this one does (NTFS, FAT) on Windows and
    // does not on Linux.
    FoldersCase{"NamesThatDifferInCaseIntoOneFolderNamedTwoWays",
                {{"a/x.fx", ResourceBytes("GAME.BIN", "upper")}, {"b/y.fx", ResourceBytes("game.bin", "lower")}}, {},
                {{"a/x.fx", "out"}, {"b/y.fx", "@/out"}}, TwoCasesLines, TwoCasesAfterwards}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on

#ifndef _WIN32
// The same folder and the same resource file reached through a symbolic link.
// clang-format off
INSTANTIATE_TEST_SUITE_P(ThroughLinks, AcrossFolders, ::testing::Values(
    FoldersCase{"TwoFilesStoringOneNameIntoAFolderAndALinkToIt",
                {{"a/x.fx", First}, {"b/y.fx", Second}, {"out/kept", ""}}, {{"linked", "out"}},
                {{"a/x.fx", "out"}, {"b/y.fx", "linked"}},
                {"a/x.fx -> SAME.BIN 5", WrittenEarlier("b/y.fx", "linked/SAME.BIN", "a/x.fx")},
                {{"out/SAME.BIN", "first"}}},
    FoldersCase{"AResourceFileNamedThroughALinkIsConvertedOnce",
                {{"game/a.fx", GameA}}, {{"linked", "game"}},
                {{"game/a.fx", "out"}, {"linked/a.fx", "out"}},
                {"game/a.fx -> A.BIN 5", "linked/a.fx repeats game/a.fx"},
                {{"out/A.BIN", "alpha"}}},
    FoldersCase{"AnOutputOntoAResourceFileNamedThroughALink",
                {{"game/a.fx", GameA}, {"x.fx", StoresA}}, {{"linked", "game"}},
                {{"linked/a.fx", "out"}, {"x.fx", "game"}},
                {"linked/a.fx -> A.BIN 5", OntoAResourceFile("x.fx", "game/a.fx", "linked/a.fx")},
                {{"game/a.fx", GameA}, {"out/A.BIN", "alpha"}}}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on
#endif

}  // namespace
