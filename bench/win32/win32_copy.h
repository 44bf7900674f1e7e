#pragma once

#include <cstddef>
#include <string>

// The yardstick of the Windows benchmark: copies Source from byte Offset on into Target
// (created or emptied) with nothing but ReadFile and WriteFile of BlockSize bytes, on
// the same kind of handles as the file layer's. Names are UTF-8. Throws
// std::runtime_error with the failed call's error code.
void Win32PlainCopy(const std::string& Source, std::size_t Offset, const std::string& Target, std::size_t BlockSize);
