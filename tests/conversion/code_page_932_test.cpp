#include "conversion/code_page_932.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

// Code page 932 as both systems decode it: Windows' own table on Windows, glibc's on
// POSIX systems, with the bytes that only one of them takes refused on both, so that a
// resource file's stored name gives the same answer everywhere.
namespace {

struct DecodeCase {
    const char* Case;
    std::string Bytes;
    std::optional<std::string> Text;
};

void PrintTo(const DecodeCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class CodePage932 : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CodePage932, DecodesAlikeOnEverySystem)
{
    EXPECT_EQ(DecodeCodePage932(GetParam().Bytes), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, CodePage932,
    ::testing::Values(DecodeCase{"Empty", "", ""}, DecodeCase{"BackslashStaysABackslash", "\x5c", "\\"},
                      DecodeCase{"TildeStaysATilde", "~", "~"}, DecodeCase{"BackslashAsTrailByte", "\x95\x5c", "表"},
                      DecodeCase{"LoneByte80", "\x80", std::nullopt},
                      DecodeCase{"Byte80AfterText", "ab\x80", std::nullopt},
                      DecodeCase{"Byte80AsTrailByte", "\x81\x80", "÷"}, DecodeCase{"HalfWidthMiddleDot", "\xa5", "･"},
                      DecodeCase{"NecSpecialCharacter", "\x87\x40", "①"}, DecodeCase{"IbmExtension", "\xfa\x40", "ⅰ"},
                      DecodeCase{"UserDefinedArea", "\xf0\x40", "\xee\x80\x80"},
                      DecodeCase{"LeadByteAtTheEnd", "a\x81", std::nullopt},
                      DecodeCase{"TrailByteOutOfRange", "\x81\x20", std::nullopt},
                      DecodeCase{"ByteA0", "\xa0", std::nullopt}, DecodeCase{"ByteFD", "\xfd", std::nullopt},
                      DecodeCase{"ByteFE", "\xfe", std::nullopt},
                      DecodeCase{"ByteFFAfterText", "ab\xff", std::nullopt}),
    [](const auto& Info) { return std::string(Info.param.Case); });

}  // namespace
