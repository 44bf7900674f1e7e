#include "ui/name_list.h"

#include "front_end/utf8_paths.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace {

bool NamesAFile(const std::string& Utf8)
{
    std::error_code Unreadable;
    return std::filesystem::exists(Utf8Paths::PathOf(Utf8), Unreadable);
}

// The name quoted at Text[At], which opens the quotes; At is left behind the closing quote.
// None when the quotes are not closed.
std::optional<std::string> QuotedName(const std::string& Text, std::size_t& At)
{
    std::string Name;
    for (std::size_t Next = At + 1; Next < Text.size(); ++Next) {
        if (Text[Next] != '"') {
            Name += Text[Next];
        } else if (Next + 1 < Text.size() && Text[Next + 1] == '"') {
            Name += '"';
            ++Next;
        } else {
            At = Next + 1;
            return Name;
        }
    }
    return std::nullopt;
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
        std::optional<std::string> Name = QuotedName(Text, At);
        if (!Name || Name->empty())
            return std::nullopt;
        Names.push_back(std::move(*Name));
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
        Text += '"';
        for (char Character : Name)
            Text += Character == '"' ? std::string(2, '"') : std::string(1, Character);
        Text += '"';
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
