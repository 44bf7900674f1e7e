#pragma once

// ResourceBytes and ReferenceWrap: the resource file fixture and the reference Lirra
// wrap that every suite shares.
#include "tests/support/lirra_reference.h"
#include "tests/support/resource_fixture.h"

#include "front_end/utf8_paths.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Runs each test in a fresh, empty directory of its own, made the current directory.
class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Dir;

private:
    std::filesystem::path PreviousDir;
};

// The file layer's names are UTF-8 on every system, as the front ends' are.
using Utf8Paths::PathOf;
using Utf8Paths::Utf8Of;

void WriteBytes(const std::string& Name, const std::string& Bytes);
std::string ReadBytes(const std::string& Name);
bool Exists(const std::string& Name);  // without following a symbolic link

// Count bytes of a fixed pseudo-random sequence; with NoEndMark, byte 26 never occurs.
std::string VariedBytes(std::size_t Count, bool NoEndMark = false);

// The progress text's fixed part, " 出力中...", spelled in bytes.
inline const std::string Progress = " \xE5\x87\xBA\xE5\x8A\x9B\xE4\xB8\xAD...";

// A status line that remembers every text it was given.
struct StatusLog {
    std::vector<std::string> Texts;
    std::function<void(const std::string&)> Sink()
    {
        return [this](const std::string& Text) { Texts.push_back(Text); };
    }
};

// The names in the current directory.
std::set<std::string> FilesHere();

// The ErrorCode of the EInOutError that Operation raises, or 0 when it raises none.
std::int32_t CodeOf(const std::function<void()>& Operation);

// Expects Statement to throw Type with exactly the message Text.
#define EXPECT_THROW_MSG(Statement, Type, Text)                                                                        \
    do {                                                                                                               \
        try {                                                                                                          \
            Statement;                                                                                                 \
            ADD_FAILURE() << #Statement " did not throw " #Type;                                                       \
        } catch (const Type& Thrown) {                                                                                 \
            EXPECT_EQ(std::string(Thrown.what()), std::string(Text));                                                  \
        }                                                                                                              \
    } while (false)
