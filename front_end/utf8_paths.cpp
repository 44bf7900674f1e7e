/*
 * Converts between UTF-8 strings and paths by way of char8_t, which std::filesystem reads as UTF-8
 * on every system, and joins names through those two conversions.
 */
#include "front_end/utf8_paths.h"

namespace Utf8Paths {

std::filesystem::path PathOf(std::string_view Utf8)
{
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& Path)
{
    const std::u8string Utf8 = Path.u8string();
    return std::string(Utf8.begin(), Utf8.end());
}

std::string Within(const std::string& Folder, const std::string& Name)
{
    return Folder.empty() ? Name : Utf8Of((PathOf(Folder) / PathOf(Name)).make_preferred());
}

}  // namespace Utf8Paths
