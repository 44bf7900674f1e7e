#include "bench_files.h"

#include "conversion/resource_writer.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

TScratchFolder::TScratchFolder() : Previous(std::filesystem::current_path())
{
    std::string Template = (std::filesystem::temp_directory_path() / "pellam-bench-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    Folder = Template;
    std::filesystem::current_path(Folder);
}

TScratchFolder::~TScratchFolder()
{
    std::error_code Ignored;
    std::filesystem::current_path(Previous, Ignored);
    std::filesystem::remove_all(Folder, Ignored);
}

void WriteBenchResource(const std::string& Name, const std::string& StoredName, std::size_t CarriedSize)
{
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    const std::string Header = ResourceFileBytes(StoredName, "");
    Out.write(Header.data(), static_cast<std::streamsize>(Header.size()));

    std::vector<char> Piece(1 << 20);
    std::uint64_t State = 0x9E3779B97F4A7C15u;
    for (std::size_t Left = CarriedSize; Left > 0;) {
        std::size_t Count = std::min(Left, Piece.size());
        for (std::size_t I = 0; I < Count; ++I) {
            State ^= State << 13;
            State ^= State >> 7;
            State ^= State << 17;
            unsigned char Byte = static_cast<unsigned char>(State >> 56);
            Piece[I] = static_cast<char>(Byte == 26 ? 27 : Byte);
        }
        Out.write(Piece.data(), static_cast<std::streamsize>(Count));
        Left -= Count;
    }
    if (!Out.flush())
        throw std::runtime_error("cannot write the benchmark's resource file");
}
