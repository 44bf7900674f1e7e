#include "conversion/system_file.h"

#include "conversion/folder.h"

#include "conversion/in_out_error.h"
#include "conversion/posix/retry_on_interrupt.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t NewFileMode = 0666;  // narrowed by the umask, as for any new file

int DescriptorOf(std::intptr_t Handle)
{
    return static_cast<int>(Handle);
}

struct stat StatusOf(std::intptr_t Handle)
{
    struct stat Status {};
    if (RetryOnInterrupt([&] { return ::fstat(DescriptorOf(Handle), &Status); }) != 0)
        RaiseLastOSError();
    return Status;
}

TFileIdentity IdentityFromStatus(const struct stat& Status)
{
    return {static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)};
}

// O_NONBLOCK makes the open of a pipe or device return at once instead of waiting for
// the other end. On the plain files that the conversion goes on to read and write it
// changes nothing (POSIX gives it no meaning there, and Linux none), so it is cleared only
// where the open found something else, which is then refused or must not be left
// non-blocking: one call less for every file of a list.
int OpenWithoutWaiting(int Folder, const std::string& Name, int Flags)
{
    int Opened = RetryOnInterrupt(
        [&] { return ::openat(Folder, Name.c_str(), Flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, NewFileMode); });
    if (Opened < 0)
        RaiseLastOSError();
    return Opened;
}

// Of the flags that F_SETFL changes, the open sets O_NONBLOCK alone, so clearing them all
// clears just that one, without asking for the flags first.
void ClearNonBlocking(int Opened)
{
    if (::fcntl(Opened, F_SETFL, 0) == -1)
        RaiseLastOSError();
}

// What the open of an existing file tells at no cost beyond one fstat().
void NoteWhatWasOpened(std::intptr_t Handle, std::optional<TFileIdentity>& Identity, std::optional<bool>& DiskFile,
                       std::optional<std::int64_t>& Size)
{
    const struct stat Status = StatusOf(Handle);
    Identity = IdentityFromStatus(Status);
    DiskFile = S_ISREG(Status.st_mode);
    Size = Status.st_size;
    if (!*DiskFile)
        ClearNonBlocking(static_cast<int>(Handle));
}

}  // namespace

TSystemFile::~TSystemFile()
{
    if (IsOpen())
        ::close(DescriptorOf(Handle));
}

namespace {

int DescriptorOf(const TFolder& Folder)
{
    return static_cast<int>(Folder.NativeHandle());
}

int WriteFlags(TSystemFile::TAccess Access)
{
    return Access == TSystemFile::TAccess::ReadWrite ? O_RDWR : O_WRONLY;
}

}  // namespace

void TSystemFile::OpenForReading(const std::string& Name)
{
    OpenForReadingAt(AT_FDCWD, Name);
}

void TSystemFile::OpenForReading(const TFolder& Folder, const std::string& Name)
{
    OpenForReadingAt(DescriptorOf(Folder), Name);
}

void TSystemFile::OpenForWriting(const std::string& Name, TAccess Access)
{
    OpenForWritingAt(AT_FDCWD, Name, Access);
}

void TSystemFile::OpenForWriting(const TFolder& Folder, const std::string& Name, TAccess Access)
{
    OpenForWritingAt(DescriptorOf(Folder), Name, Access);
}

bool TSystemFile::CreateNew(const std::string& Name, TAccess Access)
{
    return CreateNewAt(AT_FDCWD, Name, Access);
}

bool TSystemFile::CreateNew(const TFolder& Folder, const std::string& Name, TAccess Access)
{
    return CreateNewAt(DescriptorOf(Folder), Name, Access);
}

void TSystemFile::OpenForReadingAt(std::intptr_t Folder, const std::string& Name)
{
    if (IsOpen())
        Close();
    Handle = OpenWithoutWaiting(static_cast<int>(Folder), Name, O_RDONLY);
    NoteWhatWasOpened(Handle, KnownIdentity, KnownDiskFile, OpenedSize);
}

void TSystemFile::OpenForWritingAt(std::intptr_t Folder, const std::string& Name, TAccess Access)
{
    if (IsOpen())
        Close();
    Handle = OpenWithoutWaiting(static_cast<int>(Folder), Name, WriteFlags(Access) | O_CREAT | O_NOFOLLOW);
    NoteWhatWasOpened(Handle, KnownIdentity, KnownDiskFile, OpenedSize);
}

bool TSystemFile::CreateNewAt(std::intptr_t Folder, const std::string& Name, TAccess Access)
{
    if (IsOpen())
        Close();
    int Opened = RetryOnInterrupt([&] {
        return ::openat(static_cast<int>(Folder), Name.c_str(),
                        WriteFlags(Access) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode);
    });
    if (Opened < 0) {
        if (errno == EEXIST)
            return false;
        RaiseLastOSError();
    }
    Handle = Opened;
    // What O_CREAT with O_EXCL opens is the plain file that it made; its identity is asked
    // for when it is needed.
    KnownDiskFile = true;
    return true;
}

bool TSystemFile::IsDiskFile() const
{
    if (!KnownDiskFile)
        KnownDiskFile = S_ISREG(StatusOf(Handle).st_mode);
    return *KnownDiskFile;
}

void TSystemFile::Truncate()
{
    if (!IsDiskFile())  // a device has no length to cut, as O_TRUNC knows
        return;
    if (RetryOnInterrupt([&] { return ::ftruncate(DescriptorOf(Handle), 0); }) != 0)
        RaiseLastOSError();
    if (::lseek(DescriptorOf(Handle), 0, SEEK_SET) < 0)
        RaiseLastOSError();
}

std::size_t TSystemFile::ReadSome(void* Buffer, std::size_t Count)
{
    ssize_t Read = RetryOnInterrupt([&] { return ::read(DescriptorOf(Handle), Buffer, Count); });
    if (Read < 0)
        RaiseLastOSError();
    return static_cast<std::size_t>(Read);
}

void TSystemFile::WriteAll(const void* Buffer, std::size_t Count)
{
    auto* Next = static_cast<const unsigned char*>(Buffer);
    while (Count > 0) {
        ssize_t Written = RetryOnInterrupt([&] { return ::write(DescriptorOf(Handle), Next, Count); });
        if (Written < 0)
            RaiseLastOSError();
        if (Written == 0)  // the system took nothing and named no reason: no room
            throw EInOutError(InOutCode::DiskFull);
        Next += Written;
        Count -= static_cast<std::size_t>(Written);
    }
}

std::int64_t TSystemFile::Size() const
{
    return StatusOf(Handle).st_size;
}

void TSystemFile::FlushToDisk()
{
    if (RetryOnInterrupt([&] { return ::fsync(DescriptorOf(Handle)); }) != 0)
        RaiseLastOSError();
}

void TSystemFile::ForgetCachedContent() noexcept
{
    // Advice that the system may ignore: nothing here depends on it but the freshness of
    // what is read.
    static_cast<void>(::posix_fadvise(DescriptorOf(Handle), 0, 0, POSIX_FADV_DONTNEED));
}

TFileIdentity TSystemFile::Identity() const
{
    if (!KnownIdentity)
        KnownIdentity = IdentityFromStatus(StatusOf(Handle));
    return *KnownIdentity;
}

void TSystemFile::Close()
{
    int Closing = DescriptorOf(Handle);
    Handle = NoHandle;
    KnownIdentity.reset();
    KnownDiskFile.reset();
    OpenedSize.reset();
    // close() must not be retried on EINTR: on Linux the descriptor is gone either way.
    if (::close(Closing) != 0 && errno != EINTR)
        RaiseLastOSError();
}
