#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Lirra text read back into the bytes it was made from (lirra.h has the form): after
// every 56 bytes of the text a CR LF, which is taken out; the last line, of fewer than 56
// bytes, has none. A CR or LF anywhere else is a byte of the data, as the wrap counts
// every byte. A last line of all 56 bytes without its CR LF is taken too: it reads as one
// text only. A byte 26 never stands in a Lirra text, which ends before the first one.

// Where the text first differs from what the wrap makes: a line of 56 bytes that is not
// followed by CR LF, given by the offset in the text of its first byte; or a byte 26,
// given by its own offset.
struct TLirraFault {
    enum class TKind { LineEnd, EndMark };
    TKind Kind = TKind::LineEnd;
    std::int64_t Offset = 0;
};

// Takes a Lirra text as it is read, block after block, and gives its data bytes.
class TLirraUnwrap {
public:
    // The data bytes of the next part of the text are appended to Data. A fault stops the
    // reading: it is returned, and this takes nothing more.
    std::optional<TLirraFault> Take(std::span<const unsigned char> Text, std::vector<unsigned char>& Data);
    // At the end of the text: a fault when it ends inside a line end.
    std::optional<TLirraFault> Finish() const;

private:
    enum class TState { InLine, AtLineEnd, AfterCarriageReturn };
    TState State = TState::InLine;
    std::size_t Column = 0;   // data bytes of the line so far
    std::int64_t Offset = 0;  // of the next byte of the text
    bool Faulted = false;
};

// A line of a text as an editor shows it: lines end at CR LF, a lone CR or a lone LF.
struct TTextLine {
    enum class TEnd { None, CarriageReturnLineFeed, CarriageReturn, LineFeed };
    std::int64_t Number = 0;  // from 1
    std::int64_t Length = 0;  // its bytes without its line end
    TEnd End = TEnd::None;
};

// Finds, in a text read from its start block after block, the line that holds the byte
// at Offset (a line's end belongs to it).
class TTextLineFinder {
public:
    explicit TTextLineFinder(std::int64_t AOffset) : Offset(AOffset) {}
    // The next part of the text; true once the line is known, and then nothing more is
    // needed.
    bool Take(std::span<const unsigned char> Text);
    // The line, when the text ended first: its last line.
    TTextLine Line() const;

private:
    void EndLine(TTextLine::TEnd End, std::int64_t EndSize);

    const std::int64_t Offset;
    std::int64_t Position = 0;   // of the next byte
    std::int64_t LineStart = 0;  // of the line being read
    std::int64_t Number = 1;
    bool AfterCarriageReturn = false;
    std::optional<TTextLine> Found;
};
