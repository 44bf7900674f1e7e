#include "tests/support/resource_fixture.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <stdexcept>

namespace {

constexpr std::size_t HeaderSize = 128;
constexpr std::size_t StoredNameAt = 64;
constexpr std::size_t StoredNameSize = 16;

}  // namespace

std::string ResourceBytes(const std::string& StoredNameField, const std::string& Carried)
{
    std::string Header(HeaderSize, '\0');
    for (std::size_t I = 0; I < StoredNameAt; ++I)
        Header[I] = static_cast<char>(0xA5 ^ I);
    for (std::size_t I = StoredNameAt + StoredNameSize; I < HeaderSize; ++I)
        Header[I] = static_cast<char>(0x5A ^ I);
    const std::size_t NameSize = std::min(StoredNameField.size(), StoredNameSize);
    Header.replace(StoredNameAt, NameSize, StoredNameField.substr(0, NameSize));
    return Header + Carried;
}

void WriteResourceFile(const std::string& Path, const std::string& StoredNameField, const std::string& Carried)
{
    const std::string Bytes = ResourceBytes(StoredNameField, Carried);
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out.flush())
        throw std::runtime_error("cannot write the resource file " + Path);
}
