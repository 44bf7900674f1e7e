#include "ui/file_to_open.h"

#include "ui/name_list.h"

#include "conversion/refusal_texts.h"
#include "front_end/utf8_paths.h"

#include <filesystem>

using Utf8Paths::PathOf;
using Utf8Paths::Utf8Of;

std::vector<std::string> FilesToOpen(const std::vector<std::string>& Named)
{
    std::vector<std::string> Files;
    for (const std::string& Name : Named) {
        std::error_code Unreadable;
        if (!Name.empty() && !std::filesystem::is_directory(PathOf(Name), Unreadable))
            Files.push_back(Name);
    }
    return Files;
}

std::optional<std::string> RefusalOfUnreadableName(std::string_view Utf8Name)
{
    constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";
    if (Utf8Name.find(ReplacementCharacter) == std::string_view::npos)
        return std::nullopt;
    return RefusalText::UnreadableName(std::string(Utf8Name));
}

// On a POSIX system "link/.." is the folder above the link's target, not the folder that
// holds the link: a folder that exists is taken as the system resolves it. Windows
// resolves ".." by name itself, and a folder that does not exist has nothing to resolve.
std::filesystem::path Resolved(const std::filesystem::path& Full)
{
#if defined(_WIN32)
    return Full.lexically_normal();
#else
    std::error_code Failed;
    const std::filesystem::path Folder = std::filesystem::canonical(Full.parent_path(), Failed);
    if (Failed || Full.filename().empty() || Full.filename() == "." || Full.filename() == "..")
        return Full.lexically_normal();
    return Folder / Full.filename();
#endif
}

TChosenFile ChosenFileFor(std::string_view Path, std::string_view CurrentDirectory)
{
    std::filesystem::path Full = PathOf(Path);
    if (!Full.is_absolute())
        Full = PathOf(CurrentDirectory) / Full;
    Full = Resolved(Full);
    return {Utf8Of(Full), Utf8Of(Full.parent_path())};
}

TChosenFiles ChosenFilesFor(const std::vector<std::string>& Paths, std::string_view CurrentDirectory)
{
    const TChosenFile First = ChosenFileFor(Paths.front(), CurrentDirectory);
    if (Paths.size() == 1)
        return {First.FullPath, First.Folder, First.FullPath};
    std::vector<std::string> Names;
    for (const std::string& Path : Paths) {
        const TChosenFile Chosen = ChosenFileFor(Path, CurrentDirectory);
        Names.push_back(Chosen.Folder == First.Folder ? Utf8Of(PathOf(Chosen.FullPath).filename()) : Chosen.FullPath);
    }
    return {NameListText(Names), First.Folder, First.FullPath};
}
