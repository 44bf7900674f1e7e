#include "ui/command_line.h"

#include "ui/file_to_open.h"

namespace CommandLine {

namespace {

bool IsOption(std::string_view Argument)
{
    return Argument.size() > 1 && Argument.front() == '-';
}

// The option's word: "--help" and "-help" give "help", "-h" gives "h".
std::string_view WordOf(std::string_view Option)
{
    return Option.substr(Option.starts_with("--") ? 2 : 1);
}

}  // namespace

TRequest Read(const std::vector<std::string>& Arguments)
{
    bool Help = false;
    bool Version = false;
    bool OptionsEnded = false;
    bool ExtractHere = false;
    std::vector<std::string> Files;
    for (const std::string& Argument : Arguments) {
        if (OptionsEnded || !IsOption(Argument)) {
            Files.push_back(Argument);
        } else if (Argument == "--") {
            OptionsEnded = true;
        } else if (WordOf(Argument) == "extract-here") {
            OptionsEnded = true;
            ExtractHere = true;
        } else if (const std::string_view Word = WordOf(Argument); Word == "h" || Word == "help") {
            Help = true;
        } else if (Word == "v" || Word == "version") {
            Version = true;
        } else {
            return {TRequest::Refuse, {}, Argument};
        }
    }
    if (Help)
        return {TRequest::ShowHelp, {}, {}};
    if (Version)
        return {TRequest::ShowVersion, {}, {}};
    if (ExtractHere)
        return {TRequest::ExtractHere, Files, {}};
    return {TRequest::OpenWindow, FilesToOpen(Files), {}};
}

std::string HelpText(std::string_view Program)
{
    const std::string Name(Program);
    return "使い方: " + Name + " [オプション] [FILE...]\n"
           "      " + Name + " --extract-here FILE...\n"
           "\n"
           "Sorvath リソース変換ツールのウィンドウを開きます。FILE を指定すると、ファイルの選択で\n"
           "FILE を選んだときと同じく、FILE を名前の欄に入れ、FILE のあるフォルダーを現在のフォルダー\n"
           "にして開きます。変換するのは「変換」ボタンを押したときだけです。\n"
           "\n"
           "オプション:\n"
           "  -h, --help     この説明を表示して終わります\n"
           "  -v, --version  バージョンを表示して終わります\n"
           "  --extract-here FILE...\n"
           "                 フォームを開かずに、各 FILE をそのファイルのあるフォルダーに展開します\n"
           "                 (ファイルマネージャーの「ここに展開」)。1 秒を超えると進み具合を小さな\n"
           "                 ウィンドウに表示し、変換できなかったファイルは最後に一つのボックスで\n"
           "                 知らせます (終了ステータスは、すべて変換できたとき 0)\n"
           "\n"
           "引数:\n"
           "  FILE           開くリソースファイル (いくつもあるときは、引用符で囲んだ名前の並びとして\n"
           "                 名前の欄に入れます)\n"
           "\n"
           "ウィンドウを使わずに変換するには pellam-convert を使ってください。\n";
}

std::string VersionText(std::string_view Program)
{
    return std::string(Program) + " " + std::string(ProgramVersion()) + "\n";
}

std::string BadOptionText(std::string_view Program, std::string_view Option)
{
    const std::string Name(Program);
    return Name + ": 「" + std::string(Option) + "」というオプションはありません (使い方は " + Name + " --help)\n";
}

std::string NoDisplayText(std::string_view Program)
{
    return std::string(Program) +
           ": ウィンドウを開くにはディスプレイが必要です。ディスプレイなしで変換するには pellam-convert を使ってください\n";
}

std::string_view ProgramVersion()
{
    return PELLAM_VERSION;
}

}  // namespace CommandLine
