#include "ui/error_box_text.h"
#include "ui/list_texts.h"

#include "conversion/refusal_texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Label also ends the test's name, so it must be unique in the suite and hold only letters, digits
// and underscores.
struct TMessageCase {
    const char* Label;
    std::string Message;
    std::string Shown;
};

// Names the case by its label in test listings, not by its bytes.
void PrintTo(const TMessageCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ErrorBoxTextTest : public ::testing::TestWithParam<TMessageCase> {};

// A stop is added when the last byte, taken as unsigned, is greater than '.' (0x2E). An empty
// message has no last byte and stays empty.
TEST_P(ErrorBoxTextTest, FullStopBehindAGreaterLastCharacter)
{
    EXPECT_EQ(ErrorBoxText(GetParam().Message), GetParam().Shown);
}

// The neighbours of 0x2E mark the limit: '-' (0x2D) gets no stop, '/' (0x2F) gets one. The
// ideographic stop ends in byte 0x82, so a '.' follows it. A lone 0x80 is negative where char is
// signed and would then miss its stop.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    ::testing::Values(TMessageCase{"EndsInABracket", "I/O エラー (32)", "I/O エラー (32)"},
                      TMessageCase{"EndsInKana", "ファイルが見つかりません", "ファイルが見つかりません."},
                      TMessageCase{"EndsInAnIdeographicStop", "終わり。", "終わり。."},
                      TMessageCase{"EndsInAFullStop", "done.", "done."},
                      TMessageCase{"EndsInAHyphenJustBelowTheStop", "a-", "a-"},
                      TMessageCase{"EndsInASlashJustAboveTheStop", "a/", "a/."},
                      TMessageCase{"EndsInADigit", "code 0", "code 0."},
                      TMessageCase{"EndsInALetter", "plain", "plain."}, TMessageCase{"EndsInASpace", "gap ", "gap "},
                      TMessageCase{"EndsInAnExclamationMark", "stop!", "stop!"},
                      TMessageCase{"OneTwoByteCharacter", "é", "é."}, TMessageCase{"OnlyAFullStop", ".", "."},
                      TMessageCase{"LoneContinuationByteIsGreater", "a\x80", "a\x80."}, TMessageCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<TMessageCase>& Info) { return std::string(Info.param.Label); });

// Failed and NotResource entries each give a line. Converted files give none, not even b.fx, whose
// note belongs in the other box. Line feeds stand between the lines, with none after the last.
TEST(ListErrorBoxTextTest, OneLineForEachFileNotConvertedInTheListsOrder)
{
    const std::vector<TFileOutcome> Outcomes{
        {"a.fx", TOutcome::Converted, "", "A.BIN", 5, ""},
        {"missing.fx", TOutcome::Failed, "ファイルが見つかりません", "", 0, ""},
        {"notes.txt", TOutcome::NotResource, RefusalText::NotResource(), "", 0, ""},
        {"b.fx", TOutcome::Converted, "", "B.BIN", 7, "Ctrl+Z で終わっています"},
        {"full.fx", TOutcome::Failed, "I/O エラー (28)", "FULL.BIN", 0, ""},
    };
    EXPECT_EQ(ListErrorBoxText(Outcomes), "missing.fx: ファイルが見つかりません.\n"
                                          "notes.txt: " +
                                              RefusalText::NotResource() +
                                              ".\n"
                                              "full.fx: I/O エラー (28)");
}

// The notes come in a box of their own, one line for each converted file that has one.
TEST(ListNoteBoxTextTest, OneLineForEachFileConvertedWithANote)
{
    const std::vector<TFileOutcome> Outcomes{
        {"a.fx", TOutcome::Converted, "", "A.TXT", 5, "テキストは途中で終わっています"},
        {"b.fx", TOutcome::Converted, "", "B.TXT", 7, ""},
        {"c.fx", TOutcome::Refused, "拒否", "", 0, ""},
        {"d.fx", TOutcome::Converted, "", "D.TXT", 2, "0x1A (26)"},
    };
    // Notes follow the stop rule of failures: the one ending in kana gets a stop, the one ending
    // in ')' does not.
    EXPECT_EQ(ListNoteBoxText(Outcomes), "a.fx: テキストは途中で終わっています.\nd.fx: 0x1A (26)");
    EXPECT_EQ(ListNoteBoxText({{"b.fx", TOutcome::Converted, "", "B.TXT", 7, ""}}), "");
}

// A name with a line feed (a Linux file system holds one) would begin a line of its own
// that reads like another file's; a file named again in the list is no failure.
TEST(ListErrorBoxTextTest, NamesAreShownEscapedAndARepeatIsNoFailure)
{
    const std::vector<TFileOutcome> Outcomes{
        {"a\nb.fx: 変換しました\nc.fx", TOutcome::Failed, "ファイルが見つかりません", "", 0, ""},
        {"./a.fx", TOutcome::Repeated, "a.fx", "A.BIN", 0, ""},
    };
    // Each line feed becomes the four characters \x0a, so the name stays on one line, while its
    // Japanese is left as it is. The repeated file adds nothing although its entry carries a text.
    EXPECT_EQ(ListErrorBoxText(Outcomes), "a\\x0ab.fx: 変換しました\\x0ac.fx: ファイルが見つかりません.");
}

