// Runs of the real pellam-convert program, as a script or a file manager starts it.
#include "running_program.h"
#include "test_support.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Starts the real pellam-convert program in a scratch folder and checks its exit status, both of
// its output streams and the files it leaves. Rows of RunCase feed one parameterised test, which
// lays out folders and files, runs the program there and compares the result byte for byte. The
// constants and helpers ahead of the tables build the resource files and messages that the rows
// share, so changing one moves several expectations. Links, wildcards, stops in mid-file and two
// processes at once have tests of their own, the last two kept busy by a huge sparse input.
// Preprocessor branches give Windows and POSIX systems separate rows.
fs::path Program()
{
#ifdef _WIN32
    // The program is looked for beside the test's own executable, so the build must put both into
    // one folder; the working folder of the test plays no part.
    return FolderOfThisProgram() / "pellam-convert.exe";
#else
    return FolderOfThisProgram() / "pellam-convert";
#endif
}

#ifdef _WIN32
// Must stay ahead of JsonSeparator, which reads it while the constants of this file are
// initialised from top to bottom. Rows use it where the program prints a path; names in Files and
// Afterwards are written with "/" on both systems.
const std::string Separator = "\\";
#else
const std::string Separator = "/";
#endif
// The separator as a JSON string holds it.
const std::string JsonSeparator = Separator == "\\" ? "\\\\" : Separator;

// The first line of the help text, and also the second line of a command-line error. Both uses
// compare it exactly, so a change to the program's usage line has to be made here too.
const std::string Usage = "使い方: pellam-convert [オプション]... FILE...\n";
// Follows Usage in the rows for command-line errors. An output folder that cannot be used also
// ends with status 2, but its row expects the one message alone, without these two lines.
const std::string AskForHelp = "詳しくは「pellam-convert --help」を見てください\n";

// One run of the program. The rows fill the fields by position, so reordering them or inserting
// one in the middle shifts the values of the whole table.
struct RunCase {
    // Also becomes the test's name through the lambda at the end of each table. GoogleTest
    // therefore needs it to be unique within its table and made of letters and digits only.
    const char* Case;
    std::map<std::string, std::string> Files;  // name -> bytes, made in the scratch folder
    // Made in the order given and one level at a time, so a parent has to come before its child:
    // "sub", then "sub/out".
    std::vector<std::string> Folders;          // made there too
    std::vector<std::string> Arguments;
    // The rows expect 0 when all went well, 1 when some file was refused or failed while the
    // others were still handled, and 2 when the command line or the folder given with -C stopped
    // the run before any file.
    int ExitStatus;
    // Compared whole, so an additional line fails the row just as a missing one does.
    std::string Output;
    std::string Error;
    // Only what is new or changed: these entries are laid over Files. An empty map thus says that
    // the run left the inputs as they were and added no file. A row cannot express that an input
    // disappears.
    std::map<std::string, std::string> Afterwards;  // what the folder holds after the run
};

