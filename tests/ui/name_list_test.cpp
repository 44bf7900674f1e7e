/*
 * Covers both directions between a list of names and the text of the name box: NamesInBox splits a
 * text, NameListText builds one. Tables of cases fix each direction's rules, and a round trip
 * feeds the output of one into the other. The last test, left out on Windows, repeats the reading
 * with a real file whose name looks like a list.
 */
#include "ui/name_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

struct TBoxCase {
    const char* Label;
    std::string Text;
    std::vector<std::string> Names;
};

// Without this overload a failing case would not be shown by its label.
void PrintTo(const TBoxCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class NamesInBoxTest : public testing::TestWithParam<TBoxCase> {};

TEST_P(NamesInBoxTest, TheBoxTextHoldsItsNames)
{
    EXPECT_EQ(NamesInBox(GetParam().Text), GetParam().Names);
}

using TNames = std::vector<std::string>;

// A text is a list only if it consists wholly of quoted, non-empty names parted by spaces;
// otherwise it comes back whole as one name, spaces included. Inside quotes a doubled quote stands
// for one: "q"".fx" gives q".fx. Hence in "a.fx" "b.fx"" the last two quotes are a literal one,
// the second name never closes, and the whole text is one name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamesInBoxTest,
    testing::Values(
        TBoxCase{"PlainNameAsItIs", "game.fx", TNames{"game.fx"}},
        TBoxCase{"PlainNameWithSpacesAsItIs", " my game.fx ", TNames{" my game.fx "}},
        TBoxCase{"EmptyTextIsOneEmptyName", "", TNames{""}},
        TBoxCase{"OneQuotedName", "\"game.fx\"", TNames{"game.fx"}},
        TBoxCase{"OneQuotedNameWithSpaces", "\"my game.fx\"", TNames{"my game.fx"}},
        TBoxCase{"TwoQuotedNames", "\"a.fx\" \"b.fx\"", TNames{"a.fx", "b.fx"}},
        TBoxCase{"SpacesAroundAndBetween", "  \"a.fx\"   \"b b.fx\" ", TNames{"a.fx", "b b.fx"}},
        TBoxCase{"JapaneseAndFullPaths", "\"ゲーム.fx\" \"/res/データ.fx\"", TNames{"ゲーム.fx", "/res/データ.fx"}},
        TBoxCase{"SameNameTwiceIsKeptTwice", "\"a.fx\" \"a.fx\"", TNames{"a.fx", "a.fx"}},
        TBoxCase{"TextOutsideTheQuotesIsNoList", "\"a.fx\" b.fx", TNames{"\"a.fx\" b.fx"}},
        TBoxCase{"QuotesTouchingAreOneQuoteInAName", "\"a.fx\"\"b.fx\"", TNames{"a.fx\"b.fx"}},
        TBoxCase{"DoubledQuoteInAListedName", "\"a.fx\" \"q\"\".fx\" \"b.fx\"", TNames{"a.fx", "q\".fx", "b.fx"}},
        TBoxCase{"NameThatBeginsAndEndsInQuotes", "\"\"\"x\"\".fx\" \"b.fx\"", TNames{"\"x\".fx", "b.fx"}},
        TBoxCase{"QuoteDoubledAtTheEndIsNoClosingQuote", "\"a.fx\" \"b.fx\"\"", TNames{"\"a.fx\" \"b.fx\"\""}},
        TBoxCase{"UnclosedQuoteIsNoList", "\"a.fx\" \"b.fx", TNames{"\"a.fx\" \"b.fx"}},
        TBoxCase{"EmptyQuotesAreNoList", "\"\" \"b.fx\"", TNames{"\"\" \"b.fx\""}},
        TBoxCase{"QuoteInsideANameIsNoList", "say \"hi\".fx", TNames{"say \"hi\".fx"}}),
    [](const testing::TestParamInfo<TBoxCase>& Info) { return std::string(Info.param.Label); });

TEST(NameListTextTest, OneNameAsItIsAndSeveralQuoted)
{
    EXPECT_EQ(NameListText({"/res/my game.fx"}), "/res/my game.fx");
    EXPECT_EQ(NameListText({"a.fx", "b b.fx", "ゲーム.fx"}), "\"a.fx\" \"b b.fx\" \"ゲーム.fx\"");
}

TEST(NameListTextTest, QuotesInANameAreDoubledInAList)
{
    // The second name's single quote is written twice, so that the reader does not take it for the
    // closing one.
    EXPECT_EQ(NameListText({"a.fx", "q\".fx"}), "\"a.fx\" \"q\"\".fx\"");
    EXPECT_EQ(NameListText({"q\".fx"}), "q\".fx") << "one name stands as it is";
}

struct TListCase {
    const char* Label;
    std::vector<std::string> Names;
};

void PrintTo(const TListCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class NameListRoundTripTest : public testing::TestWithParam<TListCase> {};

// Any names a POSIX file system holds, several of them, come back from the box as they went in.
TEST_P(NameListRoundTripTest, TheBoxReadsBackTheNamesItWasGiven)
{
    EXPECT_EQ(NamesInBox(NameListText(GetParam().Names)), GetParam().Names);
}

// Each case has at least two names, since a single one is written bare and need not survive: the
// name "a.fx", with its quotes, would be read back as a.fx. In a list the name made of one quote
// becomes four quotes, an outer pair around a doubled one.
INSTANTIATE_TEST_SUITE_P(Names, NameListRoundTripTest,
                         testing::Values(TListCase{"Plain", {"a.fx", "my game.fx", "/res/データ.fx"}},
                                         TListCase{"AQuoteInTheMiddle", {"a.fx", "q\".fx", "b.fx"}},
                                         TListCase{"QuotesAtBothEnds", {"\"a.fx\"", "\"", "\"\""}},
                                         TListCase{"WhatLooksLikeAList", {"\"a.fx\" \"b.fx\"", "x\" \"y"}},
                                         TListCase{"SpacesAtTheEnds", {" a.fx", "b.fx ", "  "}},
                                         TListCase{"ControlCharacters", {"line\nfeed.fx", "tab\t.fx", "\x1b[2J.fx"}},
                                         TListCase{"BackslashesAndQuotes", {"C:\\dir\\", "a\\\".fx"}}),
                         [](const testing::TestParamInfo<TListCase>& Info) { return std::string(Info.param.Label); });

#if !defined(_WIN32)
// Where a file's name has quotes in it, a box text that is that name names that file.
TEST(NamesInBoxOnDisk, TheNameOfAnExistingFileIsThatFile)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path Folder = fs::temp_directory_path() / ("pellam-names-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    const fs::path File = Folder / "\"a.fx\" \"b.fx\"";
    {
        // The temporary stream closes the file at the end of this statement, before the name is
        // read and the file removed.
        std::ofstream(File) << "x";
    }
    EXPECT_EQ(NamesInBox(File.string()), TNames{File.string()});
    fs::remove(File);
    // The file is gone by now, so the single name follows from the text alone: it begins with the
    // folder, not with a quote.
    EXPECT_EQ(NamesInBox((Folder / "\"a.fx\" \"b.fx\"").string()).size(), 1u)
        << "one name with a folder in front of its first quote is no list either";
    // Here the quote comes before the folder, so the same kind of path is the first of two listed
    // names.
    EXPECT_EQ(NamesInBox("\"" + (Folder / "a.fx").string() + "\" \"b.fx\"").size(), 2u);
    fs::remove_all(Folder);
}
#endif

}  // namespace
