// pellam-convert with a standard output that takes nothing: a pipe that nobody reads any
// more, as in "pellam-convert -v *.fx | head -1", a full disk, or none at all.
#include "running_program.h"
#include "test_support.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What standard output is, made in the child before the program starts.
struct LostOutputCase {
    const char* Case;
    std::function<void()> MakeOutput;
};

void PrintTo(const LostOutputCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class LostOutput : public ScratchDirTest, public ::testing::WithParamInterface<LostOutputCase> {};

// A listing that cannot be written ends the run between two files, not in the middle of
// one by SIGPIPE: the file whose line was lost is whole, no later one is begun, and the
// exit status and one line on standard error say the listing is lost.
TEST_P(LostOutput, EndsTheRunBetweenFilesAndSaysSo)
{
    // One file at a time: with several jobs, the files beside the one whose line was lost
    // run on to their next block.
    std::vector<std::string> Arguments{"-v", "-j", "1"};
    for (int Number = 0; Number < 5; ++Number) {
        const std::string Name = "f" + std::to_string(Number);
        WriteBytes(Name + ".fx", ResourceBytes(Name + ".BIN", "carried " + Name));
        Arguments.push_back(Name + ".fx");
    }
    const std::string Program = (FolderOfThisProgram() / "pellam-convert").string();
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (std::string& Argument : Arguments)
        Argv.push_back(Argument.data());
    Argv.push_back(nullptr);
    pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // As a shell starts it: SIGPIPE as the system sets it, whatever this test does.
        ::signal(SIGPIPE, SIG_DFL);
        int Nothing = ::open("/dev/null", O_RDWR);
        ::dup2(Nothing, 0);
        const int Error = ::open("error.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(Error, 2);
        GetParam().MakeOutput();
        ::execv(Program.c_str(), Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_FALSE(WIFSIGNALED(Status)) << "ended by signal " << WTERMSIG(Status);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 1) << Status;
    EXPECT_EQ(ReadBytes("f0.BIN"), "carried f0");
    for (int Number = 1; Number < 5; ++Number)
        EXPECT_FALSE(Exists("f" + std::to_string(Number) + ".BIN")) << Number;
    const std::string Said = ReadBytes("error.log");
    EXPECT_TRUE(Said.starts_with("pellam-convert: 標準出力に書き込めないため、変換を打ち切りました: ")) << Said;
    EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LostOutput,
    ::testing::Values(LostOutputCase{"AReaderThatHasGone",
                                     [] {
                                         int Pipe[2];
                                         if (::pipe(Pipe) == 0) {
                                             ::close(Pipe[0]);  // the reader has gone before the first line is written
                                             ::dup2(Pipe[1], 1);
                                         }
                                     }},
                      LostOutputCase{"AFullDevice", [] { ::dup2(::open("/dev/full", O_WRONLY), 1); }},
                      LostOutputCase{"Closed", [] { ::close(1); }}),
    [](const auto& Info) { return std::string(Info.param.Case); });

}  // namespace
