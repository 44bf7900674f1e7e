#include "conversion/file_names.h"

#include "conversion/in_out_error.h"
#include "conversion/posix/rename_fallbacks.h"
#include "conversion/posix/retry_on_interrupt.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Unlink(const std::string& Name)
{
    return RetryOnInterrupt([&] { return ::unlink(Name.c_str()); }) == 0;
}

bool NameIsTaken(int Errno)
{
    return Errno == EEXIST || Errno == ENOTEMPTY;
}

// A raise that keeps the errno of the failed call, whatever the undo did meanwhile.
[[noreturn]] void RaiseFor(int Errno)
{
    errno = Errno;
    RaiseLastOSError();
}

}  // namespace

std::optional<bool> MoveByLink(const std::string& OldName, const std::string& NewName)
{
    if (RetryOnInterrupt([&] { return ::link(OldName.c_str(), NewName.c_str()); }) != 0) {
        int Errno = errno;
        if (NameIsTaken(Errno))
            return false;
        if (Errno == EPERM || Errno == EOPNOTSUPP || Errno == ENOSYS)  // no hard links here
            return std::nullopt;
        RaiseFor(Errno);
    }
    // Some file systems number inodes themselves, one per name (sshfs, many FUSE
    // mirrors): the new link gets a number of its own, so the moved file could no longer
    // be told from another by its identity. There the link is taken back, and the move
    // goes by a rename, which keeps the number.
    if (IdentityOfName(OldName) != IdentityOfName(NewName)) {
        Unlink(NewName);
        return std::nullopt;
    }
    if (Unlink(OldName))
        return true;
    int Errno = errno;
    Unlink(NewName);  // undo, so that a failed move leaves only the old name
    RaiseFor(Errno);
}

bool MoveByReservation(const std::string& OldName, const std::string& NewName)
{
    int Reserved = RetryOnInterrupt([&] {
        return ::open(NewName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (Reserved < 0) {
        if (NameIsTaken(errno))
            return false;
        RaiseLastOSError();
    }
    ::close(Reserved);
    // Between the reservation and the rename, only a program that removes our empty file
    // and puts its own in its place could have it replaced; on file systems without links
    // (FAT, exFAT) no closer form exists.
    if (RetryOnInterrupt([&] { return ::rename(OldName.c_str(), NewName.c_str()); }) == 0)
        return true;
    int Errno = errno;
    Unlink(NewName);  // give the reservation back
    RaiseFor(Errno);
}

bool RenameFile(const std::string& OldName, const std::string& NewName)
{
    int Result = RetryOnInterrupt([&] {
        return ::renameat2(AT_FDCWD, OldName.c_str(), AT_FDCWD, NewName.c_str(), RENAME_NOREPLACE);
    });
    if (Result == 0)
        return true;
    if (NameIsTaken(errno))
        return false;
    if (errno != EINVAL && errno != ENOSYS)  // anything but a file system without RENAME_NOREPLACE
        RaiseLastOSError();
    if (std::optional<bool> Moved = MoveByLink(OldName, NewName))
        return *Moved;
    return MoveByReservation(OldName, NewName);
}

bool EraseFile(const std::string& Name)
{
    return Unlink(Name);
}

std::optional<TFileIdentity> IdentityOfName(const std::string& Name)
{
    struct stat Status {};
    if (RetryOnInterrupt([&] { return ::lstat(Name.c_str(), &Status); }) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        RaiseLastOSError();
    }
    return TFileIdentity{static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)};
}

std::string CurrentFolderPath()
{
    // The path may be longer than any fixed buffer: grow until it fits.
    std::string Path(256, '\0');
    while (::getcwd(Path.data(), Path.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        Path.resize(Path.size() * 2);
    }
    Path.resize(std::char_traits<char>::length(Path.c_str()));
    return Path;
}
