#pragma once

#include <cstddef>
#include <string>

// The yardstick: copies Source from byte Offset on into Target (created or emptied) with
// nothing but the system's own reads and writes of BlockSize bytes (read() and write();
// ReadFile and WriteFile on handles opened as the file layer opens them). Names are
// UTF-8. A failed call throws std::runtime_error with the system's reason.
void PlainCopy(const std::string& Source, std::size_t Offset, const std::string& Target, std::size_t BlockSize);
