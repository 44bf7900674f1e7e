#include "ui/list_texts.h"

#include "conversion/printable_name.h"

namespace ListText {

std::string Outcome(std::size_t Written, std::size_t Repeated, std::size_t NotConverted)
{
    std::string Text = std::to_string(Written) + " 個のファイルを書き出しました";
    if (Repeated > 0)
        Text += " (重複 " + std::to_string(Repeated) + " 個は省きました)";
    if (NotConverted > 0)
        Text += "。" + std::to_string(NotConverted) + " 個は変換できませんでした";
    return Text;
}

std::string ClosingAfter(const std::string& FileName, std::size_t Index, std::size_t Count)
{
    return PrintableName(FileName) + " の変換を終えたら閉じます (" + std::to_string(Index) + "/" +
           std::to_string(Count) + ")";
}

}  // namespace ListText
