#include "ui/convert_sequence.h"

#include "ui/error_box_text.h"

#include "conversion/resource.h"
#include "tests/support/resource_fixture.h"

#include <gtest/gtest.h>

#include <exception>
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

// A window that writes down what the sequence asks of it, in order: "status: TEXT" (a run
// of status texts as the last of them, since how many progress texts come depends on the
// machine's speed), "list: NAME|NAME", "not converted: TEXT", "notes: TEXT",
// "error: TEXT" for what a handler raised, "close". At the breath numbered CloseAtBreath
// the user asks to close, as the busy moment hears it; at SentCloseAtBreath a close is
// sent to the window, which asks the sequence whether it may close.
class TRecordingWindow : public TConvertingWindow {
public:
    std::string BoxText;
    bool Lirra = false;
    int CloseAtBreath = 0;
    int SentCloseAtBreath = 0;
    TConvertSequence* Sequence = nullptr;

    std::vector<std::string> Log;
    int Breaths = 0;
    bool ConvertingAtEachBreath = true;
    std::vector<bool> SentCloseAnswers;

    std::string NameBoxText() const override { return BoxText; }
    bool LirraTextChecked() const override { return Lirra; }
    std::string CurrentFolder() const override { return fs::current_path().string(); }

    void ShowStatusText(const std::string& Text) override
    {
        if (!Log.empty() && Log.back().starts_with("status: "))
            Log.pop_back();
        Log.push_back("status: " + Text);
    }

    void ListNames(const std::vector<std::string>& Names) override
    {
        std::string Line = "list: ";
        for (const std::string& Name : Names)
            Line += (&Name == &Names.front() ? "" : "|") + Name;
        Log.push_back(Line);
    }

    void ShowNotConvertedBox(const TListBoxText& Box) override { Log.push_back("not converted: " + Box.Text); }
    void ShowNotesBox(const TListBoxText& Box) override { Log.push_back("notes: " + Box.Text); }

    void HandleEvent(const std::function<void()>& Handler) override
    {
        try {
            Handler();
        } catch (const std::exception& Failure) {
            Log.push_back("error: " + ErrorBoxText(Failure.what()));
        }
    }

    void WhileBusy(bool& CloseRequested,
                   const std::function<void(const std::function<void()>& Breathe)>& Conversion) override
    {
        Conversion([this, &CloseRequested] {
            ++Breaths;
            ConvertingAtEachBreath = ConvertingAtEachBreath && Sequence->Converting();
            if (Breaths == CloseAtBreath)
                CloseRequested = true;
            if (Breaths == CancelAtBreath && PlacesStop)
                *PlacesStop = true;
            if (Breaths == SentCloseAtBreath)
                SentCloseAnswers.push_back(Sequence->MayCloseNow());
        });
    }

    // The desktop's places: none here, but the flag they were given for the press, which a
    // cancel from the desktop sets at the breath numbered CancelAtBreath.
    std::unique_ptr<TDesktopPlaces> DesktopPlaces(bool& CloseRequested) override
    {
        ++PlacesMade;
        PlacesStop = &CloseRequested;
        return nullptr;
    }
    bool IsActive() const override { return true; }
    int CancelAtBreath = 0;
    int PlacesMade = 0;
    bool* PlacesStop = nullptr;

    void CloseWindow() override { Log.push_back("close"); }
};

// Each test in a fresh current directory of its own.
class ConvertSequenceTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / ("pellam-convert-sequence-" + std::to_string(std::random_device()()));
        fs::create_directories(Folder);
        Before = fs::current_path();
        fs::current_path(Folder);
        Folder = fs::current_path();
        Window.Sequence = &Sequence;
    }
    void TearDown() override
    {
        fs::current_path(Before);
        fs::remove_all(Folder);
    }

    std::string FullPath(const std::string& Name) const { return (Folder / Name).make_preferred().string(); }

    std::vector<std::string> Press(const std::string& BoxText)
    {
        Window.BoxText = BoxText;
        Window.Log.clear();
        Sequence.Press();
        return Window.Log;
    }

    fs::path Folder;
    fs::path Before;
    TRecordingWindow Window;
    TConvertSequence Sequence{Window};
};

using TLog = std::vector<std::string>;

const std::string Credit = std::string("status: ") + CreditLine;
const std::string Missing = "ファイルが見つかりません.";

