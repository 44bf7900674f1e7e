/*
 * Checks three text functions by their results alone: BrokenForBox breaks a text into lines of a
 * given width, TerminalColumns measures one, and JoinedLines puts broken lines together again.
 * Tables fix what each rule gives, and each row becomes a test named by its label. A row's text
 * goes in as pieces, since a file name has to be marked as one to stay whole. Random texts then
 * hold the breaker to what must be true at whatever width is drawn.
 */
#include "ui/box_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// A box's text in the pieces it is built of: plain text, and names.
struct TPiece {
    bool Name;
    std::string Text;
};

// The box's text is all the pieces run together in their order. It is AddName that marks a stretch
// as a name, so that a space within "my file name.fx" is no place for a break.
TBoxText BoxOf(const std::vector<TPiece>& Pieces)
{
    TBoxText Box;
    for (const TPiece& Piece : Pieces) {
        if (Piece.Name)
            Box.AddName(Piece.Text);
        else
            Box.Add(Piece.Text);
    }
    return Box;
}

TPiece Plain(std::string Text)
{
    return {false, std::move(Text)};
}

TPiece Name(std::string Text)
{
    return {true, std::move(Text)};
}

struct TBreakCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold just letters,
    // digits and underscores.
    const char* Label;
    std::vector<TPiece> Pieces;
    int Columns;
    std::string Broken;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of TBreakCase;
