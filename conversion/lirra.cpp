#include "conversion/lirra.h"

#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
#include "conversion/text_file.h"

#include <algorithm>
#include <cstdint>

namespace {

// Copies Source to Target as Lirra text, up to the end of Source's text. The bytes go
// a line's worth at a time, buffer to buffer: the same bytes as one ReadByte and
// WriteByte each, without a call and two buffer checks per byte.
void WrapText(TTextFile& Source, TTextFile& Target)
{
    std::size_t Column = 0;  // bytes written since the last line end
    for (auto Text = Source.BufferedText(); !Text.empty(); Text = Source.BufferedText()) {
        for (std::size_t Done = 0; Done < Text.size();) {
            std::size_t Run = std::min(Text.size() - Done, LirraLineLength - Column);
            Target.WriteBytes(Text.data() + Done, Run);
            Done += Run;
            Column += Run;
            if (Column == LirraLineLength) {
                Column = 0;
                Target.WriteLineEnd();
            }
        }
        Source.Skip(Text.size());
    }
}

// The file to wrap is opened before it is moved aside and read through that handle, so
// that no file planted under the temporary name afterwards can be read in its place.
void OpenSource(TTextFile& Source, const std::string& StoredName)
{
    Source.OpenForReading(StoredName);
    if (!Source.IsDiskFile())
        throw EConversionError("出力ファイル「" + StoredName + "」は通常のファイルではありません (パイプまたはデバイス)");
}

void MoveAside(const TTextFile& Source, const std::string& StoredName, const std::string& TemporaryName)
{
    if (!RenameFile(StoredName, TemporaryName))
        throw EConversionError(LeftoverTemporaryMessage(TemporaryName));
    // The final delete goes by name, so the name must still denote the file being read.
    if (IdentityOfName(TemporaryName) != Source.Identity())
        throw EConversionError("一時ファイル「" + TemporaryName + "」が変換中に別のファイルに入れ替えられました。変換を中止します");
}

// The new output is checked on the open file before it is emptied, as the extraction's
// is: a pipe or device planted under the name, or the source linked back to it, is
// refused with nothing lost.
void CreateTarget(TTextFile& Target, const TTextFile& Source, const std::string& StoredName)
{
    Target.OpenWithoutEmptying(StoredName);
    if (!Target.IsDiskFile())
        throw EConversionError("出力ファイル「" + StoredName + "」は通常のファイルではありません (パイプまたはデバイス)");
    if (Target.Identity() == Source.Identity())
        throw EConversionError("出力ファイル「" + StoredName + "」が変換中の一時ファイルそのものです。変換を中止します");
    Target.Empty();
}

std::string CutShortMessage(std::int64_t EndMarkOffset, std::int64_t Unconverted)
{
    return "テキストが Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット " +
           std::to_string(EndMarkOffset) + " 以降の " + std::to_string(Unconverted) +
           " バイト (0x1A を含む) は変換されていません";
}

}  // namespace

std::string LirraTemporaryName(const std::string& StoredName)
{
    return "tmp$$$" + StoredName;
}

std::string LeftoverTemporaryMessage(const std::string& TemporaryName)
{
    return "一時ファイル「" + TemporaryName +
           "」が残っています (前の Lirra 形式への変換が途中で終わったものです)。"
           "中身を確かめて、要らなければ削除してから変換し直してください";
}

void WrapToLirraText(const std::string& StoredName)
{
    const std::string TemporaryName = LirraTemporaryName(StoredName);
    TTextFile Source;
    TTextFile Target;
    OpenSource(Source, StoredName);
    MoveAside(Source, StoredName, TemporaryName);
    CreateTarget(Target, Source, StoredName);
    WrapText(Source, Target);
    // A byte 26 as the last byte is the usual end-of-text mark; one before it cuts text off.
    const std::int64_t EndOffset = Source.Position();
    const std::int64_t Unconverted = Source.Size() - EndOffset;
    Target.Close();
    Source.Close();

    // A temporary file that cannot be deleted stays, unreported: the text is complete
    // under its own name, and the next wrap names the leftover before it writes anything.
    static_cast<void>(EraseFile(TemporaryName));
    if (Unconverted > 1)
        throw EConversionError(CutShortMessage(EndOffset, Unconverted));
}
