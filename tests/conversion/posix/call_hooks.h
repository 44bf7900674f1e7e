#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

// One-shot hooks into system calls that the file layer makes, so that a test can act at
// an exact moment of a conversion, as another program on the machine might: plant a link
// just before an open, swap a file just after a rename, cut a file short between reads.
// The test program defines open(), openat(), read(), renameat2(), renameat(),
// rename() and linkat() itself; each forwards to the C library's and runs its hook, when one is armed
// and its condition holds, once. A hook may make system calls of its own; they are not
// hooked again.
namespace CallHooks {

// Runs before an open (open() or openat()) of Path with these flags; returns whether it acted (and is spent).
inline std::function<bool(const char* Path, int Flags)> BeforeOpen;
// Runs after a read that returned Result; returns whether it acted.
inline std::function<bool(int Descriptor, ssize_t Result)> AfterRead;
// Runs after a successful rename (renameat2(), renameat() or rename()) from OldName to
// NewName; returns whether it acted.
inline std::function<bool(const char* OldName, const char* NewName)> AfterRename;

// Makes every read of a file whose path ends in NameEnd return at most Most bytes, as
// POSIX allows and FUSE file systems with direct I/O do; an empty NameEnd reads whole.
struct TShortReads {
    std::string NameEnd;
    std::size_t Most = 0;
};
inline TShortReads ShortReads;

// The path of the file that an open descriptor reads, as the system shows it.
std::string PathOfDescriptor(int Descriptor);

// Makes every linkat() fail with this errno, as on a file system that keeps no second
// names for a file (EPERM on FAT and exFAT); 0 lets linkat() work.
inline int LinkFailure = 0;

// Makes every flock() fail with this errno, as on a file system that keeps no locks; 0
// lets flock() work.
inline int FlockFailure = 0;

void DisarmAll();

}  // namespace CallHooks
