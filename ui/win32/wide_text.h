#pragma once

#include <string>
#include <string_view>

// The window speaks UTF-16 to Windows and UTF-8 to the shared code. Invalid sequences
// become U+FFFD either way.

std::wstring WideReplacingInvalid(std::string_view Utf8);
std::string Utf8ReplacingInvalid(std::wstring_view Wide);
