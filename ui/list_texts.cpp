#include "ui/list_texts.h"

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

}  // namespace ListText