// What one press does, and in what order: the status line, the names listed, the boxes.
struct TPressCase {
    const char* Name;
    const char* BoxText;
    bool Lirra;
    // The user asks to close at this breath of the conversion (0: never).
    int CloseAtBreath;
    // Each entry of the log, with FOLDER/ for the full path of the current directory.
    std::vector<std::string> Log;
};

class ConvertSequencePressTest : public ConvertSequenceTest, public testing::WithParamInterface<TPressCase> {};

TEST_P(ConvertSequencePressTest, ShowsItsOutcomeThenListsThenBoxesThenCloses)
{
    WriteResourceFile("a.fx", "A.BIN", "alpha");
    WriteResourceFile("b.fx", "B.BIN", "beta");
    WriteResourceFile("short.fx", "S.BIN", "x");
    fs::resize_file("short.fx", 100);
    WriteResourceFile("cut.fx", "CUT.TXT",
                      std::string("text\x1A"
                                  "behind"));
    WriteResourceFile("blocked.fx", "BLOCKED.BIN", "blocked");
    fs::create_directory("BLOCKED.BIN");
    std::ofstream("notes.txt") << "plain text";
    Window.Lirra = GetParam().Lirra;
    Window.CloseAtBreath = GetParam().CloseAtBreath;

    TLog Expected;
    for (std::string Entry : GetParam().Log) {
        for (std::size_t At; (At = Entry.find("FOLDER/")) != std::string::npos;)
            Entry.replace(At, 7, FullPath(""));
        Expected.push_back(Entry);
    }
    EXPECT_EQ(Press(GetParam().BoxText), Expected);
    EXPECT_TRUE(Window.ConvertingAtEachBreath);
    EXPECT_FALSE(Sequence.Converting());
}

const std::string Cut = "Lirra 形式のテキストは Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット 4 の 0x1A"
                        " から後ろの 7 バイトはテキストに入っていません.";

INSTANTIATE_TEST_SUITE_P(
    Presses, ConvertSequencePressTest,
    testing::Values(
        TPressCase{"OneFile", "a.fx", false, 0, {Credit, "list: FOLDER/a.fx"}},
        TPressCase{"AMissingFileRaisesAndIsNotListed", "missing.fx", false, 0, {"error: " + Missing}},
        TPressCase{"AFailureAfterItsFirstTextLeavesThatText",
                   "blocked.fx",
                   false,
                   0,
                   {"status: BLOCKED.BIN 出力中...", "error: ファイルへのアクセスが拒否されました."}},
        TPressCase{"ANameThatIsNotAResourceFile", "notes.txt", false, 0, {}},
        TPressCase{"ANoteComesAfterTheListing", "cut.fx", true, 0, {Credit, "list: FOLDER/cut.fx", "notes: " + Cut}},
        TPressCase{"AListTellsItsOutcomeAndListsTheLastFirst",
                   "\"a.fx\" \"b.fx\"",
                   false,
                   0,
                   {"status: 2 個のファイルを書き出しました", "list: FOLDER/b.fx|FOLDER/a.fx"}},
        TPressCase{"AListsFailuresComeInOneBoxAfterTheListing",
                   "\"a.fx\" \"missing.fx\" \"short.fx\" \"b.fx\"",
                   false,
                   0,
                   {"status: 2 個を書き出し、2 個は変換できませんでした", "list: FOLDER/b.fx|FOLDER/a.fx",
                    "not converted: missing.fx: " + Missing +
                        "\nshort.fx: リソースファイルが短すぎます (128 バイトのヘッダーがありません)"}},
        TPressCase{"AListOfFailuresOnlyListsNothing",
                   "\"missing.fx\" \"notes.txt\"",
                   false,
                   0,
                   {"status: 0 個を書き出し、2 個は変換できませんでした",
                    "not converted: missing.fx: " + Missing + "\nnotes.txt: 変換の対象ではありません."}},
        TPressCase{"FailuresComeBeforeNotes",
                   "\"cut.fx\" \"missing.fx\"",
                   true,
                   0,
                   {"status: 1 個を書き出し、1 個は変換できませんでした", "list: FOLDER/cut.fx",
                    "not converted: missing.fx: " + Missing, "notes: cut.fx: " + Cut}},
        TPressCase{"ACloseDuringOneFileComesAfterItsOutcome", "a.fx", false, 1, {Credit, "list: FOLDER/a.fx", "close"}},
        TPressCase{"ACloseDuringAListStopsItAfterTheFileThatRuns",
                   "\"a.fx\" \"b.fx\" \"missing.fx\"",
                   false,
                   1,
                   {"status: 1 個を書き出し、2 個は変換を始めませんでした", "list: FOLDER/a.fx", "close"}}),
    [](const testing::TestParamInfo<TPressCase>& Info) { return std::string(Info.param.Name); });

