/*
 * Buffered reading and writing of a byte stream over a system file, one direction at a time.
 * Opening or creating sets the mode and the buffer pointers that the header's inline calls work
 * on; when those run out, Refill or Flush moves a bufferful and advances BufferOffset, so that
 * Position stays right across the exchange. Close must end an output, since it writes the last
 * partial buffer.
 */
#include "conversion/text_file.h"

#include "conversion/in_out_error.h"

#include <algorithm>

TTextFile::TTextFile() : Buffer(std::make_unique<unsigned char[]>(BufferSize))
{
    ResetBuffer(TMode::Closed);
}

void TTextFile::ResetBuffer(TMode NewMode)
{
    Mode = NewMode;
    ReadNext = ReadEnd = WriteNext = WriteEnd = Buffer.get();
    if (Mode == TMode::Output)
        WriteEnd = Buffer.get() + BufferSize;
    BufferOffset = 0;
}

void TTextFile::OpenForReading(const std::string& Name)
{
    // Closed while the open is tried: if it raises, later reads and writes raise NotOpen.
    ResetBuffer(TMode::Closed);
    File.OpenForReading(Name);
    ResetBuffer(TMode::Input);
}

void TTextFile::Create(const std::string& Name)
{
    ResetBuffer(TMode::Closed);
    File.OpenForWriting(Name, TSystemFile::TAccess::WriteOnly);
    File.Truncate();
    ResetBuffer(TMode::Output);
}

bool TTextFile::CreateNew(const std::string& Name)
{
    ResetBuffer(TMode::Closed);
    // A taken name leaves the mode Closed.
    if (!File.CreateNew(Name, TSystemFile::TAccess::WriteOnly))
        return false;
    ResetBuffer(TMode::Output);
    return true;
}

void TTextFile::OpenForReading(const TFolder& Folder, const std::string& Name)
{
    ResetBuffer(TMode::Closed);
    File.OpenForReading(Folder, Name);
    ResetBuffer(TMode::Input);
}

bool TTextFile::CreateNew(const TFolder& Folder, const std::string& Name)
{
    ResetBuffer(TMode::Closed);
    if (!File.CreateNew(Folder, Name, TSystemFile::TAccess::WriteOnly))
        return false;
    ResetBuffer(TMode::Output);
    return true;
}

void TTextFile::RequireOpen() const
{
    if (Mode == TMode::Closed)
        throw EInOutError(InOutCode::NotOpen);
}

void TTextFile::Refill()
{
    if (Mode == TMode::Closed)
        throw EInOutError(InOutCode::NotOpen);
    if (Mode != TMode::Input)
        throw EInOutError(InOutCode::NotOpenForInput);
    // Must come before the pointers are reset, as it counts the bytes of the old buffer: after a
    // first full one the offset goes from 0 to 131072.
    BufferOffset += ReadEnd - Buffer.get();
    ReadNext = ReadEnd = Buffer.get();
    // A read of 0 bytes leaves the pair empty, which HasNextByte takes for the end of the file.
    ReadEnd += File.ReadSome(Buffer.get(), BufferSize);
}

void TTextFile::Flush()
{
    if (Mode == TMode::Closed)
        throw EInOutError(InOutCode::NotOpen);
    if (Mode != TMode::Output)
        throw EInOutError(InOutCode::NotOpenForOutput);
    std::size_t Pending = static_cast<std::size_t>(WriteNext - Buffer.get());
    File.WriteAll(Buffer.get(), Pending);
    BufferOffset += static_cast<std::int64_t>(Pending);
    // Reached only when the write succeeded; if it raises, the bytes still count as pending.
    WriteNext = Buffer.get();
}

void TTextFile::WriteBytesFlushing(const unsigned char* Bytes, std::size_t Count)
{
    // With an empty buffer, 300000 bytes go in as 131072, 131072 and 37856, with a flush before
    // the second and third; the last part stays buffered.
    while (Count > 0) {
        if (WriteNext == WriteEnd)
            Flush();
        std::size_t Room = std::min(Count, static_cast<std::size_t>(WriteEnd - WriteNext));
        std::memcpy(WriteNext, Bytes, Room);
        WriteNext += Room;
        Bytes += Room;
        Count -= Room;
    }
}

std::int64_t TTextFile::CountToEnd()
{
    if (Mode == TMode::Closed)
        throw EInOutError(InOutCode::NotOpen);
    if (Mode != TMode::Input)
        throw EInOutError(InOutCode::NotOpenForInput);
    const std::int64_t Start = Position();
    std::int64_t End = BufferOffset + (ReadEnd - Buffer.get());
    for (;;) {
        // Each pass drops the buffered bytes and moves the position to End, so the stream is left
        // at the end of the file. From position 100 with 4096 bytes buffered at offset 0 and 1000
        // more to read, End becomes 5096 and the result is 4996.
        BufferOffset = End;
        ReadNext = ReadEnd = Buffer.get();
        const std::size_t Read = File.ReadSome(Buffer.get(), BufferSize);
        if (Read == 0)
            break;
        End += static_cast<std::int64_t>(Read);
    }
    return End - Start;
}

std::int64_t TTextFile::Size() const
{
    RequireOpen();
    // Output still in the buffer is not counted.
    return File.Size();
}

TFileIdentity TTextFile::Identity() const
{
    RequireOpen();
    return File.Identity();
}

bool TTextFile::IsDiskFile() const
{
    RequireOpen();
    return File.IsDiskFile();
}

void TTextFile::Close()
{
    if (Mode == TMode::Closed)
        throw EInOutError(InOutCode::NotOpen);
    try {
        if (Mode == TMode::Output)
            Flush();
    } catch (...) {
        // The handle goes back all the same; the failed write is the failure reported.
        ResetBuffer(TMode::Closed);
        try {
            File.Close();
        } catch (const EInOutError&) {
        }
        throw;
    }
    // Reset first, so the object is closed even if closing the file raises.
    ResetBuffer(TMode::Closed);
    File.Close();
}
