#pragma once

#include <optional>
#include <string>

// Code page 932 (Shift-JIS as Windows has it) to UTF-8. Nothing when the bytes are not
// valid code page 932, a lead byte without its trail byte included. 0x5C stays "\" and
// byte 0x80 is refused, on every system alike.
std::optional<std::string> DecodeCodePage932(const std::string& Bytes);
