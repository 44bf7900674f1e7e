/*
 * Makes test resource files from a stored name and carried bytes, handing Noise to the library's
 * writer for the filler bytes.
 */
#include "tests/support/resource_fixture.h"

#include "conversion/resource_writer.h"

#include <cstddef>
#include <fstream>
#include <stdexcept>

namespace {

// Noise for the header bytes that are not read: zeros there would hide a misplaced read.
unsigned char Noise(std::size_t Offset)
{
    // The value follows the offset, so a read one byte off sees another value: offset 0 gives
    // 0xA5, 1 gives 0xA4.
    const unsigned Mask = Offset < TResourceHeader::StoredNameOffset ? 0xA5 : 0x5A;
    return static_cast<unsigned char>(Mask ^ Offset);
}

}  // namespace

TResourceHeader ResourceHeader(const std::string& StoredNameField)
{
    return HeaderStoring(StoredNameField, Noise);
}

std::string ResourceBytes(const std::string& StoredNameField, const std::string& Carried)
{
    return ResourceFileBytes(StoredNameField, Carried, Noise);
}

void WriteResourceFile(const std::string& Path, const std::string& StoredNameField, const std::string& Carried)
{
    const std::string Bytes = ResourceBytes(StoredNameField, Carried);
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    // Flushing pushes out what is still buffered, so a failed open, write or flush ends in the
    // throw.
    if (!Out.flush())
        throw std::runtime_error("cannot write the resource file " + Path);
}
