/*
 * Checks how a command line is read by flattening the parsed result into one line of text and
 * comparing that with an expected line. A table pairs command lines with their summaries, exact
 * Japanese error texts included. A separate test names the system explicitly to check "/?" on
 * Windows and on Posix. The last suite takes its cases from the program's own option table and
 * holds each entry against the help text and the parser, so it follows that table without rows
 * written here.
 */
#include "console/arguments.h"
#include "console/console_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The parse in one line, so that a table row says all of it.
std::string Summary(const TConvertArguments& Parsed)
{
    using TAction = TConvertArguments::TAction;
    // Help, version and a usage error return at once, so nothing else that was parsed shows in the
    // line: "a.fx --help --bogus" is just "help". An error carries its whole text, so rewording
    // one of the parser's messages means changing its rows too.
    switch (Parsed.Action) {
    case TAction::ShowHelp:
        return "help";
    case TAction::ShowVersion:
        return "version";
    case TAction::UsageError:
        return "error: " + Parsed.Error;
    case TAction::Convert:
        break;
    }
    // The words are added in the fixed order below, not in the order typed: "-vj 4 a.fx" gives
    // "convert jobs=4 verbose <a.fx>". A new field of the result needs a word of its own here, or
    // no row can notice it.
    std::string Line = "convert";
    if (Parsed.List)
        Line += " list";
    if (Parsed.KeepOldFiles)
        Line += " keep";
    if (Parsed.ToStandardOutput)
        Line += " to-stdout";
    if (Parsed.Recursive)
        Line += " recursive";
    // Tests whether a number was given, not what it is: without -j nothing is added, with -j4 "
    // jobs=4" is.
    if (Parsed.Jobs)
        Line += " jobs=" + std::to_string(*Parsed.Jobs);
    if (Parsed.WrapLines)
        Line += " lirra";
    if (Parsed.Verbose)
        Line += " verbose";
    if (Parsed.Quiet)
        Line += " quiet";
    if (Parsed.Repack)
        Line += " repack";
    // A name that was given but is empty still shows, as " name[]" for "--name=", which keeps it
    // apart from no --name at all.
    if (Parsed.NewName)
        Line += std::string(" name") + (Parsed.NewNameUnreadable ? "?" : "") + "[" + *Parsed.NewName + "]";
    // There are three states: the condition asks whether either option was given, and the value
    // read through * says which one held. The later of the two wins, so "--no-backup --backup"
    // shows " backup".
    if (Parsed.Backup)
        Line += *Parsed.Backup ? " backup" : " no-backup";
    if (Parsed.Json)
        Line += " json";
    // "?" marks what came from an argument that was no text.
    if (Parsed.OutputFolder)
        Line += std::string(" into") + (Parsed.OutputFolderUnreadable ? "?" : "") + "[" + *Parsed.OutputFolder + "]";
    // Index counts within Files, not within the arguments. In the row "-- -v -w" with argument 2
    // unreadable, "--" is not a file, so "-w" is file 1 and must come out as "<?-w>".
    for (std::size_t Index = 0; Index < Parsed.Files.size(); ++Index)
        Line += std::string(" <") + (Parsed.UnreadableFiles.contains(Index) ? "?" : "") + Parsed.Files[Index] + ">";
    return Line;
}

// One row of the table. Both sets hold positions in Arguments counted from 0, and the program's
// own name is not among them. They default to empty so that a row can leave them out.
struct ParseCase {
    std::vector<std::string> Arguments;
    std::string Summary;
    std::set<std::size_t> Unreadable = {};  // positions of the arguments that were no text
    std::set<std::size_t> Expanded = {};    // positions of names that a wildcard expansion produced
};

// GoogleTest finds this by the type of its argument and uses it to show the row when a test fails,
// so it has to stay in the namespace of ParseCase. The brackets keep empty arguments and spaces
// visible: "-C", "" and "a.fx" print as [-C][][a.fx].
void PrintTo(const ParseCase& Case, std::ostream* Out)
{
    for (const std::string& Argument : Case.Arguments)
        *Out << '[' << Argument << ']';
}

