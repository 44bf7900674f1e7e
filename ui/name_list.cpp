#include "ui/name_list.h"

#include <filesystem>
#include <optional>

namespace {

bool NamesAFile(const std::string& Utf8)
{
    std::error_code Unreadable;
    return std::filesystem::exists(std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end())), Unreadable);
}

// The quoted names of Text, when the whole of it is such a list: quotes that hold no name,
// or anything but spaces between and around the quoted names, make it no list.
std::optional<std::vector<std::string>> QuotedNames(const std::string& Text)
{
    std::vector<std::string> Names;
    std::size_t At = 0;
    for (;;) {
        while (At < Text.size() && Text[At] == ' ')
            ++At;
        if (At == Text.size())
            break;
        if (Text[At] != '"')
            return std::nullopt;
        const std::size_t Closing = Text.find('"', At + 1);
        if (Closing == std::string::npos || Closing == At + 1)
            return std::nullopt;
        Names.push_back(Text.substr(At + 1, Closing - At - 1));
        At = Closing + 1;
        if (At < Text.size() && Text[At] != ' ')
            return std::nullopt;
    }
    if (Names.empty())
        return std::nullopt;
    return Names;
}

}  // namespace

std::string NameListText(const std::vector<std::string>& Names)
{
    if (Names.size() == 1)
        return Names.front();
    std::string Text;
    for (const std::string& Name : Names) {
        if (!Text.empty())
            Text += ' ';
        Text += '"' + Name + '"';
    }
    return Text;
}

std::vector<std::string> NamesInBox(const std::string& Text)
{
    if (Text.find('"') == std::string::npos || NamesAFile(Text))
        return {Text};
    if (std::optional<std::vector<std::string>> Names = QuotedNames(Text))
        return *Names;
    return {Text};
}
