// pellam-convert -O with its standard output on a file, as a shell's "> FILE" and
// ">> FILE" give it: a stop in the middle of a file, and an append onto the resource file
// itself.
#include "running_program.h"
#include "test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program with its standard output on the file Output, opened with Flags.
class TOutputOnFile {
public:
    TOutputOnFile(const std::vector<std::string>& Arguments, const std::string& Output, int Flags)
    {
        std::vector<std::string> Words{(FolderOfThisProgram() / "pellam-convert").string()};
        Words.insert(Words.end(), Arguments.begin(), Arguments.end());
        std::vector<char*> Argv;
        for (std::string& Word : Words)
            Argv.push_back(Word.data());
        Argv.push_back(nullptr);
        Child = ::fork();
        if (Child == 0) {
            ::dup2(::open("/dev/null", O_RDONLY), 0);
            ::dup2(::open(Output.c_str(), Flags, 0644), 1);
            ::dup2(::open("error.log", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            ::signal(SIGINT, SIG_DFL);
            ::execv(Argv[0], Argv.data());
            ::_exit(127);
        }
    }
    TOutputOnFile(const TOutputOnFile&) = delete;
    TOutputOnFile& operator=(const TOutputOnFile&) = delete;

    int Wait()
    {
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    pid_t Child = -1;
};

using StandardOutputTest = ScratchDirTest;

// A stop says how many bytes reached standard output, which is what the file holds: the
// bytes held for a large write are written out first.
TEST_F(StandardOutputTest, AStopSaysHowManyBytesReachedIt)
{
    const TSlowWrites Slowed("piped.bin");
    WriteBytes("big.fx", ResourceBytes("BIG.BIN", ""));
    fs::resize_file("big.fx", 128 + (std::uintmax_t(4) << 30));
    WriteBytes("after.fx", ResourceBytes("AFTER.BIN", "never"));
    TOutputOnFile Run({"-O", "big.fx", "after.fx"}, "piped.bin", O_WRONLY | O_CREAT | O_TRUNC);
    bool Grown = false;
    for (int Try = 0; Try < 4000 && !Grown; ++Try) {
        std::error_code Missing;
        Grown = fs::file_size("piped.bin", Missing) > (1u << 20) && !Missing;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(Grown);
    ASSERT_EQ(::kill(Run.Child, SIGINT), 0);
    EXPECT_EQ(Run.Wait(), 130);
    const std::string Said = ReadBytes("error.log");
    // after.fx was never begun, and the last line says so.
    const std::regex Stopped("big\\.fx: 変換を中断しました。標準出力への書き出しは ([0-9]+) バイトまでで、不完全です\n"
                             "pellam-convert: 中断したため、残りの 1 個のファイルは変換を始めませんでした\n");
    std::smatch Parts;
    ASSERT_TRUE(std::regex_match(Said, Parts, Stopped)) << Said;
    EXPECT_EQ(fs::file_size("piped.bin"), std::stoull(Parts[1].str()));
    EXPECT_LT(fs::file_size("piped.bin"), std::uintmax_t(1) << 30) << "the writes were not slowed";
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"big.fx", "after.fx", "piped.bin", "error.log"}));
}

// "pellam-convert -O a.fx >> a.fx" would copy the file into itself for ever; the other
// files still go on to the end of it.
// A standard output appended to one of the run's resource files is refused before a byte
// is written, wherever that file comes in the list: the files before it would otherwise
// grow it.
TEST_F(StandardOutputTest, AnAppendOntoAResourceFileOfTheRunIsRefusedBeforeAnyByte)
{
    const std::string Self = ResourceBytes("SELF.BIN", "self");
    for (const std::vector<std::string>& Files :
         {std::vector<std::string>{"self.fx", "other.fx"}, std::vector<std::string>{"other.fx", "self.fx"}}) {
        WriteBytes("self.fx", Self);
        WriteBytes("other.fx", ResourceBytes("OTHER.BIN", "other"));
        std::vector<std::string> Arguments{"-O"};
        Arguments.insert(Arguments.end(), Files.begin(), Files.end());
        TOutputOnFile Run(Arguments, "self.fx", O_WRONLY | O_APPEND);
        EXPECT_EQ(Run.Wait(), 2) << Files.front();
        EXPECT_EQ(ReadBytes("error.log"), "self.fx: 書き出し先は変換中のリソースファイルそのものです "
                                          "(書き出すほどリソースファイルが伸びて、終わりません)\n")
            << Files.front();
        EXPECT_TRUE(ReadBytes("self.fx") == Self) << Files.front() << ": the resource file was written into";
    }
}

}  // namespace
