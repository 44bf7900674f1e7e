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
