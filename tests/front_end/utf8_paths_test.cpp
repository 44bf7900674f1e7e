#include "front_end/utf8_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using Utf8Paths::PathOf;
using Utf8Paths::Utf8Of;
using Utf8Paths::Within;

namespace fs = std::filesystem;

// A folder of this test run's own, so that runs side by side do not meet.
fs::path ScratchFolder()
{
#if defined(_WIN32)
    const std::string Id = std::to_string(GetCurrentProcessId());
#else
    const std::string Id = std::to_string(::getpid());
#endif
    return fs::temp_directory_path() / ("pellam-utf8-paths-" + Id);
}

// The same name in the system's own spelling: "/" on POSIX, "\" on Windows.
std::string Preferred(std::string Name)
{
    for (char& Letter : Name)
        if (Letter == '/')
            Letter = static_cast<char>(fs::path::preferred_separator);
    return Name;
}

TEST(Utf8PathsTest, AJapaneseNameComesBackAsTheSameBytes)
{
    const std::string Name = "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xE8\xA1\xA8\xE7\xA4\xBA.fx";  // データ/表示.fx
    EXPECT_EQ(Utf8Of(PathOf(Name)), Name);
    EXPECT_EQ(Utf8Of(PathOf(Name).filename()), "\xE8\xA1\xA8\xE7\xA4\xBA.fx");
}

// What the system is given is the name itself, not its bytes read in a code page: the file
// made through PathOf is listed under the same UTF-8 name.
TEST(Utf8PathsTest, AFileMadeThroughItsPathIsListedUnderItsName)
{
    const fs::path Folder = ScratchFolder();
    fs::remove_all(Folder);
    fs::create_directory(Folder);
    const std::string Name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xEF\xBD\xB1.txt";  // 日本語 ｱ.txt
    std::ofstream(Folder / PathOf(Name)) << "x";

    std::string Listed;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
        Listed += Utf8Of(Entry.path().filename());
    fs::remove_all(Folder);
    EXPECT_EQ(Listed, Name);
}

struct TWithinCase {
    const char* Label;
    std::string Folder;
    std::string Name;
    std::string Joined;  // with "/" for the system's separator
};

void PrintTo(const TWithinCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class WithinTest : public testing::TestWithParam<TWithinCase> {};

TEST_P(WithinTest, TheNameIsJoinedWithOneSeparatorThroughout)
{
    EXPECT_EQ(Within(GetParam().Folder, GetParam().Name), Preferred(GetParam().Joined));
}

INSTANTIATE_TEST_SUITE_P(Cases, WithinTest,
                         testing::Values(TWithinCase{"NoFolderIsTheNameAlone", "", "A.BIN", "A.BIN"},
                                         TWithinCase{"PlainFolder", "out", "A.BIN", "out/A.BIN"},
                                         TWithinCase{"FolderAbove", "../out", "A.BIN", "../out/A.BIN"},
                                         TWithinCase{"FolderEndingInSeparator", "out/", "A.BIN", "out/A.BIN"},
                                         TWithinCase{"NameInASubfolder", "../out", "sub/A.BIN", "../out/sub/A.BIN"},
                                         TWithinCase{"JapaneseNames", "\xE5\x87\xBA\xE5\x8A\x9B", "\xE8\xA1\xA8.BIN",
                                                     "\xE5\x87\xBA\xE5\x8A\x9B/\xE8\xA1\xA8.BIN"}),
                         [](const testing::TestParamInfo<TWithinCase>& Info) { return std::string(Info.param.Label); });

TEST(WithinTest, WithoutAFolderTheNameIsLeftAsGiven)
{
    EXPECT_EQ(Within("", "sub/A.BIN"), "sub/A.BIN");
}

}  // namespace