class Arguments : public ::testing::TestWithParam<ParseCase> {};

// Runs once per row. The system is left at the parser's default here; the cases that depend on it
// are in WindowsArguments.
TEST_P(Arguments, ParseAsTheHelpSays)
{
    EXPECT_EQ(Summary(ParseConvertArguments(GetParam().Arguments, GetParam().Unreadable, GetParam().Expanded)),
              GetParam().Summary);
}

// GoogleTest numbers these rows from 0 in the test names, so a row put in the middle shifts the
// numbers of those after it. Several rows come in pairs that differ in one thing only: "-Cx.fx" is
// a file when position 0 is marked as expanded, and the folder "x.fx" when it is not. The bounds
// of -j are tested on both sides, with 1 and 256 taken and 0 and 257 refused. Errors about a value
// name the short option even when the long one was typed, as "--jobs=" shows.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Arguments,
    ::testing::Values(
        ParseCase{{"a.fx"}, "convert <a.fx>"}, ParseCase{{"a.fx", "b.fx", "c.txt"}, "convert <a.fx> <b.fx> <c.txt>"},
        ParseCase{{"--lirra", "-v", "a.fx"}, "convert lirra verbose <a.fx>"},
        ParseCase{{"a.fx", "--lirra"}, "convert lirra <a.fx>"},  // options anywhere, as GNU tools take them
        ParseCase{{"-C", "out", "a.fx"}, "convert into[out] <a.fx>"},
        ParseCase{{"-Cout", "a.fx"}, "convert into[out] <a.fx>"},
        ParseCase{{"-vC", "out dir", "a.fx"}, "convert verbose into[out dir] <a.fx>"},
        ParseCase{{"-C", "one", "-C", "two", "a.fx"}, "convert into[two] <a.fx>"},
        ParseCase{{"--", "-v", "--lirra"}, "convert <-v> <--lirra>"}, ParseCase{{"-", "a.fx"}, "convert <-> <a.fx>"},
        ParseCase{{"", "a.fx"}, "convert <> <a.fx>"}, ParseCase{{"--help"}, "help"},
        ParseCase{{"a.fx", "--help", "--bogus"}, "help"}, ParseCase{{"--version"}, "version"},
        ParseCase{{}, "error: 変換するファイルを指定してください"},
        ParseCase{{"-v", "--lirra"}, "error: 変換するファイルを指定してください"},
        ParseCase{{"--bogus", "a.fx"}, "error: 不明なオプションです: --bogus"},
        ParseCase{{"--lirra=yes", "a.fx"}, "error: --lirra は値をとりません"},
        ParseCase{{"--verbose=", "a.fx"}, "error: --verbose は値をとりません"},
        ParseCase{{"--verbose", "-q", "a.fx"}, "error: -q と -v は一緒に指定できません"},
        ParseCase{{"-qv", "a.fx"}, "error: -q と -v は一緒に指定できません"},
        ParseCase{{"--quiet", "a.fx"}, "convert quiet <a.fx>"},
        ParseCase{{"-tv", "a.fx"}, "convert list verbose <a.fx>"}, ParseCase{{"a.fx", "--list"}, "convert list <a.fx>"},
        ParseCase{{"-kv", "a.fx"}, "convert keep verbose <a.fx>"},
        ParseCase{{"-Ov", "--lirra", "a.fx"}, "convert to-stdout lirra verbose <a.fx>"},
        ParseCase{{"-tO", "a.fx"}, "error: -t と -O は一緒に指定できません"},
        ParseCase{{"-rC", "out", "game"}, "convert recursive into[out] <game>"},
        ParseCase{{"-j4", "a.fx"}, "convert jobs=4 <a.fx>"},
        ParseCase{{"-vj", "4", "a.fx"}, "convert jobs=4 verbose <a.fx>"},
        ParseCase{{"--jobs", "256", "a.fx"}, "convert jobs=256 <a.fx>"},
        ParseCase{{"--jobs=1", "a.fx"}, "convert jobs=1 <a.fx>"},
        ParseCase{{"-j", "0", "a.fx"}, "error: -j の値「0」は 1 から 256 までの整数ではありません"},
        ParseCase{{"-j", "257", "a.fx"}, "error: -j の値「257」は 1 から 256 までの整数ではありません"},
        ParseCase{{"-j", "-1", "a.fx"}, "error: -j の値「-1」は 1 から 256 までの整数ではありません"},
        ParseCase{{"-j", "+4", "a.fx"}, "error: -j の値「+4」は 1 から 256 までの整数ではありません"},
        ParseCase{{"-j", "4x", "a.fx"}, "error: -j の値「4x」は 1 から 256 までの整数ではありません"},
        ParseCase{{"-j", " 4", "a.fx"}, "error: -j の値「 4」は 1 から 256 までの整数ではありません"},
        ParseCase{{"--jobs=", "a.fx"}, "error: -j の値「」は 1 から 256 までの整数ではありません"},
        ParseCase{{"-j", "99999999999999999999", "a.fx"},
                  "error: -j の値「99999999999999999999」は 1 から 256 までの整数ではありません"},
        ParseCase{{"a.fx", "--jobs"}, "error: -j には同時に変換するファイルの数を指定してください"},
        ParseCase{{"--list", "--to-stdout", "a.fx"}, "error: -t と -O は一緒に指定できません"},
        ParseCase{{"--directory", "out", "a.fx"}, "convert into[out] <a.fx>"},
        ParseCase{{"--directory=out", "a.fx"}, "convert into[out] <a.fx>"},
        ParseCase{{"--directory=", "a.fx"}, "error: -C には出力先のフォルダーを指定してください"},
        ParseCase{{"a.fx", "--directory"}, "error: -C には出力先のフォルダーを指定してください"},
        // A long name cut short, as tar takes it, when no other long name begins so.
        ParseCase{{"--dir", "out", "a.fx"}, "convert into[out] <a.fx>"},
        ParseCase{{"--verb", "a.fx"}, "convert verbose <a.fx>"},
        ParseCase{{"--job=3", "a.fx"}, "convert jobs=3 <a.fx>"},
        ParseCase{{"--j=3", "a.fx"}, "error: あいまいなオプションです: --j (--jobs、--json のどれか)"},
        ParseCase{{"--lis", "a.fx"}, "convert list <a.fx>"},
        ParseCase{{"--li", "a.fx"}, "error: あいまいなオプションです: --li (--list、--lirra のどれか)"},
        ParseCase{{"--lir", "a.fx"}, "convert lirra <a.fx>"}, ParseCase{{"--vers"}, "version"},
        ParseCase{{"--ver", "a.fx"}, "error: あいまいなオプションです: --ver (--verbose、--version のどれか)"},
        ParseCase{{"--v=1", "a.fx"}, "error: あいまいなオプションです: --v (--verbose、--version のどれか)"},
        ParseCase{{"--verb=yes", "a.fx"}, "error: --verbose は値をとりません"},
        ParseCase{{"--verbosely", "a.fx"}, "error: 不明なオプションです: --verbosely"},
        ParseCase{{"--=x", "a.fx"}, "error: 不明なオプションです: --=x"},
        // What a usage error quotes, it shows escaped: a name that *.fx picked up may hold
        // bytes that would set the terminal's title.
        ParseCase{{"--\x1b]0;X\a.fx"}, "error: 不明なオプションです: --\\x1b]0;X\\x07.fx"},
        ParseCase{{"-\x1b", "a.fx"}, "error: 不明なオプションです: -\\x1b"},
        ParseCase{{"--ver\n", "a.fx"}, "error: 不明なオプションです: --ver\\x0a"},
        ParseCase{{"-vh", "--bogus"}, "help"},
        ParseCase{{"---verbose", "a.fx"}, "error: 不明なオプションです: ---verbose"},
        ParseCase{{"-vx", "a.fx"}, "error: 不明なオプションです: -x"}, ParseCase{{"-h"}, "help"},
        ParseCase{{"a.fx", "-C"}, "error: -C には出力先のフォルダーを指定してください"},
        ParseCase{{"-C", "", "a.fx"}, "error: -C には出力先のフォルダーを指定してください"},
        ParseCase{{"a.fx", "x.fx", "-v", "y.fx"}, "convert verbose <a.fx> <?x.fx> <y.fx>", {1}},
        ParseCase{{"--", "-v", "-w"}, "convert <-v> <?-w>", {2}},
        ParseCase{{"-C", "out", "a.fx"}, "convert into?[out] <a.fx>", {1}},
        ParseCase{{"-Cout", "a.fx"}, "convert into?[out] <a.fx>", {0}},
        ParseCase{{"--directory=out", "a.fx"}, "convert into?[out] <a.fx>", {0}},
        ParseCase{{"-C", "out", "a.fx"}, "convert into[out] <?a.fx>", {2}},
        // Names that the program's own wildcard expansion produced are files whatever they
        // begin with; the arguments typed around them are read as ever.
        ParseCase{{"-Cx.fx", "a.fx"}, "convert <-Cx.fx> <a.fx>", {}, {0}},
        ParseCase{{"-Cx.fx", "a.fx"}, "convert into[x.fx] <a.fx>"},
        ParseCase{{"-v", "-t.fx", "-O.fx"}, "convert verbose <-t.fx> <-O.fx>", {}, {1, 2}},
        ParseCase{{"--help.fx"}, "convert <--help.fx>", {}, {0}},
        ParseCase{{"--version"}, "convert <--version>", {}, {0}},
        ParseCase{{"--", "-v", "a.fx"}, "convert verbose <--> <a.fx>", {}, {0}},
        ParseCase{{"-j.fx", "-q", "a.fx"}, "convert quiet <-j.fx> <a.fx>", {}, {0}},
        ParseCase{{"-C", "-out", "a.fx"}, "convert into[-out] <a.fx>", {}, {1}},
        ParseCase{{"-v", "-x.fx"}, "convert verbose <?-x.fx>", {1}, {1}},
        ParseCase{{"--repack", "--lirra", "-kv", "a.fx"}, "convert keep lirra verbose repack <a.fx>"},
        ParseCase{{"--repack", "--name", "NEW.BIN", "a.fx"}, "convert repack name[NEW.BIN] <a.fx>"},
        ParseCase{{"--repack", "--name=", "a.fx"}, "convert repack name[] <a.fx>"},
        ParseCase{{"--repack", "--name", "x", "a.fx"}, "convert repack name?[x] <a.fx>", {2}},
        ParseCase{{"--repack", "a.fx", "--name"}, "error: --name には新しく格納する名前を指定してください"},
        ParseCase{{"--repack", "--no-backup", "--backup", "a.fx"}, "convert repack backup <a.fx>"},
        ParseCase{{"--repack", "--backup", "--no-backup", "a.fx"}, "convert repack no-backup <a.fx>"},
        ParseCase{{"--no-backup", "a.fx"}, "error: --no-backup は --repack と一緒に指定してください"},
        ParseCase{{"--backup", "a.fx"}, "error: --backup は --repack と一緒に指定してください"},
        ParseCase{{"--name=X", "a.fx"}, "error: --name は --repack と一緒に指定してください"},
        ParseCase{{"--repack", "-O", "a.fx"}, "error: -O と --repack は一緒に指定できません"},
        ParseCase{{"--repack", "-t", "a.fx"}, "error: -t と --repack は一緒に指定できません"},
        ParseCase{{"--json", "-t", "a.fx"}, "convert list json <a.fx>"},
        ParseCase{{"--json", "--repack", "-q", "a.fx"}, "convert quiet repack json <a.fx>"},
        ParseCase{{"--json", "-O", "a.fx"}, "error: -O と --json は一緒に指定できません"},
        ParseCase{{"--repack"}, "error: 変換するファイルを指定してください"}));