// A list's outcome stands until the next press begins; from then on the status line is
// what one file's press leaves after a conversion that ended well: the credit line, kept
// by a missing file and by a name that is not converted, and a failure's progress text.
struct TAfterListCase {
    const char* Name;
    const char* BoxText;
    TLog Log;
};

class ConvertSequenceAfterListTest : public ConvertSequenceTest, public testing::WithParamInterface<TAfterListCase> {};

TEST_P(ConvertSequenceAfterListTest, TheListsOutcomeGivesWayWhenTheNextPressBegins)
{
    WriteResourceFile("a.fx", "A.BIN", "alpha");
    WriteResourceFile("b.fx", "B.BIN", "beta");
    WriteResourceFile("blocked.fx", "BLOCKED.BIN", "blocked");
    fs::create_directory("BLOCKED.BIN");
    std::ofstream("notes.txt") << "plain text";
    ASSERT_EQ(Press("\"a.fx\" \"missing.fx\"").front(), "status: 1 個を書き出し、1 個は変換できませんでした");
    TLog Expected;
    for (std::string Entry : GetParam().Log) {
        for (std::size_t At; (At = Entry.find("FOLDER/")) != std::string::npos;)
            Entry.replace(At, 7, FullPath(""));
        Expected.push_back(Entry);
    }
    EXPECT_EQ(Press(GetParam().BoxText), Expected);
}

