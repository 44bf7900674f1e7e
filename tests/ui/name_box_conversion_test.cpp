#include "ui/name_box_conversion.h"

#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"
#include "conversion/resource.h"
#include "tests/support/resource_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& File)
{
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Each test in a fresh current directory holding a.fx (carrying "alpha" as A.BIN) and b.fx
// (carrying "beta" as B.BIN), with a display that records what it shows.
class NameBoxConversionTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("pellam-name-box-" + std::to_string(std::random_device()()));
        fs::create_directories(Folder);
        Before = fs::current_path();
        fs::current_path(Folder);
        WriteResourceFile("a.fx", "A.BIN", "alpha");
        WriteResourceFile("b.fx", "B.BIN", "beta");
    }
    void TearDown() override
    {
        fs::current_path(Before);
        fs::remove_all(Folder);
    }

    bool WasShown(const std::string& Text) const { return std::find(Shown.begin(), Shown.end(), Text) != Shown.end(); }

    fs::path Folder;
    fs::path Before;
    std::vector<std::string> Shown;
    TProgressDisplay Display{[this](const std::string& Text) { Shown.push_back(Text); }, [] { return false; }};
};

TEST_F(NameBoxConversionTest, AListIsConvertedFileByFileAndItsFailuresMakeOneBoxText)
{
    const TNameBoxOutcome Outcome = ConvertNameBox("\"a.fx\" \"missing.fx\" \"notes.txt\" \"b.fx\"", false, Display);
    const std::string& Box = Outcome.NotConverted.Text;
    EXPECT_EQ(Outcome.Converted, (std::vector<std::string>{"a.fx", "b.fx"}));
    EXPECT_EQ(ReadBytes("A.BIN"), "alpha");
    EXPECT_EQ(ReadBytes("B.BIN"), "beta");
    EXPECT_EQ(Box, "missing.fx: ファイルが見つかりません.\nnotes.txt: 変換の対象ではありません.");
    EXPECT_EQ(Shown.front(), "A.BIN 出力中...") << "the list's first text is shown at once";
    EXPECT_EQ(Outcome.Status, "2 個を書き出し、2 個は変換できませんでした");
}

// The list's own last text, the credit line, gives way to the outcome, which the window
// shows in its place.
TEST_F(NameBoxConversionTest, AListThatIsAllConvertedTellsItsOutcomeAndHasNoBox)
{
    const TNameBoxOutcome Outcome = ConvertNameBox("\"b.fx\" \"a.fx\" \"./b.fx\"", true, Display);
    EXPECT_EQ(Outcome.NotConverted.Text, "");
    EXPECT_EQ(ReadBytes("A.BIN"), "alpha");
    EXPECT_EQ(ReadBytes("B.BIN"), "beta");
    EXPECT_FALSE(WasShown(CreditLine));
    EXPECT_EQ(Outcome.Status, "2 個のファイルを書き出しました (重複 1 個)");
}

// One name, quoted or not, is converted as the Convert button converts one file, and its
// failure raises as that conversion raises.
TEST_F(NameBoxConversionTest, OneNameQuotedOrNotIsOneConversion)
{
    EXPECT_EQ(ConvertNameBox("\"a.fx\"", false, Display).Converted, std::vector<std::string>{"a.fx"});
    EXPECT_EQ(ReadBytes("A.BIN"), "alpha");
    EXPECT_EQ(Shown, (std::vector<std::string>{"A.BIN 出力中...", CreditLine}));
    const TNameBoxOutcome B = ConvertNameBox("b.fx", false, Display);
    EXPECT_EQ(B.Converted, std::vector<std::string>{"b.fx"});
    EXPECT_EQ(B.Status, "") << "one file's own texts stay as they are";
    EXPECT_TRUE(ConvertNameBox("notes.txt", false, Display).Converted.empty()) << "a name left alone is not converted";
    EXPECT_EQ(ReadBytes("B.BIN"), "beta");
    EXPECT_THROW(ConvertNameBox("missing.fx", false, Display), EInOutError);
    EXPECT_THROW(ConvertNameBox("\"missing.fx\"", false, Display), EInOutError);
}

// A text cut at a byte 26 is converted; its note is for the note box, not the error box,
// alone for one name and with the file's name in a list.
TEST_F(NameBoxConversionTest, ANoteOnAConvertedFileIsForTheNoteBox)
{
    WriteResourceFile("cut.fx", "CUT.TXT",
                      std::string("text\x1A"
                                  "behind"));
    const TNameBoxOutcome One = ConvertNameBox("cut.fx", true, Display);
    EXPECT_EQ(One.Converted, std::vector<std::string>{"cut.fx"});
    EXPECT_TRUE(One.NotConverted.Text.empty());
    EXPECT_NE(One.Notes.Text.find("オフセット 4 の 0x1A から後ろの 7 バイト"), std::string::npos) << One.Notes.Text;
    EXPECT_EQ(One.Notes.Text.back(), '.');
    EXPECT_EQ(Shown.back(), CreditLine);

    fs::remove("CUT.TXT");
    const TNameBoxOutcome List = ConvertNameBox("\"a.fx\" \"cut.fx\"", true, Display);
    EXPECT_EQ(List.Converted, (std::vector<std::string>{"a.fx", "cut.fx"}));
    EXPECT_TRUE(List.NotConverted.Text.empty());
    EXPECT_EQ(List.Notes.Text, "cut.fx: " + One.Notes.Text);
    EXPECT_TRUE(ConvertNameBox("b.fx", true, Display).Notes.Text.empty());
}

