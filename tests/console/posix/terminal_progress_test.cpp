// pellam-convert's progress line, as a terminal shows it: the program runs with its
// standard error on a pseudo-terminal.
#include "running_program.h"
#include "test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TerminalTest = ScratchDirTest;

// Reads what the terminal got until it holds Text or Seconds pass.
bool ReadUntil(int Terminal, std::string& Said, const std::string& Text, int Seconds)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (Said.find(Text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        pollfd Ready{Terminal, POLLIN, 0};
        if (::poll(&Ready, 1, 100) <= 0)
            continue;
        char Buffer[4096];
        ssize_t Read = ::read(Terminal, Buffer, sizeof Buffer);
        if (Read <= 0)
            return false;  // EIO once the program has closed its end
        Said.append(Buffer, static_cast<std::size_t>(Read));
    }
    return true;
}

TEST_F(TerminalTest, ALongFileShowsOneLineOfProgressThatIsClearedBeforeTheProgramSpeaks)
{
    // The input is sparse and costs no disk; the output is written slowly, megabytes of it.
    const TSlowWrites Slowed("BIG.BIN");
    WriteBytes("big.fx", ResourceBytes("BIG.BIN", ""));
    fs::resize_file("big.fx", 128 + (std::uintmax_t(4) << 30));
    int Terminal = -1;
    int ProgramEnd = -1;
    winsize Size{};
    Size.ws_col = 100;
    Size.ws_row = 24;
    ASSERT_EQ(::openpty(&Terminal, &ProgramEnd, nullptr, nullptr, &Size), 0);
    const std::string Program = (FolderOfThisProgram() / "pellam-convert").string();
    pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        ::dup2(ProgramEnd, 2);
        int Nothing = ::open("/dev/null", O_RDWR);
        ::dup2(Nothing, 0);
        ::dup2(Nothing, 1);
        ::close(Terminal);
        ::execl(Program.c_str(), Program.c_str(), "big.fx", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ProgramEnd);
    std::string Said;
    const bool Shown = ReadUntil(Terminal, Said, "%", 20);
    ::kill(Child, SIGINT);
    const bool Stopped = ReadUntil(Terminal, Said, ")\r\n", 20);  // the terminal turns LF into CR LF
    ::close(Terminal);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    ASSERT_TRUE(Shown) << Said;
    ASSERT_TRUE(Stopped) << Said;
    EXPECT_EQ(WEXITSTATUS(Status), 130);
    EXPECT_LT(fs::file_size("BIG.BIN"), std::uintmax_t(64) << 20) << "the writes were not slowed";
    // The line: the progress text, the share, the bytes and the speed, drawn from the
    // start of the line and never past the terminal's width.
    EXPECT_EQ(Said.find("\rBIG.BIN 出力中... "), 0u) << Said;
    const std::size_t Stop = Said.find("big.fx: 変換を中断しました");
    const std::size_t LastLine = Said.rfind("\rBIG.BIN", Stop);
    ASSERT_NE(LastLine, std::string::npos);
    // A speed in whatever unit the machine's pace gives (a loaded one draws KiB/s).
    const std::string Drawn = Said.substr(LastLine, Stop - LastLine);
    EXPECT_TRUE(std::regex_search(Drawn, std::regex(" [0-9.]+ (B|KiB|MiB|GiB|TiB)/s"))) << Said;
    // Cleared, and the cursor back at the start, before the program says it stopped.
    EXPECT_EQ(Said.substr(Stop - 1, 1), "\r") << Said;
    EXPECT_EQ(Said.find('\n'), Said.size() - 1) << "one line and its end: " << Said;
}

}  // namespace
