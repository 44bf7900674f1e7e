#include "conversion/system_names.h"

#include "conversion/refusal_texts.h"
#include "conversion/win32/wide_names.h"

#include <windows.h>

#include <array>
#include <climits>
#include <string_view>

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

char AsciiUpper(char Letter)
{
    return Letter >= 'a' && Letter <= 'z' ? static_cast<char>(Letter - 'a' + 'A') : Letter;
}

bool SameAsciiIgnoringCase(std::string_view First, std::string_view Second)
{
    if (First.size() != Second.size())
        return false;
    for (std::size_t At = 0; At < First.size(); ++At)
        if (AsciiUpper(First[At]) != AsciiUpper(Second[At]))
            return false;
    return true;
}

// The device that a name opens instead of a file, if any. Windows takes the part before
// the first full stop, less trailing spaces, as the device name: "con", "CON.txt" and
// "nul .dat" all name a device. The ports also come with the superscript digits 1 to 3.
// CONIN$ and CONOUT$ open the console, and CLOCK$ was the clock device; they are taken by
// the same rule.
std::optional<std::string> DeviceNamed(const std::string& Name)
{
    std::string_view Base = std::string_view(Name).substr(0, Name.find('.'));
    while (!Base.empty() && Base.back() == ' ')
        Base.remove_suffix(1);
    for (std::string_view Device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"})
        if (SameAsciiIgnoringCase(Base, Device))
            return std::string(Device);
    static constexpr std::array<std::string_view, 12> PortNumbers = {
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "\u00B9", "\u00B2", "\u00B3"};
    for (std::string_view Port : {"COM", "LPT"}) {
        if (Base.size() <= Port.size() || !SameAsciiIgnoringCase(Base.substr(0, Port.size()), Port))
            continue;
        for (std::string_view Number : PortNumbers)
            if (Base.substr(Port.size()) == Number)
                return std::string(Port) + std::string(Number);
    }
    return std::nullopt;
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

std::optional<std::string> WhyNameCannotBeHeld(const std::string& Name)
{
    if (std::optional<std::string> Device = DeviceNamed(Name))
        return RefusalText::StoredNameIsWindowsDevice(Name, *Device);
    const std::size_t Forbidden = Name.find_first_of("<>\"|?*");
    if (Forbidden != std::string::npos)
        return RefusalText::StoredNameHasWindowsForbiddenCharacter(Name, Name.substr(Forbidden, 1));
    if (!Name.empty() && Name.back() == ' ')
        return RefusalText::StoredNameEndsInSpace(Name);
    if (!Name.empty() && Name.back() == '.')
        return RefusalText::StoredNameEndsInFullStop(Name);
    return std::nullopt;
}
