// A hook that the window tests preload into the program under test (LD_PRELOAD), so that a
// small conversion lasts long enough to watch the window while it runs: every write to the
// file named SLOW_WRITES_FILE (its last path component) first sleeps
// SLOW_WRITES_MICROSECONDS. Wine's file calls end in the same system calls, so it slows a
// Windows program under Wine too. Other files are written at full speed.
// With SLOW_WRITES_HOLD naming a file (a bare name: in the slowed file's folder), each of
// those writes sleeps SLOW_WRITES_HELD_MICROSECONDS (50 ms unless given) instead while that
// file exists: a test that looks at a running
// conversion holds it so, and it cannot end, however fast or busy the machine, until the
// test removes the file. The program still writes and breathes meanwhile; it is not blocked.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The path of the file that Descriptor writes when it is the slowed one, else empty.
std::string SlowedPath(int Descriptor)
{
    const char* Name = std::getenv("SLOW_WRITES_FILE");
    if (!Name || !*Name)
        return {};
    char Link[64];
    std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Descriptor);
    char Target[PATH_MAX];
    const ssize_t Length = readlink(Link, Target, sizeof Target - 1);
    if (Length <= 0)
        return {};
    Target[Length] = '\0';
    const char* Last = std::strrchr(Target, '/');
    return std::strcmp(Last ? Last + 1 : Target, Name) == 0 ? std::string(Target) : std::string();
}

bool IsHeld(const std::string& Slowed)
{
    const char* Hold = std::getenv("SLOW_WRITES_HOLD");
    if (!Hold || !*Hold)
        return false;
    std::string Path = Hold;
    if (Path.find('/') == std::string::npos)
        Path = Slowed.substr(0, Slowed.rfind('/') + 1) + Path;
    struct stat Status;
    return stat(Path.c_str(), &Status) == 0;
}

long MicrosecondsSetting(const char* Name, long Otherwise)
{
    const char* Setting = std::getenv(Name);
    return Setting && *Setting ? std::strtol(Setting, nullptr, 10) : Otherwise;
}

void PauseBeforeWriting(int Descriptor)
{
    const std::string Slowed = SlowedPath(Descriptor);
    if (Slowed.empty())
        return;
    const long Microseconds = IsHeld(Slowed) ? MicrosecondsSetting("SLOW_WRITES_HELD_MICROSECONDS", 50000)
                                             : MicrosecondsSetting("SLOW_WRITES_MICROSECONDS", 1000);
    timespec Pause{Microseconds / 1000000, (Microseconds % 1000000) * 1000};
    nanosleep(&Pause, nullptr);
}

template <class TFunction>
TFunction Next(const char* Name)
{
    return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" ssize_t write(int Descriptor, const void* Bytes, size_t Count)
{
    static const auto Real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    PauseBeforeWriting(Descriptor);
    return Real(Descriptor, Bytes, Count);
}

extern "C" ssize_t pwrite(int Descriptor, const void* Bytes, size_t Count, off_t Offset)
{
    static const auto Real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    PauseBeforeWriting(Descriptor);
    return Real(Descriptor, Bytes, Count, Offset);
}

extern "C" ssize_t pwrite64(int Descriptor, const void* Bytes, size_t Count, off64_t Offset)
{
    static const auto Real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    PauseBeforeWriting(Descriptor);
    return Real(Descriptor, Bytes, Count, Offset);
}

extern "C" ssize_t writev(int Descriptor, const iovec* Parts, int Count)
{
    static const auto Real = Next<ssize_t (*)(int, const iovec*, int)>("writev");
    PauseBeforeWriting(Descriptor);
    return Real(Descriptor, Parts, Count);
}
