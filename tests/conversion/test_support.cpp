/*
 * Gives the file tests a private directory and small helpers to make, read and list files in it.
 * SetUp moves the process into a new directory and TearDown moves it back before deleting, so the
 * relative names used by the helpers stay inside it. The current directory is shared by the whole
 * process, so tests using this fixture can't run in parallel threads.
 */
#include "test_support.h"

#include "conversion/in_out_error.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

void ScratchDirTest::SetUp()
{
    PreviousDir = std::filesystem::current_path();
    std::random_device Seed;
    std::mt19937_64 Random(Seed());
    // create_directory returns false when the name is already taken; Dir then stays empty and
    // another number is tried, up to 100 times.
    for (int Attempt = 0; Attempt < 100 && Dir.empty(); ++Attempt) {
        std::filesystem::path Candidate =
            std::filesystem::temp_directory_path() / ("pellam-test-" + std::to_string(Random() % 1000000000));
        if (std::filesystem::create_directory(Candidate))
            Dir = Candidate;
    }
    ASSERT_FALSE(Dir.empty()) << "cannot make a scratch directory";
    std::filesystem::current_path(Dir);
}

void ScratchDirTest::TearDown()
{
    // Leave the directory first, as Windows won't remove a process's current directory.
    std::filesystem::current_path(PreviousDir);
    std::error_code Ignored;
    // A directory without owner rights could not be listed or emptied, so they are added back. The
    // error_code forms keep a failed cleanup from throwing.
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(Dir, Ignored);
}

void WriteBytes(const std::string& Name, const std::string& Bytes)
{
    std::ofstream Out(PathOf(Name), std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    // Flushing here brings out a write error that would otherwise pass unnoticed in the
    // destructor.
    if (!Out.flush())
        ADD_FAILURE() << "cannot write the fixture " << Name;
}

std::string ReadBytes(const std::string& Name)
{
    std::ifstream In(PathOf(Name), std::ios::binary);
    if (!In)
        ADD_FAILURE() << "cannot read " << Name;
    return std::string(std::istreambuf_iterator<char>(In), {});
}

bool Exists(const std::string& Name)
{
    // A link whose target is gone still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(PathOf(Name)));
}

std::string VariedBytes(std::size_t Count, bool NoEndMark)
{
    std::string Bytes(Count, '\0');
    // The start value must not be zero, since shifts and XORs would then give zero for ever. Being
    // fixed, it yields the same bytes on every run, and a shorter result is a prefix of a longer
    // one.
    std::uint32_t State = 2463534242u;
    for (char& Byte : Bytes) {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        unsigned char Value = static_cast<unsigned char>(State >> 24);
        // Replacing 26 by 27 keeps the length and leaves the other bytes as they were.
        if (NoEndMark && Value == 26)
            Value = 27;
        Byte = static_cast<char>(Value);
    }
    return Bytes;
}

std::set<std::string> FilesHere()
{
    std::set<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator("."))
        Names.insert(Utf8Of(Entry.path().filename()));
    return Names;
}

std::int32_t CodeOf(const std::function<void()>& Operation)
{
    // Exceptions of other types pass through to the test, so they are not mistaken for 0.
    try {
        Operation();
    } catch (const EInOutError& Error) {
        return Error.ErrorCode();
    }
    return 0;
}
