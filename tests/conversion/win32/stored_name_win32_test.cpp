/*
 * Each case builds a resource file around one stored name field, runs ConvertResource in a scratch
 * folder and compares the exact Japanese refusal, or the file written, with what the row expects.
 * Device, Forbidden and Trailing assemble the expected messages, and HeldCase carries them into
 * the parameterised WindowsName test. The last test skips the conversion and puts UTF-8 names
 * straight to WhyNameCannotBeHeld.
 */
#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "conversion/stored_name.h"
#include "conversion/system_names.h"
#include "test_support.h"

#include <cstring>
#include <optional>
#include <set>

// The stored names that Windows cannot hold as a plain file of that name, each refused
// before anything is written, and the names close to them that it can.
namespace {

// Name is repeated as stored, with its case and extension, while Device is the bare name in
// capitals: "aux.txt" is reported as the same as AUX.
std::string Device(const std::string& Name, const std::string& Device)
{
    return "格納された名前「" + Name + "」は Windows の装置名 " + Device +
           " と同じなので、その名前のファイルは作れません";
}

std::string Forbidden(const std::string& Name, const std::string& Character)
{
    return "格納された名前「" + Name + "」に Windows のファイル名に使えない文字「" + Character + "」が含まれています";
}

// What is the Japanese word for the last character, 空白 or ピリオド, not the character itself.
std::string Trailing(const std::string& Name, const std::string& What)
{
    return "格納された名前「" + Name + "」は" + What +
           "で終わっているので、Windows ではその名前のままのファイルを作れません";
}

// Case also becomes the generated test's name, so it must be unique within its suite and hold
// letters and digits only.
struct HeldCase {
    const char* Case;
    std::string Field;                   // the stored name's bytes
    std::optional<std::string> Refusal;  // nothing when the name is taken as it is
    // Must stay declared after Field, which its default copies. The default suits ASCII names,
    // whose bytes are the same in Shift-JIS and UTF-8; other accepted names need their own value.
    std::string Written = Field;         // the UTF-8 name written when it is taken
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in HeldCase's namespace.
void PrintTo(const HeldCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

// The scratch folder fixture is already the test base, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second testing::Test.
class WindowsName : public ScratchDirTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(WindowsName, IsRefusedBeforeAnythingIsWrittenOrTakenAsItIs)
{
    const std::string Resource = ResourceBytes(GetParam().Field, "carried");
    WriteBytes("r.fx", Resource);
    StatusLog Status;
    if (GetParam().Refusal) {
        EXPECT_THROW_MSG(ConvertResource("r.fx", false, Status.Sink()), EConversionError, *GetParam().Refusal);
        EXPECT_TRUE(Status.Texts.empty());
        // Comparing the whole listing also catches a temporary file left behind, not just an
        // output.
        EXPECT_EQ(FilesHere(), std::set<std::string>{"r.fx"});
    } else {
        ConvertResource("r.fx", false, Status.Sink());
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", GetParam().Written}));
        EXPECT_EQ(ReadBytes(GetParam().Written), "carried");
    }
    // Holds on both paths: the input stays byte for byte the same.
    EXPECT_EQ(ReadBytes("r.fx"), Resource);
}

// The refused rows show case being ignored and only the part before the first full stop counting,
// less its trailing spaces: "NUL  .dat" is NUL and "con.tar.gz" is CON. The accepted rows mark the
// limits: ports run from 1 to 9, so COM0 and COM10 pass, and full-width ＣＯＮ is no device.
INSTANTIATE_TEST_SUITE_P(
    Devices, WindowsName,
    ::testing::Values(HeldCase{"Con", "CON", Device("CON", "CON")},
                      HeldCase{"LowerCaseNul", "nul", Device("nul", "NUL")},
                      HeldCase{"MixedCasePrn", "Prn", Device("Prn", "PRN")},
                      HeldCase{"AuxWithExtension", "aux.txt", Device("aux.txt", "AUX")},
                      HeldCase{"ConWithTwoExtensions", "con.tar.gz", Device("con.tar.gz", "CON")},
                      HeldCase{"NulWithSpacesBeforeTheExtension", "NUL  .dat", Device("NUL  .dat", "NUL")},
                      HeldCase{"Com1", "COM1", Device("COM1", "COM1")},
                      HeldCase{"Com9WithExtension", "com9.log", Device("com9.log", "COM9")},
                      HeldCase{"Lpt1WithExtension", "LPT1.x", Device("LPT1.x", "LPT1")},
                      HeldCase{"Lpt9", "lpt9", Device("lpt9", "LPT9")},
                      HeldCase{"ConsoleOutput", "CONOUT$", Device("CONOUT$", "CONOUT$")},
                      HeldCase{"ConsoleInputInLowerCase", "conin$", Device("conin$", "CONIN$")},
                      HeldCase{"ClockWithExtension", "CLOCK$.BIN", Device("CLOCK$.BIN", "CLOCK$")},
                      HeldCase{"ConsoleOutputWithoutDollarIsAName", "CONOUT.TXT", std::nullopt},
                      HeldCase{"ConsoleIsAName", "CONSOLE.TXT", std::nullopt},
                      HeldCase{"Com10IsAName", "COM10", std::nullopt}, HeldCase{"Com0IsAName", "COM0", std::nullopt},
                      HeldCase{"ComAloneIsAName", "COM", std::nullopt},
                      HeldCase{"NulUnderscoreIsAName", "NUL_.bin", std::nullopt},
                      HeldCase{"DeviceAsExtensionIsAName", "data.con", std::nullopt},
                      HeldCase{"FullWidthConIsAName", "\x82\x62\x82\x6e\x82\x6d", std::nullopt, "ＣＯＮ"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// Spaces and full stops matter only at the end, so " lead" and "a b.c.d" pass. In "\x95\x5c." the
// byte 0x5C is the second half of 表, not a backslash, and the message must show the decoded kanji.
INSTANTIATE_TEST_SUITE_P(Characters, WindowsName,
                         ::testing::Values(HeldCase{"LessThan", "a<b", Forbidden("a<b", "<")},
                                           HeldCase{"GreaterThan", "a>b", Forbidden("a>b", ">")},
                                           HeldCase{"Quote", "say\"hi\"", Forbidden("say\"hi\"", "\"")},
                                           HeldCase{"Bar", "a|b", Forbidden("a|b", "|")},
                                           HeldCase{"Question", "what?.txt", Forbidden("what?.txt", "?")},
                                           HeldCase{"Star", "*.txt", Forbidden("*.txt", "*")},
                                           HeldCase{"TrailingSpace", "name ", Trailing("name ", "空白")},
                                           HeldCase{"TrailingFullStop", "name.", Trailing("name.", "ピリオド")},
                                           HeldCase{"TwoDotsAtTheEnd", "x..", Trailing("x..", "ピリオド")},
                                           HeldCase{"KanjiThenFullStop", "\x95\x5c.", Trailing("表.", "ピリオド")},
                                           HeldCase{"InnerSpaceAndDotsAreFine", "a b.c.d", std::nullopt},
                                           HeldCase{"LeadingSpaceIsFine", " lead", std::nullopt},
                                           HeldCase{"PunctuationIsFine", "!#$%&'()+,;=@[]", std::nullopt},
                                           HeldCase{"MorePunctuationIsFine", "^_`{}~", std::nullopt}),
                         [](const auto& Info) { return std::string(Info.param.Case); });

// Code page 932 has no superscript ¹ or ³, so no stored name can bring them through a conversion.
TEST(WhyNameCannotBeHeld, NamesThePortsWithSuperscriptDigitsToo)
{
    EXPECT_EQ(WhyNameCannotBeHeld("COM\u00b9"), Device("COM\u00b9", "COM\u00b9"));
    // The letters are put in capitals for the message, but the superscript digit stays as it is.
    EXPECT_EQ(WhyNameCannotBeHeld("lpt\u00b3.txt"), Device("lpt\u00b3.txt", "LPT\u00b3"));
    EXPECT_EQ(WhyNameCannotBeHeld("COM\u00b4"), std::nullopt) << "an acute accent is no digit";
    EXPECT_EQ(WhyNameCannotBeHeld("plain.txt"), std::nullopt);
}

}  // namespace
