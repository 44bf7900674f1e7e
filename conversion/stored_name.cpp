#include "conversion/stored_name.h"

#include "conversion/code_page_932.h"
#include "conversion/conversion_error.h"
#include "conversion/refusal_texts.h"
#include "conversion/system_names.h"

#include <cstring>

namespace {

void Refuse(const std::string& Why)
{
    throw EConversionError(Why);
}

void CheckIsBareName(const std::string& Name)
{
    if (Name.find_first_of("\\/:") != std::string::npos)
        Refuse(RefusalText::StoredNameHasSeparator(Name));
    if (Name == "." || Name == "..")
        Refuse(RefusalText::StoredNameIsNoFileName(Name));
    // The names of the format's home (8.3 names) never begin with a dot; here such a name
    // would be a hidden file, and could replace a start-up file such as .profile.
    if (Name.front() == '.')
        Refuse(RefusalText::StoredNameIsHidden(Name));
}

// A control character in a file's name is no character of the format's home, and here it
// would reach the terminal of anyone who lists the folder.
void CheckHasNoControlCharacter(const std::string& Name)
{
    for (char Character : Name) {
        const auto Byte = static_cast<unsigned char>(Character);
        if (Byte >= 1 && Byte <= 31) {
            static constexpr char Hex[] = "0123456789ABCDEF";
            const std::string Code = {'0', 'x', Hex[Byte >> 4], Hex[Byte & 0xF]};
            Refuse(RefusalText::StoredNameHasControlCharacter(Name, Code));
        }
    }
}

}  // namespace

std::string RawStoredName(const TResourceHeader& Header)
{
    const char* Field = reinterpret_cast<const char*>(Header.Bytes + TResourceHeader::StoredNameOffset);
    return std::string(Field, strnlen(Field, TResourceHeader::StoredNameSize));
}

std::string StoredNameOf(const TResourceHeader& Header)
{
    std::string Raw = RawStoredName(Header);
    if (Raw.empty())
        Refuse(RefusalText::NoStoredName());
    std::optional<std::string> Decoded = DecodeCodePage932(Raw);
    if (!Decoded)
        Refuse(RefusalText::StoredNameNotShiftJis());
    const std::string& Name = *Decoded;
    // UTF-8 has no ASCII byte inside a multi-byte character, so a byte search here only
    // finds real separators.
    CheckIsBareName(Name);
    CheckHasNoControlCharacter(Name);
    if (std::optional<std::string> Why = WhyNameCannotBeHeld(Name))
        Refuse(*Why);
    return Name;
}
