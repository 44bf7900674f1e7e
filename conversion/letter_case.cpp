#include "conversion/letter_case.h"

#include <cstdint>

namespace {

// One character of UTF-8, or the byte itself when it starts no valid sequence: names
// here come decoded from code page 932, so they are valid, and a stray byte compares as
// itself either way.
char32_t NextCharacter(std::string_view Text, std::size_t& At)
{
    auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    unsigned char Lead = Byte(At);
    std::size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 0x6 ? 2 : (Lead >> 4) == 0xE ? 3 : (Lead >> 3) == 0x1E ? 4 : 0;
    if (Length <= 1 || At + Length > Text.size()) {
        ++At;
        return Lead;
    }
    char32_t Character = Lead & (0x7F >> Length);
    for (std::size_t I = 1; I < Length; ++I)
        Character = (Character << 6) | (Byte(At + I) & 0x3F);
    At += Length;
    return Character;
}

char32_t Lower(char32_t C)
{
    auto In = [C](char32_t First, char32_t Last) { return C >= First && C <= Last; };
    if (In(U'A', U'Z') || (In(U'\u00C0', U'\u00DE') && C != U'\u00D7') || In(U'\u0391', U'\u03A9') ||
        In(U'\u0410', U'\u042F') || In(U'\uFF21', U'\uFF3A'))
        return C + 0x20;
    if (In(U'\u0400', U'\u040F'))
        return C + 0x50;
    if (In(U'\u2160', U'\u216F'))
        return C + 0x10;
    return C;
}

}  // namespace

bool SameIgnoringCase(std::string_view First, std::string_view Second)
{
    std::size_t A = 0;
    std::size_t B = 0;
    while (A < First.size() && B < Second.size())
        if (Lower(NextCharacter(First, A)) != Lower(NextCharacter(Second, B)))
            return false;
    return A == First.size() && B == Second.size();
}
