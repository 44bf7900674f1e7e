#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

// Runs each test in a fresh, empty directory of its own, made the current directory.
class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Dir;

private:
    std::filesystem::path PreviousDir;
};

void WriteBytes(const std::string& Name, const std::string& Bytes);
std::string ReadBytes(const std::string& Name);
bool Exists(const std::string& Name);  // without following a symbolic link

// A resource file: a 128-byte header with StoredNameField at offset 64 (the field is
// padded with zeros to 16 bytes, or cut to them), then the carried bytes.
std::string ResourceBytes(const std::string& StoredNameField, const std::string& Carried);

// Count bytes of a fixed pseudo-random sequence; with NoEndMark, byte 26 never occurs.
std::string VariedBytes(std::size_t Count, bool NoEndMark = false);

// Expects Statement to throw Type with exactly the message Text.
#define EXPECT_THROW_MSG(Statement, Type, Text)                                    \
    do {                                                                           \
        try {                                                                      \
            Statement;                                                             \
            ADD_FAILURE() << #Statement " did not throw " #Type;                   \
        } catch (const Type& Thrown) {                                             \
            EXPECT_EQ(std::string(Thrown.what()), std::string(Text));              \
        }                                                                          \
    } while (false)
