/*
 * Checks how the program's arguments are read and what it says about them. The system is an
 * argument of the calls, so the rules of Linux and of Windows are both tested in one run. A table
 * gives argument lists and the request that comes of them. The help is then held against the list
 * of options and against the reader itself, so that the three cannot drift apart, and the help for
 * a box against the help for a terminal.
 */
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CommandLine::TRequest;
using CommandLine::TSystem;

struct TReadCase {
    const char* Name;
    TSystem System;
    // Without the program's own name: an empty list is a start with no arguments.
    std::vector<std::string> Arguments;
    TRequest::TKind Kind;
    // For a usage error, what is wrong; else for extract here, the files.
    std::vector<std::string> Expected;
};

class CommandLineReadTest : public testing::TestWithParam<TReadCase> {};

TEST_P(CommandLineReadTest, AsksForWhatItsOptionsSay)
{
    const TReadCase& Case = GetParam();
    const TRequest Request = CommandLine::Read(Case.Arguments, Case.System);
    EXPECT_EQ(Request.Kind, Case.Kind);
    if (Case.Kind == TRequest::UsageError) {
        // The one error text is wrapped in a list to compare with Expected, which for a usage
        // error must therefore hold exactly one entry.
        EXPECT_EQ(std::vector<std::string>{Request.Error}, Case.Expected);
    }
    if (Case.Kind == TRequest::ExtractHere) {
        // Order counts, and a word such as --help after the option has to come back as a file.
        EXPECT_EQ(Request.Files, Case.Expected);
    }
}

// Shown is the option as the message prints it, with control characters already escaped, which may
// differ from what was typed.
std::string Unknown(const std::string& Shown)
{
    return "不明なオプションです: " + Shown;
}

constexpr TSystem Linux = TSystem::Linux;
constexpr TSystem Windows = TSystem::Windows;

