#pragma once

#include <cstddef>
#include <string>

// The yardstick: copies Source from byte Offset on into Target (created or emptied)
// with nothing but read() and write() of BlockSize bytes.
void PlainCopy(const std::string& Source, std::size_t Offset, const std::string& Target, std::size_t BlockSize);
