/*
 * Builds the console texts of pellam-convert and returns them as strings; writing them is left to
 * the caller. Help() joins fixed paragraphs with a column layout made from ConvertOptions(), the
 * text of WhatOptionDoes for each row, and lines worked out from ConflictingOptions(). The
 * messages come in two kinds: bare phrases without a line break, which another function here
 * wraps, and finished lines that end in one. File and folder names are escaped as they are joined
 * in, while reasons and other ready texts go in as given.
 */
#include "console/console_texts.h"

#include "console/arguments.h"
#include "conversion/printable_name.h"
#include "front_end/usage_text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ConsoleText {

namespace {

// Every name that reaches the console goes through here: a name may hold bytes that
// would drive the terminal, or begin a line that reads like the program's own.
std::string Shown(const std::string& Name)
{
    return PrintableName(Name);
}

const std::string_view Synopsis = "[オプション]... FILE...";
// Built during static initialization, so Help() must not be called from a static initializer in
// another file. Synopsis is a constant and is ready by then.
const std::string Usage = UsageText::UsageLine(ProgramName, Synopsis);

// What an option does, in lines of at most about 60 columns.
std::string WhatOptionDoes(TOptionName Name)
{
    // The first line of each text must make sense alone, because OptionSummary takes nothing else.
    // No text ends in a line break: OptionLines adds the last one, and puts a break of its own
    // before the conflict lines.
    switch (Name) {
    case TOptionName::List:
        return "変換せずに、格納された名前と格納ファイルの大きさを 1 行ずつ表示する\n"
               "(-v ではリソースファイルの名前と、出力先に同じ名前のファイルが\n"
               "あるかどうかも)";
    case TOptionName::Keep:
        return "出力先にある同じ名前のファイルを置き換えずに残す\n"
               "(そのことを標準エラー出力に表示し、終了ステータスは 1)";
    case TOptionName::ToStandardOutput:
        return "格納ファイルをフォルダーではなく標準出力に、そのまま順に書き出す\n"
               "(--lirra では Lirra 形式のテキストを。-v の表示は標準エラー出力に)";
    case TOptionName::Recursive:
        return "FILE のフォルダーの下にあるリソースファイルをすべて変換する\n"
               "(出力はそれぞれのフォルダーに。-C DIR では DIR に同じ形のフォルダーを\n"
               "作ってそこに。フォルダーへのリンクはたどらない)";
    case TOptionName::Folder:
        return "出力を現在のフォルダーではなく DIR に書き出す (DIR がなければ作る)\n"
               "(FILE はこれまでどおり現在のフォルダーから見た名前)";
    case TOptionName::Jobs:
        // The upper limit comes from MostJobs, as it does in BadJobs, so the two texts agree. The
        // default of 8 is written out by hand and has to be kept in step.
        return "N 個のファイルを同時に変換する (1 から " + std::to_string(MostJobs) +
               "、既定はコアの数で 8 まで。1 なら 1 つずつ)\n"
               "(出力と表示は 1 つずつ変換したときと同じ。-t と -O では 1 つずつ)";
    case TOptionName::Lirra:
        return "出力を Lirra 形式のテキスト (56 バイトごとに CR LF) に変換する";
    case TOptionName::Repack:
        return "変換せずに、FILE を編集した出力から作り直す (再梱包)\n"
               "(出力は -C DIR か現在のフォルダーに、格納された名前のまま。\n"
               "FILE のヘッダーはそのままで、中身だけを置き換える。--lirra では\n"
               "Lirra 形式のテキストを元に戻し、Ctrl+Z から後ろは元の FILE から)";
    case TOptionName::NewName:
        return "再梱包で、ヘッダーに格納する名前を NEW にする\n"
               "(Shift-JIS で 16 バイトまで。--repack と一緒に)";
    case TOptionName::Backup:
        return "再梱包で、元の FILE を FILE~ として残す (既定)\n"
               "(前のバックアップは置き換える。-k では残して、再梱包しない)";
    case TOptionName::NoBackup:
        return "再梱包で、元の FILE を残さない";
    case TOptionName::Json:
        return "ファイルごとに 1 行の JSON を標準出力に表示する\n"
               "(変換、-t、--repack で。キーは man ページに)";
    case TOptionName::Verbose:
        return "書き出した出力ごとに、その名前と大きさを標準出力に 1 行ずつ表示する";
    case TOptionName::Quiet:
        return "変換できたファイルについては何も表示しない (端末での進み具合も)\n"
               "(変換できなかったファイルは表示する)";
    case TOptionName::Help:
        return "この説明を表示して終了する";
    case TOptionName::Version:
        return "バージョンを表示して終了する";
    }
    // Reached only by a value that has no case above. With an empty text and no conflicts,
    // OptionLines would add no line break and the next option would run on in the same line, so a
    // new option needs its case here.
    return {};
}

// "  -C, --directory=DIR", "      --lirra": GNU's form, short option first.
std::string SpelledForms(const TOptionSpelling& Option)
{
    // Two blanks, "-", the letter and ", " make 6 characters, so 6 blanks put a long name without
    // a short letter in the same column.
    std::string Forms = Option.Short != '\0' ? std::string("  -") + Option.Short + ", " : std::string(6, ' ');
    Forms += "--" + std::string(Option.Long);
    if (!Option.Value.empty())
        Forms += "=" + std::string(Option.Value);
    return Forms;
}

// The options that cannot be given with Name and come before it in --help, a line of its
// text for each; none when there is none.
std::string ConflictLines(TOptionName Name)
{
    std::string Lines;
    const std::vector<TOptionSpelling>& Options = ConvertOptions();
    // Gives an option's position in the table. Both positions compared below must come from this
    // one vector, since iterators of different containers have no order.
    const auto Place = [&Options](TOptionName Of) {
        return std::find_if(Options.begin(), Options.end(),
                            [Of](const TOptionSpelling& Option) { return Option.Name == Of; });
    };
    for (const TOptionConflict& Conflict : ConflictingOptions()) {
        // The pair is sorted by table position, so it does not matter which way round it was
        // written. With First at position 5 and Second at 2, Earlier is Second and Later is First,
        // and the line appears only under the option at 5.
        const auto [Earlier, Later] = Place(Conflict.First) < Place(Conflict.Second)
                                          ? std::pair(Conflict.First, Conflict.Second)
                                          : std::pair(Conflict.Second, Conflict.First);
        // The break goes before each line but the first, so the result has none at its end and
        // stays empty when nothing conflicts.
        if (Later == Name)
            Lines +=
                (Lines.empty() ? "" : "\n") + std::string("(") + ShownOptionName(Earlier) + " とは一緒に指定できない)";
    }
    return Lines;
}

std::string OptionLines()
{
    // The first pass finds the longest form, so that the second can align the texts. size() counts
    // bytes, which match columns only while the spellings are ASCII.
    std::size_t Width = 0;
    for (const TOptionSpelling& Option : ConvertOptions())
        Width = std::max(Width, SpelledForms(Option).size());
    // Two blanks more than the longest form. If "  -C, --directory=DIR" with 21 characters were
    // the longest, texts would begin after 23, and "      --lirra" with 13 would get 10 blanks.
    const std::string Indent(Width + 2, ' ');
    std::string Lines;
    for (const TOptionSpelling& Option : ConvertOptions()) {
        const std::string Forms = SpelledForms(Option);
        // The subtraction cannot wrap below zero: Width is the maximum over these same forms, so
        // at least 2 blanks remain.
        Lines += Forms + std::string(Indent.size() - Forms.size(), ' ');
        std::string Text = WhatOptionDoes(Option.Name);
        if (const std::string Conflict = ConflictLines(Option.Name); !Conflict.empty())
            Text += "\n" + Conflict;
        for (std::size_t Begin = 0; Begin < Text.size();) {
            // The last line has no break, so find returns npos and min turns that into the text's
            // end. For "ab\ncd", End is 2 and then 5, and Begin goes 0, 3, 6, which ends the loop.
            const std::size_t End = std::min(Text.find('\n', Begin), Text.size());
            // The first line follows the option's form, which has already filled the column; later
            // lines need the blanks instead.
            if (Begin > 0)
                Lines += Indent;
            Lines += Text.substr(Begin, End - Begin) + "\n";
            Begin = End + 1;
        }
    }
    return Lines;
}

}  // namespace

