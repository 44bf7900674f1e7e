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

std::string CannotMoveAsideMessage(const std::string& TemporaryName)
{
    return "出力ファイルを一時ファイル「" + TemporaryName +
           "」に改名できませんでした。同じ名前のファイルが残っていれば削除してください";
}

std::string CutShortMessage(std::int64_t EndMarkOffset, std::int64_t Unconverted)
{
    return "テキストが Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット " +
           std::to_string(EndMarkOffset) + " 以降の " + std::to_string(Unconverted) +
           " バイト (0x1A を含む) は変換されていません";
}

}  // namespace

void WrapToLirraText(const std::string& StoredName)
{
    const std::string TemporaryName = LirraTemporaryPrefix + StoredName;
    if (!RenameFile(StoredName, TemporaryName))
        throw EConversionError(CannotMoveAsideMessage(TemporaryName));

    TTextFile Source;
    TTextFile Target;
    Source.OpenForReading(TemporaryName);
    Target.Create(StoredName);
    WrapText(Source, Target);
    // A byte 26 as the last byte is the usual end-of-text mark; one before it cuts text off.
    const std::int64_t EndOffset = Source.Position();
    const std::int64_t Unconverted = Source.Size() - EndOffset;
    Target.Close();
    Source.Close();

    DeleteFile(TemporaryName);
    if (Unconverted > 1)
        throw EConversionError(CutShortMessage(EndOffset, Unconverted));
}
