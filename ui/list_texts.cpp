#include "ui/list_texts.h"

#include "conversion/printable_name.h"

namespace ListText {

// Short enough for the status bar of the fixed form with three-figure counts; a list that
// a close stopped closes the window, so its longer line need not fit as well.
std::string Outcome(std::size_t Written, std::size_t Repeated, std::size_t NotConverted, std::size_t NotBegun)
{
    const bool Whole = NotConverted == 0 && NotBegun == 0;
    std::string Text = std::to_string(Written) + (Whole ? " 個のファイルを書き出しました" : " 個を書き出し");
    if (Repeated > 0)
        Text += " (重複 " + std::to_string(Repeated) + " 個)";
    if (NotConverted > 0)
        Text += "、" + std::to_string(NotConverted) + " 個は変換できませんでした";
    if (NotBegun > 0)
        Text += "、" + std::to_string(NotBegun) + " 個は変換を始めませんでした";
    return Text;
}

std::string NotBegun(std::size_t Count)
{
    return "閉じる操作で止めたため、残りの " + std::to_string(Count) + " 個のファイルは変換を始めませんでした。";
}

std::string FirstNotConverted(std::size_t Shown, std::size_t Count)
{
    return std::to_string(Count) + " 個のファイルを変換できませんでした。はじめの " + std::to_string(Shown) + " 個:";
}

std::string FirstNotes(std::size_t Shown, std::size_t Count)
{
    return std::to_string(Count) + " 個のファイルについてお知らせがあります。はじめの " + std::to_string(Shown) +
           " 個:";
}

TBoxText FilesInFolder(const std::string& Folder)
{
    TBoxText Line;
    Line.Add("フォルダー ");
    Line.AddName(PrintableName(Folder));
    Line.Add(" にあるファイル:");
    return Line;
}

std::string ClosingAfter(const std::string& Output, std::size_t Index, std::size_t Count)
{
    return PrintableName(Output) + " の変換を終えたら閉じます (" + std::to_string(Index) + "/" + std::to_string(Count) +
           ")";
}

std::string WaitingForFolder(const std::string& Folder)
{
    return PrintableName(Folder) + " では別の変換が行われています。終わるのを待っています...";
}

}  // namespace ListText
