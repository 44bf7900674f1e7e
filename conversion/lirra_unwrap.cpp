/*
 * Takes the line ends out of a Lirra text with a small state machine, and finds which line of a
 * text holds a given offset. Both classes keep their place in members between calls, so a block
 * may end anywhere, even between a CR and its LF. TLirraUnwrap is fed through Take to the end of
 * the text, and Finish then judges how it ended; TTextLineFinder is fed until Take returns true or
 * the text ends, and Line gives the answer.
 */
#include "conversion/lirra_unwrap.h"

#include "conversion/lirra.h"
#include "conversion/text_file.h"

#include <algorithm>

namespace {

constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char LineFeed = 10;
constexpr auto FullLine = static_cast<std::int64_t>(LirraLineLength);

}  // namespace

std::optional<TLirraFault> TLirraUnwrap::Take(std::span<const unsigned char> Text, std::vector<unsigned char>& Data)
{
    if (Faulted)
        return std::nullopt;
    const auto Fault = [this](TLirraFault::TKind Kind, std::int64_t At) {
        Faulted = true;
        return TLirraFault{Kind, At};
    };
    for (std::size_t Done = 0; Done < Text.size();) {
        const unsigned char Byte = Text[Done];
        switch (State) {
        case TState::InLine: {
            // The data of a line goes in one piece: the byte search and the copy are the
            // whole cost of a text that is well formed.
            const std::size_t Run = std::min(Text.size() - Done, LirraLineLength - Column);
            const std::span<const unsigned char> Part = Text.subspan(Done, Run);
            const std::span<const unsigned char> BeforeMark = TextPartOf(Part);
            // The bytes of this run that stand before the mark are not appended; those of earlier
            // runs already are.
            if (BeforeMark.size() < Part.size())
                return Fault(TLirraFault::TKind::EndMark, Offset + static_cast<std::int64_t>(BeforeMark.size()));
            Data.insert(Data.end(), Part.begin(), Part.end());
            Done += Run;
            Offset += static_cast<std::int64_t>(Run);
            Column += Run;
            // The line end is checked at the next byte, which may come in a later block or not at
            // all.
            if (Column == LirraLineLength)
                State = TState::AtLineEnd;
            continue;
        }
        case TState::AtLineEnd:
            if (Byte != CarriageReturn)
                return Fault(TLirraFault::TKind::LineEnd, Offset - FullLine);
            State = TState::AfterCarriageReturn;
            break;
        case TState::AfterCarriageReturn:
            // The CR has been counted too, so one more comes off: 57 - 1 - 56 = 0.
            if (Byte != LineFeed)
                return Fault(TLirraFault::TKind::LineEnd, Offset - 1 - FullLine);
            State = TState::InLine;
            Column = 0;
            break;
        }
        ++Done;
        ++Offset;
    }
    return std::nullopt;
}

std::optional<TLirraFault> TLirraUnwrap::Finish() const
{
    if (!Faulted && State == TState::AfterCarriageReturn)
        return TLirraFault{TLirraFault::TKind::LineEnd, Offset - 1 - FullLine};
    return std::nullopt;
}

// Lines are closed in order, so comparing with the end is enough: an Offset in an earlier line
// would have ended the search there.
void TTextLineFinder::EndLine(TTextLine::TEnd End, std::int64_t EndSize)
{
    // The line runs from LineStart to Position, where its end begins.
    if (Offset < Position + EndSize) {
        Found = TTextLine{Number, Position - LineStart, End};
        return;
    }
    ++Number;
    LineStart = Position + EndSize;
}

bool TTextLineFinder::Take(std::span<const unsigned char> Text)
{
    for (std::size_t At = 0; At < Text.size() && !Found; ++At, ++Position) {
        const unsigned char Byte = Text[At];
        // A CR closes its line only when the next byte shows which end it is. In "ab" CR LF the LF
        // is at 3: Position steps back to 2, the length is 2 and the next line starts at 4.
        if (AfterCarriageReturn) {
            AfterCarriageReturn = false;
            // The CR stood one byte back: its line ends there.
            --Position;
            EndLine(Byte == LineFeed ? TTextLine::TEnd::CarriageReturnLineFeed : TTextLine::TEnd::CarriageReturn,
                    Byte == LineFeed ? 2 : 1);
            ++Position;
            if (Found || Byte == LineFeed)
                continue;
        }
        // After a lone CR this byte already belongs to the next line, and may itself be a CR.
        if (Byte == CarriageReturn)
            AfterCarriageReturn = true;
        else if (Byte == LineFeed)
            EndLine(TTextLine::TEnd::LineFeed, 1);
    }
    return Found.has_value();
}

TTextLine TTextLineFinder::Line() const
{
    if (Found)
        return *Found;
    // Position is already past the CR: "ab" CR gives 3 - 1 - 0 = 2.
    if (AfterCarriageReturn)
        return TTextLine{Number, Position - 1 - LineStart, TTextLine::TEnd::CarriageReturn};
    return TTextLine{Number, Position - LineStart, TTextLine::TEnd::None};
}
