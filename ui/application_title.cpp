#include "ui/application_title.h"

#include <cstddef>

namespace {

std::string_view NameWithoutDirectory(std::string_view Path)
{
    const std::size_t Separator = Path.find_last_of("/\\");
    return Separator == std::string_view::npos ? Path : Path.substr(Separator + 1);
}

std::string_view CutAtFirstDot(std::string_view Name)
{
    return Name.substr(0, Name.find('.'));
}

}  // namespace

// No byte of a multi-byte UTF-8 character is ASCII, so lowering ASCII bytes from the
// second byte on leaves the first character whole, whatever its length.
std::string ApplicationTitleFor(std::string_view ProgramPath)
{
    std::string Title(CutAtFirstDot(NameWithoutDirectory(ProgramPath)));
    for (std::size_t At = 1; At < Title.size(); ++At)
        if (Title[At] >= 'A' && Title[At] <= 'Z')
            Title[At] = static_cast<char>(Title[At] - 'A' + 'a');
    return Title;
}
