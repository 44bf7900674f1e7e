#include "ui/command_line.h"

#include "ui/box_lines.h"
#include "ui/file_to_open.h"

#include "conversion/printable_name.h"
#include "front_end/usage_text.h"

#include <algorithm>

namespace CommandLine {

namespace {

bool IsOption(std::string_view Argument)
{
    // The size test keeps "-" alone a file name, and keeps front() from being called on an empty
    // argument.
    return Argument.size() > 1 && Argument.front() == '-';
}

// The option's word: "--help" and "-help" give "help", "-h" gives "h".
std::string_view WordOf(std::string_view Option)
{
    return Option.substr(Option.starts_with("--") ? 2 : 1);
}

bool Offered(const TWindowOption& Option, TSystem System)
{
    // The table has a flag for Windows only, so an entry cannot be left out on Linux.
    return System == TSystem::Linux || Option.OnWindows;
}

// What Read makes of an argument that may be an option.
struct TSpelled {
    const TWindowOption* Option = nullptr;
    // The long names that a double-dash beginning shared by several may be.
    std::vector<std::string> Candidates;
};

// The option of the table that Argument spells on System; none for another argument.
TSpelled OptionSpelled(std::string_view Argument, TSystem System)
{
    TSpelled Spelled;
    for (const TWindowOption& Option : WindowOptions()) {
        if (!Offered(Option, System))
            continue;
        const bool Windows =
            System == TSystem::Windows && !Option.WindowsForm.empty() && Argument == Option.WindowsForm;
        if (Windows || (IsOption(Argument) && (WordOf(Argument) == WordOf(Option.Long) ||
                                               (!Option.Short.empty() && WordOf(Argument) == WordOf(Option.Short)))))
            return {&Option, {}};
    }
    // A beginning of a long name, after the double dash alone: "-e" is no short option.
    if (!Argument.starts_with("--") || Argument.size() < 3)
        return Spelled;
    const std::string_view Beginning = Argument.substr(2);
    for (const TWindowOption& Option : WindowOptions()) {
        if (Offered(Option, System) && WordOf(Option.Long).starts_with(Beginning)) {
            Spelled.Candidates.emplace_back(Option.Long);
            Spelled.Option = &Option;
        }
    }
    if (Spelled.Candidates.size() > 1)
        Spelled.Option = nullptr;
    return Spelled;
}

constexpr std::string_view Synopsis = "[オプション] [FILE...]";

// The columns of "使い方: " on a terminal (each of its three characters takes two), so that
// the further usage lines begin under the program's name.
constexpr std::size_t UsageIndent = 8;

// "-h, --help, /?" as --help lists the option's spellings.
std::string Spellings(const TWindowOption& Option, TSystem System)
{
    std::string Text = Option.Short.empty() ? std::string() : std::string(Option.Short) + ", ";
    Text += Option.Long;
    if (System == TSystem::Windows && !Option.WindowsForm.empty())
        Text += ", " + std::string(Option.WindowsForm);
    if (!Option.Value.empty())
        Text += " " + std::string(Option.Value);
    return Text;
}

}  // namespace

const std::vector<TWindowOption>& WindowOptions()
{
    static const std::vector<TWindowOption> Options{
        {TRequest::ShowHelp, "-h", "--help", "/?", "", true, {"この説明を表示して終了します"}},
        {TRequest::ShowVersion, "-v", "--version", "", "", true, {"バージョンを表示して終了します"}},
        {TRequest::ExtractHere,
         "",
         "--extract-here",
         "",
         "FILE...",
         false,
         {"フォームを開かずに、各 FILE をそのファイルのあるフォルダーに展開します",
          "(ファイルマネージャーの「ここに展開」)。1 秒を超えると進み具合を小さな",
          "ウィンドウに表示し、変換できなかったファイルは最後に一つのボックスで",
          "知らせます (終了ステータスは、すべて変換できたとき 0)"}},
        {TRequest::RepackHere,
         "",
         "--repack-here",
         "",
         "FILE...",
         false,
         {"フォームを開かずに、各 FILE をそのフォルダーにある編集した出力から",
          "作り直します (ファイルマネージャーの「ここで再梱包」)。編集した出力は",
          "ヘッダーに格納された名前のファイルで、元の FILE は FILE~ として",
          "残します。進み具合と作り直せなかったファイルは --extract-here と",
          "同じく知らせます (終了ステータスは、すべて作り直せたとき 0)"}},
    };
    return Options;
}

namespace {

// Whether the option ends the options and asks for something to be done to the files.
bool TakesFilesAlone(TRequest::TKind Asks)
{
    return Asks == TRequest::ExtractHere || Asks == TRequest::RepackHere;
}

// What an option does, in the first clause of its help: up to a full stop or a bracket's
// detail.
std::string Summary(const TWindowOption& Option)
{
    const std::string Help = JoinedLines(Option.Lines);
    return Help.substr(0, std::min(Help.find("。"), Help.find(" (")));
}

}  // namespace

ShellCompletion::TProgram CompletedProgram(TSystem System)
{
    ShellCompletion::TProgram Program{"pellam", {}};
    for (const TWindowOption& Option : WindowOptions()) {
        if (!Offered(Option, System))
            continue;
        const bool EndsOptions = TakesFilesAlone(Option.Asks);
        Program.Options.push_back({Option.Short.empty() ? '\0' : Option.Short[1], std::string(WordOf(Option.Long)),
                                   std::string(Option.Value), ShellCompletion::TValue::None, Summary(Option),
                                   EndsOptions});
    }
    return Program;
}

namespace {

// The usage error of an option that takes files, given none.
std::string NoFileText(const TWindowOption& Option)
{
    const std::string_view Verb = Option.Asks == TRequest::RepackHere ? "作り直す" : "展開する";
    return std::string(Option.Long) + " には" + std::string(Verb) + "ファイルを指定してください";
}

}  // namespace

TRequest Read(const std::vector<std::string>& Arguments, TSystem System)
{
    bool Help = false;
    bool Version = false;
    bool OptionsEnded = false;
    // The option that asks for something to be done to the files; none to open the window.
    const TWindowOption* FilesAlone = nullptr;
    std::vector<std::string> Files;
    for (std::size_t Index = 0; Index < Arguments.size(); ++Index) {
        const std::string& Argument = Arguments[Index];
        const TSpelled Spelled = OptionsEnded ? TSpelled{} : OptionSpelled(Argument, System);
        const TWindowOption* Option = Spelled.Option;
        if (Option && TakesFilesAlone(Option->Asks)) {
            OptionsEnded = true;
            FilesAlone = Option;
            // The "--" that a caller puts before the files, as it would for any program.
            if (Index + 1 < Arguments.size() && Arguments[Index + 1] == "--")
                ++Index;
        } else if (Option) {
            Help = Help || Option->Asks == TRequest::ShowHelp;
            Version = Version || Option->Asks == TRequest::ShowVersion;
        } else if (OptionsEnded || !IsOption(Argument)) {
            Files.push_back(Argument);
        } else if (Argument == "--") {
            OptionsEnded = true;
        } else if (!Spelled.Candidates.empty()) {
            return {TRequest::UsageError, {}, UsageText::AmbiguousOption(PrintableName(Argument), Spelled.Candidates)};
        } else {
            return {TRequest::UsageError, {}, UsageText::UnknownOption(PrintableName(Argument))};
        }
    }
    if (Help)
        return {TRequest::ShowHelp, {}, {}};
    if (Version)
        return {TRequest::ShowVersion, {}, {}};
    if (FilesAlone && Files.empty())
        return {TRequest::UsageError, {}, NoFileText(*FilesAlone)};
    if (FilesAlone)
        return {FilesAlone->Asks, Files, {}};
    return {TRequest::OpenWindow, FilesToOpen(Files), {}};
}

namespace {

// What --help says besides the options, a terminal's lines each; a box joins each
// paragraph's lines into one and breaks it to its own width.
constexpr std::string_view Description[] = {
    "Sorvath リソース変換ツールのウィンドウを開きます。FILE を指定すると、ファイルの選択で",
    "FILE を選んだときと同じく、FILE を名前の欄に入れ、FILE のあるフォルダーを現在のフォルダー",
    "にして開きます。変換するのは「変換」ボタンを押したときだけです。",
};
constexpr std::string_view OptionsHeading = "オプション:";
constexpr std::string_view ArgumentsHeading = "引数:";
constexpr std::string_view FileArgument = "FILE";
constexpr std::string_view FileArgumentLines[] = {
    "開くリソースファイル (いくつもあるときは、引用符で囲んだ名前の並びとして",
    "名前の欄に入れます)",
};
constexpr std::string_view WithoutTheWindow = "ウィンドウを使わずに変換するには pellam-convert を使ってください。";

// The column at which --help's option texts begin, on a terminal.
constexpr std::size_t TextColumn = 17;

// A term of --help on a terminal: its name indented, its lines in a column of their own.
std::string TermHelp(std::string_view Term, const std::vector<std::string_view>& Lines)
{
    std::string Text = "  " + std::string(Term);
    Text += Text.size() < TextColumn ? std::string(TextColumn - Text.size(), ' ') : "\n" + std::string(TextColumn, ' ');
    for (std::size_t Line = 0; Line < Lines.size(); ++Line)
        Text += (Line ? std::string(TextColumn, ' ') : std::string()) + std::string(Lines[Line]) + "\n";
    return Text;
}

// A term of --help in a box: its name on a line, and its text as one indented paragraph.
std::string TermBoxHelp(std::string_view Term, const std::vector<std::string_view>& Lines)
{
    return std::string(Term) + "\n    " + JoinedLines(Lines) + "\n";
}

// --help, with each term laid out by Term and each paragraph by Paragraph.
std::string HelpLaidOut(std::string_view Program, TSystem System,
                        std::string (*Term)(std::string_view, const std::vector<std::string_view>&),
                        std::string (*Paragraph)(const std::vector<std::string_view>&))
{
    const std::string Name(Program);
    std::string Text = UsageText::UsageLine(Program, Synopsis);
    for (const TWindowOption& Option : WindowOptions())
        if (Offered(Option, System) && !Option.Value.empty())
            Text += std::string(UsageIndent, ' ') + Name + " " + Spellings(Option, System) + "\n";
    Text +=
        "\n" + Paragraph({std::begin(Description), std::end(Description)}) + "\n" + std::string(OptionsHeading) + "\n";
    for (const TWindowOption& Option : WindowOptions())
        if (Offered(Option, System))
            Text += Term(Spellings(Option, System), Option.Lines);
    Text += "\n" + std::string(ArgumentsHeading) + "\n" +
            Term(FileArgument, {std::begin(FileArgumentLines), std::end(FileArgumentLines)}) + "\n" +
            std::string(WithoutTheWindow) + "\n";
    return Text;
}

std::string TerminalParagraph(const std::vector<std::string_view>& Lines)
{
    std::string Text;
    for (std::string_view Line : Lines)
        Text += std::string(Line) + "\n";
    return Text;
}

std::string BoxParagraph(const std::vector<std::string_view>& Lines)
{
    return JoinedLines(Lines) + "\n";
}

}  // namespace

std::string HelpText(std::string_view Program, TSystem System)
{
    return HelpLaidOut(Program, System, TermHelp, TerminalParagraph);
}

std::string HelpBoxText(std::string_view Program, TSystem System)
{
    return HelpLaidOut(Program, System, TermBoxHelp, BoxParagraph);
}

std::string VersionText(std::string_view Program)
{
    return std::string(Program) + " " + std::string(ProgramVersion()) + "\n";
}

std::string UsageErrorText(std::string_view Program, std::string_view Error)
{
    return UsageText::Report(Program, Synopsis, Error);
}

std::string NoDisplayText(std::string_view Program)
{
    return std::string(Program) +
           ": ウィンドウを開くにはディスプレイが必要です。ディスプレイなしで変換するには pellam-convert を使ってください\n";
}

std::string_view ProgramVersion()
{
    // The result is a view, so the macro must expand to text that outlives the call, as a string
    // literal does.
    return PELLAM_VERSION;
}

}  // namespace CommandLine
