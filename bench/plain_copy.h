#pragma once

#include <cstddef>
#include <string>

// The yardstick: copies Source from byte Offset on into Target (created or emptied)
// with nothing but read() and write() of BlockSize bytes. A failed open, read or write
// throws std::runtime_error with the system's reason; both files are closed either way.
void PlainCopy(const std::string& Source, std::size_t Offset, const std::string& Target, std::size_t BlockSize);
