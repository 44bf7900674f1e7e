/*
 * Checks the list of recently converted names: latest first, no name twice, empty names left out
 * and at most eight kept. One table of cases drives two parameterised tests, the first adding
 * names singly and the second comparing that with AddEach, which takes a whole list at once. A
 * separate test counts how many names AddEach looks at.
 */
#include "ui/recent_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct TRecentCase {
    const char* Label;
    std::vector<std::string> Added;   // in the order converted
    std::vector<std::string> Listed;  // as the name box lists them
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TRecentCase; failure messages then show the label.
void PrintTo(const TRecentCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class RecentNamesTest : public testing::TestWithParam<TRecentCase> {};

TEST_P(RecentNamesTest, ListsTheLatestFirstOnceEach)
{
    TRecentNames Recent;
    for (const std::string& Name : GetParam().Added)
        Recent.Add(Name);
    EXPECT_EQ(Recent.Names(), GetParam().Listed);
}

// A list added at once, over names listed before, lists what adding them one by one lists.
TEST_P(RecentNamesTest, AddingAListAtOnceListsWhatAddingEachDoes)
{
    // The second starting list holds /res/a.fx, which many cases add again, so a name already
    // listed has to move up rather than appear twice.
    for (const std::vector<std::string>& Before :
         {std::vector<std::string>{}, std::vector<std::string>{"/old/1.fx", "/res/a.fx", "/old/2.fx"}}) {
        TRecentNames OneByOne;
        TRecentNames AtOnce;
        for (const std::string& Name : Before) {
            OneByOne.Add(Name);
            AtOnce.Add(Name);
        }
        for (const std::string& Name : GetParam().Added)
            OneByOne.Add(Name);
        AtOnce.AddEach(GetParam().Added, [](const std::string& Name) { return Name; });
        EXPECT_EQ(AtOnce.Names(), OneByOne.Names());
    }
}

TEST(RecentNamesAtOnce, OnlyTheNamesThatStayListedAreLookedAt)
{
    std::vector<std::string> Added;
    for (int N = 0; N < 1000; ++N)
        Added.push_back("/res/" + std::to_string(N % 50) + ".fx");
    for (int N = 0; N < 20; ++N)
        Added.push_back("/res/last.fx");
    int Looked = 0;
    TRecentNames Recent;
    Recent.AddEach(Added, [&Looked](const std::string& Name) {
        ++Looked;
        return Name;
    });
    EXPECT_EQ(Recent.Names(), (std::vector<std::string>{"/res/last.fx", "/res/49.fx", "/res/48.fx", "/res/47.fx",
                                                        "/res/46.fx", "/res/45.fx", "/res/44.fx", "/res/43.fx"}));
    // Working back from the end, the 20 repeats of last.fx give one name and 49.fx down to 43.fx
    // give seven more: 20 + 7 = 27 looks fill the eight places, and the other 993 names are not
    // touched.
    EXPECT_EQ(Looked, 27);
}

// Both ends are included and the direction follows from their order: Numbered(10, 3) counts down
// and gives eight names, 10.fx to 3.fx.
std::vector<std::string> Numbered(int First, int Last)
{
    std::vector<std::string> Names;
    for (int N = First; First <= Last ? N <= Last : N >= Last; N += First <= Last ? 1 : -1)
        Names.push_back("/res/" + std::to_string(N) + ".fx");
    return Names;
}

// The last argument turns each label into a part of the test's name, so labels must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentNamesTest,
    testing::Values(
        TRecentCase{"NothingConverted", {}, {}}, TRecentCase{"OneName", {"/res/game.fx"}, {"/res/game.fx"}},
        TRecentCase{
            "MostRecentFirst", {"/res/a.fx", "/res/b.fx", "/res/c.fx"}, {"/res/c.fx", "/res/b.fx", "/res/a.fx"}},
        TRecentCase{"SameNameAgainMovesToTheTop",
                    {"/res/a.fx", "/res/b.fx", "/res/c.fx", "/res/a.fx"},
                    {"/res/a.fx", "/res/c.fx", "/res/b.fx"}},
        TRecentCase{"SameNameTwiceInARowListedOnce", {"/res/a.fx", "/res/a.fx"}, {"/res/a.fx"}},
        TRecentCase{"NamesDifferingInCaseAreTwo", {"/res/a.fx", "/res/A.fx"}, {"/res/A.fx", "/res/a.fx"}},
        TRecentCase{"EmptyNameNotListed", {"/res/a.fx", ""}, {"/res/a.fx"}},
        TRecentCase{"JapaneseNames", {"/資料/ゲーム.fx", "/資料/データ.fx"}, {"/資料/データ.fx", "/資料/ゲーム.fx"}},
        TRecentCase{"OldestGoesWhenFull", Numbered(1, 10), Numbered(10, 3)},
        TRecentCase{"RepeatWhenFullKeepsTheOthers",
                    [] {
                        // The eight names fill the list with 1.fx as the oldest; adding it again
                        // only moves it to the top, so 8.fx to 2.fx all stay.
                        std::vector<std::string> Added = Numbered(1, 8);
                        Added.push_back("/res/1.fx");
                        return Added;
                    }(),
                    [] {
                        std::vector<std::string> Listed{"/res/1.fx"};
                        for (const std::string& Name : Numbered(8, 2))
                            Listed.push_back(Name);
                        return Listed;
                    }()}),
    [](const testing::TestParamInfo<TRecentCase>& Info) { return std::string(Info.param.Label); });

}  // namespace
