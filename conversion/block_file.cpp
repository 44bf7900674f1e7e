#include "conversion/block_file.h"

#include "conversion/in_out_error.h"

void TBlockFile::OpenForReading(const std::string& FileName)
{
    Mode = TMode::Closed;
    File.OpenForReading(FileName);
    Mode = TMode::Input;
}

void TBlockFile::Create(const std::string& FileName)
{
    Mode = TMode::Closed;
    File.Create(FileName, true);
    Mode = TMode::InOut;
}

void TBlockFile::RequireOpen() const
{
    if (Mode == TMode::Closed)
        throw EInOutError(InOutCode::NotOpen);
}

std::size_t TBlockFile::ReadBlock(void* Buffer, std::size_t Count)
{
    RequireOpen();
    return File.ReadSome(Buffer, Count);
}

std::size_t TBlockFile::WriteBlock(const void* Buffer, std::size_t Count)
{
    RequireOpen();
    if (Mode != TMode::InOut)
        throw EInOutError(InOutCode::NotOpenForOutput);
    File.WriteAll(Buffer, Count);
    return Count;
}

bool TBlockFile::AtEnd() const
{
    RequireOpen();
    return File.Position() >= File.Size();
}

void TBlockFile::Close()
{
    RequireOpen();
    Mode = TMode::Closed;
    File.Close();
}

TFileIdentity TBlockFile::Identity() const
{
    RequireOpen();
    return File.Identity();
}
