/*
 * Shows a name bare or joined to the current folder's path, depending on where the resource file
 * lies.
 */
#include "conversion/names_in_texts.h"

#include "conversion/current_folder.h"
#include "conversion/file_names.h"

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

}  // namespace

TNamesInTexts::TNamesInTexts(std::string AResourceFileName) : ResourceFileName(std::move(AResourceFileName)) {}

std::string TNamesInTexts::Of(const std::string& Name) const
{
    if (LiesInCurrentFolder(ResourceFileName))
        return Name;
    const std::string Here = CurrentFolderPath();
    // Without a path the name stands alone; back() below also needs a non-empty string.
    if (Here.empty())
        return Name;
    // A root folder's path already ends in one: "/" and "a.txt" give "/a.txt", not "//a.txt".
    const bool EndsInSeparator = Separators.find(Here.back()) != std::string_view::npos;
    return EndsInSeparator ? Here + Name : Here + Separator + Name;
}
