// pellam-convert with its standard output on a pipe that nobody reads any more, as in
// "pellam-convert -v *.fx | head -1": the run goes on to the last file.
#include "running_program.h"
#include "test_support.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using ClosedOutputTest = ScratchDirTest;

TEST_F(ClosedOutputTest, EveryFileIsConvertedWhenTheReaderOfTheOutputIsGone)
{
    std::vector<std::string> Arguments{"-v"};
    for (int Number = 0; Number < 5; ++Number) {
        const std::string Name = "f" + std::to_string(Number);
        WriteBytes(Name + ".fx", ResourceBytes(Name + ".BIN", "carried " + Name));
        Arguments.push_back(Name + ".fx");
    }
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    ::close(Pipe[0]);  // the reader has gone before the first line is written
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
        ::dup2(Pipe[1], 1);
        int Nothing = ::open("/dev/null", O_RDWR);
        ::dup2(Nothing, 0);
        ::dup2(Nothing, 2);
        ::execv(Program.c_str(), Argv.data());
        ::_exit(127);
    }
    ::close(Pipe[1]);
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_FALSE(WIFSIGNALED(Status)) << "ended by signal " << WTERMSIG(Status);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    for (int Number = 0; Number < 5; ++Number) {
        const std::string Name = "f" + std::to_string(Number);
        EXPECT_EQ(ReadBytes(Name + ".BIN"), "carried " + Name);
    }
}

}  // namespace
