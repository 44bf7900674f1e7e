#pragma once

// The table test of block file opens that must fail: each case prepares the scratch
// folder, opens, and names the code the open must raise. A test program includes this
// from one source file only and instantiates BlockFileOpenFailure with its own cases, so
// that the cases of every system and those of one system alone run through the same test.
#include "conversion/block_file.h"

#include "test_support.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

struct OpenFailure {
    const char* Case;
    std::function<void()> Prepare;
    std::function<void(TBlockFile&)> Open;
    std::int32_t Code;
};

inline void PrintTo(const OpenFailure& Case, std::ostream* Out) { *Out << Case.Case; }

class BlockFileOpenFailure : public ScratchDirTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(BlockFileOpenFailure, RaisesItsCode)
{
    GetParam().Prepare();
    TBlockFile File;
    EXPECT_EQ(CodeOf([&] { GetParam().Open(File); }), GetParam().Code);
    EXPECT_EQ(CodeOf([&] { File.AtEnd(); }), 103) << "a failed open leaves the file closed";
}

// The case's name, for the test's name.
inline std::string OpenFailureName(const ::testing::TestParamInfo<OpenFailure>& Info)
{
    return Info.param.Case;
}
