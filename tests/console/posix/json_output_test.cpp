// pellam-convert --json with names that hold any byte: every line is JSON that a JSON
// reader takes (python3 -m json.tool), and a name that is no UTF-8 can be had back whole.
#include "running_program.h"
#include "test_support.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path Program()
{
    return FolderOfThisProgram() / "pellam-convert";
}

std::vector<std::string> LinesOf(const std::string& Text)
{
    std::vector<std::string> Lines;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Lines.push_back(Line);
    return Lines;
}

// Whether a JSON reader takes Line as one JSON text; the reason when it does not.
testing::AssertionResult IsJson(const std::string& Line)
{
    WriteBytes("line.json", Line);
    const TProgramResult Read = RunProgram("/usr/bin/python3", {"-m", "json.tool", "line.json"}, fs::current_path());
    if (Read.ExitStatus == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Line << "\n" << Read.Error;
}

using JsonOutputTest = ScratchDirTest;

const std::string NoUtf8 = "caf\xe9.fx";                // a Latin-1 name
const std::string Japanese = "\x93\xfa\x96\x7b.TXT";    // 日本.TXT in code page 932
const std::string Quoting = "say \"hi\"\\\n\t\x7f.fx";  // JSON's escapes, and DEL

TEST_F(JsonOutputTest, EveryLineIsJsonWhateverTheNamesHold)
{
    WriteBytes(NoUtf8, ResourceBytes(Japanese, "carried"));
    WriteBytes(Quoting, ResourceBytes("Q.BIN", "quoted"));
    WriteBytes("control.fx", ResourceBytes("A\x01\x1b[2J", "hostile"));
    WriteBytes("short.fx", "short");
    const std::vector<std::string> Files{NoUtf8, Quoting, "control.fx", "short.fx", "\xff\xfe.fx"};
    for (const std::vector<std::string>& Options : {std::vector<std::string>{"--json"},
                                                    {"--json", "-t"},
                                                    {"--json", "--repack"},
                                                    {"--json", "--lirra"},
                                                    {"--json", "--repack", "--lirra", "-j", "3"}}) {
        std::vector<std::string> Arguments = Options;
        Arguments.insert(Arguments.end(), Files.begin(), Files.end());
        const TProgramResult Result = RunProgram(Program(), Arguments, fs::current_path());
        EXPECT_EQ(Result.ExitStatus, 1);
        const std::vector<std::string> Lines = LinesOf(Result.Output);
        ASSERT_EQ(Lines.size(), Files.size()) << Result.Output;
        for (const std::string& Line : Lines)
            EXPECT_TRUE(IsJson(Line));
        // The Latin-1 name: U+FFFD in its field, its bytes beside it.
        EXPECT_TRUE(Lines[0].starts_with("{\"file\": \"caf\xef\xbf\xbd.fx\", \"file_bytes\": \"636166e92e6678\", "))
            << Lines[0];
        EXPECT_NE(Lines[0].find("\"stored_name\": \"日本.TXT\""), std::string::npos) << Lines[0];
        EXPECT_TRUE(Lines[1].starts_with(R"({"file": "say \"hi\"\\\n\t)"
                                         "\x7f"
                                         R"(.fx", )"))
            << Lines[1];
        EXPECT_NE(Lines[2].find("\"outcome\": \"refused\""), std::string::npos) << Lines[2];
        EXPECT_NE(Lines[3].find("\"outcome\": \"refused\""), std::string::npos) << Lines[3];
        EXPECT_NE(Lines[4].find("\"file_bytes\": \"fffe2e6678\""), std::string::npos) << Lines[4];
    }
}

}  // namespace
