/*
 * Feeds a table of names to PrintableName and compares the results: control characters and bytes
 * that are not well-formed UTF-8 must come out as \x with two lowercase hex digits, while other
 * text, backslashes included, stays as it is.
 */
#include "conversion/printable_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PrintCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* Case;
    std::string Name;
    std::string Shown;
};

// GoogleTest finds this by argument type and prints the label in place of the struct's raw bytes.
void PrintTo(const PrintCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class PrintableNameOf : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintableNameOf, EscapesWhatWouldDriveATerminal)
{
    EXPECT_EQ(PrintableName(GetParam().Name), GetParam().Shown);
}

// Some literals are split because a hex escape swallows following hex digits, as the B after \x80
// would be. C2 9B is the control U+009B and is escaped; C2 A0 is U+00A0, just past that range, and
// stays. F4 90 80 80 would be U+110000, one beyond the last code point.
INSTANTIATE_TEST_SUITE_P(
    Names, PrintableNameOf,
    ::testing::Values(
        PrintCase{"PlainNameStays", "GAME.BIN", "GAME.BIN"}, PrintCase{"JapaneseStays", "表示.fx", "表示.fx"},
        PrintCase{"FourByteCharacterStays", "\xF0\x9F\x98\x80.bin", "\xF0\x9F\x98\x80.bin"},
        PrintCase{"BackslashAndSpaceStay", "C:\\a b\\c", "C:\\a b\\c"}, PrintCase{"Escape", "\x1b[2J", "\\x1b[2J"},
        PrintCase{"TitleSetting", "\x1b]0;X\aY", "\\x1b]0;X\\x07Y"},
        PrintCase{"LineFeedAndCarriageReturn", "A\nB\rC", "A\\x0aB\\x0dC"}, PrintCase{"Delete", "A\x7f", "A\\x7f"},
        PrintCase{"C1ControlInUtf8",
                  "A\xC2\x9B"
                  "2J",
                  "A\\xc2\\x9b2J"},
        PrintCase{"NoBreakSpaceStays",
                  "A\xC2\xA0"
                  "B",
                  "A\xC2\xA0"
                  "B"},
        PrintCase{"LoneContinuationByte",
                  "A\x80"
                  "B",
                  "A\\x80B"},
        PrintCase{"LatinOneByte", "caf\xE9", "caf\\xe9"}, PrintCase{"CutSequence", "A\xE3\x81", "A\\xe3\\x81"},
        PrintCase{"OverlongSlash", "\xC0\xAF", "\\xc0\\xaf"}, PrintCase{"Surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        PrintCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

}  // namespace