std::string Help()
{
    // The exit statuses and the temporary file's name are plain text here, so a change to either
    // in the program has to be repeated by hand.
    return Usage +
           "\n"
           "Sorvath リソースファイル (.fx) の格納ファイルを、ヘッダーに格納された名前で書き出します。\n"
           "出力先は現在のフォルダーです。\n"
           "\n" +
           OptionLines() +
           "\n"
           "名前が .fx で終わらないファイルは変換しません。出力先に同じ名前のファイルがあれば\n"
           "置き換えます (-k のときは残します)。1 回の実行で先に書き出した出力を、\n"
           "同じ名前を格納した後のファイルで上書きすることはありません。変換できなかったファイルは\n"
           "「FILE: 理由」の形で標準エラー出力に表示します。出力先のフォルダーで別の変換が\n"
           "実行中のときは、それが終わるまで待ちます。Ctrl+C で中断すると、書きかけの出力ファイルと\n"
           "その場所、変換を始めなかったファイルの数を表示して終了します (ファイルは消しません)。\n"
           "\n"
           "--repack では、FILE を一時ファイル tmp$$$FILE に作り直してから置き換えます。中断や\n"
           "失敗のときは FILE は元のままで、途中で強制終了しても FILE は元のものか、作り直した\n"
           "ものかのどちらかです。\n"
           "\n"
           "終了ステータス: 0 すべて変換した、1 変換しなかったファイルがある、\n"
           "2 使い方の誤り、または出力先のフォルダーを作れない・開けないなど何も変換せずに終えた、\n"
           "130 中断した\n";
}

