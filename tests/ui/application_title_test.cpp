/*
 * Tests ApplicationTitleFor on paths held as byte strings, with one parameterized test run over a
 * table of cases. The table fixes that both slashes separate directories, that only ASCII letters
 * are lowered, and that other bytes pass through unchanged, even where they are not valid UTF-8.
 */
#include "ui/application_title.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One path and the title expected for it. Label also becomes part of the test's name, so it must
// be unique in the table and hold only letters, digits or underscores.
struct TTitleCase {
    const char* Label;
    std::string ProgramPath;
    std::string Title;
};

// Names the case by its label in test listings, not by its bytes.
void PrintTo(const TTitleCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ApplicationTitleTest : public ::testing::TestWithParam<TTitleCase> {};

TEST_P(ApplicationTitleTest, NameWithoutDirectoryCutAtTheFirstDotAndLowered)
{
    // For "C:\tools/bin\CONVERT.exe" the directory goes first, leaving "CONVERT.exe"; the cut at
    // the dot leaves "CONVERT", and lowering all but the first character gives "Convert". Cutting
    // before removing the directory would break on "my.tools".
    EXPECT_EQ(ApplicationTitleFor(GetParam().ProgramPath), GetParam().Title);
}

// The first character is kept whole, not just its first byte: in "ÄBC" it is two bytes long, and B
// and C are lowered. The bytes C0 AF, an overlong form of a slash, do not separate. Some literals
// are split in pieces because a \x escape takes in every hex digit after it, so "\xFFB" would be
// read as one number.
INSTANTIATE_TEST_SUITE_P(
    Paths, ApplicationTitleTest,
    ::testing::Values(TTitleCase{"LowerCaseNameStays", "/usr/bin/pellam", "pellam"},
                      TTitleCase{"UpperCaseNameWithExtension", "/opt/tools/PELLAM.EXE", "Pellam"},
                      TTitleCase{"WindowsPath", "C:\\Program Files\\Tools\\PELLAM.EXE", "Pellam"},
                      TTitleCase{"MixedSeparators", "C:\\tools/bin\\CONVERT.exe", "Convert"},
                      TTitleCase{"CutAtTheFirstDot", "/x/Pellam.tar.gz", "Pellam"},
                      TTitleCase{"DotInADirectoryDoesNotCount", "/home/u/my.tools/CONVERT", "Convert"},
                      TTitleCase{"DotInAWindowsDirectoryDoesNotCount", "D:\\my.tools\\CONVERT", "Convert"},
                      TTitleCase{"FirstCharacterKeptLower", "/bin/aBCD", "abcd"},
                      TTitleCase{"OneCharacter", "/bin/X", "X"}, TTitleCase{"NoDirectory", "PELLAM.EXE", "Pellam"},
                      TTitleCase{"RelativePath", "build/ui/Pellam.Debug", "Pellam"},
                      TTitleCase{"NameThatStartsWithADot", "/p/.hidden", ""},
                      TTitleCase{"PathEndingInASeparator", "/p/", ""}, TTitleCase{"Empty", "", ""},
                      TTitleCase{"DigitsAndSignsUnchanged", "/p/A-1_B+2", "A-1_b+2"},
                      TTitleCase{"Latin1LettersKept", "/p/ÄÖÜ.bin", "ÄÖÜ"},
                      TTitleCase{"AsciiAfterATwoByteFirstCharacterLowered", "/p/ÄBC", "Äbc"},
                      TTitleCase{"MultiplicationSignIsNoLetter", "/p/A×B", "A×b"},
                      TTitleCase{"LatinExtendedAKept", "/p/XŁĄŻ", "XŁĄŻ"},
                      TTitleCase{"GreekKept", "/p/ΑΒΓΔΣΩ", "ΑΒΓΔΣΩ"}, TTitleCase{"CyrillicKept", "/p/ПЁЖЯ", "ПЁЖЯ"},
                      TTitleCase{"FullWidthLatinKept", "/p/ＰＥＬＬＡＭ", "ＰＥＬＬＡＭ"},
                      TTitleCase{"KanaAndKanjiUnchanged", "/p/ゲーム変換.EXE", "ゲーム変換"},
                      TTitleCase{"FirstCharacterOutsideTheBasicPlane", "/p/𝐀BC", "𝐀bc"},
                      TTitleCase{"CharacterOutsideTheBasicPlaneKeptWhole", "/p/A𝐀B", "A𝐀b"},
                      TTitleCase{"InvalidBytesKeptAsTheyAre",
                                 "/p/A\xFF"
                                 "B\x80"
                                 "C",
                                 "A\xFF"
                                 "b\x80"
                                 "c"},
                      TTitleCase{"TruncatedCharacterKeptAsItIs", "/p/AB\xE3\x81", "Ab\xE3\x81"},
                      TTitleCase{"OverlongSlashIsNoSeparatorOrLetter",
                                 "/p/A\xC0\xAF"
                                 "B",
                                 "A\xC0\xAF"
                                 "b"}),
    [](const ::testing::TestParamInfo<TTitleCase>& Info) { return std::string(Info.param.Label); });

}  // namespace
