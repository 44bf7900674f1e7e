#include "ui/file_to_open.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(FileToOpenTest, NoneWhenNothingIsNamed)
{
    EXPECT_EQ(FileToOpen({}), std::nullopt);
}

TEST(FileToOpenTest, FirstOfSeveralIsTaken)
{
    EXPECT_EQ(FileToOpen({"first.fx", "second.fx", "third.txt"}), "first.fx");
}

TEST(FileToOpenTest, OneNameIsTakenAsItIs)
{
    EXPECT_EQ(FileToOpen({"ゲーム データ.fx"}), "ゲーム データ.fx");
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
    const TChosenFile Chosen = ChosenFileFor(GetParam().Path, GetParam().CurrentDirectory);
    EXPECT_EQ(Chosen.FullPath, GetParam().FullPath);
    EXPECT_EQ(Chosen.Folder, GetParam().Folder);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChosenFileTest,
    ::testing::Values(
        TChoiceCase{"AbsoluteIgnoresTheCurrentDirectory", "/res/game.fx", "/home/u", "/res/game.fx", "/res"},
        TChoiceCase{"RelativeIsTakenFromTheCurrentDirectory", "game.fx", "/home/u", "/home/u/game.fx", "/home/u"},
        TChoiceCase{"RelativeIntoASubfolder", "res/game.fx", "/home/u", "/home/u/res/game.fx", "/home/u/res"},
        TChoiceCase{"DotStepsResolved", "./a/../res/./game.fx", "/home/u", "/home/u/res/game.fx", "/home/u/res"},
        TChoiceCase{"ParentOfTheCurrentDirectory", "../game.fx", "/home/u", "/home/game.fx", "/home"},
        TChoiceCase{"FileInTheRoot", "/game.fx", "/home/u", "/game.fx", "/"},
        TChoiceCase{"CurrentDirectoryWithATrailingSlash", "game.fx", "/home/u/", "/home/u/game.fx", "/home/u"},
        TChoiceCase{"JapaneseNames", "データ/ゲーム.fx", "/ホーム", "/ホーム/データ/ゲーム.fx", "/ホーム/データ"},
        TChoiceCase{"NameWithoutExtension", "fx", "/res", "/res/fx", "/res"}),
    [](const ::testing::TestParamInfo<TChoiceCase>& Info) { return std::string(Info.param.Label); });

}  // namespace
