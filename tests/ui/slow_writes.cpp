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
// With SLOW_WRITES_LEAP naming a file (a bare name too), the first of those writes that
// finds it reads a number of seconds from it, removes it, and from then on the program's
// monotonic clocks read that much later: a test of what a run does once it has lasted
// long lets it have lasted so at once, and knows the program has taken the leap when the
// file is gone, instead of waiting for the time to pass.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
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

// The file that the setting Name names, beside the slowed file when a bare name; else empty.
std::string SignalFile(const char* Name, const std::string& Slowed)
{
    const char* Setting = std::getenv(Name);
    if (!Setting || !*Setting)
        return {};
    std::string Path = Setting;
    if (Path.find('/') == std::string::npos)
        Path = Slowed.substr(0, Slowed.rfind('/') + 1) + Path;
    return Path;
}

bool IsHeld(const std::string& Slowed)
{
    const std::string Hold = SignalFile("SLOW_WRITES_HOLD", Slowed);
    struct stat Status;
    return !Hold.empty() && stat(Hold.c_str(), &Status) == 0;
}

// How far the monotonic clocks have leapt, in seconds; read by any thread.
std::atomic<long> LeapSeconds{0};

void TakeLeap(const std::string& Slowed)
{
    const std::string Leap = SignalFile("SLOW_WRITES_LEAP", Slowed);
    if (Leap.empty())
        return;
    std::FILE* File = std::fopen(Leap.c_str(), "r");
    if (!File)
        return;
    long Seconds = 0;
    const bool Read = std::fscanf(File, "%ld", &Seconds) == 1;
    std::fclose(File);
    // A file still being written holds no number yet: it is read again at the next write.
    if (!Read)
        return;
    LeapSeconds += Seconds;
    std::remove(Leap.c_str());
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
    TakeLeap(Slowed);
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

// The clocks that measure how long something has lasted; the wall clock is left alone.
extern "C" int clock_gettime(clockid_t Clock, timespec* Time)
{
    static const auto Real = Next<int (*)(clockid_t, timespec*)>("clock_gettime");
    const int Result = Real(Clock, Time);
    const bool Monotonic = Clock == CLOCK_MONOTONIC || Clock == CLOCK_MONOTONIC_RAW ||
                           Clock == CLOCK_MONOTONIC_COARSE || Clock == CLOCK_BOOTTIME;
    if (Result == 0 && Monotonic)
        Time->tv_sec += LeapSeconds.load();
    return Result;
}
