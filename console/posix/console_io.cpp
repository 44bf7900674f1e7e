/*
 * Writes to standard output and standard error by descriptor and answers questions about them.
 * Text and bytes share one loop, which ends with everything taken or raises EConsoleWriteFailed,
 * telling which stream failed. A stop signal just sets a flag that Requested reads; the flag and
 * the handlers outlast the TStopRequests object.
 */
#include "console/console_io.h"

#include "console/posix/stop_signals.h"

#include "conversion/in_out_error.h"

#include <cerrno>
#include <csignal>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A type that a signal handler may write; volatile makes each check read it afresh.
volatile std::sig_atomic_t StopSignalled = 0;

extern "C" void NoteStop(int)
{
    StopSignalled = 1;
}

[[noreturn]] void RaiseWriteFailed(int Descriptor)
{
    // errno must still hold the write's error here; the catch adds which stream it was.
    try {
        RaiseLastOSError();
    } catch (const EInOutError& Failure) {
        throw EConsoleWriteFailed(Descriptor == STDOUT_FILENO, Failure.what());
    }
}

void WriteAll(int Descriptor, const char* Next, std::size_t Left)
{
    while (Left > 0) {
        ssize_t Written = ::write(Descriptor, Next, Left);
        // A signal came before any byte was taken, so the same bytes are tried again.
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written == 0)
            errno = ENOSPC;  // the system took nothing and named no reason: no room
        if (Written <= 0)
            RaiseWriteFailed(Descriptor);
        // A write may take only a part: 60 of 100 bytes leaves 40 to go.
        Next += Written;
        Left -= static_cast<std::size_t>(Written);
    }
}

}  // namespace

void WriteToOutput(const std::string& Text)
{
    WriteAll(STDOUT_FILENO, Text.data(), Text.size());
}

void WriteToError(const std::string& Text)
{
    WriteAll(STDERR_FILENO, Text.data(), Text.size());
}

void WriteBytesToOutput(const unsigned char* Bytes, std::size_t Count)
{
    WriteAll(STDOUT_FILENO, reinterpret_cast<const char*>(Bytes), Count);
}

std::optional<TFileIdentity> IdentityOfStandardOutput()
{
    struct stat Status {};
    // A pipe, a terminal or a closed descriptor gives no identity.
    if (::fstat(STDOUT_FILENO, &Status) != 0 || !S_ISREG(Status.st_mode))
        return std::nullopt;
    return TFileIdentity{static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)};
}

bool ErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

std::size_t TerminalColumns()
{
    winsize Size{};
    // A terminal that reports 0 columns gets the 80 as well.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0)
        return Size.ws_col;
    return 80;
}

// Without SA_RESTART, so that a signal is not lost in a restarted call; the conversion
// looks at the flag after every block.
TStopRequests::TStopRequests()
{
    struct sigaction Action {};
    Action.sa_handler = NoteStop;
    sigemptyset(&Action.sa_mask);
    for (const TStopSignal& Signal : StopSignals)
        ::sigaction(Signal.Number, &Action, nullptr);
}

TStopRequests::~TStopRequests() = default;

bool TStopRequests::Requested() const
{
    return StopSignalled != 0;
}
