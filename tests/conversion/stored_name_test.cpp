/*
 * Checks how the name field of a resource header becomes a file name or a refusal. A table row
 * supplies the field bytes, ResourceHeader builds a header around them, and StoredNameOf must then
 * either return the expected name or throw EConversionError. The small helpers build the expected
 * messages, which are compared in full, so a change of wording in the converter has to be made
 * here too. A separate test covers the raw field's upper bound.
 */
#include "conversion/stored_name.h"

#include "conversion/conversion_error.h"
#include "test_support.h"

#include <optional>

namespace {

const char* const Empty = "リソースファイルに出力ファイル名が格納されていません";
const char* const NotShiftJis = "格納された名前が正しい Shift-JIS ではありません";

std::string HasSeparator(const std::string& Name)
{
    return "格納された名前「" + Name + "」にパスの区切り (\\ / :) が含まれています";
}

std::string NotAName(const std::string& Name)
{
    return "格納された名前「" + Name + "」はファイル名に使えません";
}

std::string Hidden(const std::string& Name)
{
    return "格納された名前「" + Name +
           "」は「.」で始まっています。隠しファイルの名前で、リソースファイルが格納する名前ではないので、書き出しません";
}

// A control character is refused on every system, and shown escaped.
std::string Control(const std::string& Shown, const std::string& Code)
{
    // Shown carries lower-case escapes and Code upper-case hex: a line feed appears as \x0a in the
    // name and as 0x0A in the brackets.
    return "格納された名前「" + Shown + "」に Windows のファイル名に使えない制御文字 (" + Code + ") が含まれています";
}

struct NameCase {
    const char* Case;
    std::string Field;                // the 16 bytes at offset 64, zero-padded
    // In UTF-8, while Field holds Shift-JIS bytes.
    std::optional<std::string> Name;  // the name used, or nothing when refused
    // Read only when Name is empty; accepted rows leave it "".
    std::string Refusal;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for a failing row.
void PrintTo(const NameCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class StoredName : public ::testing::TestWithParam<NameCase> {};

TEST_P(StoredName, IsDecodedAndCheckedOrRefused)
{
    TResourceHeader Header = ResourceHeader(GetParam().Field);
    if (GetParam().Name) {
        EXPECT_EQ(StoredNameOf(Header), *GetParam().Name);
    } else {
        EXPECT_THROW_MSG(StoredNameOf(Header), EConversionError, GetParam().Refusal);
    }
}

// Several rows pin the order of checks. "..\evil" starts with a dot yet expects the separator
// message, and "." and ".." expect their own message, while "..." counts as hidden. Bytes 95 5C
// are one kanji, so a separator search on raw bytes would wrongly refuse it. With several control
// characters, all are escaped but the code is the first one's, 0x1B. Fields with an inner zero
// need an explicit length, or the string would end there; "a\x01" is split from "b" because the
// escape would otherwise take in the b as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredName,
    ::testing::Values(NameCase{"PlainName", "HELLO.TXT", "HELLO.TXT", ""},
                      NameCase{"SixteenBytesUsedWhole", "ABCDEFGHIJKL.BIN", "ABCDEFGHIJKL.BIN", ""},
                      NameCase{"EndsAtFirstZero", std::string("AB\0CD", 5), "AB", ""},
                      NameCase{"KanjiWithBackslashTrailByte", "\x95\x5c.TXT", "表.TXT", ""},
                      NameCase{"KanjiWithTildeAndAtTrailBytes", "\x83\x7e\x83\x40", "ミァ", ""},
                      NameCase{"HalfWidthKatakana", "\xb1\xb2.dat", "ｱｲ.dat", ""},
                      NameCase{"EmptyField", "", std::nullopt, Empty},
                      NameCase{"ZeroFirstThenText", std::string("\0NAME", 5), std::nullopt, Empty},
                      NameCase{"Backslash", "..\\evil", std::nullopt, HasSeparator("..\\evil")},
                      NameCase{"Slash", "../evil", std::nullopt, HasSeparator("../evil")},
                      NameCase{"AbsolutePath", "/etc/passwd", std::nullopt, HasSeparator("/etc/passwd")},
                      NameCase{"DriveColon", "C:evil", std::nullopt, HasSeparator("C:evil")},
                      NameCase{"Dot", ".", std::nullopt, NotAName(".")},
                      NameCase{"DotDot", "..", std::nullopt, NotAName("..")},
                      NameCase{"ShellStartUpFile", ".profile", std::nullopt, Hidden(".profile")},
                      NameCase{"ThreeDots", "...", std::nullopt, Hidden("...")},
                      NameCase{"DotAndExtension", ".BIN", std::nullopt, Hidden(".BIN")},
                      NameCase{"DotInsideIsFine", "A.B.C", "A.B.C", ""},
                      NameCase{"Byte1",
                               "a\x01"
                               "b",
                               std::nullopt, Control("a\\x01b", "0x01")},
                      NameCase{"Tab", "a\tb", std::nullopt, Control("a\\x09b", "0x09")},
                      NameCase{"LineFeedThatForgesALine", "A\nB.BIN", std::nullopt, Control("A\\x0aB.BIN", "0x0A")},
                      NameCase{"Byte31",
                               "\x1f"
                               "x",
                               std::nullopt, Control("\\x1fx", "0x1F")},
                      NameCase{"EscapeThatClearsTheScreen", "\x1b[2J\x1b]0;X\aY", std::nullopt,
                               Control("\\x1b[2J\\x1b]0;X\\x07Y", "0x1B")},
                      NameCase{"DeleteIsTaken", "A\x7f", "A\x7f", ""},
                      NameCase{"ByteNotInCodePage", "A\x80", std::nullopt, NotShiftJis},
                      NameCase{"LeadByteWithoutTrail", "NAME\x95", std::nullopt, NotShiftJis},
                      NameCase{"LeadByteCutByTheField", "ABCDEFGHIJKLMNO\x95", std::nullopt, NotShiftJis},
                      NameCase{"BadTrailByte", "\x95\x20", std::nullopt, NotShiftJis}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// A name that fills the field has no terminating zero, so the length limit alone must end it:
// offset 64 plus 16 makes byte 80 the first one outside.
TEST(RawStoredName, TakesTheFieldOnlyUpToSixteenBytes)
{
    TResourceHeader Header = ResourceHeader("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(RawStoredName(Header), "ABCDEFGHIJKLMNOP") << "byte 80 must not be taken";
}

}  // namespace
