#pragma once

#include <cstdint>

// The code that EInOutError carries for a Windows error: the error itself, except that
// the two kinds of "no room on the disk" (112 and 39) both read as 101, disk full.
std::int32_t ErrorCodeFromWindows(unsigned long Error);

// Raises EInOutError for a Windows error, keeping it as the cause.
[[noreturn]] void RaiseWindowsError(unsigned long Error);