// without it a failure would print the row as raw bytes.
void PrintTo(const TBreakCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class BrokenForBoxTest : public ::testing::TestWithParam<TBreakCase> {};

// Measured in a terminal's columns, a wide character two: the lines as the box shows them.
TEST_P(BrokenForBoxTest, BreaksWhereALineMayAndNowhereElse)
{
    EXPECT_EQ(BrokenForBox(BoxOf(GetParam().Pieces), TerminalColumns, GetParam().Columns), GetParam().Broken);
}

// A line may fill the width: in the first row "a.fx: " takes 6 columns and the seven wide
// characters 14, just the 20 allowed. In the row of the small kana, 6 columns would hold "うにい",
// but "った" would then begin the next line, so the break comes before "い". The last line "がありません)"
// takes 13 of 52 columns, exactly a quarter, and so is not too short.
INSTANTIATE_TEST_SUITE_P(
    Lines, BrokenForBoxTest,
    ::testing::Values(
        TBreakCase{"FitsAsItIs", {Plain("a.fx: 見つかりません")}, 20, "a.fx: 見つかりません"},
        TBreakCase{"EveryLineOnItsOwn", {Plain("one\n\ntwo three")}, 5, "one\n\ntwo\nthree"},
        TBreakCase{"AfterASpaceWhichIsLeftOut", {Plain("one two three")}, 8, "one two\nthree"},
        // A line of ten columns would leave "お)" alone: the break comes a character
        // earlier, where ")" cannot begin a line.
        TBreakCase{"NoBracketOrLoneCharacterLast", {Plain("あいうえお)")}, 10, "あいう\nえお)"},
        // Not "ありま" and then "せん)": a last line under a quarter of the width is the
        // tail of a phrase.
        TBreakCase{"NoShortLastLine",
                   {Plain("ファイルが短すぎます (128 バイトのヘッダーがありません)")},
                   52,
                   "ファイルが短すぎます (128 バイトのヘッダー\nがありません)"},
        TBreakCase{"RatherBetweenANameAndItsText",
                   {Name("name-of-it.fx"), Plain(": あいうえお")},
                   18,
                   "name-of-it.fx:\nあいうえお"},
        TBreakCase{"RatherBeforeABracketsDetail",
                   {Plain("ファイルが短すぎます (128 バイト)")},
                   26,
                   "ファイルが短すぎます\n(128 バイト)"},
        TBreakCase{"NotBetweenPartsThatLeaveALineHalfEmpty",
                   {Plain("a: あいうえおかきくけこ")},
                   12,
                   "a: あいうえ\nおかきくけこ"},
        TBreakCase{"NeverBeforeASmallKana", {Plain("がっこうにいった")}, 6, "がっこ\nうに\nいった"},
        TBreakCase{"NotInsideAKatakanaWord", {Plain("バイトのヘッダーがない")}, 14, "バイトの\nヘッダーがない"},
        TBreakCase{
            "AKatakanaWordWiderThanTheBoxNotBeforeALongVowel", {Plain("コーヒーカップ")}, 6, "コー\nヒー\nカップ"},
        TBreakCase{"NeverAfterAnOpeningBracket", {Plain("あい「うえ」")}, 8, "あい\n「うえ」"},
        TBreakCase{"NotBetweenLatinLettersOrDigits", {Plain("あいう 1234567")}, 10, "あいう\n1234567"},
        TBreakCase{
            "ANameStaysWhole", {Name("long-name.fx"), Plain(": 見つかりません")}, 14, "long-name.fx:\n見つかりません"},
        TBreakCase{"ANameWithSpacesStaysWhole",
                   {Plain("ファイル "), Name("my file name.fx"), Plain(" を開けません")},
                   20,
                   "ファイル\nmy file name.fx を開\nけません"},
        TBreakCase{"ANameQuotedInATextStaysWhole",
                   {Plain("出力ファイル「日本語の名前.BIN」は残します")},
                   24,
                   "出力ファイル\n「日本語の名前.BIN」は残\nします"},
        TBreakCase{"ANameWiderThanTheBoxBreaksAfterAFolder",
                   {Name("/very/long/path/name.fx"), Plain(": 失敗")},
                   14,
                   "/very/long/\npath/name.fx:\n失敗"},
        TBreakCase{"AWordWiderThanTheBoxBreaksWhereItMust", {Plain("abcdefghij")}, 4, "abcd\nefgh\nij"},
        TBreakCase{"AnIndentStaysOnEveryLine", {Plain("  あいうえおか")}, 8, "  あいう\n  えおか"},
        TBreakCase{"AnIndentOfHalfTheWidthIsLeftOut", {Plain("     あいうえ")}, 8, "あいうえ"},
        TBreakCase{"NamesOfLaterLines",
                   {Plain("見出し\n失敗 "), Name("a b.fx"), Plain("\n失敗 "), Name("c d.fx")},
                   7,
                   "見出し\n失敗\na b.fx\n失敗\nc d.fx"}),
    [](const ::testing::TestParamInfo<TBreakCase>& Info) { return std::string(Info.param.Label); });

// Leaves what a break may not change. Looking at single bytes works for UTF-8, as no byte of a
// multi-byte character equals a space or a line end.
std::string WithoutSpacesOrLineEnds(std::string Text)
{
    std::erase_if(Text, [](char Character) { return Character == ' ' || Character == '\n'; });
    return Text;
}

// Empty lines are kept: "a\n\nb" gives three lines, and an empty text gives one empty line, never
// an empty list.
std::vector<std::string> LinesOf(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::size_t Begin = 0;
    for (std::size_t End; (End = Text.find('\n', Begin)) != std::string::npos; Begin = End + 1)
        Lines.push_back(Text.substr(Begin, End - Begin));
    Lines.push_back(Text.substr(Begin));
    return Lines;
}

// Texts made of every kind of character that the rules tell apart, with names among them,
// broken at widths from narrow to wide: no character is lost or added but the spaces at a
// break, every line fits (or is one piece that nothing could break), and a name that fits
// a line is on one, even run together with others.
TEST(BrokenForBoxTest, ForAnyTextNothingIsLostAndEachLineFits)
{
    const std::vector<std::string> Pieces{"a",  "bc", "1", " ",  "あ", "漢", "カ", "ー", "っ",
                                          "、", "。", ")", "（", "「", "」", ":",  "/",  "x.fx"};
    // A fixed seed and plain remainders, not a standard distribution, give the same texts with
    // every standard library, so a failure can be repeated.
    std::mt19937 Random(20270104);
    for (int Case = 0; Case < 3000; ++Case) {
        TBoxText Box;
        const int Count = int(Random() % 30);
        std::vector<std::string> Names;
        for (int Piece = 0; Piece < Count; ++Piece) {
            if (Random() % 8 == 0) {
                // With its space and wide characters a name takes 11 to 13 columns, so it fits
                // some of the widths drawn below and not others.
                Names.push_back("n " + std::to_string(Random() % 1000) + "-名前.fx");
                Box.AddName(Names.back());
            } else {
                Box.Add(Pieces[Random() % Pieces.size()]);
            }
        }
        const int Width = 4 + int(Random() % 40);
        const std::string Broken = BrokenForBox(Box, TerminalColumns, Width);
        ASSERT_EQ(WithoutSpacesOrLineEnds(Broken), WithoutSpacesOrLineEnds(Box.Text)) << Box.Text << " at " << Width;
        const std::vector<std::string> Lines = LinesOf(Broken);
        for (const std::string& Line : Lines) {
            // A space left inside a line is a place where it could have been broken, so a line
            // that is too wide passes only without one.
            const bool FitsOrIsOnePiece = TerminalColumns(Line) <= Width || Line.find(' ') == std::string::npos;
            EXPECT_TRUE(FitsOrIsOnePiece) << "[" << Line << "] of " << Box.Text << " at " << Width;
        }
        // The lines it breaks into begin with the text's own indent, unless it takes half.
        int Indent = int(std::min(Box.Text.find_first_not_of(' '), Box.Text.size()));
        // In a width of 8 an indent of 5 is dropped (10 > 8) and one of 4 is kept. For a text of
        // spaces alone the min above has turned npos into the length.
        Indent = Indent * 2 > Width ? 0 : Indent;
        for (const std::string& Name : Names) {
            // A name with no room beside the indent may be broken: 11 columns after an indent of 2
            // do not fit 12.
            if (Indent + TerminalColumns(Name) > Width)
                continue;
            EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(),
                                    [&Name](const std::string& Line) { return Line.find(Name) != std::string::npos; }))
                << Name << " broken in:\n"
                << Broken << "\nat " << Width;
        }
    }
}

