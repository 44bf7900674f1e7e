#include "conversion/code_page_932.h"

#include "conversion/win32/wide_names.h"

#include <windows.h>

#include <climits>

namespace {

constexpr UINT CodePage932 = 932;

bool IsLeadByte(unsigned char Byte)
{
    return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
}

// Windows' tables map a few single bytes that are no characters of code page 932 (0x80
// to U+0080, and on some versions 0xA0 and 0xFD to 0xFF to private-use characters);
// glibc's refuses them. They are refused here too, so that one resource file gives the
// same answer on both systems. As a trail byte 0x80 is part of a valid character and
// stays.
bool HasByteOutsideCodePage932(const std::string& Bytes)
{
    for (std::size_t At = 0; At < Bytes.size(); ++At) {
        const auto Byte = static_cast<unsigned char>(Bytes[At]);
        if (Byte == 0x80 || Byte == 0xA0 || Byte >= 0xFD)
            return true;
        if (IsLeadByte(Byte))
            ++At;
    }
    return false;
}

std::optional<std::wstring> WideFrom932(const std::string& Bytes)
{
    if (Bytes.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    const int Length = static_cast<int>(Bytes.size());
    const int Needed = ::MultiByteToWideChar(CodePage932, MB_ERR_INVALID_CHARS, Bytes.data(), Length, nullptr, 0);
    if (Needed <= 0)
        return std::nullopt;
    std::wstring Wide(static_cast<std::size_t>(Needed), L'\0');
    if (::MultiByteToWideChar(CodePage932, MB_ERR_INVALID_CHARS, Bytes.data(), Length, Wide.data(), Needed) != Needed)
        return std::nullopt;
    return Wide;
}

}  // namespace

std::optional<std::string> DecodeCodePage932(const std::string& Bytes)
{
    if (Bytes.empty())
        return std::string();
    if (HasByteOutsideCodePage932(Bytes))
        return std::nullopt;
    std::optional<std::wstring> Wide = WideFrom932(Bytes);
    if (!Wide)
        return std::nullopt;
    return NarrowNameOrRaise(*Wide);
}

std::optional<std::string> EncodeCodePage932(const std::string& Text)
{
    if (Text.empty())
        return std::string();
    if (Text.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    const int Length = static_cast<int>(Text.size());
    const int WideLength = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), Length, nullptr, 0);
    if (WideLength <= 0)
        return std::nullopt;
    std::wstring Wide(static_cast<std::size_t>(WideLength), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), Length, Wide.data(), WideLength) !=
        WideLength)
        return std::nullopt;
    // No best fit: a character that code page 932 has not is refused, not written as a
    // look-alike.
    BOOL UsedDefault = FALSE;
    const int Needed = ::WideCharToMultiByte(CodePage932, WC_NO_BEST_FIT_CHARS, Wide.data(), WideLength, nullptr, 0,
                                             nullptr, &UsedDefault);
    if (Needed <= 0 || UsedDefault)
        return std::nullopt;
    std::string Bytes(static_cast<std::size_t>(Needed), '\0');
    if (::WideCharToMultiByte(CodePage932, WC_NO_BEST_FIT_CHARS, Wide.data(), WideLength, Bytes.data(), Needed, nullptr,
                              &UsedDefault) != Needed ||
        UsedDefault)
        return std::nullopt;
    return Bytes;
}
