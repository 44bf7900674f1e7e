#include "conversion/folder_lock.h"

#include "conversion/folder.h"
#include "conversion/in_out_error.h"
#include "conversion/posix/retry_on_interrupt.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// flock() on a descriptor of the folder: the lock belongs to that open folder, so a
// second conversion in this process or any other one sees it, and it goes when the
// descriptor is closed, at the latest when the process ends.
bool TFolderLock::TryToLock(const TFolder& Locked)
{
    // A descriptor of its own, opened as "." of the held folder: the lock goes when it is
    // closed, and the folder stays held.
    int Folder = RetryOnInterrupt(
        [&] { return ::openat(static_cast<int>(Locked.NativeHandle()), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (Folder < 0) {
        // A folder that may be written but not read (a drop box) cannot be opened to
        // lock: the conversion goes on unguarded there, as on a file system without locks.
        if (errno == EACCES)
            return true;
        RaiseLastOSError();
    }
    if (RetryOnInterrupt([&] { return ::flock(Folder, LOCK_EX | LOCK_NB); }) == 0) {
        Holder = Folder;
        return true;
    }
    int Errno = errno;
    ::close(Folder);
    if (Errno == EWOULDBLOCK)
        return false;
    // A file system that keeps no locks (some network and FUSE file systems; NFS turns
    // flock() into a byte-range lock, which a folder opened for reading cannot take, and
    // says EBADF): the conversion goes on unguarded, as any program's would there.
    if (Errno == ENOLCK || Errno == EOPNOTSUPP || Errno == ENOSYS || Errno == EINVAL || Errno == EBADF)
        return true;
    errno = Errno;
    RaiseLastOSError();
}

TFolderLock::~TFolderLock()
{
    if (Holder >= 0)
        ::close(static_cast<int>(Holder));  // closing lets the lock go
}