// On Windows "/?" asks for help as Windows programs take it, wherever it comes, but after
// "--"; elsewhere it is a name.
TEST(WindowsArguments, SlashQuestionMarkIsHelp)
{
    // Passing the system explicitly lets the Windows reading be tested on whatever system the
    // tests run on.
    const auto Windows = [](const std::vector<std::string>& Arguments) {
        return Summary(ParseConvertArguments(Arguments, {}, {}, TConvertSystem::Windows));
    };
    EXPECT_EQ(Windows({"/?"}), "help");
    // The unknown option after "/?" must not turn the help into an error, just as with --help.
    EXPECT_EQ(Windows({"a.fx", "/?", "--bogus"}), "help");
    EXPECT_EQ(Windows({"--", "/?"}), "convert </?>");
    EXPECT_EQ(Windows({"a.fx"}), "convert <a.fx>");
    EXPECT_EQ(Summary(ParseConvertArguments({"/?"}, {}, {}, TConvertSystem::Posix)), "convert </?>");
}

// GoogleTest takes only letters, digits and underscores in the name of a parameterized case, so
// "no-backup" becomes "no_backup". The names must also differ within the suite, so two long
// options may not differ merely in "-" against "_".
std::string TestNameOf(const TOptionSpelling& Option)
{
    std::string Name(Option.Long);
    std::replace(Name.begin(), Name.end(), '-', '_');
    return Name;
}

