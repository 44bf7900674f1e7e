/*
 * Starts a program as a child process with its output and error on pipes, and collects what it
 * writes and how it ends. The constructor forks and starts one thread per pipe; both threads add
 * to the shared capture, which can be searched while the child still runs. Wait reaps the child,
 * then joins the threads, so its result holds everything they read. An object that changes the
 * environment affects only programs started after it is made.
 */
#include "running_program.h"

#include "output_capture.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

struct TRunningProgram::TState {
    pid_t Child = -1;
    TOutputCapture Capture;
    std::thread OutputReader;
    std::thread ErrorReader;
    // Empty until Wait has reaped the child; a later Wait then returns the stored status instead
    // of calling waitpid again.
    std::optional<int> Status;
};

namespace {

void ReadAll(int Pipe, TOutputCapture& Capture, TOutputCapture::TStream Stream)
{
    char Buffer[4096];
    for (;;) {
        ssize_t Read = ::read(Pipe, Buffer, sizeof Buffer);
        if (Read < 0 && errno == EINTR)
            continue;
        // Zero means that every write end of the pipe is closed; a read error other than EINTR
        // ends the loop the same way.
        if (Read <= 0)
            break;
        Capture.Add(Stream, Buffer, static_cast<std::size_t>(Read));
    }
    ::close(Pipe);
    Capture.End(Stream);
}

}  // namespace

TRunningProgram::TRunningProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
                                 const std::filesystem::path& Folder)
    : State(std::make_unique<TState>())
{
    int OutputPipe[2];
    int ErrorPipe[2];
    // The descriptors made here close at execv, but the copies dup2 makes do not, so the program
    // keeps only 0, 1 and 2.
    if (::pipe2(OutputPipe, O_CLOEXEC) != 0 || ::pipe2(ErrorPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // Argv points into Words, so both are built before the fork and Words must not change
    // afterwards.
    std::vector<std::string> Words{Program.string()};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    const std::string Where = Folder.string();

    State->Child = ::fork();
    if (State->Child < 0)
        throw std::runtime_error("fork failed");
    if (State->Child == 0) {
        int Nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(Nothing, 0);
        ::dup2(OutputPipe[1], 1);
        ::dup2(ErrorPipe[1], 2);
        // The test program may have blocked or ignored signals; the program starts clean.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        // A relative program path is looked up from this folder, since execv comes after the
        // change. Failures here appear as exit status 126 or 127.
        if (::chdir(Where.c_str()) != 0)
            ::_exit(126);
        ::execv(Argv[0], Argv.data());
        ::_exit(127);
    }
    ::close(OutputPipe[1]);
    ::close(ErrorPipe[1]);
    // Two threads drain the pipes at once, so the child cannot block on one full pipe while the
    // other is being read.
    State->OutputReader =
        std::thread(ReadAll, OutputPipe[0], std::ref(State->Capture), TOutputCapture::TStream::Output);
    State->ErrorReader = std::thread(ReadAll, ErrorPipe[0], std::ref(State->Capture), TOutputCapture::TStream::Error);
}

TRunningProgram::~TRunningProgram()
{
    // Wait also joins the threads; destroying a joinable std::thread would terminate the test
    // program.
    if (!State->Status) {
        ::kill(State->Child, SIGKILL);
        Wait();
    }
}

bool TRunningProgram::WaitForError(const std::string& Text, std::chrono::milliseconds Timeout)
{
    return State->Capture.WaitForError(Text, Timeout);
}

bool TRunningProgram::AskToStop()
{
    // True means the signal was sent, not that the program has stopped.
    return ::kill(State->Child, SIGINT) == 0;
}

bool TRunningProgram::Signal(int Number)
{
    return ::kill(State->Child, Number) == 0;
}

void TRunningProgram::Kill()
{
    ::kill(State->Child, SIGKILL);
}

TProgramResult TRunningProgram::Wait(std::chrono::milliseconds Timeout)
{
    if (!State->Status) {
        const auto Deadline = std::chrono::steady_clock::now() + Timeout;
        int Raw = 0;
        for (;;) {
            pid_t Ended = ::waitpid(State->Child, &Raw, WNOHANG);
            if (Ended == State->Child)
                break;
            // Past the deadline the loop goes on until the killed child is reaped, so a timeout
            // normally gives -1, not an exception.
            if (std::chrono::steady_clock::now() > Deadline)
                ::kill(State->Child, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // An exit with 3 gives 3; an end by a signal gives -1.
        State->Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
        State->OutputReader.join();
        State->ErrorReader.join();
    }
    return State->Capture.Result(*State->Status);
}

std::filesystem::path FolderOfThisProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

TSlowWrites::TSlowWrites(const std::string& FileName)
{
    ::setenv("SLOW_WRITES_FILE", FileName.c_str(), 1);
    ::setenv("SLOW_WRITES_MICROSECONDS", "1000", 1);
    ::setenv("LD_PRELOAD", SLOW_WRITES_MODULE, 1);
    // A program built with AddressSanitizer wants its runtime first among the libraries.
    const char* Sanitizer = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", (std::string(Sanitizer ? Sanitizer : "") + ":verify_asan_link_order=0").c_str(), 1);
}

TSlowWrites::~TSlowWrites()
{
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("SLOW_WRITES_FILE");
    ::unsetenv("SLOW_WRITES_MICROSECONDS");
}