// Once the list's outcome has given way, a press that fails at once leaves the status line
// alone, as it does after a fresh start.
TEST_F(ConvertSequenceTest, TheCreditLineIsShownOnceAfterAList)
{
    WriteResourceFile("a.fx", "A.BIN", "alpha");
    Press("\"a.fx\" \"missing.fx\"");
    EXPECT_EQ(Press("missing.fx"), (TLog{Credit, "error: " + Missing}));
    EXPECT_EQ(Press("missing.fx"), (TLog{"error: " + Missing}));
    EXPECT_EQ(Press("a.fx"), (TLog{Credit, "list: " + FullPath("a.fx")}));
    EXPECT_EQ(Press("missing.fx"), (TLog{"error: " + Missing}));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ConvertSequenceAfterListTest,
    testing::Values(TAfterListCase{"AMissingFile", "missing.fx", {Credit, "error: " + Missing}},
                    TAfterListCase{"ANameThatIsNotAResourceFile", "notes.txt", {Credit}},
                    TAfterListCase{"AFailureAfterItsFirstText",
                                   "blocked.fx",
                                   {"status: BLOCKED.BIN 出力中...", "error: ファイルへのアクセスが拒否されました."}},
                    TAfterListCase{"AListAgain",
                                   "\"b.fx\" \"missing.fx\"",
                                   {"status: 1 個を書き出し、1 個は変換できませんでした",
                                    "list: FOLDER/b.fx|FOLDER/a.fx", "not converted: missing.fx: " + Missing}}),
    [](const testing::TestParamInfo<TAfterListCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ConvertSequenceTest, OneFileIsWrittenAsTheNameBoxAndTheOptionSay)
{
    WriteResourceFile("a.fx", "A.TXT", std::string(60, 'x'));
    Window.Lirra = true;
    Press("a.fx");
    EXPECT_EQ(ReadBytes("A.TXT"), std::string(56, 'x') + "\r\n" + std::string(4, 'x'));
}

// The list the user asked to stop says so at once, and the file after the one that runs
// is never begun.
TEST_F(ConvertSequenceTest, ACloseDuringAListIsToldAndItsNextFileNotBegun)
{
    WriteResourceFile("a.fx", "A.BIN", "alpha");
    WriteResourceFile("b.fx", "B.BIN", "beta");
    Window.CloseAtBreath = 1;
    Press("\"a.fx\" \"b.fx\"");
    EXPECT_TRUE(fs::exists("A.BIN"));
    EXPECT_FALSE(fs::exists("B.BIN")) << "the file after the close was begun";
    EXPECT_EQ(Window.Log.back(), "close");
}

// A cancel from the desktop's places travels as a close of the window does: one set of
// places for each press, and the list stops after the file that runs.
TEST_F(ConvertSequenceTest, ACancelFromTheDesktopStopsAListAsACloseDoes)
{
    WriteResourceFile("a.fx", "A.BIN", "alpha");
    WriteResourceFile("b.fx", "B.BIN", "beta");
    Window.CancelAtBreath = 1;
    Press("\"a.fx\" \"b.fx\"");
    EXPECT_EQ(Window.PlacesMade, 1);
    EXPECT_TRUE(fs::exists("A.BIN"));
    EXPECT_FALSE(fs::exists("B.BIN")) << "the file after the cancel was begun";
    Window.CancelAtBreath = 0;
    fs::remove("A.BIN");
    Press("\"a.fx\" \"b.fx\"");
    EXPECT_EQ(Window.PlacesMade, 2);
    EXPECT_TRUE(fs::exists("B.BIN")) << "a cancel of the press before held up the next";
}

// A close sent to the window during a conversion (not one the busy moment took) is kept
// for its end; outside a conversion the window may close at once, and nothing is kept.
TEST_F(ConvertSequenceTest, ASentCloseIsKeptUntilTheConversionEnds)
{
    EXPECT_TRUE(Sequence.MayCloseNow());
    WriteResourceFile("a.fx", "A.BIN", "alpha");
    Window.SentCloseAtBreath = 1;
    EXPECT_EQ(Press("a.fx"), (TLog{Credit, "list: " + FullPath("a.fx"), "close"}));
    EXPECT_EQ(Window.SentCloseAnswers, std::vector<bool>{false});
    Window.SentCloseAtBreath = 0;
    EXPECT_EQ(Press("a.fx"), (TLog{Credit, "list: " + FullPath("a.fx")})) << "the close was carried out twice";
    EXPECT_TRUE(Sequence.MayCloseNow());
}

TEST_F(ConvertSequenceTest, ButtonClickAloneNeitherCatchesNorCloses)
{
    Window.CloseAtBreath = 1;
    Window.BoxText = "missing.fx";
    EXPECT_THROW(Sequence.Button1Click(), std::exception);
    EXPECT_FALSE(Sequence.Converting());
    WriteResourceFile("a.fx", "A.BIN", "alpha");
    Window.BoxText = "a.fx";
    Window.Log.clear();
    Sequence.Button1Click();
    EXPECT_EQ(Window.Log, (TLog{Credit, "list: " + FullPath("a.fx")}));
}

// The name box lists the files converted so far, the latest first and each once, by their
// full paths; a failed conversion and a name that is not converted are not listed, and of
// a list each file converted is, the last one first.
TEST_F(ConvertSequenceTest, TheNameListHoldsTheConvertedFilesByTheirFullPaths)
{
    fs::create_directory("res");
    WriteResourceFile("res/a.fx", "A.TXT", "alpha");
    WriteResourceFile("b.fx", "B.TXT", "beta");
    std::ofstream("notes.txt") << "plain text";
    const std::string A = FullPath("res/a.fx");
    const std::string B = FullPath("b.fx");
    struct TStep {
        std::string BoxText;
        std::vector<std::string> Listed;
    };
    const std::vector<TStep> Steps{
        {A, {A}},
        {"b.fx", {B, A}},
        {"missing.fx", {B, A}},
        {"notes.txt", {B, A}},
        {"./res/a.fx", {A, B}},
        {"\"b.fx\" \"missing.fx\" \"res/a.fx\"", {A, B}},
        {"\"res/a.fx\" \"b.fx\"", {B, A}},
    };
    for (const TStep& Step : Steps) {
        Press(Step.BoxText);
        EXPECT_EQ(Sequence.Remembered(), Step.Listed) << "after " << Step.BoxText;
    }
}

TEST_F(ConvertSequenceTest, TheNameListKeepsTheLastFewNames)
{
    std::string List;
    for (int Index = 0; Index < 12; ++Index) {
        const std::string Name = "f" + std::to_string(Index) + ".fx";
        WriteResourceFile(Name, "F" + std::to_string(Index) + ".BIN", "x");
        List += "\"" + Name + "\" ";
    }
    Press(List);
    ASSERT_EQ(Sequence.Remembered().size(), TRecentNames::MostNames);
    EXPECT_EQ(Sequence.Remembered().front(), FullPath("f11.fx"));
    EXPECT_EQ(Sequence.Remembered().back(), FullPath("f4.fx"));
}

}  // namespace