// Each option of the table is in --help under both its names, and its two names read
// alike: the table is the one place an option is written.
class EveryOption : public ::testing::TestWithParam<TOptionSpelling> {};

TEST_P(EveryOption, IsInTheHelpAndReadsAlikeUnderItsTwoNames)
{
    const TOptionSpelling& Option = GetParam();
    const std::string Help = ConsoleText::Help();
    // Rebuilds the option's entry as the help must print it: Short 'j', Long "jobs" and Value "N"
    // give "  -j, --jobs=N".
    std::string Forms = "--" + std::string(Option.Long) + (Option.Value.empty() ? "" : "=" + std::string(Option.Value));
    if (Option.Short != '\0')
        Forms = std::string("  -") + Option.Short + ", " + Forms;
    // The space added at the end stops a name from matching the start of a longer one, and it
    // obliges the help to put a space after the forms.
    EXPECT_NE(Help.find(Forms + " "), std::string::npos) << Forms;
    // With no short name there is no second spelling to compare.
    if (Option.Short == '\0')
        return;
    // The braces make a string of these two characters. Parentheses would read them as a count and
    // a character, and repeat the short letter 45 times, the code of '-'.
    std::vector<std::string> Short{std::string{'-', Option.Short}};
    std::vector<std::string> Long{"--" + std::string(Option.Long)};
    if (!Option.Value.empty()) {
        // An option whose value is N needs a number that the parser accepts. With "out" both
        // spellings of -j would end in the same usage error and agree without the value having
        // been read.
        const std::string Value = Option.Value == "N" ? "4" : "out";
        Short.push_back(Value);
        Long.push_back(Value);
    }
    // A file is added because a command line without one is a usage error, which would hide what
    // the option did.
    Short.push_back("a.fx");
    Long.push_back("a.fx");
    // Only agreement between the two spellings is asked here; what an option should read as is
    // stated in the rows of the first table.
    EXPECT_EQ(Summary(ParseConvertArguments(Short)), Summary(ParseConvertArguments(Long)));
}

// The cases come from the parser's table, so a new option is tested as soon as it is listed there,
// under its long name instead of a number.
INSTANTIATE_TEST_SUITE_P(Table, EveryOption, ::testing::ValuesIn(ConvertOptions()),
                         [](const auto& Info) { return TestNameOf(Info.param); });

}  // namespace
