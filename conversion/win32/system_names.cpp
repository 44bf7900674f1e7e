#include "conversion/system_names.h"

#include "conversion/refusal_texts.h"

#include <array>
#include <string_view>

namespace {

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
    static constexpr std::array<std::string_view, 12> PortNumbers = {"1", "2", "3", "4",      "5",      "6",
                                                                     "7", "8", "9", "\u00B9", "\u00B2", "\u00B3"};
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
