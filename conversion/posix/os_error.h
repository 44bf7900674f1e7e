#pragma once

#include <cstdint>

// Translates a POSIX errno into the Windows error code that means the same, so that a
// failure reads as it does on the systems the resource files come from.
std::int32_t ErrorCodeFromErrno(int Errno);
