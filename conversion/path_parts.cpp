#include "conversion/path_parts.h"

namespace {

#if defined(_WIN32)
constexpr std::string_view Separators = "\\/:";
#else
constexpr std::string_view Separators = "/";
#endif

}  // namespace

// UTF-8 has no ASCII byte inside a multi-byte character, so the byte search only finds
// real separators.
std::string_view LeafNameOf(std::string_view FileName)
{
    const std::size_t Last = FileName.find_last_of(Separators);
    return Last == std::string_view::npos ? FileName : FileName.substr(Last + 1);
}

std::optional<std::string> FolderPartOf(const std::string& FileName)
{
    const std::size_t Last = FileName.find_last_of(Separators);
    if (Last == std::string::npos)
        return std::nullopt;
    return FileName.substr(0, Last + 1);
}
