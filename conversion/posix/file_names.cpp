#include "conversion/file_names.h"

#include "conversion/folder.h"

#include "conversion/in_out_error.h"
#include "conversion/posix/rename_fallbacks.h"
#include "conversion/posix/retry_on_interrupt.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Unlink(int Folder, const std::string& Name)
{
    return RetryOnInterrupt([&] { return ::unlinkat(Folder, Name.c_str(), 0); }) == 0;
}

int DescriptorOf(const TFolder& Folder)
{
    return static_cast<int>(Folder.NativeHandle());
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

std::optional<bool> MoveByLink(int Folder, const std::string& OldName, const std::string& NewName)
{
    if (RetryOnInterrupt([&] { return ::linkat(Folder, OldName.c_str(), Folder, NewName.c_str(), 0); }) != 0) {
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
    if (IdentityOfNameAt(Folder, OldName) != IdentityOfNameAt(Folder, NewName)) {
        Unlink(Folder, NewName);
        return std::nullopt;
    }
    if (Unlink(Folder, OldName))
        return true;
    int Errno = errno;
    Unlink(Folder, NewName);  // undo, so that a failed move leaves only the old name
    RaiseFor(Errno);
}

bool MoveByReservation(int Folder, const std::string& OldName, const std::string& NewName)
{
    int Reserved = RetryOnInterrupt(
        [&] { return ::openat(Folder, NewName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); });
    if (Reserved < 0) {
        if (NameIsTaken(errno))
            return false;
        RaiseLastOSError();
    }
    ::close(Reserved);
    // Between the reservation and the rename, only a program that removes our empty file
    // and puts its own in its place could have it replaced; on file systems without links
    // (FAT, exFAT) no closer form exists.
    if (RetryOnInterrupt([&] { return ::renameat(Folder, OldName.c_str(), Folder, NewName.c_str()); }) == 0)
        return true;
    int Errno = errno;
    Unlink(Folder, NewName);  // give the reservation back
    RaiseFor(Errno);
}

std::optional<TFileIdentity> IdentityOfNameAt(int Folder, const std::string& Name)
{
    struct stat Status {};
    if (RetryOnInterrupt([&] { return ::fstatat(Folder, Name.c_str(), &Status, AT_SYMLINK_NOFOLLOW); }) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        RaiseLastOSError();
    }
    return TFileIdentity{static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)};
}

namespace {

bool RenameFileAt(int Folder, const std::string& OldName, const std::string& NewName)
{
    int Result = RetryOnInterrupt(
        [&] { return ::renameat2(Folder, OldName.c_str(), Folder, NewName.c_str(), RENAME_NOREPLACE); });
    if (Result == 0)
        return true;
    if (NameIsTaken(errno))
        return false;
    if (errno != EINVAL && errno != ENOSYS)  // anything but a file system without RENAME_NOREPLACE
        RaiseLastOSError();
    if (std::optional<bool> Moved = MoveByLink(Folder, OldName, NewName))
        return *Moved;
    return MoveByReservation(Folder, OldName, NewName);
}

}  // namespace

bool RenameFile(const std::string& OldName, const std::string& NewName)
{
    return RenameFileAt(AT_FDCWD, OldName, NewName);
}

bool RenameFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName)
{
    return RenameFileAt(DescriptorOf(Folder), OldName, NewName);
}

void ReplaceFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName)
{
    const int Descriptor = DescriptorOf(Folder);
    if (RetryOnInterrupt([&] { return ::renameat(Descriptor, OldName.c_str(), Descriptor, NewName.c_str()); }) != 0)
        RaiseLastOSError();
}

std::optional<bool> LinkFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName)
{
    const int Descriptor = DescriptorOf(Folder);
    if (RetryOnInterrupt([&] { return ::linkat(Descriptor, OldName.c_str(), Descriptor, NewName.c_str(), 0); }) == 0)
        return true;
    if (NameIsTaken(errno))
        return false;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK)  // no second name here
        return std::nullopt;
    RaiseLastOSError();
}

bool EraseFile(const std::string& Name)
{
    return Unlink(AT_FDCWD, Name);
}

bool EraseFile(const TFolder& Folder, const std::string& Name)
{
    return Unlink(DescriptorOf(Folder), Name);
}

std::optional<TFileIdentity> IdentityOfName(const std::string& Name)
{
    return IdentityOfNameAt(AT_FDCWD, Name);
}

std::optional<TFileIdentity> IdentityOfName(const TFolder& Folder, const std::string& Name)
{
    return IdentityOfNameAt(DescriptorOf(Folder), Name);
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

namespace {

struct TFolderCloser {
    void operator()(DIR* Folder) const { ::closedir(Folder); }
};

// The kind of an entry whose type the folder's listing does not tell, or that is a link.
TEntryKind KindByStatus(int Folder, const char* Name, unsigned char Type)
{
    struct stat Status {};
    if (Type != DT_LNK && Type != DT_DIR) {
        if (::fstatat(Folder, Name, &Status, AT_SYMLINK_NOFOLLOW) != 0)
            return ekFile;  // gone meanwhile: what tries to open it will say so
        if (S_ISDIR(Status.st_mode))
            return ekFolder;
        if (!S_ISLNK(Status.st_mode))
            return ekFile;
    }
    if (Type == DT_DIR)
        return ekFolder;
    return ::fstatat(Folder, Name, &Status, 0) == 0 && S_ISDIR(Status.st_mode) ? ekLinkToFolder : ekFile;
}

}  // namespace

namespace {

std::vector<TFolderEntry> EntriesOfListing(std::unique_ptr<DIR, TFolderCloser> Listing)
{
    std::vector<TFolderEntry> Entries;
    for (;;) {
        errno = 0;
        const dirent* Entry = ::readdir(Listing.get());
        if (!Entry) {
            if (errno != 0)
                RaiseLastOSError();
            return Entries;
        }
        const std::string Name = Entry->d_name;
        if (Name == "." || Name == "..")
            continue;
        const TEntryKind Kind =
            Entry->d_type == DT_REG ? ekFile : KindByStatus(::dirfd(Listing.get()), Entry->d_name, Entry->d_type);
        Entries.push_back({Name, Kind});
    }
}

}  // namespace

std::vector<TFolderEntry> FolderEntries(const std::string& Folder)
{
    std::unique_ptr<DIR, TFolderCloser> Listing(::opendir(Folder.c_str()));
    if (!Listing)
        RaiseLastOSError();
    return EntriesOfListing(std::move(Listing));
}

std::vector<TFolderEntry> FolderEntries(const TFolder& Folder)
{
    // The listing reads through a descriptor of its own, since closedir() closes it: one
    // opened as "." of the held folder is that folder, whatever its path holds now.
    int Listed =
        RetryOnInterrupt([&] { return ::openat(DescriptorOf(Folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (Listed < 0)
        RaiseLastOSError();
    std::unique_ptr<DIR, TFolderCloser> Listing(::fdopendir(Listed));
    if (!Listing) {
        int Errno = errno;
        ::close(Listed);
        RaiseFor(Errno);
    }
    return EntriesOfListing(std::move(Listing));
}

bool IsFolder(const std::string& Name)
{
    struct stat Status {};
    return RetryOnInterrupt([&] { return ::stat(Name.c_str(), &Status); }) == 0 && S_ISDIR(Status.st_mode);
}

bool CreateFolder(const std::string& Name)
{
    if (RetryOnInterrupt([&] { return ::mkdir(Name.c_str(), 0777); }) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    RaiseLastOSError();
}