// An unknown option wins over a help option before it, and help over a version option before it.
// After --extract-here the rest is files, but for one "--" right behind it: "--", "-v.fx", "--"
// gives "-v.fx" and "--". A long name after two dashes may be cut short, but after one dash it
// must be whole, so -help is taken and -vers is not. In the last row \a is the bell, byte 7, which
// the message shows as \x07.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineReadTest,
    testing::Values(
        TReadCase{"Nothing", Linux, {}, TRequest::OpenWindow, {}},
        TReadCase{"ShortHelp", Linux, {"-h"}, TRequest::ShowHelp, {}},
        TReadCase{"LongHelp", Windows, {"--help"}, TRequest::ShowHelp, {}},
        TReadCase{"HelpAsOneDashWord", Linux, {"-help"}, TRequest::ShowHelp, {}},
        TReadCase{"WindowsHelp", Windows, {"/?"}, TRequest::ShowHelp, {}},
        TReadCase{"HelpWinsOverAFile", Windows, {"a.fx", "/?"}, TRequest::ShowHelp, {}},
        TReadCase{"SlashQuestionMarkIsANameOnLinux", Linux, {"/?"}, TRequest::OpenWindow, {}},
        TReadCase{"ShortVersion", Windows, {"-v"}, TRequest::ShowVersion, {}},
        TReadCase{"LongVersion", Linux, {"--version"}, TRequest::ShowVersion, {}},
        TReadCase{"HelpWinsOverVersion", Linux, {"--version", "-h"}, TRequest::ShowHelp, {}},
        TReadCase{"AnUnknownOptionWinsOverHelp",
                  Linux,
                  {"--help", "--convert"},
                  TRequest::UsageError,
                  {Unknown("--convert")}},
        TReadCase{"AValueGivenToASwitch", Linux, {"--help=all"}, TRequest::UsageError, {Unknown("--help=all")}},
        TReadCase{"AnUnknownLetter", Windows, {"-x", "a.fx"}, TRequest::UsageError, {Unknown("-x")}},
        TReadCase{
            "QtsOwnOptionsAreNotOffered", Linux, {"-platform", "xcb"}, TRequest::UsageError, {Unknown("-platform")}},
        TReadCase{"AnOptionAfterTheDoubleDashIsAName", Linux, {"--", "-v"}, TRequest::OpenWindow, {}},
        TReadCase{"ExtractHereTakesEveryArgumentAfterIt",
                  Linux,
                  {"--extract-here", "a.fx", "--help", "-"},
                  TRequest::ExtractHere,
                  {"a.fx", "--help", "-"}},
        TReadCase{"HelpBeforeExtractHere", Linux, {"-h", "--extract-here", "a.fx"}, TRequest::ShowHelp, {}},
        TReadCase{"ExtractHereIsNotOfferedOnWindows",
                  Windows,
                  {"--extract-here", "a.fx"},
                  TRequest::UsageError,
                  {Unknown("--extract-here")}},
        TReadCase{"ALongNameCutShort", Linux, {"--vers"}, TRequest::ShowVersion, {}},
        TReadCase{"ALongNameCutShortToOneLetter", Linux, {"--h", "a.fx"}, TRequest::ShowHelp, {}},
        TReadCase{"ExtractHereCutShort", Linux, {"--extract", "a.fx"}, TRequest::ExtractHere, {"a.fx"}},
        TReadCase{"OneDashTakesNoBeginning", Linux, {"-vers"}, TRequest::UsageError, {Unknown("-vers")}},
        TReadCase{
            "ExtractHereIsNoBeginningOnWindows", Windows, {"--ex", "a.fx"}, TRequest::UsageError, {Unknown("--ex")}},
        TReadCase{"ExtractHereWithoutAFile",
                  Linux,
                  {"--extract-here"},
                  TRequest::UsageError,
                  {"--extract-here には展開するファイルを指定してください"}},
        TReadCase{"ExtractHereWithOnlyTheEndOfOptions",
                  Linux,
                  {"--extract-here", "--"},
                  TRequest::UsageError,
                  {"--extract-here には展開するファイルを指定してください"}},
        TReadCase{"TheEndOfOptionsAfterExtractHere",
                  Linux,
                  {"--extract-here", "--", "-v.fx", "--"},
                  TRequest::ExtractHere,
                  {"-v.fx", "--"}},
        TReadCase{"RepackHereTakesEveryArgumentAfterIt",
                  Linux,
                  {"--repack-here", "--", "a.fx", "--extract-here"},
                  TRequest::RepackHere,
                  {"a.fx", "--extract-here"}},
        TReadCase{"RepackHereCutShort", Linux, {"--rep", "a.fx"}, TRequest::RepackHere, {"a.fx"}},
        TReadCase{"RepackHereIsNotOfferedOnWindows",
                  Windows,
                  {"--repack-here", "a.fx"},
                  TRequest::UsageError,
                  {Unknown("--repack-here")}},
        TReadCase{"RepackHereWithoutAFile",
                  Linux,
                  {"--repack-here"},
                  TRequest::UsageError,
                  {"--repack-here には作り直すファイルを指定してください"}},
        TReadCase{"AnUnknownOptionIsQuotedEscaped",
                  Linux,
                  {"--\x1b]0;X\a.fx"},
                  TRequest::UsageError,
                  {Unknown("--\\x1b]0;X\\x07.fx")}}),
    [](const testing::TestParamInfo<TReadCase>& Info) { return std::string(Info.param.Name); });

// --help lists every option offered on its system, each spelling as Read takes it.
TEST(CommandLineTest, HelpListsTheOptionsOfItsSystem)
{
    for (TSystem System : {Linux, Windows}) {
        const std::string Help = CommandLine::HelpText("pellam", System);
        // The usage line has to come first, with the program name that was passed in.
        EXPECT_TRUE(Help.starts_with("使い方: pellam [オプション] [FILE...]\n")) << Help;
        EXPECT_NE(Help.find("pellam-convert"), std::string::npos) << "the help does not name the console converter";
        for (const CommandLine::TWindowOption& Option : CommandLine::WindowOptions()) {
            const bool Offered = System == Linux || Option.OnWindows;
            // Compared both ways: an option that is not offered must not appear in the help at
            // all.
            EXPECT_EQ(Help.find(std::string(Option.Long)) != std::string::npos, Offered) << Option.Long << "\n" << Help;
            // An option that asks for files is given one.
            const std::vector<std::string> Files =
                Option.Value.empty() ? std::vector<std::string>{} : std::vector<std::string>{"a.fx"};
            if (Offered) {
                // Without the file, Read would answer an option that needs one with a usage error,
                // not with the request in Asks.
                std::vector<std::string> Arguments{std::string(Option.Long)};
                Arguments.insert(Arguments.end(), Files.begin(), Files.end());
                EXPECT_EQ(CommandLine::Read(Arguments, System).Kind, Option.Asks) << Option.Long;
            }
            if (Offered && !Option.Short.empty()) {
                // The short form is read with no file, which works as long as the options that
                // have one ask for none.
                EXPECT_EQ(CommandLine::Read({std::string(Option.Short)}, System).Kind, Option.Asks) << Option.Short;
            }
        }
        // On Linux /? is read as a name, so the help must not offer it there.
        EXPECT_EQ(Help.find("/?") != std::string::npos, System == Windows) << Help;
    }
    EXPECT_NE(CommandLine::HelpText("pellam", Linux).find("  -h, --help     この説明を表示して終了します\n"),
              std::string::npos);
}

