/*
 * Decides when a progress line is due and builds its text, which is returned to the caller rather
 * than written here. StartFile resets the state for a file, then each Update either returns
 * nothing or a line composed from the progress and cut to the terminal's width. Widths are counted
 * in columns, by decoding the UTF-8 text one character at a time.
 */
#include "console/progress_line.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

constexpr auto ShowAfter = std::chrono::milliseconds(500);
constexpr auto DrawEvery = std::chrono::milliseconds(200);

std::string Amount(double Bytes)
{
    const char* Units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    std::size_t Unit = 0;
    // Stops at the last unit: 1536 bytes give "1.5 KiB", but 2048 TiB stay "2048.0 TiB".
    while (Bytes >= 1024.0 && Unit + 1 < std::size(Units)) {
        Bytes /= 1024.0;
        ++Unit;
    }
    char Text[32];
    if (Unit == 0)
        std::snprintf(Text, sizeof Text, "%.0f %s", Bytes, Units[Unit]);
    else
        std::snprintf(Text, sizeof Text, "%.1f %s", Bytes, Units[Unit]);
    return Text;
}

bool IsContinuationByte(unsigned char Byte)
{
    return (Byte & 0xC0) == 0x80;
}

// The code point of the UTF-8 character that starts at Text[At], and its length.
std::pair<std::uint32_t, std::size_t> CharacterAt(const std::string& Text, std::size_t At)
{
    const unsigned char Lead = static_cast<unsigned char>(Text[At]);
    std::size_t Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: for E2 82 AC, length 3 gives mask 0x0F and
    // 2, and the two continuation bytes make it 0x82, then 0x20AC.
    std::uint32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
    // At least one byte is taken even from malformed text, so the callers' loops move on; a
    // sequence cut short ends at the first byte that does not continue it.
    std::size_t Taken = 1;
    for (;
         Taken < Length && At + Taken < Text.size() && IsContinuationByte(static_cast<unsigned char>(Text[At + Taken]));
         ++Taken)
        Code = (Code << 6) | (static_cast<unsigned char>(Text[At + Taken]) & 0x3F);
    return {Code, Taken};
}

// A coarse rule that counts some narrow characters, such as 0x20AC, as two columns, so a line is
// cut early rather than wrapped.
std::size_t ColumnsOfCharacter(std::uint32_t Code)
{
    return Code < 0x1100 ? 1 : 2;
}

}  // namespace

std::size_t ColumnsOf(const std::string& Text)
{
    std::size_t Columns = 0;
    for (std::size_t At = 0; At < Text.size();) {
        auto [Code, Length] = CharacterAt(Text, At);
        Columns += ColumnsOfCharacter(Code);
        At += Length;
    }
    return Columns;
}

std::string CutToColumns(const std::string& Text, std::size_t Columns)
{
    std::size_t Used = 0;
    std::size_t At = 0;
    while (At < Text.size()) {
        auto [Code, Length] = CharacterAt(Text, At);
        if (Used + ColumnsOfCharacter(Code) > Columns)
            break;
        Used += ColumnsOfCharacter(Code);
        At += Length;
    }
    return Text.substr(0, At);
}

std::string ProgressLineText(const std::string& Status, const TProgress& Reached, double Seconds,
                             const std::string& OfHowMany)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal added to
    // a temporary string.
    std::string Line = Status;
    if (const std::string_view Label = PassLabel(Reached.Pass); !Label.empty())
        Line.append(" ").append(Label);
    if (const std::optional<int> Share = ShareDone(Reached))
        Line.append(" ").append(std::to_string(*Share)).append("%");
    Line.append(" ").append(Amount(static_cast<double>(Reached.Done)));
    Line.append(" / ").append(Amount(static_cast<double>(Reached.Total)));
    if (Seconds > 0)
        Line.append(" ").append(Amount(static_cast<double>(Reached.Done) / Seconds)).append("/s");
    if (!OfHowMany.empty())
        Line.append(" ").append(OfHowMany);
    return Line;
}

void TProgressLine::StartFile(const TListPosition& Position, TClock::time_point Now)
{
    OfHowMany.clear();
    if (Position.Count > 1)
        OfHowMany.append("(")
            .append(std::to_string(Position.Number))
            .append("/")
            .append(std::to_string(Position.Count))
            .append(")");
    Status.clear();
    FileStart = Now;
    // With no pass set, the first Update sees a new pass and starts its clock.
    Pass.reset();
    LastDrawn.reset();
}

std::optional<std::string> TProgressLine::Update(const TProgress& Reached, TClock::time_point Now)
{
    // A new pass skips the DrawEvery wait but not ShowAfter: after a line at 600 ms, an update at
    // 700 ms is drawn only if the pass changed. PassStart is set even when nothing is shown yet.
    if (Pass != Reached.Pass) {
        Pass = Reached.Pass;
        PassStart = Now;
    } else if (Now - FileStart < ShowAfter || (LastDrawn && Now - *LastDrawn < DrawEvery)) {
        return std::nullopt;
    }
    if (Now - FileStart < ShowAfter)
        return std::nullopt;
    LastDrawn = Now;
    // Zero on the update that begins a pass, which leaves the rate out of that line.
    const double Seconds = std::chrono::duration<double>(Now - PassStart).count();
    // Leaves the last column free, 79 of 80, and keeps the subtraction from going below one.
    return CutToColumns(ProgressLineText(Status, Reached, Seconds, OfHowMany), Columns > 1 ? Columns - 1 : 1);
}
