/*
 * Wraps one system file descriptor and turns failed calls into exceptions raised from errno.
 * OpenForReading and Create choose the flags and go through Open. Reads, writes and queries then
 * work on the stored Descriptor, so they need a successful open first.
 */
#include "conversion/posix_file.h"

#include "conversion/in_out_error.h"
#include "conversion/retry_on_interrupt.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t NewFileMode = 0666;  // narrowed by the umask, as for any new file

struct stat StatusOf(int Descriptor)
{
    struct stat Status {};
    if (RetryOnInterrupt([&] { return ::fstat(Descriptor, &Status); }) != 0)
        RaiseLastOSError();
    return Status;
}

}  // namespace

TPosixFile::~TPosixFile()
{
    if (IsOpen())
        ::close(Descriptor);
}

void TPosixFile::Open(const std::string& Name, int Flags)
{
    if (IsOpen())
        Close();
    // O_CLOEXEC keeps the descriptor out of programs started by exec. The result goes to a local
    // first, so a failed open leaves Descriptor at -1.
    int Opened = RetryOnInterrupt([&] { return ::open(Name.c_str(), Flags | O_CLOEXEC, NewFileMode); });
    if (Opened < 0)
        RaiseLastOSError();
    Descriptor = Opened;
}

void TPosixFile::OpenForReading(const std::string& Name)
{
    Open(Name, O_RDONLY);
}

void TPosixFile::Create(const std::string& Name, TAccess Access)
{
    // O_NOFOLLOW covers the last component of Name alone; links among its folders are still
    // followed.
    Open(Name, (Access == TAccess::ReadWrite ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_NOFOLLOW);
}

std::size_t TPosixFile::ReadSome(void* Buffer, std::size_t Count)
{
    ssize_t Read = RetryOnInterrupt([&] { return ::read(Descriptor, Buffer, Count); });
    if (Read < 0)
        RaiseLastOSError();
    return static_cast<std::size_t>(Read);
}

void TPosixFile::WriteAll(const void* Buffer, std::size_t Count)
{
    auto* Next = static_cast<const unsigned char*>(Buffer);
    while (Count > 0) {
        ssize_t Written = RetryOnInterrupt([&] { return ::write(Descriptor, Next, Count); });
        if (Written < 0)
            RaiseLastOSError();
        if (Written == 0)  // the system took nothing and named no reason: no room
            throw EInOutError(InOutCode::DiskFull);
        // After a partial write, say 1500 of 2048 bytes, the next call offers the remaining 548.
        Next += Written;
        Count -= static_cast<std::size_t>(Written);
    }
}

std::int64_t TPosixFile::Size() const
{
    return StatusOf(Descriptor).st_size;
}

TFileIdentity TPosixFile::Identity() const
{
    struct stat Status = StatusOf(Descriptor);
    return {Status.st_dev, Status.st_ino};
}

void TPosixFile::Close()
{
    // Descriptor is cleared before the call, so when close fails and raises, the destructor does
    // not close the same number again, which another open may have been given by then.
    int Closing = Descriptor;
    Descriptor = -1;
    // close() must not be retried on EINTR: on Linux the descriptor is gone either way.
    if (::close(Closing) != 0 && errno != EINTR)
        RaiseLastOSError();
}
