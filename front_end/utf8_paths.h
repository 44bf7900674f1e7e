#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The front ends hold names as UTF-8 on every system; these turn them into paths and back
// without passing through the system's code page, which std::filesystem would use for a
// char string on Windows.
namespace Utf8Paths {

std::filesystem::path PathOf(std::string_view Utf8);
std::string Utf8Of(const std::filesystem::path& Path);

// Name within Folder; Name alone for no folder. Written with the system's own separator
// throughout, so that a folder given as "../out" on Windows is not shown as "../out\A.BIN".
std::string Within(const std::string& Folder, const std::string& Name);

}  // namespace Utf8Paths
