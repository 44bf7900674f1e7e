/*
 * Puts the output folder's path before a name only when that folder is not the resource file's and
 * its path says more than the current folder.
 */
#include "conversion/names_in_texts.h"

#include "conversion/folder.h"
#include "conversion/folder_questions.h"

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

TNamesInTexts::TNamesInTexts(std::string AResourceFileName, const TFolder& AOutput)
    : ResourceFileName(std::move(AResourceFileName)), Output(&AOutput)
{
}

std::string TNamesInTexts::Of(const std::string& Name) const
{
    // A default-constructed object has no Output, so the null test must come first.
    if (!Output || LiesInFolder(ResourceFileName, *Output))
        return Name;
    const std::string& Here = Output->Path();
    if (Here.empty() || Here == ".")
        return Name;
    // back() needs the non-empty path ensured above; "out/" and "a" give "out/a", not "out//a".
    const bool EndsInSeparator = Separators.find(Here.back()) != std::string_view::npos;
    return EndsInSeparator ? Here + Name : Here + Separator + Name;
}