TEST(ListErrorBoxTextTest, NoneWhenEveryFileWasConverted)
{
    EXPECT_EQ(ListErrorBoxText({{"a.fx", TOutcome::Converted, "", "A.BIN", 5, ""}}), "");
    EXPECT_EQ(ListErrorBoxText({}), "");
}

// A list of Count files named f1.fx, f2.fx and so on, every third converted, the others
// missing.
std::vector<TFileOutcome> ListWithFailures(int Count)
{
    std::vector<TFileOutcome> Outcomes;
    // Counting from 1 makes f3, f6 and so on the converted ones, leaving Count - Count / 3
    // failures: 7 files give 5, 8 give 6 and 450 give 300.
    for (int File = 1; File <= Count; ++File) {
        const std::string Name = "f" + std::to_string(File) + ".fx";
        if (File % 3 == 0)
            Outcomes.push_back({Name, TOutcome::Converted, "", "F.BIN", 1, ""});
        else
            Outcomes.push_back({Name, TOutcome::Failed, "ファイルが見つかりません", "", 0, ""});
    }
    return Outcomes;
}

struct TLongBoxCase {
    const char* Label;
    // The length of the whole list, converted files included, not the number of failures.
    int Files;
    std::string Text;
    bool Details;  // whether the box has the whole list behind its own text
};

void PrintTo(const TLongBoxCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ListErrorBoxTest : public ::testing::TestWithParam<TLongBoxCase> {};

// However many files fail, the box says how many and shows the first few; the whole list
// is in its details. A short list is shown as it is, one failure as ever.
TEST_P(ListErrorBoxTest, ShowsAFewFailuresAndHasTheRestInItsDetails)
{
    const std::vector<TFileOutcome> Outcomes = ListWithFailures(GetParam().Files);
    const TListBoxText Box = ListErrorBox(Outcomes);
    EXPECT_EQ(Box.Text, GetParam().Text);
    // Details must repeat the failures already shown, since it is compared with the full text for
    // the same outcomes.
    EXPECT_EQ(Box.Details, GetParam().Details ? ListErrorBoxText(Outcomes) : "");
}

const std::string Missing = ": ファイルが見つかりません.";

// The limit lies between five and six failures. Of 7 files, f1, f2, f4, f5 and f7 fail and are
// shown without a heading; with 8, f8 is the sixth, so a heading gives the count and Details is
// filled.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListErrorBoxTest,
    ::testing::Values(TLongBoxCase{"NoFailure", 0, "", false}, TLongBoxCase{"OneFailure", 1, "f1.fx" + Missing, false},
                      TLongBoxCase{"FiveFailuresAllShown", 7,
                                   "f1.fx" + Missing + "\nf2.fx" + Missing + "\nf4.fx" + Missing + "\nf5.fx" + Missing +
                                       "\nf7.fx" + Missing,
                                   false},
                      TLongBoxCase{"SixFailures", 8,
                                   "6 個のファイルを変換できませんでした。はじめの 5 個:\nf1.fx" + Missing + "\nf2.fx" +
                                       Missing + "\nf4.fx" + Missing + "\nf5.fx" + Missing + "\nf7.fx" + Missing,
                                   true},
                      TLongBoxCase{"ThreeHundredFailures", 450,
                                   "300 個のファイルを変換できませんでした。はじめの 5 個:\nf1.fx" + Missing +
                                       "\nf2.fx" + Missing + "\nf4.fx" + Missing + "\nf5.fx" + Missing + "\nf7.fx" +
                                       Missing,
                                   true}),
    [](const ::testing::TestParamInfo<TLongBoxCase>& Info) { return std::string(Info.param.Label); });

TEST(ListNoteBoxTest, ManyNotesAreShownAsManyFailuresAre)
{
    std::vector<TFileOutcome> Outcomes;
    for (int File = 1; File <= 40; ++File)
        Outcomes.push_back({"t" + std::to_string(File) + ".fx", TOutcome::Converted, "", "T.TXT", 1, "0x1A (26)"});
    const TListBoxText Box = ListNoteBox(Outcomes);
    EXPECT_EQ(Box.Text,
              "40 個のファイルについてお知らせがあります。はじめの 5 個:\nt1.fx: 0x1A (26)\nt2.fx: 0x1A (26)\n"
              "t3.fx: 0x1A (26)\nt4.fx: 0x1A (26)\nt5.fx: 0x1A (26)");
    EXPECT_EQ(Box.Details, ListNoteBoxText(Outcomes));
    // Two notes are within the limit, so the same list cut short has neither heading nor details.
    Outcomes.resize(2);
    EXPECT_EQ(ListNoteBox(Outcomes).Text, "t1.fx: 0x1A (26)\nt2.fx: 0x1A (26)");
    EXPECT_EQ(ListNoteBox(Outcomes).Details, "");
}

}  // namespace

