/*
 * Moves, deletes and looks up names by Linux system calls, each run through RetryOnInterrupt. A
 * move first tries a rename that refuses a taken name; where the file system lacks that flag,
 * MoveByLink does it in two steps.
 */
#include "conversion/file_names.h"

#include "conversion/in_out_error.h"
#include "conversion/retry_on_interrupt.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Unlink(const std::string& Name)
{
    return RetryOnInterrupt([&] { return ::unlink(Name.c_str()); }) == 0;
}

}  // namespace

// link() fails when NewName exists, so nothing is replaced. Between the two steps both names
// denote one file.
bool MoveByLink(const std::string& OldName, const std::string& NewName)
{
    if (RetryOnInterrupt([&] { return ::link(OldName.c_str(), NewName.c_str()); }) != 0)
        return false;
    if (Unlink(OldName))
        return true;
    Unlink(NewName);  // undo, so that a failed move leaves only the old name
    return false;
}

bool RenameFile(const std::string& OldName, const std::string& NewName)
{
    int Result = RetryOnInterrupt([&] {
        return ::renameat2(AT_FDCWD, OldName.c_str(), AT_FDCWD, NewName.c_str(), RENAME_NOREPLACE);
    });
    if (Result == 0)
        return true;
    if (errno == EINVAL)  // a file system without RENAME_NOREPLACE
        return MoveByLink(OldName, NewName);
    return false;
}

bool DeleteFile(const std::string& Name)
{
    return Unlink(Name);
}

std::optional<TDirectoryEntry> LookUpEntry(const std::string& Name)
{
    struct stat Status {};
    // lstat() looks at a link itself, so a link whose target is gone is still found, as a
    // SymbolicLink.
    if (RetryOnInterrupt([&] { return ::lstat(Name.c_str(), &Status); }) != 0) {
        // A missing name is an answer; any other failure raises.
        if (errno == ENOENT)
            return std::nullopt;
        RaiseLastOSError();
    }
    using TType = TDirectoryEntry::TType;
    TType Type = S_ISREG(Status.st_mode)   ? TType::RegularFile
                 : S_ISDIR(Status.st_mode) ? TType::Directory
                 : S_ISLNK(Status.st_mode) ? TType::SymbolicLink
                                           : TType::Special;
    return TDirectoryEntry{{Status.st_dev, Status.st_ino}, Type};
}
