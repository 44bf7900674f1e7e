/*
 * Keeps an open mode and a position on top of TSystemFile. Opening sets Closed first and the real
 * mode only once the system call has succeeded, so a failed open leaves an object whose reads and
 * writes raise NotOpen. Reads and writes move Position on, and AtEnd compares it with KnownSize.
 * Writing, emptying and flushing need InOut, which OpenForReading does not give.
 */
#include "conversion/block_file.h"

#include "conversion/in_out_error.h"

void TBlockFile::OpenForReading(const std::string& FileName)
{
    Mode = TMode::Closed;
    File.OpenForReading(FileName);
    Mode = TMode::Input;
    // With both at 0, the first AtEnd has to ask the system for the size.
    Position = KnownSize = 0;
}

void TBlockFile::Create(const std::string& FileName)
{
    OpenWithoutEmptying(FileName);
    Empty();
}

void TBlockFile::OpenWithoutEmptying(const std::string& FileName)
{
    Mode = TMode::Closed;
    File.OpenForWriting(FileName, TSystemFile::TAccess::ReadWrite);
    Mode = TMode::InOut;
    Position = KnownSize = 0;
}

bool TBlockFile::CreateNew(const std::string& FileName)
{
    Mode = TMode::Closed;
    if (!File.CreateNew(FileName, TSystemFile::TAccess::ReadWrite))
        return false;
    Mode = TMode::InOut;
    Position = KnownSize = 0;
    return true;
}

void TBlockFile::Empty()
{
    RequireOpen();
    if (Mode != TMode::InOut)
        throw EInOutError(InOutCode::NotOpenForOutput);
    File.Truncate();
    Position = KnownSize = 0;
}

void TBlockFile::RequireOpen() const
{
    if (Mode == TMode::Closed)
        throw EInOutError(InOutCode::NotOpen);
}

std::size_t TBlockFile::ReadBlock(void* Buffer, std::size_t Count)
{
    RequireOpen();
    std::size_t Read = File.ReadSome(Buffer, Count);
    Position += static_cast<std::int64_t>(Read);
    // If KnownSize is 100 but the file was cut to 60, this lowers it to 60, and the next AtEnd
    // asks the system instead of answering false.
    if (Read == 0)  // nothing more to read: whatever the size said, the end is here
        KnownSize = Position;
    return Read;
}

std::size_t TBlockFile::ReadFully(void* Buffer, std::size_t Count)
{
    auto* Into = static_cast<unsigned char*>(Buffer);
    std::size_t Done = 0;
    while (Done < Count) {
        // A read of 6 out of 10 leaves 4 to ask for at Into + 6.
        const std::size_t Read = ReadBlock(Into + Done, Count - Done);
        if (Read == 0)
            break;
        Done += Read;
    }
    return Done;
}

void TBlockFile::ForgetCachedContent()
{
    RequireOpen();
    File.ForgetCachedContent();
}

std::size_t TBlockFile::WriteBlock(const void* Buffer, std::size_t Count)
{
    RequireOpen();
    if (Mode != TMode::InOut)
        throw EInOutError(InOutCode::NotOpenForOutput);
    // This raises unless all bytes went, so Position moves only after a full write.
    File.WriteAll(Buffer, Count);
    Position += static_cast<std::int64_t>(Count);
    return Count;
}

void TBlockFile::FlushToDisk()
{
    RequireOpen();
    if (Mode != TMode::InOut)
        throw EInOutError(InOutCode::NotOpenForOutput);
    File.FlushToDisk();
}

bool TBlockFile::AtEnd()
{
    RequireOpen();
    // Below the size last seen, no system call is needed. At Position 2048 with KnownSize 2048 the
    // size is asked again, and 4096 gives false.
    if (Position < KnownSize)
        return false;
    KnownSize = File.Size();
    return Position >= KnownSize;
}

void TBlockFile::Close()
{
    RequireOpen();
    // Set before the call, so the object counts as closed even if closing raises.
    Mode = TMode::Closed;
    File.Close();
}

TFileIdentity TBlockFile::Identity() const
{
    RequireOpen();
    return File.Identity();
}

bool TBlockFile::IsDiskFile() const
{
    RequireOpen();
    return File.IsDiskFile();
}

std::int64_t TBlockFile::Size() const
{
    RequireOpen();
    return File.Size();
}

std::int64_t TBlockFile::SizeAtOpen() const
{
    RequireOpen();
    return File.SizeAtOpen();
}

void TBlockFile::OpenForReading(const TFolder& Folder, const std::string& Name)
{
    Mode = TMode::Closed;
    File.OpenForReading(Folder, Name);
    Mode = TMode::Input;
    Position = KnownSize = 0;
}

void TBlockFile::OpenWithoutEmptying(const TFolder& Folder, const std::string& Name)
{
    Mode = TMode::Closed;
    File.OpenForWriting(Folder, Name, TSystemFile::TAccess::ReadWrite);
    Mode = TMode::InOut;
    Position = KnownSize = 0;
}

bool TBlockFile::CreateNew(const TFolder& Folder, const std::string& Name)
{
    Mode = TMode::Closed;
    // A taken name returns with Mode Closed, whatever was open before.
    if (!File.CreateNew(Folder, Name, TSystemFile::TAccess::ReadWrite))
        return false;
    Mode = TMode::InOut;
    Position = KnownSize = 0;
    return true;
}
