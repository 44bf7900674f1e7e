#pragma once

#include <filesystem>
#include <string>

// The console's names are UTF-8 on every system; these turn them into paths and back
// without passing through the system's code page.
namespace Utf8Paths {

inline std::filesystem::path PathOf(const std::string& Utf8)
{
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& Path)
{
    const std::u8string Utf8 = Path.u8string();
    return std::string(Utf8.begin(), Utf8.end());
}

// Name within Folder; Name alone for no folder. Written with the system's own separator
// throughout, so that a folder given as "../out" on Windows is not shown as "../out\A.BIN".
inline std::string Within(const std::string& Folder, const std::string& Name)
{
    return Folder.empty() ? Name : Utf8Of((PathOf(Folder) / PathOf(Name)).make_preferred());
}

}  // namespace Utf8Paths
