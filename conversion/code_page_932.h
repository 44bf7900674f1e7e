#pragma once

#include <optional>
#include <string>

// Code page 932 (Shift-JIS as Windows has it) to UTF-8. Nothing when the bytes are not
// valid code page 932, a lead byte without its trail byte included. 0x5C stays "\" and
// byte 0x80 is refused, on every system alike.
std::optional<std::string> DecodeCodePage932(const std::string& Bytes);

// UTF-8 to code page 932: the bytes that DecodeCodePage932() turns back into Text.
// Nothing when Text is not valid UTF-8 or holds a character that code page 932 has not.
std::optional<std::string> EncodeCodePage932(const std::string& Text);