TEST(TerminalColumnsTest, WideCharactersTakeTwo)
{
    EXPECT_EQ(TerminalColumns("abc"), 3);
    EXPECT_EQ(TerminalColumns("使い方: "), 8);
    EXPECT_EQ(TerminalColumns("ｱ"), 1);  // half-width kana
    EXPECT_EQ(TerminalColumns("（１）"), 6);
    EXPECT_EQ(TerminalColumns(""), 0);
}

struct TJoinCase {
    const char* Label;
    // Views of string literals, which live as long as the program; a view of a temporary string
    // would dangle here.
    std::vector<std::string_view> Lines;
    std::string Joined;
};

void PrintTo(const TJoinCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class JoinedLinesTest : public ::testing::TestWithParam<TJoinCase> {};

TEST_P(JoinedLinesTest, JapaneseRunsOnAndOtherTextTakesASpace)
{
    EXPECT_EQ(JoinedLines(GetParam().Lines), GetParam().Joined);
}

// The characters on both sides of the joint decide: nothing goes between "な" and "ウ", but a space
// goes before "FILE" or "(". Indents do not count as text, and a blank line adds no second space.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, JoinedLinesTest,
    ::testing::Values(TJoinCase{"JapaneseRunsOn", {"小さな", "ウィンドウ"}, "小さなウィンドウ"},
                      TJoinCase{"LatinTakesASpace", {"the file", "is gone"}, "the file is gone"},
                      TJoinCase{"MixedTakesASpace", {"選択で", "FILE を"}, "選択で FILE を"},
                      TJoinCase{"BracketTakesASpace", {"展開します", "(ここに展開)"}, "展開します (ここに展開)"},
                      TJoinCase{"IndentsLeftOut", {"  オプション", "                 の説明"}, "オプションの説明"},
                      TJoinCase{"BlankLinesLeftOut", {"a", "   ", "b"}, "a b"}, TJoinCase{"None", {}, ""}),
    [](const ::testing::TestParamInfo<TJoinCase>& Info) { return std::string(Info.param.Label); });

}  // namespace
