/*
 * Converts in two calls each way: the first, given no buffer, returns the length needed, and the
 * second fills a string of that length.
 */
#include "front_end/win32/wide_text.h"

#include <windows.h>

std::wstring WideReplacingInvalid(std::string_view Utf8)
{
    // Windows fails a conversion whose input length is 0, so an empty text returns early.
    if (Utf8.empty())
        return {};
    const int Size = static_cast<int>(Utf8.size());
    const int Length = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), Size, nullptr, 0);
    std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), Size, Wide.data(), Length);
    return Wide;
}

std::string Utf8ReplacingInvalid(std::wstring_view Wide)
{
    if (Wide.empty())
        return {};
    const int Size = static_cast<int>(Wide.size());
    const int Length = WideCharToMultiByte(CP_UTF8, 0, Wide.data(), Size, nullptr, 0, nullptr, nullptr);
    std::string Utf8(static_cast<std::size_t>(Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Wide.data(), Size, Utf8.data(), Length, nullptr, nullptr);
    return Utf8;
}
