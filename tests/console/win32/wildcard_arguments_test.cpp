// The program's own expansion of wildcards, on a real folder under the file layer's calls.
#include "console/win32/wildcard_arguments.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ExpansionTest = ScratchDirTest;

// One row of the table: the arguments as typed, and the list and marks that the expansion must
// give for them.
struct ExpansionCase {
    const char* Case;
    std::vector<std::wstring> Typed;
    std::vector<std::string> Arguments;
    // Zero-based positions in Arguments, not in Typed: with -v, *.fx, -C, out the three matches
    // land at 1, 2 and 3, so the mark tells the file name -Cx.fx from the typed -C at 4.
    std::set<std::size_t> Expanded;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExpansionCase.
void PrintTo(const ExpansionCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class Expansion : public ScratchDirTest, public ::testing::WithParamInterface<ExpansionCase> {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        fs::create_directory("sub");
        // B.fx would come before a.fx in byte order, so the expected a.fx, B.fx holds only when
        // letter case is folded. Two names begin with a hyphen, as options do.
        for (const char* Name : {"-Cx.fx", "a.fx", "B.fx", "notes.txt", "sub/-j2.fx", "sub/c.fx"})
            WriteBytes(Name, "bytes");
    }
};

TEST_P(Expansion, GivesTheMatchingNamesAndMarksThem)
{
    const TWildcardArguments Expanded = ExpandWildcardArguments(GetParam().Typed);
    EXPECT_EQ(Expanded.Arguments, GetParam().Arguments);
    EXPECT_EQ(Expanded.Expanded, GetParam().Expanded);
    // Holds for every row, since each typed argument in the table is well-formed text.
    EXPECT_TRUE(Expanded.Unreadable.empty());
}

// No name generator is passed, so the tests are numbered: the descriptions hold spaces and commas,
// which a test name cannot.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Expansion,
    ::testing::Values(
        ExpansionCase{
            "resource files, in the order of their folded names", {L"*.fx"}, {"-Cx.fx", "a.fx", "B.fx"}, {0, 1, 2}},
        ExpansionCase{"typed options around the names stay unmarked",
                      {L"-v", L"*.fx", L"-C", L"out"},
                      {"-v", "-Cx.fx", "a.fx", "B.fx", "-C", "out"},
                      {1, 2, 3}},
        ExpansionCase{"one character", {L"?.fx"}, {"a.fx", "B.fx"}, {0, 1}},
        ExpansionCase{
            "folders too, never . or ..", {L"*"}, {"-Cx.fx", "a.fx", "B.fx", "notes.txt", "sub"}, {0, 1, 2, 3, 4}},
        ExpansionCase{"the folder part is kept", {L"sub\\*.fx"}, {"sub\\-j2.fx", "sub\\c.fx"}, {0, 1}},
        ExpansionCase{"with a slash too", {L"sub/-*"}, {"sub/-j2.fx"}, {0}},
        ExpansionCase{"a pattern that matches nothing stays as typed", {L"-v", L"none*.fx"}, {"-v", "none*.fx"}, {}},
        ExpansionCase{"a folder that does not exist", {L"gone\\*.fx"}, {"gone\\*.fx"}, {}},
        ExpansionCase{"a wildcard in a folder's part is not expanded", {L"s*\\c.fx"}, {"s*\\c.fx"}, {}},
        ExpansionCase{
            "names without a wildcard are not looked at", {L"-Cx.fx", L"missing.fx"}, {"-Cx.fx", "missing.fx"}, {}}));

// A pattern by its full path gives full paths.
TEST_F(ExpansionTest, AFullPatternGivesFullNames)
{
    WriteBytes("one.fx", "bytes");
    const std::wstring Folder = fs::absolute(Dir).wstring();
    const TWildcardArguments Expanded = ExpandWildcardArguments({Folder + L"\\*.fx"});
    ASSERT_EQ(Expanded.Arguments.size(), 1u);
    // Compared as paths, so that a slash or a backslash between the parts makes no difference.
    EXPECT_EQ(PathOf(Expanded.Arguments[0]), fs::absolute(Dir) / "one.fx");
    EXPECT_EQ(Expanded.Expanded, (std::set<std::size_t>{0}));
}

// An argument that is no text (an unpaired surrogate) goes on marked, in a form that can be shown.
TEST_F(ExpansionTest, AnArgumentThatIsNoTextIsMarked)
{
    // 0xD800 is the first half of a surrogate pair, and the full stop after it cannot be the
    // second.
    const TWildcardArguments Expanded =
        ExpandWildcardArguments({L"a.fx", std::wstring(L"x") + wchar_t(0xD800) + L".fx"});
    // EF BF BD is U+FFFD, the replacement character, in UTF-8; it stands where the lone surrogate
    // was.
    EXPECT_EQ(Expanded.Arguments, (std::vector<std::string>{"a.fx", "x\xEF\xBF\xBD.fx"}));
    EXPECT_EQ(Expanded.Unreadable, (std::set<std::size_t>{1}));
    // Neither argument has a wildcard, so the unreadable one is marked in its own set alone.
    EXPECT_TRUE(Expanded.Expanded.empty());
}

}  // namespace
