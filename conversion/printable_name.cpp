/*
 * Turns a name into text fit to show by walking it one UTF-8 sequence at a time. PrintableName
 * asks Utf8SequenceLength what begins at the current byte. A result of 0 escapes that byte alone;
 * otherwise IsControl decides whether the whole sequence is escaped or copied.
 */
#include "conversion/printable_name.h"

#include <cstddef>

namespace {

void AppendEscape(std::string& Shown, unsigned char Byte)
{
    static constexpr char Hex[] = "0123456789abcdef";
    Shown += "\\x";
    Shown += Hex[Byte >> 4];
    Shown += Hex[Byte & 0xF];
}

}  // namespace

// Next must be less than Text.size(), since the lead byte is read without a check.
std::size_t Utf8SequenceLength(std::string_view Text, std::size_t Next)
{
    const auto Byte = [&](std::size_t At) { return static_cast<unsigned char>(Text[At]); };
    const unsigned char Lead = Byte(Next);
    std::size_t Length = 0;
    unsigned char Low = 0x80;
    unsigned char High = 0xBF;  // the bounds of the second byte
    if (Lead < 0x80)
        return 1;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3;
        // After E0, a second byte below A0 would be overlong; after ED, one above 9F would make a
        // surrogate (ED A0 80 is U+D800).
        Low = Lead == 0xE0 ? 0xA0 : 0x80;
        High = Lead == 0xED ? 0x9F : 0xBF;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4;
        Low = Lead == 0xF0 ? 0x90 : 0x80;
        High = Lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test must come first, as it keeps Byte(Next + 1) inside Text: a name cut off
    // after E3 stops here.
    if (Next + Length > Text.size() || Byte(Next + 1) < Low || Byte(Next + 1) > High)
        return 0;
    for (std::size_t Continuation = 2; Continuation < Length; ++Continuation)
        if ((Byte(Next + Continuation) & 0xC0) != 0x80)
            return 0;
    return Length;
}

namespace {

bool IsControl(std::string_view Sequence)
{
    const auto Lead = static_cast<unsigned char>(Sequence[0]);
    if (Sequence.size() == 1)
        return Lead < 0x20 || Lead == 0x7F;
    // U+0080 to U+009F: C2 80 to C2 9F.
    return Sequence.size() == 2 && Lead == 0xC2 && static_cast<unsigned char>(Sequence[1]) <= 0x9F;
}

}  // namespace

std::string PrintableName(std::string_view Name)
{
    std::string Shown;
    Shown.reserve(Name.size());
    for (std::size_t Next = 0; Next < Name.size();) {
        const std::size_t Length = Utf8SequenceLength(Name, Next);
        if (Length == 0) {
            AppendEscape(Shown, static_cast<unsigned char>(Name[Next]));
            // Only one byte is passed over, so a good character behind a broken lead survives: E3
            // 41 shows as "\xe3A".
            ++Next;
            continue;
        }
        const std::string_view Sequence = Name.substr(Next, Length);
        if (IsControl(Sequence))
            for (char Byte : Sequence)
                AppendEscape(Shown, static_cast<unsigned char>(Byte));
        else
            Shown += Sequence;
        Next += Length;
    }
    return Shown;
}