namespace {

TFileOutcome MissingFile(std::string Name)
{
    return {std::move(Name), TOutcome::Failed, "ファイルが見つかりません", "", 0, ""};
}

// The names that a box keeps whole on a line, as they stand in its text.
std::vector<std::string> NamesIn(const TListBoxText& Box)
{
    std::vector<std::string> Names;
    for (const TTextRange& Name : Box.Names)
        Names.push_back(Box.Text.substr(Name.Begin, Name.End - Name.Begin));
    return Names;
}

struct TFolderCase {
    const char* Label;
    std::vector<std::string> Files;
    std::string Text;
    std::vector<std::string> Names;
};

void PrintTo(const TFolderCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ListBoxFoldersTest : public ::testing::TestWithParam<TFolderCase> {};

// Files named with their folder (as a file manager gives them) come under a line for each
// folder, by their own names; names are kept whole where the box breaks its lines.
TEST_P(ListBoxFoldersTest, NamesEachFolderOnceOverItsFiles)
{
    std::vector<TFileOutcome> Outcomes;
    for (const std::string& File : GetParam().Files)
        Outcomes.push_back(MissingFile(File));
    const TListBoxText Box = ListErrorBox(Outcomes);
    EXPECT_EQ(Box.Text, GetParam().Text);
    EXPECT_EQ(NamesIn(Box), GetParam().Names);
    EXPECT_EQ(ListErrorBoxText(Outcomes), Box.Text);
}

const std::string NotFound = ": ファイルが見つかりません.";

INSTANTIATE_TEST_SUITE_P(
    Lists, ListBoxFoldersTest,
    ::testing::Values(
        TFolderCase{"OneFolder",
                    {"/home/user/ダウンロード/a.fx", "/home/user/ダウンロード/b c.fx"},
                    "フォルダー /home/user/ダウンロード にあるファイル:\na.fx" + NotFound + "\nb c.fx" + NotFound,
                    {"/home/user/ダウンロード", "a.fx", "b c.fx"}},
        TFolderCase{"FoldersInTurn",
                    {"/x/a.fx", "/x/b.fx", "/y/c.fx", "/x/d.fx"},
                    "フォルダー /x にあるファイル:\na.fx" + NotFound + "\nb.fx" + NotFound +
                        "\nフォルダー /y にあるファイル:\nc.fx" + NotFound + "\nフォルダー /x にあるファイル:\nd.fx" +
                        NotFound,
                    {"/x", "a.fx", "b.fx", "/y", "c.fx", "/x", "d.fx"}},
        TFolderCase{"FromTheRoot", {"/a.fx"}, "フォルダー / にあるファイル:\na.fx" + NotFound, {"/", "a.fx"}},
        TFolderCase{
            "BareNamesAsNamed", {"a.fx", "/x/b.fx"}, "a.fx" + NotFound + "\n/x/b.fx" + NotFound, {"a.fx", "/x/b.fx"}},
        TFolderCase{"AFolderEscaped",
                    {"/x\ny/a.fx"},
                    "フォルダー /x\\x0ay にあるファイル:\na.fx" + NotFound,
                    {"/x\\x0ay", "a.fx"}}),
    [](const ::testing::TestParamInfo<TFolderCase>& Info) { return std::string(Info.param.Label); });

// Past the few files that a box shows, its heading counts files, not lines, and the folder's
// line comes again in the Details, which hold every file.
TEST(ListBoxFoldersTest, ALongListCountsFilesAndItsDetailsNameTheFolderOnce)
{
    std::vector<TFileOutcome> Outcomes;
    for (int File = 1; File <= 7; ++File)
        Outcomes.push_back(MissingFile("/x/f" + std::to_string(File) + ".fx"));
    const TListBoxText Box = ListErrorBox(Outcomes, 3);
    std::string Shown = "7 個のファイルを変換できませんでした。はじめの 5 個:\nフォルダー /x にあるファイル:";
    std::string Details = "フォルダー /x にあるファイル:";
    for (int File = 1; File <= 7; ++File) {
        const std::string Line = "\nf" + std::to_string(File) + ".fx" + NotFound;
        Shown += File <= 5 ? Line : "";
        Details += Line;
    }
    EXPECT_EQ(Box.Text, Shown + "\n\n" + ListText::NotBegun(3));
    EXPECT_EQ(Box.Details, Details);
    EXPECT_EQ(NamesIn(Box), (std::vector<std::string>{"/x", "f1.fx", "f2.fx", "f3.fx", "f4.fx", "f5.fx"}));
}

}  // namespace