TEST_F(NameBoxConversionTest, AnUnreadableNameRefusesTheWholeList)
{
    EXPECT_THROW(ConvertNameBox("\"a.fx\" \"\xEF\xBF\xBD.fx\"", false, Display), EConversionError);
    EXPECT_FALSE(fs::exists("A.BIN"));
    EXPECT_TRUE(Shown.empty());
}

// Once the press has lasted long enough for the share to be shown, the file that runs
// shows its place in the list.
TEST_F(NameBoxConversionTest, AFileOfALongListShowsItsPlace)
{
    WriteResourceFile("c.fx", "C.BIN", std::string(100000, 'c'));
    const auto Start = TProgressDisplay::TClock::now();
    int Asked = 0;
    // Each question for the time is a second later than the one before.
    TProgressDisplay Late([this](const std::string& Text) { Shown.push_back(Text); }, [] { return false; },
                          [&] { return Start + std::chrono::seconds(Asked++); });
    EXPECT_EQ(ConvertNameBox("\"a.fx\" \"b.fx\" \"c.fx\"", false, Late).NotConverted.Text, "");
    EXPECT_TRUE(WasShown("C.BIN 出力中... 0% (3/3)"));
    EXPECT_EQ(Shown.back(), "C.BIN 出力中... 100% (3/3)");
}

// The user asks to close the window while the second file of four is written: that file is
// written whole, and no file after it is begun.
TEST_F(NameBoxConversionTest, ACloseDuringAListStopsItAfterTheFileThatRuns)
{
    WriteResourceFile("c.fx", "C.BIN", std::string(100000, 'c'));
    WriteResourceFile("d.fx", "D.BIN", "delta");
    const auto Start = TProgressDisplay::TClock::now();
    int Asked = 0;
    bool CloseAsked = false;
    TProgressDisplay Closing([this](const std::string& Text) { Shown.push_back(Text); },
                             [&] {
                                 CloseAsked = CloseAsked || WasShown("C.BIN 出力中...");
                                 return CloseAsked;
                             },
                             [&] { return Start + std::chrono::milliseconds(150 * Asked++); });
    const TNameBoxOutcome Outcome = ConvertNameBox("\"a.fx\" \"c.fx\" \"b.fx\" \"d.fx\"", false, Closing);
    EXPECT_TRUE(Outcome.Stopped);
    EXPECT_EQ(Outcome.Converted, (std::vector<std::string>{"a.fx", "c.fx"}));
    EXPECT_EQ(ReadBytes("C.BIN"), std::string(100000, 'c'));
    EXPECT_FALSE(fs::exists("B.BIN"));
    EXPECT_FALSE(fs::exists("D.BIN"));
    EXPECT_EQ(Shown.back(), "C.BIN の変換を終えたら閉じます (2/4)");
    EXPECT_EQ(Outcome.NotConverted.Text, "") << "a box stood in the way of the close";
    EXPECT_EQ(Outcome.Status, "2 個を書き出し、2 個は変換を始めませんでした");
}

// A list with failures shows their box after a close too: its last line tells how many
// files the close left unbegun, and so does the status line.
TEST_F(NameBoxConversionTest, ACloseAfterAFailureTellsTheUnbegunInTheBox)
{
    WriteResourceFile("c.fx", "C.BIN", std::string(100000, 'c'));
    TProgressDisplay Closing([this](const std::string& Text) { Shown.push_back(Text); },
                             [this] { return WasShown("C.BIN 出力中..."); });
    const TNameBoxOutcome Outcome = ConvertNameBox("\"missing.fx\" \"c.fx\" \"a.fx\" \"b.fx\"", false, Closing);
    EXPECT_TRUE(Outcome.Stopped);
    EXPECT_EQ(Outcome.NotConverted.Text, "missing.fx: ファイルが見つかりません.\n\n"
                                         "閉じる操作で止めたため、残りの 2 個のファイルは変換を始めませんでした。");
    EXPECT_EQ(Outcome.Status, "1 個を書き出し、1 個は変換できませんでした、2 個は変換を始めませんでした");
}

// One file asked to close during its conversion is converted whole, with its own texts.
TEST_F(NameBoxConversionTest, ACloseDuringOneFileLetsItEnd)
{
    WriteResourceFile("c.fx", "C.BIN", std::string(100000, 'c'));
    TProgressDisplay Closing([this](const std::string& Text) { Shown.push_back(Text); }, [] { return true; });
    const TNameBoxOutcome Outcome = ConvertNameBox("c.fx", false, Closing);
    EXPECT_FALSE(Outcome.Stopped);
    EXPECT_EQ(ReadBytes("C.BIN"), std::string(100000, 'c'));
    EXPECT_EQ(Shown, (std::vector<std::string>{"C.BIN 出力中...", CreditLine}));
}

}  // namespace