// GoogleTest finds this by argument-dependent lookup when it describes a failing parameter, so it
// has to stay in the namespace of RunCase. Without it the report would show the object as raw
// bytes.
void PrintTo(const RunCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

// Shared by several tables: the general runs, the repack runs and those for one system only. Each
// instantiation has its own prefix, which keeps the test names of the tables apart.
class ProgramRun : public ScratchDirTest, public ::testing::WithParamInterface<RunCase> {};

// Everything below the scratch folder, files only, by their path from it.
std::map<std::string, std::string> FilesBelow(const fs::path& Folder)
{
    // Keyed by path, so two trees compare equal whatever order the file system lists them in.
    std::map<std::string, std::string> Found;
    // Without options this iterator does not descend into links to folders, so a link leading back
    // up the tree cannot make it loop. Folders themselves are not recorded, so an empty one left
    // behind goes unnoticed by the comparison.
    for (const auto& Entry : fs::recursive_directory_iterator(Folder))
        if (Entry.is_regular_file()) {
            // fs::relative resolves links first, so a link to a file in the same tree gets the key
            // of its target rather than its own. The generic form gives "/" on Windows too,
            // matching the rows, and UTF-8 keeps names such as 한국어.fx that the system's code page
            // may not hold.
            const std::u8string Name = fs::relative(Entry.path(), Folder).generic_u8string();
            // A u8string does not convert to std::string by itself, so its bytes are copied one by
            // one, unchanged. A link and its target share a key and the same contents, so the
            // second assignment changes nothing.
            Found[std::string(Name.begin(), Name.end())] = ReadBytes(Utf8Of(Entry.path()));
        }
    return Found;
}

// Plays one row: folders, files, the run, then the four comparisons. They are EXPECTs rather than
// ASSERTs, so one failing row shows its status, both streams and the files together.
TEST_P(ProgramRun, ExitStatusOutputAndFiles)
{
    const RunCase& Case = GetParam();
    // Folders come before files because rows put files inside them, as game/a.fx in game. Some
    // rows also name a folder game.fx or game/empty that holds nothing.
    for (const std::string& Folder : Case.Folders)
        fs::create_directory(PathOf(Folder));
    for (const auto& [Name, Bytes] : Case.Files)
        WriteBytes(Name, Bytes);
    // The program runs with the scratch folder as its working folder, which is why the rows can
    // pass bare names and expect the same bare names in messages.
    const TProgramResult Result = RunProgram(Program(), Case.Arguments, Dir);
    EXPECT_EQ(Result.ExitStatus, Case.ExitStatus);
    EXPECT_EQ(Result.Output, Case.Output);
    EXPECT_EQ(Result.Error, Case.Error);
    // Starting from the inputs means that an input the run should have left alone is checked byte
    // for byte without being listed again. In a repack row, Afterwards replaces the entry of a.fx
    // and adds a.fx~ for the backup.
    std::map<std::string, std::string> Expected = Case.Files;
    for (const auto& [Name, Bytes] : Case.Afterwards)
        Expected[Name] = Bytes;
    EXPECT_EQ(FilesBelow(Dir), Expected);
}

// Stores the name A.BIN with 5 bytes, the "5 バイト" of the rows. The resource file's own name comes
// from the row, so the same bytes can stand as a.fx or DATA.FX.
const std::string A = ResourceBytes("A.BIN", "alpha");
// Stores B.BIN with 3 bytes. Its size differs from that of A, so lines of the two files cannot be
// mistaken for each other.
const std::string B = ResourceBytes("B.BIN", "bee");
// Stores the same name as A but 13 bytes instead of 5, so the rows can tell which of the two was
// written. In one output folder the second is refused; in separate folders, or streamed with -O,
// both come through.
const std::string SameAsA = ResourceBytes("A.BIN", "another alpha");
// One line of 120 characters, long enough for --lirra to change it: the plain conversion gives 120
// bytes, the Lirra text 124. The rows take the expected text from ReferenceWrap instead of
// spelling it out.
const std::string Long = ResourceBytes("LONG.TXT", std::string(120, 'x'));
// Byte 26 stands at offset 3, so the Lirra text is "abc", 3 bytes, and the 5 bytes from there on
// (byte 26 itself and "tail") are left out. The 3 and the 5 are written into several expected
// messages, which must follow a change here.
const std::string Cut = ResourceBytes("CUT.TXT", "abc\x1Atail");
// Stores a name that is itself an input of the run. The rows give b.fx once before and once after
// this file, and it must be refused both times: the check covers the whole list, not only what has
// been handled so far.
const std::string StoresB = ResourceBytes("b.fx", "a's bytes");
// Stores the very name that a Lirra conversion of X.TXT uses for its temporary file. Converted
// first, its output would be overwritten by the conversion of StoresX, so that second file is
// refused.
const std::string StoresTemporary = ResourceBytes("tmp$$$X.TXT", "first");
// The counterpart of StoresTemporary: with --lirra, writing X.TXT goes through tmp$$$X.TXT. The
// tree rows also use it as an ordinary file of 6 bytes.
const std::string StoresX = ResourceBytes("X.TXT", "second");
// Every byte value, line ends of both systems and a byte 26 among them: what a pipe
// must pass as it is.
const std::string EveryByte = [] {
    // Built in a lambda so that the constant can be filled by loops: 20 rounds of 256 values are
    // 5120 bytes, and the ending brings it to 5124.
    std::string Bytes;
    for (int Round = 0; Round < 20; ++Round)
        for (int Value = 0; Value < 256; ++Value)
            Bytes += static_cast<char>(Value);
    // The ending adds a bare line feed, a carriage return with line feed, and byte 26 as the very
    // last byte. A stream in text mode on Windows would alter the line ends or take byte 26 as the
    // end.
    return Bytes + "\n\r\n\x1a";
}();
// A stored name with escape sequences a terminal would obey. It must neither become a file nor
// reach the screen raw: the row expects the control bytes spelled out as \x1b and \x07.
const std::string ClearsTheScreen = ResourceBytes("\x1b[2J\x1b]0;X\aY", "hostile");
// Printed raw, the line feed in this name would make "B.BIN" look like a line of the program's own
// output. The row expects \x0a in its place and no file written.
const std::string ForgesALine = ResourceBytes("A\nB.BIN", "hostile");
// The refusal for a stored name with a control character. Shown is the name as already escaped;
// Code is the single byte the message names. For ClearsTheScreen that is 0x1B, the first one in
// the name, although 0x07 follows later.
std::string ControlRefusal(const std::string& Shown, const std::string& Code)
{
    return "格納された名前「" + Shown + "」に Windows のファイル名に使えない制御文字 (" + Code + ") が含まれています";
}

// Laid out by hand: one run per row.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, ProgramRun, ::testing::Values(
    RunCase{"SeveralFilesQuietly", {{"a.fx", A}, {"b.fx", B}}, {}, {"a.fx", "b.fx"}, 0, "", "",
            {{"A.BIN", "alpha"}, {"B.BIN", "bee"}}},
    RunCase{"SeveralFilesVerbose", {{"a.fx", A}, {"b.fx", B}}, {}, {"-v", "a.fx", "b.fx"}, 0,
            "A.BIN: 5 バイト\nB.BIN: 3 バイト\n", "", {{"A.BIN", "alpha"}, {"B.BIN", "bee"}}},
    RunCase{"AMissingFileAndTheRestConverted", {{"b.fx", B}}, {}, {"missing.fx", "b.fx"}, 1, "",
            "missing.fx: ファイルが見つかりません\n", {{"B.BIN", "bee"}}},
    RunCase{"NamesThatAreNotResourceFiles", {{"notes.txt", "text"}, {"b.fx", B}}, {}, {"notes.txt", "B.FX", "b.fx"}, 1, "",
            "notes.txt: 変換の対象ではありません\nB.FX: 変換の対象ではありません\n", {{"B.BIN", "bee"}}},
    RunCase{"TwoFilesStoringOneName", {{"a.fx", A}, {"again.fx", SameAsA}}, {}, {"-v", "a.fx", "again.fx"}, 1,
            "A.BIN: 5 バイト\n",
            "again.fx: 「again.fx」の出力ファイル「A.BIN」は、この変換で先に「a.fx」から書き出したファイルです。"
            "上書きせずに残します (2 つのリソースファイルが同じ名前を格納しています)\n",
            {{"A.BIN", "alpha"}}},
    RunCase{"OutputsIntoAnotherFolder", {{"a.fx", A}, {"b.fx", B}}, {"out"}, {"-v", "-C", "out", "a.fx", "b.fx"}, 0,
            "out" + Separator + "A.BIN: 5 バイト\nout" + Separator + "B.BIN: 3 バイト\n", "",
            {{"out/A.BIN", "alpha"}, {"out/B.BIN", "bee"}}},
    // Written with "/", as scripts write it on either system: shown with the system's own
    // separator throughout.
    RunCase{"AnOutputFolderInAFolder", {{"a.fx", A}}, {"sub", "sub/out"}, {"-v", "-C", "sub/out", "a.fx"}, 0,
            "sub" + Separator + "out" + Separator + "A.BIN: 5 バイト\n", "", {{"sub/out/A.BIN", "alpha"}}},
    RunCase{"OutputFolderJoinedToTheOption", {{"a.fx", A}}, {"out"}, {"-vCout", "a.fx"}, 0,
            "out" + Separator + "A.BIN: 5 バイト\n", "", {{"out/A.BIN", "alpha"}}},
    // As an archiver's output folder option does, -C makes its folder, and the folders on
    // the way to it.
    RunCase{"AnOutputFolderThatIsNotThereIsMade", {{"a.fx", A}}, {}, {"-C", "new/nowhere", "a.fx"}, 0, "", "",
            {{"new/nowhere/A.BIN", "alpha"}}},
    RunCase{"QuietSaysNothingOfAFileConvertedWell", {{"cut.fx", Cut}, {"b.fx", B}}, {},
            {"--lirra", "-q", "cut.fx", "b.fx"}, 0, "", "", {{"CUT.TXT", "abc"}, {"B.BIN", "bee"}}},
    RunCase{"QuietStillTellsWhatWasNotConverted", {{"b.fx", B}}, {}, {"--quiet", "missing.fx", "b.fx"}, 1, "",
            "missing.fx: ファイルが見つかりません\n", {{"B.BIN", "bee"}}},
    RunCase{"QuietAndVerboseTogether", {{"a.fx", A}}, {}, {"-q", "--verbose", "a.fx"}, 2, "",
            "pellam-convert: -q と -v は一緒に指定できません\n" + Usage + AskForHelp, {}},
    RunCase{"VerboseByItsLongName", {{"a.fx", A}}, {"out"}, {"--verbose", "--directory=out", "a.fx"}, 0,
            "out" + Separator + "A.BIN: 5 バイト\n", "", {{"out/A.BIN", "alpha"}}},
    RunCase{"ListOneLinePerResourceFileAndWriteNothing", {{"a.fx", A}, {"b.fx", B}, {"long.fx", Long}}, {},
            {"-t", "a.fx", "b.fx", "--lirra", "long.fx"}, 0, "A.BIN: 5 バイト\nB.BIN: 3 バイト\nLONG.TXT: 120 バイト\n", "",
            {}},
    RunCase{"ListInFullSaysWhichOutputsAreThere", {{"a.fx", A}, {"b.fx", B}, {"A.BIN", "older"}}, {},
            {"--list", "--verbose", "a.fx", "b.fx"}, 0,
            "a.fx: A.BIN: 5 バイト (出力先に同じ名前のファイルがあります)\nb.fx: B.BIN: 3 バイト (出力先にはまだありません)\n",
            "", {}},
    RunCase{"ListInFullLooksInTheOutputFolder", {{"a.fx", A}, {"out/A.BIN", "older"}}, {"out"},
            {"-tvC", "out", "a.fx"}, 0, "a.fx: A.BIN: 5 バイト (出力先に同じ名前のファイルがあります)\n", "", {}},
    RunCase{"ListTellsWhatItCannotList", {{"a.fx", A}, {"notes.txt", "text"}, {"short.fx", "short"}}, {},
            {"-t", "missing.fx", "notes.txt", "short.fx", "a.fx"}, 1, "A.BIN: 5 バイト\n",
            "missing.fx: ファイルが見つかりません\nnotes.txt: 変換の対象ではありません\n"
            "short.fx: リソースファイルが短すぎます (128 バイトのヘッダーがありません)\n",
            {}},
    RunCase{"KeepOldFilesKeepsWhatIsThereAndConvertsTheRest", {{"a.fx", A}, {"b.fx", B}, {"A.BIN", "older"}}, {},
            {"-kv", "a.fx", "b.fx"}, 1, "B.BIN: 3 バイト\n",
            "a.fx: 出力ファイル「A.BIN」はすでにあるので、置き換えずに残します\n", {{"B.BIN", "bee"}}},
    RunCase{"KeepOldFilesWithNothingThere", {{"a.fx", A}}, {}, {"--keep-old-files", "a.fx"}, 0, "", "",
            {{"A.BIN", "alpha"}}},
    RunCase{"ToStandardOutputOneFileAfterAnotherWritingNothing", {{"a.fx", A}, {"b.fx", B}, {"again.fx", SameAsA}}, {},
            {"-O", "a.fx", "b.fx", "again.fx"}, 0, "alphabeeanother alpha", "", {}},
    RunCase{"ToStandardOutputIsByteExact", {{"all.fx", ResourceBytes("ALL.BIN", EveryByte)}}, {}, {"--to-stdout", "all.fx"},
            0, EveryByte, "", {}},
    RunCase{"ToStandardOutputAsLirraText", {{"long.fx", Long}, {"cut.fx", Cut}}, {}, {"-O", "--lirra", "long.fx", "cut.fx"},
            0, ReferenceWrap(std::string(120, 'x')) + "abc",
            "cut.fx: Lirra 形式のテキストは Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット 3 の 0x1A "
            "から後ろの 5 バイトはテキストに入っていません\n",
            {}},
    RunCase{"ToStandardOutputVerboseOnStandardError", {{"a.fx", A}, {"b.fx", B}}, {}, {"-Ov", "a.fx", "b.fx"}, 0,
            "alphabee", "A.BIN: 5 バイト\nB.BIN: 3 バイト\n", {}},
    RunCase{"ToStandardOutputTellsWhatItCannotWrite", {{"a.fx", A}, {"notes.txt", "text"}, {"short.fx", "short"}}, {},
            {"-O", "missing.fx", "notes.txt", "short.fx", "a.fx"}, 1, "alpha",
            "missing.fx: ファイルが見つかりません\nnotes.txt: 変換の対象ではありません\n"
            "short.fx: リソースファイルが短すぎます (128 バイトのヘッダーがありません)\n",
            {}},
    RunCase{"ListAndToStandardOutputTogether", {{"a.fx", A}}, {}, {"-t", "-O", "a.fx"}, 2, "",
            "pellam-convert: -t と -O は一緒に指定できません\n" + Usage + AskForHelp, {}},
    RunCase{"AFolderWithoutRecursiveIsRefused", {{"game/a.fx", A}, {"b.fx", B}}, {"game", "game.fx"},
            {"game", "b.fx", "-v", "game.fx"}, 1, "B.BIN: 3 バイト\n",
            "game: フォルダーです。中のリソースファイルを変換するには -r を指定してください\n"
            "game.fx: フォルダーです。中のリソースファイルを変換するには -r を指定してください\n",
            {{"B.BIN", "bee"}}},
    RunCase{"RecursiveConvertsEachResourceFileIntoItsOwnFolder",
            {{"game/b.fx", B}, {"game/a.fx", A}, {"game/notes.txt", "text"}, {"game/DATA.FX", A},
             {"game/sub/deeper/long.fx", Long}, {"game/sub/x.fx", StoresX}, {"c.fx", ResourceBytes("C.BIN", "sea")}},
            {"game", "game/sub", "game/sub/deeper", "game/empty"}, {"-rv", "c.fx", "game"}, 0,
            "C.BIN: 3 バイト\ngame" + Separator + "A.BIN: 5 バイト\ngame" + Separator + "B.BIN: 3 バイト\n"
            "game" + Separator + "sub" + Separator + "X.TXT: 6 バイト\n"
            "game" + Separator + "sub" + Separator + "deeper" + Separator + "LONG.TXT: 120 バイト\n",
            "",
            {{"C.BIN", "sea"}, {"game/A.BIN", "alpha"}, {"game/B.BIN", "bee"}, {"game/sub/X.TXT", "second"},
             {"game/sub/deeper/LONG.TXT", std::string(120, 'x')}}},
    RunCase{"RecursiveIntoAnotherFolderMirrorsTheTree",
            {{"game/a.fx", A}, {"game/sub/b.fx", B}, {"game/sub/deeper/long.fx", Long}},
            {"game", "game/sub", "game/sub/deeper", "out"}, {"--recursive", "--lirra", "-C", "out", "game" + Separator}, 0,
            "", "",
            {{"out/game/A.BIN", "alpha"}, {"out/game/sub/B.BIN", "bee"},
             {"out/game/sub/deeper/LONG.TXT", ReferenceWrap(std::string(120, 'x'))}}},
    RunCase{"RecursiveKeepsTheListsRulesInEachFolder",
            {{"game/a.fx", A}, {"game/again.fx", SameAsA}, {"game/sub/a.fx", SameAsA}}, {"game", "game/sub"},
            {"-r", "game"}, 1, "",
            "game" + Separator + "again.fx: 「game" + Separator + "again.fx」の出力ファイル「A.BIN」は、この変換で先に「game" +
                Separator + "a.fx」から書き出したファイルです。"
            "上書きせずに残します (2 つのリソースファイルが同じ名前を格納しています)\n",
            {{"game/A.BIN", "alpha"}, {"game/sub/A.BIN", "another alpha"}}},
    // The tree's outputs go into game/game, x.fx's into game, where it stores the name of
    // a resource file of the tree: the rules of the run hold across its folders.
    RunCase{"RecursiveNeverWritesOverAResourceFileOfAnotherFolder", {{"game/a.fx", A}, {"x.fx", ResourceBytes("a.fx", "x")}},
            {"game"}, {"-rv", "-C", "game", "game", "x.fx"}, 1,
            "game" + Separator + "game" + Separator + "A.BIN: 5 バイト\n",
            "x.fx: 「x.fx」の出力ファイル「game" + Separator + "a.fx」は、この変換のリソースファイル「game" + Separator +
                "a.fx」です。上書きせずに残します\n",
            {{"game/game/A.BIN", "alpha"}}},
    RunCase{"RecursiveIntoAFolderThatIsAFile", {{"game/a.fx", A}, {"out/game", "a file"}}, {"game", "out"},
            {"-r", "-C", "out", "game"}, 1, "",
            "game" + Separator + "a.fx: 出力先のフォルダー「out" + Separator +
                "game」を開けません: 同じ名前のファイルがあり、フォルダーではありません\n",
            {}},
    RunCase{"RecursiveListing", {{"game/a.fx", A}, {"game/sub/b.fx", B}}, {"game", "game/sub"},
            {"-rtv", "game"}, 0,
            "game" + Separator + "a.fx: A.BIN: 5 バイト (出力先にはまだありません)\n"
            "game" + Separator + "sub" + Separator + "b.fx: B.BIN: 3 バイト (出力先にはまだありません)\n",
            "", {}},
    RunCase{"RecursiveToStandardOutput", {{"game/a.fx", A}, {"game/sub/b.fx", B}}, {"game", "game/sub"},
            {"-rO", "game"}, 0, "alphabee", "", {}},
    RunCase{"SeveralJobsSayWhatOneAfterAnotherSays",
            {{"a.fx", A}, {"b.fx", B}, {"again.fx", SameAsA}, {"long.fx", Long}, {"notes.txt", "text"},
             {"c.fx", ResourceBytes("C.BIN", "sea")}, {"short.fx", "short"}},
            {}, {"-j", "4", "-v", "a.fx", "missing.fx", "b.fx", "again.fx", "notes.txt", "long.fx", "short.fx", "c.fx", "./a.fx"},
            1, "A.BIN: 5 バイト\nB.BIN: 3 バイト\nLONG.TXT: 120 バイト\nC.BIN: 3 バイト\n",
            "missing.fx: ファイルが見つかりません\n"
            "again.fx: 「again.fx」の出力ファイル「A.BIN」は、この変換で先に「a.fx」から書き出したファイルです。"
            "上書きせずに残します (2 つのリソースファイルが同じ名前を格納しています)\n"
            "notes.txt: 変換の対象ではありません\n"
            "short.fx: リソースファイルが短すぎます (128 バイトのヘッダーがありません)\n",
            {{"A.BIN", "alpha"}, {"B.BIN", "bee"}, {"LONG.TXT", std::string(120, 'x')}, {"C.BIN", "sea"}}},
    RunCase{"JobsByTheLongName", {{"a.fx", A}, {"b.fx", B}}, {}, {"--jobs=2", "--lirra", "a.fx", "b.fx"}, 0, "", "",
            {{"A.BIN", "alpha"}, {"B.BIN", "bee"}}},
    RunCase{"JobsZero", {{"a.fx", A}}, {}, {"-j", "0", "a.fx"}, 2, "",
            "pellam-convert: -j の値「0」は 1 から 256 までの整数ではありません\n" + Usage + AskForHelp, {}},
    RunCase{"JobsThatAreNoNumber", {{"a.fx", A}}, {}, {"--jobs=many", "a.fx"}, 2, "",
            "pellam-convert: -j の値「many」は 1 から 256 までの整数ではありません\n" + Usage + AskForHelp, {}},
    RunCase{"JobsWithoutANumber", {{"a.fx", A}}, {}, {"a.fx", "-j"}, 2, "",
            "pellam-convert: -j には同時に変換するファイルの数を指定してください\n" + Usage + AskForHelp, {}},
    RunCase{"LirraText", {{"long.fx", Long}}, {}, {"--lirra", "-v", "long.fx"}, 0, "LONG.TXT: 124 バイト\n", "",
            {{"LONG.TXT", ReferenceWrap(std::string(120, 'x'))}}},
    RunCase{"LirraTextCutAtAByte26IsConvertedWithANote", {{"cut.fx", Cut}}, {}, {"--lirra", "-v", "cut.fx"}, 0,
            "CUT.TXT: 3 バイト\n",
            "cut.fx: Lirra 形式のテキストは Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット 3 の 0x1A "
            "から後ろの 5 バイトはテキストに入っていません\n",
            {{"CUT.TXT", "abc"}}},
    RunCase{"NameOutsideCodePage932", {{"한국어.fx", B}}, {}, {"한국어.fx"}, 0, "", "", {{"B.BIN", "bee"}}},
    RunCase{"DoubleDashEndsTheOptions", {{"-v.fx", B}}, {}, {"--", "-v.fx"}, 0, "", "", {{"B.BIN", "bee"}}},
    RunCase{"ABadOption", {{"a.fx", A}}, {}, {"--lira", "a.fx"}, 2, "",
            "pellam-convert: 不明なオプションです: --lira\n" + Usage + AskForHelp, {}},
    RunCase{"ABadShortOption", {{"a.fx", A}}, {}, {"-x", "a.fx"}, 2, "",
            "pellam-convert: 不明なオプションです: -x\n" + Usage + AskForHelp, {}},
    RunCase{"TheFolderOptionWithoutAFolder", {{"a.fx", A}}, {}, {"a.fx", "-C"}, 2, "",
            "pellam-convert: -C には出力先のフォルダーを指定してください\n" + Usage + AskForHelp, {}},
    RunCase{"NoFiles", {}, {}, {"-v"}, 2, "", "pellam-convert: 変換するファイルを指定してください\n" + Usage + AskForHelp, {}},
    RunCase{"AListNeverWritesOverItsOwnInput", {{"a.fx", StoresB}, {"b.fx", B}}, {}, {"-v", "b.fx", "a.fx"}, 1,
            "B.BIN: 3 バイト\n",
            "a.fx: 「a.fx」の出力ファイル「b.fx」は、この変換のリソースファイル「b.fx」です。上書きせずに残します\n",
            {{"B.BIN", "bee"}}},
    RunCase{"AListNeverWritesOverItsOwnInputThatComesLater", {{"a.fx", StoresB}, {"b.fx", B}}, {}, {"a.fx", "b.fx"}, 1,
            "", "a.fx: 「a.fx」の出力ファイル「b.fx」は、この変換のリソースファイル「b.fx」です。上書きせずに残します\n",
            {{"B.BIN", "bee"}}},
    RunCase{"OneFileNamedTwiceIsConvertedOnce", {{"a.fx", A}}, {}, {"-v", "a.fx", "." + Separator + "a.fx"}, 0,
            "A.BIN: 5 バイト\n", "", {{"A.BIN", "alpha"}}},
    RunCase{"AFileNamedJustFx", {{"fx", B}}, {}, {"-v", "." + Separator + "fx"}, 0, "B.BIN: 3 バイト\n", "",
            {{"B.BIN", "bee"}}},
    RunCase{"ATemporaryNameThatThisRunWrote", {{"a.fx", StoresTemporary}, {"b.fx", StoresX}}, {}, {"--lirra", "a.fx", "b.fx"},
            1, "",
            "b.fx: 「b.fx」の Lirra 形式への変換が使う一時ファイル「tmp$$$X.TXT」は、この変換で先に「a.fx」から"
            "書き出したファイルです。上書きせずに残します\n",
            {{"tmp$$$X.TXT", "first"}}},
    RunCase{"AStoredNameThatWouldClearTheScreen", {{"x.fx", ClearsTheScreen}}, {}, {"x.fx"}, 1, "",
            "x.fx: " + ControlRefusal("\\x1b[2J\\x1b]0;X\\x07Y", "0x1B") + "\n", {}},
    RunCase{"AStoredNameThatWouldForgeALine", {{"x.fx", ForgesALine}}, {}, {"-v", "x.fx"}, 1, "",
            "x.fx: " + ControlRefusal("A\\x0aB.BIN", "0x0A") + "\n", {}},
    RunCase{"AnOutputFolderThatIsAFile", {{"a.fx", A}, {"plain", "text"}}, {}, {"-C", "plain", "a.fx"}, 2, "",
            "pellam-convert: 出力先「plain」はフォルダーではありません\n", {}},
    RunCase{"LongOptionsCutShort", {{"a.fx", A}}, {"out"}, {"--verb", "--dir=out", "a.fx"}, 0,
            "out" + Separator + "A.BIN: 5 バイト\n", "", {{"out/A.BIN", "alpha"}}},
    RunCase{"AnAmbiguousLongOption", {{"a.fx", A}}, {}, {"--ver", "a.fx"}, 2, "",
            "pellam-convert: あいまいなオプションです: --ver (--verbose、--version のどれか)\n" + Usage + AskForHelp, {}},
    RunCase{"AUsageErrorEscapesWhatItQuotes", {{"a.fx", A}}, {}, {"--\x1b]0;X\a.fx", "a.fx"}, 2, "",
            "pellam-convert: 不明なオプションです: --\\x1b]0;X\\x07.fx\n" + Usage + AskForHelp, {}},
    RunCase{"ListMarksASecondFileStoringOneName", {{"a.fx", A}, {"again.fx", SameAsA}, {"b.fx", B}}, {},
            {"-t", "a.fx", "b.fx", "again.fx"}, 0,
            "A.BIN: 5 バイト\nB.BIN: 3 バイト\n"
            "A.BIN: 13 バイト (a.fx が同じ名前を格納しているので、変換ではこのファイルは書き出されません)\n", "", {}},
    RunCase{"ListInFullMarksASecondFileStoringOneName", {{"a.fx", A}, {"again.fx", SameAsA}}, {},
            {"-tv", "a.fx", "again.fx"}, 0,
            "a.fx: A.BIN: 5 バイト (出力先にはまだありません)\n"
            "again.fx: A.BIN: 13 バイト (a.fx が同じ名前を格納しているので、変換ではこのファイルは書き出されません)\n",
            "", {}},
    RunCase{"ListMarksNoFileOfAnotherOutputFolder", {{"game/a.fx", A}, {"game/sub/a.fx", SameAsA}}, {"game", "game/sub"},
            {"-tr", "game"}, 0, "A.BIN: 5 バイト\nA.BIN: 13 バイト\n", "", {}},
    RunCase{"Version", {{"a.fx", A}}, {}, {"--version", "a.fx"}, 0, std::string("pellam-convert ") + PELLAM_VERSION + "\n", "", {}}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on

// A resource file made again: the header of Original, then Carried.
std::string Repacked(const std::string& Original, const std::string& Carried)
{
    // The header is taken over byte for byte and only the contents change, so the size is 128 plus
    // the new contents: "edited" gives the 134 bytes and "b2" the 130 bytes that the rows expect.
    return Original.substr(0, 128) + Carried;
}

// The bytes of a resource file after its stored name was replaced, for the row with --name. It is
// applied on top of Repacked, since that run changes both the contents and the name.
std::string Renamed(const std::string& Original, const std::string& Field)
{
    std::string Bytes = Original;
    // The name takes up 16 bytes from offset 64 and is filled up with zeros, so no rest of a
    // longer old name stays behind: NEW.BIN has 7 characters and gets 9 zeros. Field must not
    // exceed 16 characters, or the unsigned subtraction wraps round. The file's length stays the
    // same.
    Bytes.replace(64, 16, Field + std::string(16 - Field.size(), '\0'));
    return Bytes;
}

// Without the "a.fx: " that the program puts in front, which the row adds. It names A.BIN, so it
// fits only a resource file that stores that name.
const std::string EditedMissing =
    "編集したファイル「A.BIN」がありません (変換で書き出したファイルを、その名前のまま編集してください)";
// The offset 3 and the 5 bytes are those of Cut, the original resource file, not of the edited
// text. Repacking "ABC" therefore gives "ABC", byte 26 and "tail". With -q the same bytes are
// written and this note is not said.
const std::string TailNote =
    "Lirra 形式のテキストの後ろに、元のリソースファイルの中身のオフセット 3 の Ctrl+Z (0x1A) から"
    "後ろの 5 バイトを付けました";

// Laid out by hand: one run per row.
// clang-format off
INSTANTIATE_TEST_SUITE_P(RepackRuns, ProgramRun, ::testing::Values(
    RunCase{"RepackFromTheEditedOutput", {{"a.fx", A}, {"A.BIN", "edited"}, {"b.fx", B}, {"B.BIN", "b2"}}, {},
            {"--repack", "-v", "a.fx", "b.fx"}, 0, "a.fx: 134 バイト\nb.fx: 130 バイト\n", "",
            {{"a.fx", Repacked(A, "edited")}, {"a.fx~", A}, {"b.fx", Repacked(B, "b2")}, {"b.fx~", B}}},
    RunCase{"RepackFromLirraTextTakesTheTailOfTheOriginal", {{"cut.fx", Cut}, {"CUT.TXT", "ABC"}}, {},
            {"--repack", "--lirra", "cut.fx"}, 0, "", "cut.fx: " + TailNote + "\n",
            {{"cut.fx", Repacked(Cut, "ABC\x1Atail")}, {"cut.fx~", Cut}}},
    RunCase{"RepackQuietlySaysNoNote", {{"cut.fx", Cut}, {"CUT.TXT", "ABC"}}, {},
            {"--repack", "--lirra", "-q", "cut.fx"}, 0, "", "",
            {{"cut.fx", Repacked(Cut, "ABC\x1Atail")}, {"cut.fx~", Cut}}},
    RunCase{"RepackUnderANewNameWithoutABackup", {{"a.fx", A}, {"A.BIN", "edited"}}, {},
            {"--repack", "--backup", "--no-backup", "--name=NEW.BIN", "a.fx"}, 0, "", "",
            {{"a.fx", Renamed(Repacked(A, "edited"), "NEW.BIN")}}},
    RunCase{"RepackFromAnotherFolder", {{"a.fx", A}, {"out/A.BIN", "edited"}}, {"out"},
            {"--repack", "-C", "out", "a.fx"}, 0, "", "", {{"a.fx", Repacked(A, "edited")}, {"a.fx~", A}}},
    RunCase{"RepackFromAFolderThatIsMissing", {{"a.fx", A}}, {}, {"--repack", "-C", "nowhere", "a.fx"}, 2, "",
            "pellam-convert: 編集した出力のフォルダー「nowhere」を開けません: ファイルが見つかりません\n", {}},
    RunCase{"RepackOfATreeTakesTheOutputsBesideEachFile", {{"game/a.fx", A}, {"game/A.BIN", "edited"}}, {"game"},
            {"--repack", "-r", "game"}, 0, "", "", {{"game/a.fx", Repacked(A, "edited")}, {"game/a.fx~", A}}},
    RunCase{"RepackWithAMissingEditedFile", {{"a.fx", A}, {"b.fx", B}, {"B.BIN", "b2"}}, {},
            {"--repack", "a.fx", "b.fx"}, 1, "", "a.fx: " + EditedMissing + "\n",
            {{"b.fx", Repacked(B, "b2")}, {"b.fx~", B}}},
    RunCase{"RepackKeepsAnEarlierBackup", {{"a.fx", A}, {"a.fx~", "earlier"}, {"A.BIN", "edited"}}, {},
            {"--repack", "-k", "a.fx"}, 1, "",
            "a.fx: バックアップ「a.fx~」はすでにあるので、置き換えずに残します (再梱包していません)\n", {}},
    RunCase{"RepackJsonLines", {{"a.fx", A}, {"A.BIN", "edited"}}, {}, {"--repack", "--json", "a.fx", "a.fx", "x.fx"}, 1,
            "{\"file\": \"a.fx\", \"stored_name\": \"A.BIN\", \"size\": 134, \"output\": \"a.fx\", "
            "\"outcome\": \"repacked\", \"text\": null, \"note\": null, \"repeat_of\": null}\n"
            "{\"file\": \"a.fx\", \"stored_name\": null, \"size\": null, \"output\": null, "
            "\"outcome\": \"repeated\", \"text\": null, \"note\": null, \"repeat_of\": \"a.fx\"}\n"
            "{\"file\": \"x.fx\", \"stored_name\": null, \"size\": null, \"output\": null, "
            "\"outcome\": \"failed\", \"text\": \"ファイルが見つかりません\", \"note\": null, \"repeat_of\": null}\n",
            "x.fx: ファイルが見つかりません\n", {{"a.fx", Repacked(A, "edited")}, {"a.fx~", A}}},
    RunCase{"ConversionJsonLines", {{"a.fx", A}, {"cut.fx", Cut}}, {"out"}, {"--json", "-C", "out", "--lirra", "a.fx", "cut.fx"}, 0,
            "{\"file\": \"a.fx\", \"stored_name\": \"A.BIN\", \"size\": 5, \"output\": \"out" + JsonSeparator +
            "A.BIN\", \"outcome\": \"converted\", \"text\": null, \"note\": null, \"repeat_of\": null}\n"
            "{\"file\": \"cut.fx\", \"stored_name\": \"CUT.TXT\", \"size\": 3, \"output\": \"out" + JsonSeparator +
            "CUT.TXT\", \"outcome\": \"converted\", \"text\": null, \"note\": \"Lirra 形式のテキストは Ctrl+Z (0x1A) "
            "で終わっています。抽出したファイルのオフセット 3 の 0x1A から後ろの 5 バイトはテキストに入っていません\", "
            "\"repeat_of\": null}\n",
            "cut.fx: Lirra 形式のテキストは Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット 3 の 0x1A "
            "から後ろの 5 バイトはテキストに入っていません\n",
            {{"out/A.BIN", "alpha"}, {"out/CUT.TXT", "abc"}}},
    RunCase{"ListingJsonLines", {{"a.fx", A}}, {}, {"-t", "--json", "a.fx"}, 0,
            "{\"file\": \"a.fx\", \"stored_name\": \"A.BIN\", \"size\": 5, \"output\": \"A.BIN\", "
            "\"outcome\": \"listed\", \"text\": null, \"note\": null, \"repeat_of\": null}\n", "", {}},
    RunCase{"ANameWithoutRepack", {{"a.fx", A}}, {}, {"--name", "X", "a.fx"}, 2, "",
            "pellam-convert: --name は --repack と一緒に指定してください\n" + Usage + AskForHelp, {}},
    RunCase{"RepackCannotList", {{"a.fx", A}}, {}, {"--repack", "-t", "a.fx"}, 2, "",
            "pellam-convert: -t と --repack は一緒に指定できません\n" + Usage + AskForHelp, {}},
    RunCase{"JsonCannotGoWithVerbose", {{"a.fx", A}}, {}, {"--json", "-v", "a.fx"}, 2, "",
            "pellam-convert: --json と -v は一緒に指定できません\n" + Usage + AskForHelp, {}}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on

#ifndef _WIN32
// Names a POSIX folder holds and a terminal would act on: shown escaped, never raw.
// Laid out by hand: one run per row.
// clang-format off
INSTANTIATE_TEST_SUITE_P(PosixRuns, ProgramRun, ::testing::Values(
    RunCase{"AFileNameThatWouldDriveTheTerminal", {}, {}, {"\x1b]0;X\a\nB.BIN: 7 バイト.fx"}, 1, "",
            "\\x1b]0;X\\x07\\x0aB.BIN: 7 バイト.fx: ファイルが見つかりません\n", {}},
    RunCase{"AFileNameThatIsNoUtf8", {}, {}, {"caf\xe9.fx"}, 1, "", "caf\\xe9.fx: ファイルが見つかりません\n", {}}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on
#endif

#ifdef _WIN32
// An argument that is no text, an unpaired surrogate (given here in the generalised UTF-8
// that encodes it), is shown with U+FFFD in its place and converted neither as that name,
// which a file may really hold, nor otherwise.
const std::string UnpairedSurrogate = "\xED\xA0\x80";
// U+FFFD in UTF-8. The first row below makes a real file of this name, which must not be converted
// in place of the unreadable argument; the second makes a real folder of it, which must not
// receive the output.
const std::string Replacement = "\xEF\xBF\xBD";
// Begins in the middle of the sentence, with the closing bracket of the quoted name, because the
// name before it differs between the rows: a file in one, a folder in the other.
const std::string Unreadable = "」には文字として読めないバイトがあり、ウィンドウでは元の名前のまま扱えません"
                               " (別のファイルと取り違えるおそれがあります)。ファイル名を変えてから変換してください";

// Laid out by hand: one run per row.
// clang-format off
INSTANTIATE_TEST_SUITE_P(WindowsRuns, ProgramRun, ::testing::Values(
    RunCase{"AnUnpairedSurrogateIsNotTheReplacementCharacter", {{Replacement + ".fx", A}, {"b.fx", B}}, {},
            {"-v", UnpairedSurrogate + ".fx", "b.fx"}, 1, "B.BIN: 3 バイト\n",
            Replacement + ".fx: ファイル名「" + Replacement + ".fx" + Unreadable + "\n", {{"B.BIN", "bee"}}},
    RunCase{"AnOutputFolderWithAnUnpairedSurrogate", {{"a.fx", A}}, {Replacement},
            {"-C", UnpairedSurrogate, "a.fx"}, 2, "",
            "pellam-convert: 出力先のフォルダー「" + Replacement + "」を開けません: ファイル名「" + Replacement +
                Unreadable + "\n",
            {}}),
    [](const auto& Info) { return std::string(Info.param.Case); });
// clang-format on
#endif

using ProgramTest = ScratchDirTest;

// "/?" asks for help on Windows, as Windows programs take it; elsewhere it is a name.
TEST_F(ProgramTest, SlashQuestionMarkIsHelpOnWindowsAlone)
{
    // The expected help is taken from the program itself, so this test needs no copy of the text;
    // the contents of the help are the matter of the next test.
    const TProgramResult Help = RunProgram(Program(), {"--help"}, Dir);
    // No a.fx exists in the folder. On Windows the request for help must win over that missing
    // file even though it comes second.
    const TProgramResult Asked = RunProgram(Program(), {"a.fx", "/?"}, Dir);
#ifdef _WIN32
    EXPECT_EQ(Asked.ExitStatus, 0);
    EXPECT_EQ(Asked.Error, "");
    EXPECT_EQ(Asked.Output, Help.Output);
#else
    // Elsewhere both arguments are names, and they fail for different reasons: a.fx has the name
    // of a resource file but is not there, while "/?" does not have such a name.
    EXPECT_EQ(Asked.ExitStatus, 1);
    EXPECT_EQ(Asked.Error, "a.fx: ファイルが見つかりません\n/?: 変換の対象ではありません\n");
    EXPECT_EQ(Asked.Output, "");
#endif
}

TEST_F(ProgramTest, HelpIsJapaneseAndNamesEveryOption)
{
    const TProgramResult Result = RunProgram(Program(), {"--help"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Error, "");
    // The help has to open with the same usage line that the command-line errors print. The full
    // text goes into the failure message, since the match alone would say only "false".
    EXPECT_TRUE(Result.Output.starts_with(Usage)) << Result.Output;
    // Each option is searched for together with the spaces around it, so the indentation of the
    // list counts, and an option merely mentioned in a sentence does not pass. The last entry
    // looks for the part on exit statuses.
    for (const char* Option : {"      --lirra ", "  -C, --directory=DIR ", "  -t, --list ", "  -k, --keep-old-files ",
                               "  -O, --to-stdout ", "  -r, --recursive ", "  -j, --jobs=N ", "  -v, --verbose ",
                               "  -q, --quiet ", "  -h, --help ", "      --version ", "終了ステータス"})
        EXPECT_NE(Result.Output.find(Option), std::string::npos) << Option;
    // Help comes before the files: a.fx does not exist, yet the run succeeds and prints the same
    // text as --help.
    const TProgramResult Short = RunProgram(Program(), {"-h", "a.fx"}, Dir);
    EXPECT_EQ(Short.ExitStatus, 0);
    EXPECT_EQ(Short.Output, Result.Output);
    // Neither of the two runs may leave a file behind, not even a temporary one.
    EXPECT_EQ(FilesHere(), std::set<std::string>{});
}

#ifndef _WIN32
// A link to a folder below a named folder is not gone through (it may lead back up the
// tree, or out of it), and is no failure; a named link to a folder is the user's choice,
// and is walked. A link to a resource file of the folder is that file, converted once.
TEST_F(ProgramTest, RecursiveGoesThroughNoLinkToAFolderButANamedOne)
{
    // These bare paths resolve against the working folder of the test process, which has to be the
    // scratch folder: the program is started in Dir and must find the same tree.
    fs::create_directories("game/sub");
    fs::create_directories("elsewhere");
    fs::create_directories("other");
    WriteBytes("game/a.fx", ResourceBytes("A.BIN", "alpha"));
    WriteBytes("elsewhere/far.fx", ResourceBytes("FAR.BIN", "far"));
    WriteBytes("other/other.fx", ResourceBytes("OTHER.BIN", "other"));
    // A link's target counts from the folder the link stands in, so this one leads from game/sub
    // back to game. Walking through it would go round in a circle.
    fs::create_directory_symlink("..", "game/sub/up");
    // A link to a folder that carries the ending of a resource file. It must be passed over
    // without a message, neither walked nor reported as a file that could not be converted.
    fs::create_directory_symlink("../other", "game/away.fx");
    // Leads to game/a.fx, beside it. If it were treated as a file of its own, A.BIN would be
    // claimed twice and the second claim refused, giving status 1.
    fs::create_symlink("a.fx", "game/linked.fx");
    // The same kind of link as those above, but given on the command line, which is what makes the
    // program walk it.
    fs::create_directory_symlink("elsewhere", "named");
    const TProgramResult Result = RunProgram(Program(), {"-rv", "game", "named"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    // A.BIN appears once although a.fx and linked.fx both lead to it, and the second output is
    // shown under the name the user typed, named, not under elsewhere.
    EXPECT_EQ(Result.Output, "game/A.BIN: 5 バイト\nnamed/FAR.BIN: 3 バイト\n");
    // The link linked.fx needs no entry of its own: FilesBelow resolves it to a.fx. A second
    // output, or one made by way of sub/up, would show here.
    EXPECT_EQ(FilesBelow(Dir / "game"),
              (std::map<std::string, std::string>{{"a.fx", ResourceBytes("A.BIN", "alpha")}, {"A.BIN", "alpha"}}));
    // Proof that away.fx was not walked: the resource file in other has no output next to it.
    EXPECT_FALSE(Exists("other/OTHER.BIN"));
    // Since named is only a link, its output really lies in elsewhere, next to far.fx.
    EXPECT_EQ(ReadBytes("elsewhere/FAR.BIN"), "far");
}
#endif

#ifdef _WIN32
// cmd.exe hands "*.fx" on as it is: the program expands it, as a Unix shell would.
TEST_F(ProgramTest, AWildcardIsExpandedByTheProgramOnWindows)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "alpha"));
    WriteBytes("b.fx", ResourceBytes("B.BIN", "bee"));
    WriteBytes("notes.txt", "text");
    // No shell stands between the test and the program, so the pattern arrives unexpanded, as from
    // cmd.exe.
    const TProgramResult Result = RunProgram(Program(), {"-v", "*.fx"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    // The two lines are searched for separately because the order in which the pattern yields its
    // files is not part of what this test fixes.
    EXPECT_NE(Result.Output.find("A.BIN: 5 バイト\n"), std::string::npos) << Result.Output;
    EXPECT_NE(Result.Output.find("B.BIN: 3 バイト\n"), std::string::npos) << Result.Output;
    // The file notes.txt does not match the pattern. Had it been passed on as well, it would have
    // been refused with a message and status 1.
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"a.fx", "b.fx", "notes.txt", "A.BIN", "B.BIN"}));
}

// A name that the program's expansion of "*.fx" produced is a file's, whatever it begins
// with: read as options, "-Cx.fx" would send the outputs into a folder "x.fx" and "-O.fx"
// would stream them, and the file itself would never be converted.
class ExpandedNameWithADash : public ScratchDirTest, public ::testing::WithParamInterface<const char*> {};

// Runs one name that starts with a dash through the pattern, next to an ordinary file. Both must
// be converted, which shows that the odd name did not change how the rest of the run is read.
TEST_P(ExpandedNameWithADash, IsConvertedAsAFile)
{
    const std::string Name = GetParam();
    WriteBytes(Name, ResourceBytes("DASH.BIN", "dash"));
    WriteBytes("a.fx", ResourceBytes("A.BIN", "alpha"));
    const TProgramResult Result = RunProgram(Program(), {"-v", "*.fx"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    EXPECT_NE(Result.Output.find("DASH.BIN: 4 バイト\n"), std::string::npos) << Result.Output;
    EXPECT_NE(Result.Output.find("A.BIN: 5 バイト\n"), std::string::npos) << Result.Output;
    // Read as -Cx.fx, the name would have made a folder and put the outputs there; read as -O.fx,
    // it would have left no outputs at all. The exact set of names rules out both.
    EXPECT_EQ(FilesHere(), (std::set<std::string>{Name, "a.fx", "DASH.BIN", "A.BIN"}));
    EXPECT_EQ(ReadBytes("DASH.BIN"), "dash");
}

// Names that would otherwise read as an option with a joined value, a group of short options or
// something close to a long option. No naming function is given, so the tests are numbered; the
// values themselves contain characters a test name may not have.
INSTANTIATE_TEST_SUITE_P(Names, ExpandedNameWithADash, ::testing::Values("-Cx.fx", "-O.fx", "--help.fx", "-t.fx"));

// The options typed beside the pattern are still read as options.
TEST_F(ProgramTest, ATypedOptionBesideAnExpandedDashNameStaysAnOption)
{
    fs::create_directory("out");
    WriteBytes("-Cx.fx", ResourceBytes("DASH.BIN", "dash"));
    // Both readings meet in one run: the typed -C must take "out" as its folder, while the
    // expanded -Cx.fx must not name a second one.
    const TProgramResult Result = RunProgram(Program(), {"-C", "out", "*.fx"}, Dir);
    EXPECT_EQ(Result.ExitStatus, 0) << Result.Error;
    EXPECT_EQ(Result.Error, "");
    // The output in out and nothing beside -Cx.fx shows that the typed option held and the
    // expanded name was taken as the input.
    EXPECT_EQ(FilesBelow(Dir), (std::map<std::string, std::string>{{"-Cx.fx", ResourceBytes("DASH.BIN", "dash")},
                                                                   {"out/DASH.BIN", "dash"}}));
}
#endif

// A resource file large enough to still be running when it is interrupted, made sparse so
// that it costs no disk: a header, then zeros. On a POSIX system the writes of its output
// are slowed, so that the seconds of a test write megabytes of it.
void WriteLongResourceFile(const std::string& Name, const std::string& StoredName, std::uintmax_t CarriedBytes)
{
    // Writes the header with empty contents first, so that the zeros added next follow directly
    // after it.
    WriteBytes(Name, ResourceBytes(StoredName, ""));
    // Growing a file this way fills it with zeros. The total is the 128 bytes of the header plus
    // the contents, so 4294967296 carried bytes make a file of 4294967424.
    fs::resize_file(PathOf(Name), 128 + CarriedBytes);
}

// Waits until a file of that name holds more than Bytes.
bool WaitForGrowth(const std::string& Name, std::uintmax_t Bytes)
{
    // 2000 tries with a pause of 5 milliseconds give the program at least 10 seconds. It returns
    // as soon as the size is passed, so a quick program costs little waiting.
    for (int Try = 0; Try < 2000; ++Try) {
        std::error_code Missing;
        // The file may not exist yet. file_size then reports the largest possible number, which
        // would pass for growth, so the error is checked too. The order matters: the call on the
        // left sets Missing before the right side reads it.
        if (fs::file_size(PathOf(Name), Missing) > Bytes && !Missing)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// 4 GiB, that is 4294967296 bytes. The 4 is made a wide integer before the shift, because 4 << 30
// does not fit in an int of 32 bits.
constexpr std::uintmax_t LongCarried = std::uintmax_t(4) << 30;
// Far more than a slowed output reaches in the seconds of a test, far less than an output
// written at full speed.
constexpr std::uintmax_t SlowlyWritten = std::uintmax_t(64) << 20;

// How a user stops a running conversion: Ctrl+C; on POSIX also a closed terminal or a
// dropped ssh connection (SIGHUP) and a system that shuts down (SIGTERM).
struct StopCase {
    const char* Case;
    // Returns whether the request could be delivered. The test asserts it, so a stop that was
    // never sent does not show up later as a puzzling result of the program.
    std::function<bool(TRunningProgram&)> Stop;
};

// Without this, GoogleTest would describe the parameter by the raw bytes of the struct, whose
// std::function tells a reader nothing.
void PrintTo(const StopCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class StoppedRun : public ScratchDirTest, public ::testing::WithParamInterface<StopCase> {};

// Stops a long conversion in mid-file and holds the message against the disk: the count of bytes,
// the folder and the number of files not begun must all be true. The partial output stays where it
// is.
TEST_P(StoppedRun, SaysWhichOutputIsIncompleteAndWhereAndRemovesNothing)
{
#ifndef _WIN32
    // Has to stand before the program is started and last until it has ended. At full speed the
    // output could be finished, or far larger, before the stop arrives.
    const TSlowWrites Slowed("BIG.BIN");
#endif
    WriteLongResourceFile("big.fx", "BIG.BIN", LongCarried);
    WriteBytes("after.fx", ResourceBytes("AFTER.BIN", "never"));
    // One file at a time, so that the later file has not begun (a stop with several jobs
    // has a test of its own).
    TRunningProgram Run(Program(), {"-j", "1", "big.fx", "after.fx"}, Dir);
    // Once more than 1 MiB has been written, the program is well into the file. Stopping it
    // earlier could catch it before it has an output to report.
    ASSERT_TRUE(WaitForGrowth("BIG.BIN", 1 << 20));
    // Long enough that a progress line would have appeared, had standard error been a
    // terminal.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(GetParam().Stop(Run));
    const TProgramResult Result = Run.Wait();
    // The same status for each way of stopping, so SIGHUP and SIGTERM are also expected to end in
    // the program's own report.
    EXPECT_EQ(Result.ExitStatus, 130);
    EXPECT_EQ(Result.Output, "");
    // The file after it was never begun, and the last line says so.
    const std::regex Said(
        "big\\.fx: 変換を中断しました。出力ファイル「BIG\\.BIN」は " + std::to_string(LongCarried) +
        " バイトのうち ([0-9]+) バイトまでしか書き出しておらず、不完全です \\(出力先のフォルダー: (.*)\\)\n"
        "pellam-convert: 中断したため、残りの 1 個のファイルは変換を始めませんでした\n");
    // Holds positions inside Result.Error rather than copies, so Result must stay alive and
    // unchanged as long as Parts is read.
    std::smatch Parts;
    // The pattern has to cover all of standard error. A progress line, which a terminal would have
    // got during the pause above, would therefore fail the match.
    ASSERT_TRUE(std::regex_match(Result.Error, Parts, Said)) << Result.Error;
    // The number in the message must be the size really on disk, which means nothing more was
    // written after the count was taken.
    EXPECT_EQ(fs::file_size(PathOf("BIG.BIN")), std::stoull(Parts[1].str()));
#ifndef _WIN32
    // Guards the test itself: past 64 MiB, the slowing had no effect and the test would depend on
    // the speed of the machine.
    EXPECT_LT(fs::file_size(PathOf("BIG.BIN")), SlowlyWritten) << "the writes were not slowed";
#endif
    // Compared as folders, not as text, because the same folder can be spelled in several ways,
    // for instance through a link.
    EXPECT_TRUE(fs::equivalent(PathOf(Parts[2].str()), Dir)) << Parts[2].str();
    // BIG.BIN is still there although incomplete, and there is no AFTER.BIN, which agrees with the
    // message that one file was not begun.
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"big.fx", "after.fx", "BIG.BIN"}));
    // The stop must leave the input at its full length: the header and all the carried bytes.
    EXPECT_EQ(fs::file_size(PathOf("big.fx")), 128 + LongCarried);
}

// A function rather than a list inside the macro below, since a preprocessor condition must not
// stand within a macro's arguments.
std::vector<StopCase> WaysToStop()
{
    // The one way of stopping that both systems have; the signals below exist only on POSIX
    // systems.
    std::vector<StopCase> Ways{{"Interrupt", [](TRunningProgram& Run) { return Run.AskToStop(); }}};
#ifndef _WIN32
    Ways.push_back({"HangUp", [](TRunningProgram& Run) { return Run.Signal(SIGHUP); }});
    Ways.push_back({"Terminate", [](TRunningProgram& Run) { return Run.Signal(SIGTERM); }});
#endif
    return Ways;
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppedRun, ::testing::ValuesIn(WaysToStop()),
                         [](const auto& Info) { return std::string(Info.param.Case); });

// With two jobs, a small file after a long one is converted beside it; a stop ends the
// long one between two blocks and says what it left, as with one job, and the exit status
// says the stop.
TEST_F(ProgramTest, AStopWithTwoJobsEndsTheFileThatRuns)
{
#ifndef _WIN32
    const TSlowWrites Slowed("BIG.BIN");
#endif
    // Given first and far too long to finish, so it takes up one of the two jobs for the whole
    // test and after.fx needs the other.
    WriteLongResourceFile("big.fx", "BIG.BIN", LongCarried);
    WriteBytes("after.fx", ResourceBytes("AFTER.BIN", "after"));
    TRunningProgram Run(Program(), {"-j", "2", "big.fx", "after.fx"}, Dir);
    ASSERT_TRUE(WaitForGrowth("BIG.BIN", 1 << 20));
    // More than 4 bytes means all 5 of "after". Waiting for them before the stop makes sure that
    // the small file is complete and only the long one can be interrupted.
    ASSERT_TRUE(WaitForGrowth("AFTER.BIN", 4));
    ASSERT_TRUE(Run.AskToStop());
    const TProgramResult Result = Run.Wait();
    EXPECT_EQ(Result.ExitStatus, 130);
    EXPECT_EQ(Result.Output, "");
    // Unlike the message with one job, no second line follows: nothing was left to begin. As the
    // whole text must match, such a line would fail the test.
    const std::regex Said(
        "big\\.fx: 変換を中断しました。出力ファイル「BIG\\.BIN」は " + std::to_string(LongCarried) +
        " バイトのうち ([0-9]+) バイトまでしか書き出しておらず、不完全です \\(出力先のフォルダー: .*\\)\n");
    std::smatch Parts;
    ASSERT_TRUE(std::regex_match(Result.Error, Parts, Said)) << Result.Error;
    EXPECT_EQ(fs::file_size(PathOf("BIG.BIN")), std::stoull(Parts[1].str()));
    // The stop must not harm the output that the other job had already finished.
    EXPECT_EQ(ReadBytes("AFTER.BIN"), "after");
}

// A file manager starts one process per selected file: the second waits for the first to
// let the folder go, says so once, and then converts.
TEST_F(ProgramTest, ASecondProcessOnTheSameFolderWaitsForTheFirst)
{
#ifndef _WIN32
    const TSlowWrites Slowed("BIG.BIN");
#endif
    // Keeps the first process at work, and with it the folder taken, until the test kills it.
    WriteLongResourceFile("big.fx", "BIG.BIN", LongCarried);
    WriteBytes("small.fx", ResourceBytes("SMALL.BIN", "small"));
    TRunningProgram First(Program(), {"big.fx"}, Dir);
    // A first byte in BIG.BIN shows that the first process has reached its conversion. Started
    // sooner, the second might get to the folder first and have nothing to wait for.
    ASSERT_TRUE(WaitForGrowth("BIG.BIN", 0));
    TRunningProgram Second(Program(), {"-v", "small.fx"}, Dir);
    const std::string Waiting =
        "pellam-convert: 出力先のフォルダーでは別の変換が実行中です。その変換が終わるまで待ちます\n";
    // Waiting for the message, instead of for a fixed time, shows that the second process has met
    // the taken folder. The 20 seconds only limit a run in which it never says so.
    ASSERT_TRUE(Second.WaitForError(Waiting, std::chrono::seconds(20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // rounds of waiting, said only once
    // Having said that it waits, the second process must really hold back: no output may appear
    // while the first still has the folder.
    EXPECT_FALSE(Exists("SMALL.BIN"));
    // The lock goes with the process, however it ends.
    First.Kill();
    // Collects the killed process before the second is waited for. Its result is not looked at,
    // since a killed program has no promised status.
    First.Wait();
    const TProgramResult Result = Second.Wait();
    EXPECT_EQ(Result.ExitStatus, 0);
    // Equality rather than a search: had the message been repeated in a later round of waiting,
    // the text would be longer.
    EXPECT_EQ(Result.Error, Waiting);
    EXPECT_EQ(Result.Output, "SMALL.BIN: 5 バイト\n");
    EXPECT_EQ(ReadBytes("SMALL.BIN"), "small");
}

}  // namespace
