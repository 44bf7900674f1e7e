#pragma once

#include <string>
#include <string_view>

// Texts shown to the user (a window's, the console's) go to Windows as UTF-16 and come
// back to the shared code as UTF-8. Invalid sequences become U+FFFD either way, so that a
// text is shown even when a name in it is malformed. Never for a name that is used to
// reach a file: wide_names.h refuses those instead.

std::wstring WideReplacingInvalid(std::string_view Utf8);
std::string Utf8ReplacingInvalid(std::wstring_view Wide);
