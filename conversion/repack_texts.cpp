#include "conversion/repack_texts.h"

#include "conversion/printable_name.h"

namespace RepackText {

namespace {

std::string Quoted(const std::string& Name)
{
    return "「" + PrintableName(Name) + "」";
}

std::string Edited(const std::string& Name)
{
    return "編集したファイル" + Quoted(Name);
}

const std::string Unchanged = "元のリソースファイルはそのままです";

std::string NotLirra(const std::string& Name)
{
    return Edited(Name) + "は Lirra 形式のテキストになっていません: ";
}

}  // namespace

std::string RepackingStatus(const std::string& FileName)
{
    return FileName + " 再梱包中...";
}

std::string OriginalNotWhatItsNameDenotes(const std::string& FileName)
{
    return "リソースファイル" + Quoted(FileName) +
           "の名前が、開いたファイルとは別のものを指しています (シンボリックリンクか、入れ替えられたファイルです)。"
           "再梱包しません";
}

std::string OriginalSwapped(const std::string& FileName)
{
    return "リソースファイル" + Quoted(FileName) +
           "が再梱包中に別のファイルに入れ替えられました。再梱包を中止します (入れ替えたファイルはそのままです)";
}

std::string EditedMissing(const std::string& Edited)
{
    return RepackText::Edited(Edited) + "がありません (変換で書き出したファイルを、その名前のまま編集してください)";
}

std::string EditedNotDiskFile(const std::string& Edited)
{
    return RepackText::Edited(Edited) + "は通常のファイルではありません (パイプ、デバイスまたはフォルダー)";
}

std::string EditedIsOriginal(const std::string& Edited)
{
    return RepackText::Edited(Edited) + "は元のリソースファイルそのものです";
}

std::string EditedIsResourceOfTheRun(const std::string& Edited, const std::string& ResourceFile)
{
    return RepackText::Edited(Edited) + "は、この再梱包のリソースファイル" + Quoted(ResourceFile) + "です";
}

std::string EditedIsBackup(const std::string& Edited, const std::string& Backup)
{
    return RepackText::Edited(Edited) + "は、再梱包で元のリソースファイルに置き換えるバックアップ" + Quoted(Backup) +
           "です";
}

std::string ReadingEdited(const std::string& Edited)
{
    return RepackText::Edited(Edited) + "を読み込めません";
}

std::string LirraLineLength(const std::string& Edited, std::int64_t Line, std::int64_t Length)
{
    return NotLirra(Edited) + std::to_string(Line) + " 行目が " + std::to_string(Length) +
           " バイトです (最後の行のほかは 56 バイトで、後に CR LF が続きます)";
}

std::string LirraLoneLineEnd(const std::string& Edited, std::int64_t Line, const std::string& LineEnd)
{
    return NotLirra(Edited) + std::to_string(Line) + " 行目が CR LF ではなく " + LineEnd + " だけで終わっています";
}

std::string LirraHoldsEndMark(const std::string& Edited, std::int64_t Line)
{
    return NotLirra(Edited) + std::to_string(Line) +
           " 行目に Ctrl+Z (0x1A) があります (テキストの終わりの印で、テキストの中には置けません)";
}

std::string NewNameEmpty()
{
    return "新しく格納する名前が空です";
}

std::string NewNameNotCodePage932(const std::string& Name)
{
    return "新しく格納する名前" + Quoted(Name) + "は Shift-JIS (CP932) で書けない文字を含んでいます";
}

std::string NewNameTooLong(const std::string& Name, std::int64_t Bytes)
{
    return "新しく格納する名前" + Quoted(Name) + "は Shift-JIS で " + std::to_string(Bytes) +
           " バイトあり、ヘッダーの 16 バイトに収まりません";
}

std::string LeftoverTemporary(const std::string& TemporaryName)
{
    return "一時ファイル" + Quoted(TemporaryName) +
           "が残っています (前の再梱包が途中で終わったものです)。"
           "中身を確かめて、要らなければ削除してから再梱包し直してください";
}

std::string BackupKept(const std::string& Backup)
{
    return "バックアップ" + Quoted(Backup) + "はすでにあるので、置き換えずに残します (再梱包していません)";
}

std::string WritingNewResource(const std::string& TemporaryName)
{
    return "新しいリソースファイル (一時ファイル" + Quoted(TemporaryName) + ") に書き込めません。" + Unchanged;
}

std::string MakingBackup(const std::string& Backup)
{
    return "バックアップ" + Quoted(Backup) + "を作れません。" + Unchanged;
}

std::string ReplacingOriginal(const std::string& FileName)
{
    return "リソースファイル" + Quoted(FileName) + "を新しいものに置き換えられません。" + Unchanged;
}

std::string Stopped(const std::string& FileName)
{
    return "再梱包を中断しました。リソースファイル" + Quoted(FileName) + "は元のままです";
}

std::string NoteTailFromOriginal(std::int64_t Offset, std::int64_t Appended)
{
    return "Lirra 形式のテキストの後ろに、元のリソースファイルの中身のオフセット " + std::to_string(Offset) +
           " の Ctrl+Z (0x1A) から後ろの " + std::to_string(Appended) + " バイトを付けました";
}

}  // namespace RepackText
