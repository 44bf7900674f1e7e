#include "conversion/stored_name.h"

#include "conversion/system_names.h"
#include "test_support.h"

#include <cstring>

// A POSIX folder holds any bare name: the names that Windows cannot hold as a file of
// their own are taken as they are here.
namespace {

TResourceHeader HeaderWithField(const std::string& Field)
{
    TResourceHeader Header;
    std::memset(Header.Bytes, 0x41, sizeof Header.Bytes);
    std::memset(Header.Bytes + 64, 0, 16);
    std::memcpy(Header.Bytes + 64, Field.data(), std::min<std::size_t>(Field.size(), 16));
    return Header;
}

class PosixStoredName : public ::testing::TestWithParam<const char*> {};

TEST_P(PosixStoredName, IsTakenAsItIs)
{
    EXPECT_EQ(StoredNameOf(HeaderWithField(GetParam())), GetParam());
    EXPECT_EQ(WhyNameCannotBeHeld(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Names, PosixStoredName,
                         ::testing::Values("...", "CON", "nul.txt", "LPT1", "a?b", "a*b", "a<b>c", "a|b", "say\"hi\"",
                                           "name.", "name ", "tab\there"));

}  // namespace