std::string OptionSummary(TOptionName Name)
{
    const std::string Text = WhatOptionDoes(Name);
    // For a text of one line find returns npos, and substr then takes the whole of it.
    return Text.substr(0, Text.find('\n'));
}

std::string Version()
{
    return std::string(ProgramName) + " " + PELLAM_VERSION + "\n";
}

std::string UnknownOption(const std::string& Option)
{
    return UsageText::UnknownOption(Shown(Option));
}

std::string AmbiguousOption(const std::string& Option, const std::vector<std::string>& Candidates)
{
    return UsageText::AmbiguousOption(Shown(Option), Candidates);
}

std::string SwitchTakesNoValue(const std::string& Option)
{
    // Option goes in without escaping, here and in OptionsConflict and NeedsRepack, so callers
    // must pass a spelling of the program's own and not raw text from the command line.
    return Option + " は値をとりません";
}

std::string OptionsConflict(const std::string& First, const std::string& Second)
{
    return First + " と " + Second + " は一緒に指定できません";
}

std::string FolderMissing()
{
    return "-C には出力先のフォルダーを指定してください";
}

std::string JobsMissing()
{
    return "-j には同時に変換するファイルの数を指定してください";
}

std::string BadJobs(const std::string& Value)
{
    return "-j の値「" + Shown(Value) + "」は 1 から " + std::to_string(MostJobs) + " までの整数ではありません";
}

std::string NewNameMissing()
{
    return "--name には新しく格納する名前を指定してください";
}

std::string NeedsRepack(const std::string& Option, const std::string& Repack)
{
    return Option + " は " + Repack + " と一緒に指定してください";
}

std::string NoFiles()
{
    return "変換するファイルを指定してください";
}

std::string UsageErrorReport(const std::string& Error)
{
    // Takes one of the phrases above as Error. Names in it were escaped when the phrase was made,
    // so it is passed on as it is.
    return UsageText::Report(ProgramName, Synopsis, Error);
}

std::string CannotOpenFolder(const std::string& Folder, const std::string& Reason)
{
    return std::string(ProgramName) + ": 出力先のフォルダー「" + Shown(Folder) + "」を開けません: " + Reason + "\n";
}

std::string CannotOpenEditedFolder(const std::string& Folder, const std::string& Reason)
{
    return std::string(ProgramName) + ": 編集した出力のフォルダー「" + Shown(Folder) + "」を開けません: " + Reason +
           "\n";
}

std::string EditedFolderIsNoFolder(const std::string& Folder)
{
    return std::string(ProgramName) + ": 編集した出力の場所「" + Shown(Folder) + "」はフォルダーではありません\n";
}

std::string FolderIsNoFolder(const std::string& Folder)
{
    return std::string(ProgramName) + ": 出力先「" + Shown(Folder) + "」はフォルダーではありません\n";
}

std::string StartFolderUnknown()
{
    return std::string(ProgramName) +
           ": 現在のフォルダーが分からないため (削除されたのかもしれません)、相対パスのファイルを探せません\n";
}

std::string OutputLost(bool ToOutput, const std::string& Reason)
{
    // RunPellamConvert sends this line to standard error even when that is the stream that failed,
    // and ignores a second failure there.
    return std::string(ProgramName) + ": " + (ToOutput ? "標準出力" : "標準エラー出力") +
           "に書き込めないため、変換を打ち切りました: " + Reason + "\n";
}

std::string Failed(const std::string& Text)
{
    return std::string(ProgramName) + ": " + Text + "\n";
}

