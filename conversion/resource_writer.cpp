/*
 * Builds a resource file in memory: a header holding the stored name, then the carried content
 * appended unchanged.
 */
#include "conversion/resource_writer.h"

#include <algorithm>

TResourceHeader HeaderStoring(const std::string& Field, THeaderFiller Filler)
{
    constexpr std::size_t NameBegin = TResourceHeader::StoredNameOffset;
    constexpr std::size_t NameEnd = NameBegin + TResourceHeader::StoredNameSize;
    TResourceHeader Header;
    for (std::size_t Offset = 0; Offset < TResourceHeader::Size; ++Offset)
        if (Filler && (Offset < NameBegin || Offset >= NameEnd))
            Header.Bytes[Offset] = Filler(Offset);
    // The loop skipped offsets 64 to 79, so a 5-byte Field leaves 69 to 79 zero; one of 16 bytes
    // or more fills the field with no terminator.
    std::copy_n(Field.begin(), std::min(Field.size(), TResourceHeader::StoredNameSize), Header.Bytes + NameBegin);
    return Header;
}

std::string ResourceFileBytes(const std::string& Field, const std::string& Carried, THeaderFiller Filler)
{
    const TResourceHeader Header = HeaderStoring(Field, Filler);
    std::string Bytes(reinterpret_cast<const char*>(Header.Bytes), TResourceHeader::Size);
    return Bytes + Carried;
}
