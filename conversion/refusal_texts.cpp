/*
 * Builds the Japanese sentences that tell a user why a conversion was refused, failed or was
 * stopped, and one note about text that ends early. The functions only join strings from their
 * arguments: they check no condition and touch no file, so the caller decides which case applies.
 * Names are passed in raw, because Quoted, reached directly or through StoredName and Output, adds
 * the brackets and the escapes. Some sentences also state what has become of a file, and hold only
 * if the caller leaves it that way.
 */
#include "conversion/refusal_texts.h"

#include "conversion/printable_name.h"

namespace RefusalText {

namespace {

// Every name in a text goes through here, so that none shows a control character raw.
std::string Quoted(const std::string& Name)
{
    // PrintableName leaves the brackets 「 and 」 alone, so a name that contains them shows them
    // inside this pair. An empty name gives 「」.
    return "「" + PrintableName(Name) + "」";
}

// Where a parameter is also called StoredName it hides this function, which is why the functions
// that take the name as Name can call it and the others go through Output.
std::string StoredName(const std::string& Name)
{
    return "格納された名前" + Quoted(Name);
}

std::string Output(const std::string& StoredName)
{
    return "出力ファイル" + Quoted(StoredName);
}

// What is a finished phrase, already quoted by Output or Quoted, and is not escaped again here.
std::string Swapped(const std::string& What)
{
    return What + "が変換中に別のファイルに入れ替えられました。変換を中止します";
}

}  // namespace

std::string ResourceNotDiskFile(const std::string& FileName)
{
    return Quoted(FileName) +
           "は通常のファイルではありません (パイプ、デバイスまたはフォルダー)。変換できるのはディスク上のファイルだけです";
}

std::string HeaderTooShort()
{
    return "リソースファイルが短すぎます (128 バイトのヘッダーがありません)";
}

std::string ResourceShrunk(const std::string& StoredName, std::int64_t Expected, std::int64_t Copied)
{
    // Expected comes before Copied, and both have the same type, so an exchange would compile
    // unnoticed: 1000 and 600 must read as 600 bytes out of 1000.
    return "リソースファイルが読み込み中に短くなりました。" + Output(StoredName) + "は " + std::to_string(Expected) +
           " バイトのうち " + std::to_string(Copied) + " バイトしかなく、不完全です";
}

std::string NoStoredName()
{
    return "リソースファイルに出力ファイル名が格納されていません";
}

std::string StoredNameNotShiftJis()
{
    return "格納された名前が正しい Shift-JIS ではありません";
}

std::string StoredNameHasSeparator(const std::string& Name)
{
    return StoredName(Name) + "にパスの区切り (\\ / :) が含まれています";
}

std::string StoredNameIsNoFileName(const std::string& Name)
{
    return StoredName(Name) + "はファイル名に使えません";
}

std::string StoredNameIsHidden(const std::string& Name)
{
    return StoredName(Name) +
           "は「.」で始まっています。隠しファイルの名前で、リソースファイルが格納する名前ではないので、書き出しません";
}

std::string NoCodePage932Table()
{
    return "Shift-JIS のファイル名を変換できません (CP932 の変換表がありません)";
}

// Device is inserted as given, without Quoted, so the caller must pass it in a form fit to show.
std::string StoredNameIsWindowsDevice(const std::string& Name, const std::string& Device)
{
    return StoredName(Name) + "は Windows の装置名 " + Device + " と同じなので、その名前のファイルは作れません";
}

std::string StoredNameHasControlCharacter(const std::string& Name, const std::string& Code)
{
    // The character is named by Code, a text from the caller, because the name itself shows it
    // only as an escape.
    return StoredName(Name) + "に Windows のファイル名に使えない制御文字 (" + Code + ") が含まれています";
}

std::string StoredNameHasWindowsForbiddenCharacter(const std::string& Name, const std::string& Character)
{
    return StoredName(Name) + "に Windows のファイル名に使えない文字" + Quoted(Character) + "が含まれています";
}

std::string StoredNameEndsInSpace(const std::string& Name)
{
    return StoredName(Name) + "は空白で終わっているので、Windows ではその名前のままのファイルを作れません";
}

std::string StoredNameEndsInFullStop(const std::string& Name)
{
    return StoredName(Name) + "はピリオドで終わっているので、Windows ではその名前のままのファイルを作れません";
}

std::string OutputIsSymbolicLink(const std::string& StoredName)
{
    return Output(StoredName) + "はシンボリックリンクです (リンク先は上書きしません)";
}

std::string OutputNotDiskFile(const std::string& StoredName)
{
    return Output(StoredName) + "は通常のファイルではありません (パイプまたはデバイス)";
}

std::string OutputIsResourceFile(const std::string& StoredName)
{
    return Output(StoredName) + "は変換中のリソースファイルそのものです";
}

std::string StreamIsResourceFile()
{
    return "書き出し先は変換中のリソースファイルそのものです (書き出すほどリソースファイルが伸びて、終わりません)";
}

std::string OutputKept(const std::string& StoredName)
{
    return Output(StoredName) + "はすでにあるので、置き換えずに残します";
}

std::string ResourceNamedLikeTemporary(const std::string& TemporaryName)
{
    return "リソースファイルの名前" + Quoted(TemporaryName) +
           "は Lirra 形式への変換が使う一時ファイルの名前と同じです。リソースファイルの名前を変えてから変換してください";
}

std::string LeftoverTemporary(const std::string& TemporaryName)
{
    return "一時ファイル" + Quoted(TemporaryName) +
           "が残っています (前の Lirra 形式への変換が途中で終わったものです)。"
           "中身を確かめて、要らなければ削除してから変換し直してください";
}

std::string OutputSwapped(const std::string& StoredName)
{
    return Swapped(Output(StoredName));
}

std::string TemporarySwapped(const std::string& TemporaryName)
{
    return Swapped("一時ファイル" + Quoted(TemporaryName));
}

std::string TemporaryShrunk(const std::string& StoredName, const std::string& TemporaryName, std::int64_t Expected,
                            std::int64_t Read)
{
    // The text says that the temporary file has not been deleted, so the caller must leave it in
    // place when it reports this.
    return "一時ファイル" + Quoted(TemporaryName) + "が Lirra 形式への変換中に短くなりました。" + Output(StoredName) +
           "は " + std::to_string(Expected) + " バイトのうち " + std::to_string(Read) +
           " バイトしか変換されておらず、不完全です (一時ファイルは削除していません)";
}

// Tells the user that the extracted data is still in the temporary file; a caller that removed
// that file would make the text false.
std::string OutputNameTaken(const std::string& StoredName, const std::string& TemporaryName)
{
    return "変換中に" + Output(StoredName) +
           "の名前に別のファイルが置かれました。変換を中止します"
           " (抽出したファイルは一時ファイル" +
           Quoted(TemporaryName) + "に残っています)";
}

std::string FolderBusy()
{
    return "このフォルダーでは別の変換が実行中です。その変換が終わってから、もう一度変換してください";
}

std::string CreatingOutputIn(const std::string& Folder, const std::string& StoredName)
{
    return "出力先のフォルダー" + Quoted(Folder) + "に" + Quoted(StoredName) + "を作れません";
}

std::string WritingOutput(const std::string& StoredName)
{
    return Output(StoredName) + "に書き込めません";
}

std::string WritingOutputLeavingExtracted(const std::string& StoredName, const std::string& TemporaryName)
{
    // Extends the plain write failure with the place where the extracted file remains, so a change
    // to WritingOutput changes this text too.
    return WritingOutput(StoredName) + " (抽出したファイルは一時ファイル" + Quoted(TemporaryName) + "に残っています)";
}

// Neither part is quoted or escaped here: Subject and Text must arrive ready to show, as a
// sentence built by the other functions does.
std::string FailureAbout(const std::string& Subject, const std::string& Text)
{
    return Subject + ": " + Text;
}

std::string UnreadableName(const std::string& Shown)
{
    return "ファイル名" + Quoted(Shown) +
           "には文字として読めないバイトがあり、ウィンドウでは元の名前のまま扱えません"
           " (別のファイルと取り違えるおそれがあります)。ファイル名を変えてから変換してください";
}

std::string WrittenEarlierInTheList(const std::string& StoredName, const std::string& EarlierFile,
                                    const std::string& LaterFile)
{
    // The sentence opens with LaterFile, the last parameter. For OUT, A and B it says that the
    // output OUT of B was already written from A in this conversion; all three are strings, so a
    // wrong order still compiles.
    return Quoted(LaterFile) + "の" + Output(StoredName) + "は、この変換で先に" + Quoted(EarlierFile) +
           "から書き出したファイルです。上書きせずに残します (2 つのリソースファイルが同じ名前を格納しています)";
}

std::string OtherNameOfAnEarlierOutput(const std::string& StoredName, const std::string& EarlierOutput,
                                       const std::string& EarlierFile, const std::string& LaterFile)
{
    // Here the two outputs are one file under different names, so EarlierOutput is shown as well:
    // the user could not tell from StoredName alone which earlier file is meant.
    return Quoted(LaterFile) + "の" + Output(StoredName) + "は、この変換で先に" + Quoted(EarlierFile) +
           "から書き出した" + Quoted(EarlierOutput) + "と同じファイルの別の名前です。上書きせずに残します";
}

std::string FolderIsLink(const std::string& Folder)
{
    return "出力先のフォルダー" + Quoted(Folder) + "はリンクです (リンク先には書き出しません)";
}

std::string OutputIsResourceFileOfTheList(const std::string& StoredName, const std::string& InputFile,
                                          const std::string& LaterFile)
{
    return Quoted(LaterFile) + "の" + Output(StoredName) + "は、この変換のリソースファイル" + Quoted(InputFile) +
           "です。上書きせずに残します";
}

std::string TemporaryWrittenEarlierInTheList(const std::string& TemporaryName, const std::string& EarlierFile,
                                             const std::string& LaterFile)
{
    return Quoted(LaterFile) + "の Lirra 形式への変換が使う一時ファイル" + Quoted(TemporaryName) +
           "は、この変換で先に" + Quoted(EarlierFile) + "から書き出したファイルです。上書きせずに残します";
}

std::string TemporaryIsResourceFileOfTheList(const std::string& TemporaryName, const std::string& InputFile,
                                             const std::string& LaterFile)
{
    // Differs from the text above in what the temporary name collides with: a resource file that
    // is itself input of this conversion, not an output already written by it.
    return Quoted(LaterFile) + "の Lirra 形式への変換が使う一時ファイル" + Quoted(TemporaryName) +
           "は、この変換のリソースファイル" + Quoted(InputFile) + "です。上書きせずに残します";
}

std::string NotResource()
{
    return "変換の対象ではありません";
}

namespace {

// A std::string and not a literal, so that + can join a literal to it. It is built at start-up, so
// the functions that use it must not be called from another file's static initialisers, which may
// run earlier.
const std::string Stopped = "変換を中断しました。";

// Ends in the particle は, so each caller must supply the predicate. Those that go on with a number
// or a Latin word put a space first.
std::string StoppedOutput(const std::string& StoredName)
{
    return Stopped + Output(StoredName) + "は";
}

}  // namespace

std::string StoppedBeforeAnyOutput()
{
    return Stopped + "このファイルからは何も書き出していません";
}

std::string StoppedInTheWrap(const std::string& StoredName, const std::string& TemporaryName)
{
    return StoppedOutput(StoredName) + " Lirra 形式への変換の途中で、不完全です。抽出したファイルは一時ファイル" +
           Quoted(TemporaryName) + "に残っています";
}

std::string StoppedInTheCopy(const std::string& StoredName, std::int64_t Total, std::int64_t Done)
{
    // Total comes before Done: 1000 and 300 read as 300 bytes written out of 1000.
    return StoppedOutput(StoredName) + " " + std::to_string(Total) + " バイトのうち " + std::to_string(Done) +
           " バイトまでしか書き出しておらず、不完全です";
}

// For a source whose size is not known. The text above would have to name a total, and with 0 it
// would read as 300 bytes out of 0; this one gives Done alone and says only that the output may be
// incomplete.
std::string StoppedInTheCopyOfUnknownSize(const std::string& StoredName, std::int64_t Done)
{
    return StoppedOutput(StoredName) + " " + std::to_string(Done) +
           " バイトまで書き出したところです。リソースファイルの大きさが分からないため、不完全かもしれません";
}

std::string StoppedBeforeTheWrap(const std::string& StoredName)
{
    // The extraction is complete at this point, so the text does not call the output incomplete,
    // only not yet Lirra text.
    return StoppedOutput(StoredName) + "抽出を終えたところで、Lirra 形式のテキストにはなっていません";
}

std::string StoppedWithTheOutputWhole(const std::string& StoredName)
{
    return StoppedOutput(StoredName) + "書き出しを終えています";
}

std::string StoppedInTheStream(std::int64_t Done)
{
    return Stopped + "書き出し先への書き出しは " + std::to_string(Done) + " バイトまでで、不完全です";
}

}  // namespace RefusalText

// Defined by its qualified name, so it must match a declaration in NoteText or it does not
// compile. With 500 and 20 the text says that 20 bytes from the 0x1A at offset 500 on are left
// out; both numbers are taken as given.
std::string NoteText::TextEndsAtCtrlZ(std::int64_t EndMarkOffset, std::int64_t Unconverted)
{
    return "Lirra 形式のテキストは Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット " +
           std::to_string(EndMarkOffset) + " の 0x1A から後ろの " + std::to_string(Unconverted) +
           " バイトはテキストに入っていません";
}
