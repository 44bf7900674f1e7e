/*
 * Checks how names handed to the program become files to convert: which are taken, which are
 * refused, and what full path, folder and box text a choice of files gives. FilesToOpen filters a
 * list of names, and RefusalOfUnreadableName gives either a refusal text or nothing. ChosenFileFor
 * resolves one path against a current directory passed to it, and ChosenFilesFor must agree with
 * it on the first file of a list. The path tables differ by system, so a new case usually needs a
 * Windows and a POSIX form. Tests that need real folders make them under the temporary directory
 * and remove them at the end.
 */
#include "ui/file_to_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A name of this test run's own, so that runs side by side do not meet.
std::u8string TestSuffix()
{
#if defined(_WIN32)
    const std::string Id = std::to_string(GetCurrentProcessId());
#else
    const std::string Id = std::to_string(::getpid());
#endif
    // The digits of a process id are ASCII, so copying them one by one gives valid UTF-8.
    return std::u8string(Id.begin(), Id.end());
}

using TNames = std::vector<std::string>;

TEST(FilesToOpenTest, NoneWhenNothingIsNamed)
{
    EXPECT_EQ(FilesToOpen({}), TNames{});
}

TEST(FilesToOpenTest, AllNamedAreTakenInTheirOrder)
{
    // The order is not alphabetical, so sorting would show. The test creates none of these files,
    // so a name need not exist to be taken.
    EXPECT_EQ(FilesToOpen({"second.fx", "first.fx", "ゲーム データ.txt"}),
              (TNames{"second.fx", "first.fx", "ゲーム データ.txt"}));
}

// A name that holds U+FFFD is refused with a text that names it; any other is taken.
TEST(FileToOpenTest, NamesWithTheReplacementCharacterAreRefused)
{
    const std::string Refused = "」には文字として読めないバイトがあり、ウィンドウでは元の名前のまま扱えません"
                                " (別のファイルと取り違えるおそれがあります)。ファイル名を変えてから変換してください";
    for (const std::string Name : {"\xEF\xBF\xBD.fx", "/home/u/\xEF\xBF\xBD/game.fx", "ゲーム\xEF\xBF\xBD.fx"})
        EXPECT_EQ(RefusalOfUnreadableName(Name), "ファイル名「" + Name + Refused) << Name;
    // U+FFFC differs from U+FFFD in its last byte alone, and the half-width kana (EF BD B1) shares
    // its first byte, so the whole three-byte sequence has to match. An empty name is no reason
    // for refusal here.
    for (const std::string Name : {"game.fx", "ゲーム データ.fx", "\xEF\xBF\xBC.fx", "", "/home/u/ｱ.fx"})
        EXPECT_EQ(RefusalOfUnreadableName(Name), std::nullopt) << Name;
}

// An empty name (a drop of something that is no local file) and a folder are left out.
TEST(FilesToOpenTest, EmptyNamesAndFoldersAreLeftOut)
{
    namespace fs = std::filesystem;
    // A path made from u8 text is read as UTF-8 on each system, while plain char text would follow
    // the code page on Windows. The folder must really exist to be recognised as one.
    const fs::path Folder = fs::temp_directory_path() / fs::path(u8"pellam-フォルダー-" + std::u8string(TestSuffix()));
    fs::create_directories(Folder);
    const std::u8string Name = Folder.u8string();
    const std::string FolderName(Name.begin(), Name.end());
    EXPECT_EQ(FilesToOpen({"", FolderName}), TNames{});
    // The last name lies inside the folder that is left out, yet it is kept: it is not itself a
    // folder, and no such file was made.
    EXPECT_EQ(FilesToOpen({FolderName, "", "second.fx", FolderName + "/game.fx"}),
              (TNames{"second.fx", FolderName + "/game.fx"}));
    fs::remove_all(Folder);
}

struct TChoiceCase {
    const char* Label;
    std::string Path;
    std::string CurrentDirectory;
    std::string FullPath;
    std::string Folder;
};

