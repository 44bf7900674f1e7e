#include "conversion/folder.h"

#include "conversion/in_out_error.h"
#include "conversion/letter_case.h"
#include "conversion/posix/retry_on_interrupt.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace {

// A folder is opened for its descriptor alone: O_PATH would do for the *at() calls, but
// not for flock(), fstatfs() of every file system, nor the casefold ioctl.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Where a folder may be entered but not read (a drop box whose mode is -wx), O_PATH still
// gives a descriptor that the *at() calls take.
int OpenFolderAt(int Parent, const std::string& Name, int Extra)
{
    int Opened = RetryOnInterrupt([&] { return ::openat(Parent, Name.c_str(), FolderFlags | Extra); });
    if (Opened < 0 && errno == EACCES)
        Opened =
            RetryOnInterrupt([&] { return ::openat(Parent, Name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | Extra); });
    return Opened;
}

TFileIdentity IdentityOfDescriptor(int Descriptor)
{
    struct stat Status {};
    if (RetryOnInterrupt([&] { return ::fstat(Descriptor, &Status); }) != 0)
        RaiseLastOSError();
    return {static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)};
}

std::string Joined(const std::string& Folder, const std::string& Name)
{
    if (Folder.empty() || Folder == ".")
        return Name;
    return Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

// A folder that Path names, or why not: a name that is no folder is ENotAFolder.
int OpenNamedFolder(const std::string& Path)
{
    int Opened = OpenFolderAt(AT_FDCWD, Path, 0);
    if (Opened >= 0)
        return Opened;
    if (errno == ENOTDIR) {
        struct stat Status {};
        // ENOTDIR also comes of a file on the way; only the last name's own kind is this.
        if (::stat(Path.c_str(), &Status) == 0 && !S_ISDIR(Status.st_mode))
            throw ENotAFolder{Path};
        errno = ENOTDIR;
    }
    RaiseLastOSError();
}

// Makes each missing folder of Path in turn, from the first.
void MakeFoldersOf(const std::string& Path)
{
    for (std::size_t End = Path.find('/', 1);; End = Path.find('/', End + 1)) {
        const std::string Prefix = Path.substr(0, End);
        if (!Prefix.empty() && RetryOnInterrupt([&] { return ::mkdir(Prefix.c_str(), 0777); }) != 0 && errno != EEXIST)
            RaiseLastOSError();
        if (End == std::string::npos)
            return;
    }
}

// The spelling under which Parent lists the entry Name. A FUSE file system that folds
// case (exfat-fuse) numbers each spelling of a name as a file of its own, so that "SUB",
// made where "Sub" is, would be a folder of another identity than "Sub", and the rules of
// a run would take one folder for two; it is entered under the one spelling its parent
// lists. Where the file system tells whether it folds case, identities hold, and nothing
// is listed; a folder that cannot be listed is entered as it was named.
std::string ListedSpellingOf(const TFolder& Parent, const std::string& Name)
{
    if (FileSystemFoldsCase(Parent).has_value())
        return Name;
    std::vector<TFolderEntry> Entries;
    try {
        Entries = FolderEntries(Parent);
    } catch (const EInOutError&) {
        return Name;
    }
    std::optional<std::string> Other;
    const std::string Folded = FoldedName(Name);
    for (const TFolderEntry& Entry : Entries) {
        if (Entry.Name == Name)
            return Name;
        if (!Other && FoldedName(Entry.Name) == Folded)
            Other = Entry.Name;
    }
    return Other.value_or(Name);
}

std::string CurrentPath()
{
    const std::string Path = CurrentFolderPath();
    return Path.empty() ? std::string(".") : Path;
}

}  // namespace

TFolder::TFolder(std::intptr_t AHandle, std::string AShownPath)
    : Handle(AHandle), ShownPath(std::move(AShownPath)), FolderIdentity(IdentityOfDescriptor(static_cast<int>(AHandle)))
{
}

TFolder TFolder::Open(const std::string& Path)
{
    const int Opened = OpenNamedFolder(Path);
    try {
        return TFolder(Opened, Path);
    } catch (...) {
        ::close(Opened);
        throw;
    }
}

