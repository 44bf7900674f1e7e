#pragma once

#include "conversion/system_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

// The byte that ends a text (Ctrl+Z).
inline constexpr unsigned char EndOfTextMark = 26;

// The text of Bytes: those before its first byte 26, or all of them. The one place where
// the end of a text is found.
inline std::span<const unsigned char> TextPartOf(std::span<const unsigned char> Bytes)
{
    const void* Mark = std::memchr(Bytes.data(), EndOfTextMark, Bytes.size());
    return Mark ? Bytes.first(static_cast<std::size_t>(static_cast<const unsigned char*>(Mark) - Bytes.data())) : Bytes;
}

// A buffered byte stream, read or written a byte at a time.
//
// A text ends where the file ends or at its first byte 26 (0x1A, Ctrl+Z), whichever
// comes first: reading stops on a byte 26 for good, so nothing behind it can be read.
// The per-byte calls are inline and touch only the buffer; the system is called when
// the buffer runs empty or full. Each operation succeeds or raises EInOutError.
class TTextFile {
public:
    static constexpr unsigned char EndOfText = EndOfTextMark;
    static constexpr std::size_t BufferSize = 128 * 1024;

    TTextFile();

    // Opens an existing file for reading alone; the buffer starts empty.
    void OpenForReading(const std::string& Name);
    // Creates the file, or empties an existing one, for writing alone.
    void Create(const std::string& Name);
    // Creates a new file for writing alone; false, with nothing opened, when the name is
    // taken.
    [[nodiscard]] bool CreateNew(const std::string& Name);
    // The same for the entry Name of Folder.
    void OpenForReading(const TFolder& Folder, const std::string& Name);
    [[nodiscard]] bool CreateNew(const TFolder& Folder, const std::string& Name);

    // True when no byte is left or the next byte is 26.
    bool AtEnd() { return !HasNextByte() || *ReadNext == EndOfText; }

    // The next byte. At the end of the file, 26; a byte 26 is returned but not passed.
    unsigned char ReadByte() { return AtEnd() ? EndOfText : *ReadNext++; }

    void WriteByte(unsigned char Byte)
    {
        if (WriteNext == WriteEnd)
            Flush();
        *WriteNext++ = Byte;
    }

    // True when the text ends at a byte 26 of the file that is next, rather than at the
    // end of the file.
    bool AtEndMark() { return HasNextByte() && *ReadNext == EndOfText; }

    // Reads on to the end of the file, past any byte 26, and returns how many bytes there
    // were from the next one on: for a file whose reported size cannot tell.
    std::int64_t CountToEnd();

    // The text that the buffer holds now: the bytes up to its first 26, refilling the
    // buffer first when it is empty. Empty exactly when AtEnd() is true. A reader takes
    // them in bulk and passes them with Skip().
    std::span<const unsigned char> BufferedText()
    {
        HasNextByte();
        return TextPartOf({ReadNext, ReadEnd});
    }

    // Passes Count bytes of BufferedText().
    void Skip(std::size_t Count) { ReadNext += Count; }

    // Writes Count bytes, as that many calls of WriteByte would.
    void WriteBytes(const unsigned char* Bytes, std::size_t Count)
    {
        if (Count > static_cast<std::size_t>(WriteEnd - WriteNext))
            return WriteBytesFlushing(Bytes, Count);
        std::memcpy(WriteNext, Bytes, Count);
        WriteNext += Count;
    }

    // Writes CR LF.
    void WriteLineEnd()
    {
        WriteByte(13);
        WriteByte(10);
    }

    // Offset in the file of the next byte to be read or written.
    std::int64_t Position() const
    {
        return BufferOffset + ((Mode == TMode::Output ? WriteNext : ReadNext) - Buffer.get());
    }
    // Questions about the open file, asked of the system: its size now, its identity,
    // and whether it is a plain file on a disk.
    std::int64_t Size() const;
    TFileIdentity Identity() const;
    bool IsDiskFile() const;

    // Writes out what the buffer holds (output only), then closes.
    void Close();

private:
    enum class TMode { Closed, Input, Output };

    // Whether a byte is left to read, the buffer refilled first when it is empty: the one
    // place where reading meets the buffer's end.
    bool HasNextByte()
    {
        if (ReadNext == ReadEnd)
            Refill();
        return ReadNext != ReadEnd;
    }

    // Slow paths of the inline calls; they also raise for the wrong mode.
    void Refill();
    void Flush();
    void WriteBytesFlushing(const unsigned char* Bytes, std::size_t Count);
    void ResetBuffer(TMode NewMode);
    void RequireOpen() const;

    std::unique_ptr<unsigned char[]> Buffer;
    TSystemFile File;
    TMode Mode = TMode::Closed;
    // Input: [ReadNext, ReadEnd) holds the unread bytes.
    // Output: [Buffer, WriteNext) holds the unwritten bytes, WriteEnd is the buffer's end.
    // A pair that the mode does not use is kept empty, so its inline call takes the slow
    // path, which raises for the wrong mode.
    unsigned char* ReadNext = nullptr;
    unsigned char* ReadEnd = nullptr;
    unsigned char* WriteNext = nullptr;
    unsigned char* WriteEnd = nullptr;
    std::int64_t BufferOffset = 0;  // file offset of Buffer[0]
};
