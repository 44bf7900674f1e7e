/*
 * Tests PlainCopy on real files, with a new temporary folder for each test. One test checks the
 * copied bytes; the others provoke a failure and look for a part of the message, since the rest
 * varies with the path or the system.
 */
#include "plain_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

class PlainCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string Template = (std::filesystem::temp_directory_path() / "pellam-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so Template holds the real name only after this call.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Dir = Template;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    std::string In(const std::string& Name) const { return (Dir / Name).string(); }

    std::filesystem::path Dir;
};

// Expects Copy to throw std::runtime_error whose message holds Part.
template <typename TCopy>
void ExpectFailure(TCopy Copy, const std::string& Part)
{
    // An exception of another type is not caught here and reaches GoogleTest, which reports it as
    // a failure of the test.
    try {
        Copy();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& Failure) {
        EXPECT_NE(std::string(Failure.what()).find(Part), std::string::npos) << Failure.what();
    }
}

TEST_F(PlainCopyTest, CopiesFromTheOffsetOn)
{
    std::ofstream(In("source"), std::ios::binary) << "headerBODY";
    // Four bytes in blocks of 3 take a full block, BOD, and a short one, Y.
    PlainCopy(In("source"), 6, In("target"), 3);
    std::ifstream Target(In("target"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Target), {}), "BODY");
}

TEST_F(PlainCopyTest, FailedReadIsAnError)
{
    // A folder opens for reading, but reading it fails.
    std::filesystem::create_directory(In("folder"));
    ExpectFailure([this] { PlainCopy(In("folder"), 0, In("target"), 2048); }, "cannot read");
}

TEST_F(PlainCopyTest, MissingSourceIsAnError)
{
    ExpectFailure([this] { PlainCopy(In("missing"), 0, In("target"), 2048); }, "cannot open");
}

TEST_F(PlainCopyTest, FailedWriteIsAnError)
{
    std::ofstream(In("source"), std::ios::binary) << "bytes";
    ExpectFailure([this] { PlainCopy(In("source"), 0, "/dev/full", 2048); }, "cannot write");
}

}  // namespace