TFolder TFolder::OpenMaking(const std::string& Path)
{
    MakeFoldersOf(Path);
    return Open(Path);
}

TFolder TFolder::Current()
{
    const int Opened = OpenNamedFolder(".");
    try {
        return TFolder(Opened, CurrentPath());
    } catch (...) {
        ::close(Opened);
        throw;
    }
}

std::optional<TFolder> TFolder::Subfolder(const std::string& Named, bool Make) const
{
    const int Parent = static_cast<int>(Handle);
    if (Make && RetryOnInterrupt([&] { return ::mkdirat(Parent, Named.c_str(), 0777); }) != 0 && errno != EEXIST)
        RaiseLastOSError();
    const std::string Name = ListedSpellingOf(*this, Named);
    const std::string Shown = Joined(ShownPath, Name);
    // O_NOFOLLOW refuses a symbolic link as the last name, which the name always is here.
    const int Opened = OpenFolderAt(Parent, Name, O_NOFOLLOW);
    if (Opened < 0) {
        if (errno == ENOENT && !Make)
            return std::nullopt;
        if (errno == ELOOP)
            throw ELinkedFolder{Shown};
        if (errno == ENOTDIR) {
            struct stat Status {};
            if (::fstatat(Parent, Name.c_str(), &Status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(Status.st_mode))
                throw ELinkedFolder{Shown};
            throw ENotAFolder{Shown};
        }
        RaiseLastOSError();
    }
    try {
        return TFolder(Opened, Shown);
    } catch (...) {
        ::close(Opened);
        throw;
    }
}

TFolder::TFolder(TFolder&& Other) noexcept
    : Handle(std::exchange(Other.Handle, NoHandle)), ShownPath(std::move(Other.ShownPath)),
      FolderIdentity(Other.FolderIdentity)
{
}

TFolder& TFolder::operator=(TFolder&& Other) noexcept
{
    if (this != &Other) {
        if (Handle != NoHandle)
            ::close(static_cast<int>(Handle));
        Handle = std::exchange(Other.Handle, NoHandle);
        ShownPath = std::move(Other.ShownPath);
        FolderIdentity = Other.FolderIdentity;
    }
    return *this;
}

TFolder::~TFolder()
{
    if (Handle != NoHandle)
        ::close(static_cast<int>(Handle));
}

std::optional<bool> FileSystemFoldsCase(const TFolder& Folder)
{
    const int Descriptor = static_cast<int>(Folder.NativeHandle());
    // ext4 and f2fs fold case per folder, where the folder carries the casefold flag.
    // The flag is no constant of every kernel's headers: its value is fixed by the
    // file systems' on-disk format.
    constexpr long CasefoldFlag = 0x40000000;
    long Flags = 0;
    if (::ioctl(Descriptor, FS_IOC_GETFLAGS, &Flags) == 0 && (Flags & CasefoldFlag) != 0)
        return true;
    struct statfs System {};
    if (::fstatfs(Descriptor, &System) != 0)
        return std::nullopt;
    // The magic numbers of the file systems that fold case on Linux: FAT, exFAT (the
    // kernel's), NTFS (ntfs3 folds by default), and SMB shares (the servers fold).
    constexpr unsigned long ExfatMagic = 0x2011BAB0;
    constexpr unsigned long Ntfs3Magic = 0x7366746E;
    constexpr unsigned long CifsMagic = 0xFF534D42;
    constexpr unsigned long Smb2Magic = 0xFE534D42;
    constexpr unsigned long FuseMagic = 0x65735546;
    constexpr unsigned long NfsMagic = 0x6969;
    const auto Type = static_cast<unsigned long>(System.f_type);
    if (Type == MSDOS_SUPER_MAGIC || Type == ExfatMagic || Type == Ntfs3Magic || Type == CifsMagic || Type == Smb2Magic)
        return true;
    // A FUSE mount may be anything (exfat-fuse folds, sshfs does not), and an NFS export
    // is whatever the server's folder is: neither tells.
    if (Type == FuseMagic || Type == NfsMagic)
        return std::nullopt;
    return false;
}
