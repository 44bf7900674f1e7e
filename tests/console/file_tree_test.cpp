// Which files a run converts, and which folder takes each one's outputs.
#include "console/file_tree.h"

#include "test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// "folder: file file ..." per group, then "not: name" per folder that gave no files.
std::vector<std::string> Summary(const TGatheredFiles& Gathered)
{
    std::vector<std::string> Lines;
    for (const TOutputGroup& Group : Gathered.Groups) {
        std::string Line = "[" + Group.Folder + "]";
        for (const std::string& File : Group.Files)
            Line += " " + File;
        Lines.push_back(Line);
    }
    // The reason kept with each folder is not shown, so the rows check which folders gave no
    // files, not why.
    for (const auto& [Folder, Why] : Gathered.NotGathered)
        Lines.push_back("not " + Folder);
    return Lines;
}

// Windows spells the folders with "\\": the table with "/".
std::string Generic(std::string Line)
{
    // On POSIX a backslash is an ordinary byte of a name, but no name in these rows holds one, so
    // nothing changes there.
    for (char& Byte : Line)
        if (Byte == '\\')
            Byte = '/';
    return Line;
}

// One row. Named, Recursive and Outputs are passed to GatherFiles, and Summary is what must come
// back, written with "/". Case becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct TreeCase {
    const char* Case;
    std::vector<std::string> Named;
    bool Recursive;
    TTreeOutputs Outputs;
    std::vector<std::string> Summary;
};

void PrintTo(const TreeCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class Gathering : public ScratchDirTest, public ::testing::WithParamInterface<TreeCase> {};

// The rows name files relative to the scratch folder, so GatherFiles finds them only while that is
// the current folder.
TEST_P(Gathering, GroupsTheFilesByTheirOutputFolder)
{
    // The same tree stands under each row. The text file in game shows that a walk leaves out what
    // is not a resource file, while a named top.txt is taken as it is.
    std::filesystem::create_directories(PathOf("game/sub"));
    std::filesystem::create_directories(PathOf("more/sub"));
    for (const char* Name : {"game/b.fx", "game/a.fx", "game/notes.txt", "game/sub/c.fx", "more/d.fx", "more/sub/e.fx",
                             "top.fx", "top.txt"})
        WriteBytes(Name, "x");
    std::vector<std::string> Shown;
    for (const std::string& Line : Summary(GatherFiles(GetParam().Named, GetParam().Recursive, GetParam().Outputs)))
        Shown.push_back(Generic(Line));
    // Order counts: b.fx is made before a.fx, yet the rows expect a.fx first.
    EXPECT_EQ(Shown, GetParam().Summary);
}

constexpr auto Beside = TTreeOutputs::BesideEachFile;
constexpr auto Mirrored = TTreeOutputs::MirroredInOutputFolder;

// With Mirrored, a named folder gives its last component: "game/sub" and "more/sub" both become
// [sub], and "." gives nothing, so its own files are under []. With Beside, "game/sub" and
// "./game/sub/" share one group, but each file keeps the spelling it was reached by, so c.fx is
// listed twice there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gathering,
    ::testing::Values(TreeCase{"FilesAreTakenAsTheyAre",
                               {"top.fx", "top.txt", "missing.fx"},
                               false,
                               Beside,
                               {"[] top.fx top.txt missing.fx"}},
                      TreeCase{"AFolderWithoutRecursive", {"game", "top.fx"}, false, Beside, {"[] top.fx", "not game"}},
                      TreeCase{"EachFolderBesideItsFiles",
                               {"game", "top.fx"},
                               true,
                               Beside,
                               {"[game] game/a.fx game/b.fx", "[game/sub] game/sub/c.fx", "[] top.fx"}},
                      TreeCase{"MirroredUnderTheFoldersOwnName",
                               {"./game/"},
                               true,
                               Mirrored,
                               {"[game] ./game/a.fx ./game/b.fx", "[game/sub] ./game/sub/c.fx"}},
                      TreeCase{"TheCurrentFolderHasNoNameOfItsOwn",
                               {"."},
                               true,
                               Mirrored,
                               {"[] ./top.fx", "[game] ./game/a.fx ./game/b.fx", "[game/sub] ./game/sub/c.fx",
                                "[more] ./more/d.fx", "[more/sub] ./more/sub/e.fx"}},
                      TreeCase{"TwoFoldersIntoOneOutputFolderAreOneGroup",
                               {"game/sub", "more/sub", "top.fx"},
                               true,
                               Mirrored,
                               {"[sub] game/sub/c.fx more/sub/e.fx", "[] top.fx"}},
                      TreeCase{"OneFolderNamedTwiceIsOneGroup",
                               {"game/sub", "./game/sub/"},
                               true,
                               Beside,
                               {"[game/sub] game/sub/c.fx ./game/sub/c.fx"}}),
    [](const auto& Info) { return std::string(Info.param.Case); });

}  // namespace
