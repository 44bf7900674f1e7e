#include "ui/file_to_open.h"

#include <filesystem>

namespace {

// std::filesystem reads a char string in the system's code page on some platforms, so
// UTF-8 goes in and comes out as char8_t.
std::filesystem::path PathOf(std::string_view Utf8)
{
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& Path)
{
    const std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
}

}  // namespace

std::optional<std::string> FileToOpen(const std::vector<std::string>& Named)
{
    if (Named.empty())
        return std::nullopt;
    return Named.front();
}

TChosenFile ChosenFileFor(std::string_view Path, std::string_view CurrentDirectory)
{
    std::filesystem::path Full = PathOf(Path);
    if (!Full.is_absolute())
        Full = PathOf(CurrentDirectory) / Full;
    Full = Full.lexically_normal();
    return {Utf8Of(Full), Utf8Of(Full.parent_path())};
}