// Names the case by its label in test listings, not by its bytes.
void PrintTo(const TChoiceCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ChosenFileTest : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(ChosenFileTest, FullPathAndItsFolder)
{
    // The current directory is an argument, so the cases need not change that of the test process,
    // which other tests share.
    const TChosenFile Chosen = ChosenFileFor(GetParam().Path, GetParam().CurrentDirectory);
    EXPECT_EQ(Chosen.FullPath, GetParam().FullPath);
    EXPECT_EQ(Chosen.Folder, GetParam().Folder);
}

// Each system spells its paths its own way: a POSIX system from "/", Windows from a drive,
// with "\\" between the names (a "/" typed in is taken as one too).
#if defined(_WIN32)
const TChoiceCase ChoiceCases[] = {
    TChoiceCase{"AbsoluteIgnoresTheCurrentDirectory", "D:\\res\\game.fx", "C:\\home\\u", "D:\\res\\game.fx", "D:\\res"},
    TChoiceCase{"RelativeIsTakenFromTheCurrentDirectory", "game.fx", "C:\\home\\u", "C:\\home\\u\\game.fx",
                "C:\\home\\u"},
    TChoiceCase{"RelativeIntoASubfolder", "res\\game.fx", "C:\\home\\u", "C:\\home\\u\\res\\game.fx",
                "C:\\home\\u\\res"},
    TChoiceCase{"ForwardSlashesTakenAsSeparators", "res/game.fx", "C:\\home\\u", "C:\\home\\u\\res\\game.fx",
                "C:\\home\\u\\res"},
    TChoiceCase{"DotStepsResolved", ".\\a\\..\\res\\.\\game.fx", "C:\\home\\u", "C:\\home\\u\\res\\game.fx",
                "C:\\home\\u\\res"},
    TChoiceCase{"ParentOfTheCurrentDirectory", "..\\game.fx", "C:\\home\\u", "C:\\home\\game.fx", "C:\\home"},
    TChoiceCase{"FileInTheRoot", "C:\\game.fx", "C:\\home\\u", "C:\\game.fx", "C:\\"},
    TChoiceCase{"CurrentDirectoryWithATrailingSeparator", "game.fx", "C:\\home\\u\\", "C:\\home\\u\\game.fx",
                "C:\\home\\u"},
    TChoiceCase{"JapaneseNames", "データ\\ゲーム.fx", "C:\\ホーム", "C:\\ホーム\\データ\\ゲーム.fx",
                "C:\\ホーム\\データ"},
    TChoiceCase{"NameWithoutExtension", "fx", "C:\\res", "C:\\res\\fx", "C:\\res"},
};
#else
// In DotStepsResolved, "./a/../res/./game.fx" loses its "." steps and "a/.." cancels out, leaving
// res/game.fx under /home/u. A file in the root keeps "/" as its folder instead of an empty text,
// and a trailing slash on the current directory is not doubled.
const TChoiceCase ChoiceCases[] = {
    TChoiceCase{"AbsoluteIgnoresTheCurrentDirectory", "/res/game.fx", "/home/u", "/res/game.fx", "/res"},
    TChoiceCase{"RelativeIsTakenFromTheCurrentDirectory", "game.fx", "/home/u", "/home/u/game.fx", "/home/u"},
    TChoiceCase{"RelativeIntoASubfolder", "res/game.fx", "/home/u", "/home/u/res/game.fx", "/home/u/res"},
    TChoiceCase{"DotStepsResolved", "./a/../res/./game.fx", "/home/u", "/home/u/res/game.fx", "/home/u/res"},
    TChoiceCase{"ParentOfTheCurrentDirectory", "../game.fx", "/home/u", "/home/game.fx", "/home"},
    TChoiceCase{"FileInTheRoot", "/game.fx", "/home/u", "/game.fx", "/"},
    TChoiceCase{"CurrentDirectoryWithATrailingSlash", "game.fx", "/home/u/", "/home/u/game.fx", "/home/u"},
    TChoiceCase{"JapaneseNames", "データ/ゲーム.fx", "/ホーム", "/ホーム/データ/ゲーム.fx", "/ホーム/データ"},
    TChoiceCase{"NameWithoutExtension", "fx", "/res", "/res/fx", "/res"},
};
#endif

INSTANTIATE_TEST_SUITE_P(Paths, ChosenFileTest, ::testing::ValuesIn(ChoiceCases),
                         [](const ::testing::TestParamInfo<TChoiceCase>& Info) {
                             return std::string(Info.param.Label);
                         });

#if !defined(_WIN32)
// "link/../game.fx" names the file beside the link's target, as the system opens it.
TEST(ChosenFileOnDisk, ParentOfALinkedFolderIsTheTargetsParent)
{
    namespace fs = std::filesystem;
    const fs::path Scratch = fs::temp_directory_path() / ("pellam-chosen-" + std::to_string(::getpid()));
    // Process ids come round again, and a link left by an earlier run would make
    // create_directory_symlink throw.
    fs::remove_all(Scratch);
    fs::create_directories(Scratch / "real" / "sub");
    fs::create_directories(Scratch / "cwd");
    // The link leads to real/sub, so the system takes "link/.." as real. Cancelling the two names
    // as text would give cwd/game.fx, a different file.
    fs::create_directory_symlink(Scratch / "real" / "sub", Scratch / "cwd" / "link");
    // The temporary directory may itself be reached through a link, so the expected paths start
    // from its resolved form.
    const fs::path Canonical = fs::canonical(Scratch);
    const TChosenFile Chosen = ChosenFileFor("link/../game.fx", (Scratch / "cwd").string());
    EXPECT_EQ(Chosen.FullPath, (Canonical / "real" / "game.fx").string());
    EXPECT_EQ(Chosen.Folder, (Canonical / "real").string());
    // A linked file itself is kept under its own name, in the folder that holds the link.
    const TChosenFile Linked = ChosenFileFor("link", (Scratch / "cwd").string());
    EXPECT_EQ(Linked.FullPath, (Canonical / "cwd" / "link").string());
    fs::remove_all(Scratch);
}
#endif

struct TChoicesCase {
    const char* Label;
    std::vector<std::string> Paths;
    std::string CurrentDirectory;
    std::string BoxText;
    std::string Folder;
};

void PrintTo(const TChoicesCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ChosenFilesTest : public ::testing::TestWithParam<TChoicesCase> {};

TEST_P(ChosenFilesTest, BoxTextAndTheFirstFilesFolder)
{
    const TChosenFiles Chosen = ChosenFilesFor(GetParam().Paths, GetParam().CurrentDirectory);
    EXPECT_EQ(Chosen.BoxText, GetParam().BoxText);
    EXPECT_EQ(Chosen.Folder, GetParam().Folder);
    // Paths must not be empty in any case, since front() of an empty vector is undefined.
    EXPECT_EQ(Chosen.FirstFullPath, ChosenFileFor(GetParam().Paths.front(), GetParam().CurrentDirectory).FullPath);
}

#if defined(_WIN32)
// "res\\..\\b.fx" is resolved before folders are compared, so it counts as lying beside a.fx and
// is shown by its bare name.
const TChoicesCase ChoicesCases[] = {
    TChoicesCase{"OneFileIsItsFullPath", {"res\\game.fx"}, "C:\\u", "C:\\u\\res\\game.fx", "C:\\u\\res"},
    TChoicesCase{"SeveralInOneFolderByTheirNames",
                 {"D:\\res\\b.fx", "D:\\res\\a b.fx"},
                 "C:\\u",
                 "\"b.fx\" \"a b.fx\"",
                 "D:\\res"},
    TChoicesCase{
        "RelativeOnesFromTheCurrentDirectory", {"a.fx", "res\\..\\b.fx"}, "C:\\u", "\"a.fx\" \"b.fx\"", "C:\\u"},
    TChoicesCase{"ElsewhereByItsFullPath",
                 {"D:\\res\\a.fx", "D:\\other\\b.fx", "D:\\res\\c.fx"},
                 "C:\\u",
                 "\"a.fx\" \"D:\\other\\b.fx\" \"c.fx\"",
                 "D:\\res"},
};
#else
// One file is given as its full path without quotes; several are quoted and parted by spaces. Each
// is compared with the first file's folder, not with the one before it: after /other/b.fx, which
// needs its full path, /res/c.fx is again just "c.fx".
const TChoicesCase ChoicesCases[] = {
    TChoicesCase{"OneFileIsItsFullPath", {"res/game.fx"}, "/u", "/u/res/game.fx", "/u/res"},
    TChoicesCase{"SeveralInOneFolderByTheirNames", {"/res/b.fx", "/res/a b.fx"}, "/u", "\"b.fx\" \"a b.fx\"", "/res"},
    TChoicesCase{"RelativeOnesFromTheCurrentDirectory", {"a.fx", "res/../b.fx"}, "/u", "\"a.fx\" \"b.fx\"", "/u"},
    TChoicesCase{"ElsewhereByItsFullPath",
                 {"/res/a.fx", "/other/b.fx", "/res/c.fx"},
                 "/u",
                 "\"a.fx\" \"/other/b.fx\" \"c.fx\"",
                 "/res"},
    TChoicesCase{"JapaneseNames", {"/データ/ゲーム.fx", "/データ/音.fx"}, "/u", "\"ゲーム.fx\" \"音.fx\"", "/データ"},
};
#endif

INSTANTIATE_TEST_SUITE_P(Lists, ChosenFilesTest, ::testing::ValuesIn(ChoicesCases),
                         [](const ::testing::TestParamInfo<TChoicesCase>& Info) {
                             return std::string(Info.param.Label);
                         });

}  // namespace