// Takes out what differs between two layouts of one text, its indents and line breaks, so that the
// other characters and their order are compared.
std::string Spaceless(std::string Text)
{
    std::erase_if(Text, [](char Character) { return Character == ' ' || Character == '\n'; });
    return Text;
}

// A box shows --help in paragraphs that it breaks to its own width: the same words, with no
// line end that a terminal's width put inside a sentence.
TEST(CommandLineTest, HelpForABoxSaysTheSameInParagraphs)
{
    for (TSystem System : {Linux, Windows}) {
        const std::string Box = CommandLine::HelpBoxText("pellam", System);
        const std::string Terminal = CommandLine::HelpText("pellam", System);
        EXPECT_EQ(Spaceless(Box), Spaceless(Terminal));
        // The line ends around the searched text show that the paragraph is a single line: a break
        // anywhere within it would make the search fail.
        EXPECT_NE(Box.find("\nSorvath リソース変換ツールのウィンドウを開きます。FILE を指定すると、ファイルの選択で "
                           "FILE を選んだときと同じく、FILE を名前の欄に入れ、FILE のあるフォルダーを現在のフォルダー"
                           "にして開きます。変換するのは「変換」ボタンを押したときだけです。\n"),
                  std::string::npos)
            << Box;
        // The operand stands at the margin and its description four columns in, on one line
        // however long it is.
        EXPECT_NE(Box.find("\nFILE\n    開くリソースファイル (いくつもあるときは、引用符で囲んだ名前の並びとして"
                           "名前の欄に入れます)\n"),
                  std::string::npos)
            << Box;
        EXPECT_NE(Box.find("\n    この説明を表示して終了します\n"), std::string::npos) << Box;
    }
    // Windows has a third spelling for help, so this heading is looked for in its text alone.
    EXPECT_NE(CommandLine::HelpBoxText("pellam", Windows).find("\n-h, --help, /?\n"), std::string::npos);
    // Looked for on Linux alone, since the option this describes is not offered on Windows.
    EXPECT_NE(
        CommandLine::HelpBoxText("pellam", Linux)
            .find(
                "\n    フォームを開かずに、各 FILE をそのファイルのあるフォルダーに展開します "
                "(ファイルマネージャーの「ここに展開」)。1 秒を超えると進み具合を小さなウィンドウに表示し、"
                "変換できなかったファイルは最後に一つのボックスで知らせます (終了ステータスは、すべて変換できたとき 0)\n"),
        std::string::npos);
}

// The usage error says what is wrong, the usage line and where to read on, in three lines
// as pellam-convert says it, and the program ends with pellam-convert's status for it.
TEST(CommandLineTest, AUsageErrorIsSaidAsTheConvertersAndEndsWithTwo)
{
    // The error goes from Read into the message as it is, so this also fixes that Read leaves out
    // the program's name and the line end, which UsageErrorText adds.
    const TRequest Request = CommandLine::Read({"--bogus"}, Linux);
    EXPECT_EQ(CommandLine::UsageErrorText("pellam", Request.Error), "pellam: 不明なオプションです: --bogus\n"
                                                                    "使い方: pellam [オプション] [FILE...]\n"
                                                                    "詳しくは「pellam --help」を見てください\n");
    EXPECT_EQ(CommandLine::UsageErrorStatus, 2);
}

}  // namespace
