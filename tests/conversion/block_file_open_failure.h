#pragma once

// The table test of block file opens that must fail: each case prepares the scratch
// folder, opens, and names the code the open must raise; the folder must stay as it was.
// A test program includes this from one source file only and instantiates
// BlockFileOpenFailure with its own cases, so that the cases of every system and those of
// one system alone run through the same test.
#include "conversion/block_file.h"

#include "test_support.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

struct OpenFailure {
    const char* Case;
    std::function<void()> Prepare;
    std::function<void(TBlockFile&)> Open;
    std::int32_t Code;
};

inline void PrintTo(const OpenFailure& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class BlockFileOpenFailure : public ScratchDirTest, public ::testing::WithParamInterface<OpenFailure> {};

// What the current folder holds, all the way down: a file's bytes, a link's target (not
// followed), or "folder", by path.
inline std::map<std::string, std::string> FolderContents()
{
    std::map<std::string, std::string> Held;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(".")) {
        std::string& What = Held[Utf8Of(Entry.path())];
        if (Entry.is_symlink()) {
            What = "link to " + Utf8Of(std::filesystem::read_symlink(Entry.path()));
        } else if (Entry.is_directory()) {
            What = "folder";
        } else {
            std::ifstream In(Entry.path(), std::ios::binary);
            What = std::string(std::istreambuf_iterator<char>(In), {});
        }
    }
    return Held;
}

TEST_P(BlockFileOpenFailure, RaisesItsCodeAndChangesNothing)
{
    GetParam().Prepare();
    const std::map<std::string, std::string> Before = FolderContents();
    TBlockFile File;
    EXPECT_EQ(CodeOf([&] { GetParam().Open(File); }), GetParam().Code);
    EXPECT_EQ(CodeOf([&] { File.AtEnd(); }), 103) << "a failed open leaves the file closed";
    EXPECT_EQ(FolderContents(), Before) << "a failed open changed what the folder holds";
}

// The case's name, for the test's name.
inline std::string OpenFailureName(const ::testing::TestParamInfo<OpenFailure>& Info)
{
    return Info.param.Case;
}
