// The writer's layout, byte by byte, in numbers of its own: the fixtures of every suite
// are made by this writer, so a wrong offset in it would go unseen by the readers' tests.
#include "conversion/resource_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives 0x77 at every index, so a byte put there by the filler can't be taken for the zero padding
// of the name field.
unsigned char Sevens(std::size_t)
{
    return 0x77;
}

struct HeaderCase {
    const char* Case;
    std::string Field;
    THeaderFiller Filler;
    std::string Expected;  // all 128 bytes
};

// googletest calls this to show a parameter; the case's name stands in for 128 mostly unprintable
// bytes.
void PrintTo(const HeaderCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class HeaderStoringTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderStoringTest, PutsTheNameAtOffset64AndTheFillerAroundIt)
{
    const TResourceHeader Header = HeaderStoring(GetParam().Field, GetParam().Filler);
    // The explicit length of 128 keeps the zero bytes in the comparison; built from the pointer
    // alone, the string would end at the first zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Header.Bytes), 128), GetParam().Expected);
}

// Each expected header adds up to 64 + 16 + 48 = 128 bytes. A short name is padded with zeros
// inside its 16 bytes even when a filler is given: "AB" is followed by 14 zeros, then 48 bytes of
// 0x77.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderStoringTest,
    ::testing::Values(HeaderCase{"ShortNameZerosAround", "AB", nullptr,
                                 std::string(64, '\0') + "AB" + std::string(14, '\0') + std::string(48, '\0')},
                      HeaderCase{"SeventeenBytesCutToSixteen", "ABCDEFGHIJKLMNOPQ", nullptr,
                                 std::string(64, '\0') + "ABCDEFGHIJKLMNOP" + std::string(48, '\0')},
                      HeaderCase{"FillerOutsideTheFieldOnly", "AB", Sevens,
                                 std::string(64, '\x77') + "AB" + std::string(14, '\0') + std::string(48, '\x77')},
                      HeaderCase{"EmptyName", "", Sevens,
                                 std::string(64, '\x77') + std::string(16, '\0') + std::string(48, '\x77')}),
    [](const auto& Info) { return std::string(Info.param.Case); });

TEST(ResourceFileBytes, IsTheHeaderThenTheCarriedBytes)
{
    const std::string Bytes = ResourceFileBytes("X.TXT", std::string("carried\0\x1A", 9), Sevens);
    // 128 header bytes and 9 carried ones make 137. This is an ASSERT because substr throws when
    // its start lies past the end of a shorter string.
    ASSERT_EQ(Bytes.size(), 137u);
    EXPECT_EQ(Bytes.substr(0, 64), std::string(64, '\x77'));
    EXPECT_EQ(Bytes.substr(64, 16), std::string("X.TXT") + std::string(11, '\0'));
    EXPECT_EQ(Bytes.substr(80, 48), std::string(48, '\x77'));
    EXPECT_EQ(Bytes.substr(128), std::string("carried\0\x1A", 9));
}

}  // namespace
