#include "conversion/file_look.h"

#include <cstring>

namespace {

// A size that says less than a header is no size: some file systems report 0 for files
// whose length they do not know (FUSE with direct I/O, files over a network or device).
bool SizeIsKnown(std::int64_t Size)
{
    return Size >= static_cast<std::int64_t>(TResourceHeader::Size);
}

}  // namespace

TFileLook LookOfUnreadFile(TBlockFile& File)
{
    TFileLook Look;
    File.ForgetCachedContent();
    TResourceHeader Header;
    if (File.ReadFully(Header.Bytes, TResourceHeader::Size) == TResourceHeader::Size)
        Look.Header = Header;
    Look.Size = File.Size();
    Look.Identity = File.Identity();
    return Look;
}

TFileLook LookOfReadFile(const TBlockFile& File, const TResourceHeader& Header)
{
    return TFileLook{File.Identity(), Header, File.Size()};
}

bool LooksAlike(const TFileLook& First, const TFileLook& Second)
{
    if (First.Identity == Second.Identity)
        return true;
    if (!First.Header || !Second.Header ||
        std::memcmp(First.Header->Bytes, Second.Header->Bytes, TResourceHeader::Size) != 0)
        return false;
    return First.Size == Second.Size || !SizeIsKnown(First.Size) || !SizeIsKnown(Second.Size);
}