std::string UnexpectedFailure()
{
    return std::string(ProgramName) +
           ": 予期しないエラーのため、変換を打ち切りました (メモリーが足りないのかもしれません)\n";
}

std::string WaitingForFolder()
{
    return std::string(ProgramName) + ": 出力先のフォルダーでは別の変換が実行中です。その変換が終わるまで待ちます\n";
}

std::string FolderWithoutRecursive()
{
    return "フォルダーです。中のリソースファイルを変換するには -r を指定してください";
}

std::string FolderNotOpened(const std::string& File, const std::string& Folder, const std::string& Reason)
{
    // FolderOf writes this once for each file of the group, so every file left unconverted has a
    // line of its own.
    return Shown(File) + ": 出力先のフォルダー「" + Shown(Folder) + "」を開けません: " + Reason + "\n";
}

std::string EditedFolderNotOpened(const std::string& File, const std::string& Folder, const std::string& Reason)
{
    return Shown(File) + ": 編集した出力のフォルダー「" + Shown(Folder) + "」を開けません: " + Reason + "\n";
}

std::string NoSuchFolder()
{
    // Only a reason, with no name or line break: FolderOf hands it to EditedFolderNotOpened, which
    // adds both.
    return "フォルダーがありません";
}

std::string NoFolderThere()
{
    return "同じ名前のファイルがあり、フォルダーではありません";
}

std::string NotConverted(const std::string& File, const std::string& Text)
{
    // Only File is escaped. Whoever makes Text must already have escaped the names inside it.
    return Shown(File) + ": " + Text + "\n";
}

std::string NoteOn(const std::string& File, const std::string& Note)
{
    return NotConverted(File, Note);
}

std::string Stopped(const std::string& File, const std::string& Text, const std::string& Folder)
{
    // Folder comes from OutputAsReached with an empty output name: the group's folder below -C's,
    // or the opened folder's own path when neither is named.
    return Shown(File) + ": " + Text + " (出力先のフォルダー: " + Shown(Folder) + ")\n";
}

std::string StoppedOnOutput(const std::string& File, std::int64_t Written)
{
    // ReportWritten flushes the stream before it asks for this count, so bytes still held back
    // have gone out first.
    return Shown(File) + ": 変換を中断しました。標準出力への書き出しは " + std::to_string(Written) +
           " バイトまでで、不完全です\n";
}

std::string StoppedBetweenFiles()
{
    // EndStopped uses this only when no file has reported the stop itself.
    return std::string(ProgramName) + ": 変換を中断しました\n";
}

std::string NotBegun(std::size_t Count)
{
    // EndStopped calls this only when files are left, so Count is at least 1.
    return std::string(ProgramName) + ": 中断したため、残りの " + std::to_string(Count) +
           " 個のファイルは変換を始めませんでした\n";
}

std::string Written(const std::string& Output, std::int64_t Size)
{
    return Shown(Output) + ": " + std::to_string(Size) + " バイト\n";
}

namespace {

// A phrase without parentheses or line break, because both listing functions set it inside
// parentheses of their own.
std::string StoredEarlierBy(const std::string& EarlierFile)
{
    return Shown(EarlierFile) + " が同じ名前を格納しているので、変換ではこのファイルは書き出されません";
}

}  // namespace

std::string Listed(const std::string& StoredName, std::int64_t Size, const std::string& EarlierFile)
{
    // An empty EarlierFile means this file is the first to store the name, so the plain line is
    // enough.
    if (EarlierFile.empty())
        return Written(StoredName, Size);
    return Shown(StoredName) + ": " + std::to_string(Size) + " バイト (" + StoredEarlierBy(EarlierFile) + ")\n";
}

std::string ListedInFull(const std::string& File, const std::string& StoredName, std::int64_t Size, bool OutputThere,
                         const std::string& EarlierFile)
{
    // An earlier file in the listing outranks OutputThere: a conversion would not write this file
    // in either case, so whether the name is taken no longer matters. With EarlierFile "a.fx" and
    // OutputThere true, the line speaks of a.fx alone.
    const std::string Where = !EarlierFile.empty() ? StoredEarlierBy(EarlierFile)
                              : OutputThere        ? "出力先に同じ名前のファイルがあります"
                                                   : "出力先にはまだありません";
    return Shown(File) + ": " + Shown(StoredName) + ": " + std::to_string(Size) + " バイト (" + Where + ")\n";
}

}  // namespace ConsoleText
