#include "conversion/file_names.h"

#include "conversion/in_out_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// For file systems that refuse RENAME_NOREPLACE: link() also refuses an existing name.
bool MoveByLink(const char* OldName, const char* NewName)
{
    if (::link(OldName, NewName) != 0)
        return false;
    if (::unlink(OldName) == 0)
        return true;
    ::unlink(NewName);  // undo, so that a failed move leaves only the old name
    return false;
}

}  // namespace

bool RenameFile(const std::string& OldName, const std::string& NewName)
{
    int Result;
    do
        Result = ::renameat2(AT_FDCWD, OldName.c_str(), AT_FDCWD, NewName.c_str(), RENAME_NOREPLACE);
    while (Result != 0 && errno == EINTR);
    if (Result == 0)
        return true;
    if (errno == EINVAL)
        return MoveByLink(OldName.c_str(), NewName.c_str());
    return false;
}

bool DeleteFile(const std::string& Name)
{
    return ::unlink(Name.c_str()) == 0;
}

std::optional<TDirectoryEntry> LookUpEntry(const std::string& Name)
{
    struct stat Status {};
    if (::lstat(Name.c_str(), &Status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        RaiseLastOSError();
    }
    return TDirectoryEntry{{Status.st_dev, Status.st_ino}, S_ISLNK(Status.st_mode)};
}
