#include "conversion/names_in_texts.h"

#include "conversion/file_names.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

namespace {

#if defined(_WIN32)
constexpr std::string_view Separators = "\\/";
constexpr char Separator = '\\';
#else
constexpr std::string_view Separators = "/";
constexpr char Separator = '/';
#endif

// The folder part of a file's name, the last separator kept; none for a bare name.
std::optional<std::string> FolderOf(const std::string& FileName)
{
    const std::size_t Last = FileName.find_last_of(Separators);
    if (Last == std::string::npos)
        return std::nullopt;
    return FileName.substr(0, Last + 1);
}

// Whether Folder is the current directory, told by identity, so that any spelling of it
// ("./", a link to it, its full path) counts. "." behind the folder takes a link to a
// folder as the folder it leads to.
bool IsCurrentFolder(const std::string& Folder)
{
    try {
        const std::optional<TFileIdentity> Named = IdentityOfName(Folder + ".");
        return Named && Named == IdentityOfName(".");
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

TNamesInTexts::TNamesInTexts(std::string ResourceFileName) : ResourceFileName(std::move(ResourceFileName))
{
}

std::string TNamesInTexts::Of(const std::string& Name) const
{
    const std::optional<std::string> ResourceFolder = FolderOf(ResourceFileName);
    if (!ResourceFolder || IsCurrentFolder(*ResourceFolder))
        return Name;
    const std::string Here = CurrentFolderPath();
    if (Here.empty())
        return Name;
    const bool EndsInSeparator = Separators.find(Here.back()) != std::string_view::npos;
    return EndsInSeparator ? Here + Name : Here + Separator + Name;
}
