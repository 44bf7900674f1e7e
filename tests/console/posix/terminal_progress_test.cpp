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
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// pellam-convert converting a long file with its standard error on a pseudo-terminal of
// 100 columns; the input is sparse and costs no disk, the output is written slowly.
class TOnTerminal {
public:
    explicit TOnTerminal(const std::vector<std::string>& Options)
    {
        WriteBytes("big.fx", ResourceBytes("BIG.BIN", ""));
        fs::resize_file("big.fx", 128 + (std::uintmax_t(4) << 30));
        int ProgramEnd = -1;
        winsize Size{};
        Size.ws_col = 100;
        Size.ws_row = 24;
        if (::openpty(&Terminal, &ProgramEnd, nullptr, nullptr, &Size) != 0)
            throw std::runtime_error("openpty failed");
        std::vector<std::string> Words{(FolderOfThisProgram() / "pellam-convert").string()};
        Words.insert(Words.end(), Options.begin(), Options.end());
        Words.push_back("big.fx");
        std::vector<char*> Argv;
        for (std::string& Word : Words)
            Argv.push_back(Word.data());
        Argv.push_back(nullptr);
        Child = ::fork();
        if (Child < 0)
            throw std::runtime_error("fork failed");
        if (Child == 0) {
            ::dup2(ProgramEnd, 2);
            int Nothing = ::open("/dev/null", O_RDWR);
            ::dup2(Nothing, 0);
            ::dup2(Nothing, 1);
            ::close(Terminal);
            ::execv(Argv[0], Argv.data());
            ::_exit(127);
        }
        ::close(ProgramEnd);
    }
    TOnTerminal(const TOnTerminal&) = delete;
    TOnTerminal& operator=(const TOnTerminal&) = delete;

    // Interrupts the program, reads what it says until its last line has ended, and
    // returns its exit status.
    int Stop(std::string& Said)
    {
        ::kill(Child, SIGINT);
        Stopped = ReadUntil(Terminal, Said, ")\r\n", 20);  // the terminal turns LF into CR LF
        ::close(Terminal);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        return WEXITSTATUS(Status);
    }

    int Terminal = -1;
    pid_t Child = -1;
    bool Stopped = false;
};

TEST_F(TerminalTest, ALongFileShowsOneLineOfProgressThatIsClearedBeforeTheProgramSpeaks)
{
    const TSlowWrites Slowed("BIG.BIN");
    TOnTerminal Run({});
    std::string Said;
    const bool Shown = ReadUntil(Run.Terminal, Said, "%", 20);
    const int Status = Run.Stop(Said);
    ASSERT_TRUE(Shown) << Said;
    ASSERT_TRUE(Run.Stopped) << Said;
    EXPECT_EQ(Status, 130);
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

// Quiet: a file that has run for far longer than the half second after which the line
// appears shows none; the stop, which leaves an incomplete output, is still said.
TEST_F(TerminalTest, QuietShowsNoProgress)
{
    const TSlowWrites Slowed("BIG.BIN");
    TOnTerminal Run({"-q"});
    // The slowed writes take a millisecond for every 2048 bytes at least: 2 MiB written
    // is a second of running.
    for (int Try = 0; Try < 4000; ++Try) {
        std::error_code Missing;
        if (fs::file_size("BIG.BIN", Missing) > (std::uintmax_t(2) << 20) && !Missing)
            break;
        ::usleep(5000);
    }
    ASSERT_GT(fs::file_size("BIG.BIN"), std::uintmax_t(2) << 20);
    std::string Said;
    EXPECT_EQ(Run.Stop(Said), 130);
    ASSERT_TRUE(Run.Stopped) << Said;
    EXPECT_TRUE(Said.starts_with("big.fx: 変換を中断しました。")) << Said;
    EXPECT_EQ(Said.find('\r'), Said.size() - 2) << Said;
}

}  // namespace
