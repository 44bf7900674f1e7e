#include "ui/application_title.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

struct TDecoded {
    char32_t CodePoint;
    std::size_t Length;
};

unsigned char ByteAt(std::string_view Text, std::size_t At)
{
    return static_cast<unsigned char>(Text[At]);
}

// The character that starts at At, or nothing when the bytes there are not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<TDecoded> DecodeAt(std::string_view Text, std::size_t At)
{
    const unsigned char Lead = ByteAt(Text, At);
    if (Lead < 0x80)
        return TDecoded{Lead, 1};
    std::size_t Length = 0;
    char32_t CodePoint = 0;
    char32_t Smallest = 0;
    if ((Lead & 0xE0) == 0xC0) {
        Length = 2, CodePoint = Lead & 0x1F, Smallest = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
        Length = 3, CodePoint = Lead & 0x0F, Smallest = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
        Length = 4, CodePoint = Lead & 0x07, Smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (At + Length > Text.size())
        return std::nullopt;
    for (std::size_t I = 1; I < Length; ++I) {
        const unsigned char Next = ByteAt(Text, At + I);
        if ((Next & 0xC0) != 0x80)
            return std::nullopt;
        CodePoint = (CodePoint << 6) | (Next & 0x3F);
    }
    if (CodePoint < Smallest || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
        return std::nullopt;
    return TDecoded{CodePoint, Length};
}

void AppendUtf8(std::string& Out, char32_t CodePoint)
{
    auto Put = [&Out](std::uint32_t Byte) { Out.push_back(static_cast<char>(Byte)); };
    if (CodePoint < 0x80) {
        Put(CodePoint);
    } else if (CodePoint < 0x800) {
        Put(0xC0 | (CodePoint >> 6));
        Put(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Put(0xE0 | (CodePoint >> 12));
        Put(0x80 | ((CodePoint >> 6) & 0x3F));
        Put(0x80 | (CodePoint & 0x3F));
    } else {
        Put(0xF0 | (CodePoint >> 18));
        Put(0x80 | ((CodePoint >> 12) & 0x3F));
        Put(0x80 | ((CodePoint >> 6) & 0x3F));
        Put(0x80 | (CodePoint & 0x3F));
    }
}

bool Within(char32_t C, char32_t First, char32_t Last)
{
    return C >= First && C <= Last;
}

// In Latin Extended-A the capitals and small letters alternate; the capital comes first
// in each pair, on an even code point in most of the block and an odd one in two runs.
char32_t LowerLatinExtendedA(char32_t C)
{
    const bool OddCapitals = Within(C, 0x0139, 0x0148) || Within(C, 0x0179, 0x017E);
    if (C == 0x0130 || C == 0x0138 || C == 0x0149 || C == 0x017F)
        return C;  // no one-to-one small letter, or already small
    if (C == 0x0178)
        return 0x00FF;
    const bool Capital = OddCapitals ? (C % 2 == 1) : (C % 2 == 0);
    return Capital ? C + 1 : C;
}

char32_t Lower(char32_t C)
{
    if (Within(C, U'A', U'Z'))
        return C + 0x20;
    if (Within(C, 0x00C0, 0x00DE) && C != 0x00D7)
        return C + 0x20;
    if (Within(C, 0x0100, 0x017F))
        return LowerLatinExtendedA(C);
    if (Within(C, 0x0391, 0x03AB) && C != 0x03A2)
        return C + 0x20;
    if (Within(C, 0x0410, 0x042F))
        return C + 0x20;
    if (Within(C, 0x0400, 0x040F))
        return C + 0x50;
    if (Within(C, 0xFF21, 0xFF3A))
        return C + 0x20;
    return C;
}

std::string_view NameWithoutDirectory(std::string_view Path)
{
    const std::size_t Separator = Path.find_last_of("/\\");
    return Separator == std::string_view::npos ? Path : Path.substr(Separator + 1);
}

std::string_view CutAtFirstDot(std::string_view Name)
{
    return Name.substr(0, Name.find('.'));
}

}  // namespace

std::string ApplicationTitleFor(std::string_view ProgramPath)
{
    const std::string_view Name = CutAtFirstDot(NameWithoutDirectory(ProgramPath));
    std::string Title;
    Title.reserve(Name.size());
    std::size_t At = 0;
    while (At < Name.size()) {
        const std::optional<TDecoded> Character = DecodeAt(Name, At);
        if (!Character) {
            Title.push_back(Name[At++]);
            continue;
        }
        const bool First = At == 0;
        AppendUtf8(Title, First ? Character->CodePoint : Lower(Character->CodePoint));
        At += Character->Length;
    }
    return Title;
}
