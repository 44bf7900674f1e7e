/*
 * Makes the files and folders the benchmarks work on. Both file writers draw on one seeded
 * generator, so a resource file and a plain file given the same size and Seed carry the same
 * bytes. The scratch folder becomes the current directory, so relative names used while it lives
 * land inside it.
 */
#include "bench_files.h"

#include "conversion/resource_writer.h"

#include <cstdint>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

// Writes Size varied bytes, none of them 26, so that the Lirra wrap converts them all.
void WriteVaried(std::ofstream& Out, std::size_t Size, std::uint64_t Seed)
{
    // A Size of 2.5 MiB goes out in pieces of 1, 1 and 0.5 MiB; a Size of 0 writes nothing.
    std::vector<char> Piece(std::min<std::size_t>(Size, 1 << 20));
    // The shifts below would keep a state of zero at zero for ever; Seed 0 starts from the
    // constant alone, which is not zero.
    std::uint64_t State = 0x9E3779B97F4A7C15u ^ (Seed * 0xBF58476D1CE4E5B9u);
    for (std::size_t Left = Size; Left > 0;) {
        const std::size_t Count = std::min(Left, Piece.size());
        for (std::size_t I = 0; I < Count; ++I) {
            State ^= State << 13;
            State ^= State >> 7;
            State ^= State << 17;
            const unsigned char Byte = static_cast<unsigned char>(State >> 56);
            Piece[I] = static_cast<char>(Byte == 26 ? 27 : Byte);
        }
        Out.write(Piece.data(), static_cast<std::streamsize>(Count));
        Left -= Count;
    }
}

}  // namespace

TScratchFolder::TScratchFolder() : Previous(std::filesystem::current_path())
{
    std::random_device Seed;
    for (int Attempt = 0; Attempt < 100 && Folder.empty(); ++Attempt) {
        std::filesystem::path Candidate =
            std::filesystem::temp_directory_path() / ("pellam-bench-" + std::to_string(Seed()));
        // False means the folder was already there, so a name in use leads to another attempt, not
        // to a shared folder.
        if (std::filesystem::create_directory(Candidate))
            Folder = Candidate;
    }
    if (Folder.empty())
        throw std::runtime_error("cannot make a scratch folder");
    std::filesystem::current_path(Folder);
}

TScratchFolder::~TScratchFolder()
{
    // Leaves the folder before removing it, as some systems refuse to remove a current directory;
    // the error_code forms do not throw on a file system error.
    std::error_code Ignored;
    std::filesystem::current_path(Previous, Ignored);
    std::filesystem::remove_all(Folder, Ignored);
}

void WriteBenchResource(const std::filesystem::path& Name, const std::string& StoredName, std::size_t CarriedSize,
                        std::uint64_t Seed)
{
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    const std::string Header = ResourceFileBytes(StoredName, "");
    Out.write(Header.data(), static_cast<std::streamsize>(Header.size()));
    WriteVaried(Out, CarriedSize, Seed);
    // A stream that failed to open or write stays failed, so this one check covers the steps
    // above.
    if (!Out.flush())
        throw std::runtime_error("cannot write the benchmark's resource file " + Name.string());
}

void WriteBenchCarried(const std::filesystem::path& Name, std::size_t CarriedSize, std::uint64_t Seed)
{
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    WriteVaried(Out, CarriedSize, Seed);
    if (!Out.flush())
        throw std::runtime_error("cannot write " + Name.string());
}

void EmptyFolder(const std::filesystem::path& Folder)
{
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
}
