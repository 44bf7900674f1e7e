#include "call_hooks.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Set while a hook runs, so that the hook's own calls on this thread go straight through and
// cannot recurse.
thread_local bool InHook = false;

template <class TFunction>
TFunction* Next(const char* Name)
{
    // RTLD_NEXT skips the definition here; looking up the name in the usual order could find the
    // wrapper itself and recurse without end.
    return reinterpret_cast<TFunction*>(::dlsym(RTLD_NEXT, Name));
}

// Runs an armed hook outside of any other hook, and disarms it once it has acted.
template <class THook, class... TArguments>
void RunOnce(THook& Hook, TArguments... Arguments)
{
    if (!Hook || InHook)
        return;
    int Errno = errno;  // the caller reads the errno of the real call
    InHook = true;
    // A hook that returns false stays armed for the next call, so it can wait for the right path
    // or descriptor.
    if (Hook(Arguments...))
        Hook = nullptr;
    InHook = false;
    errno = Errno;
}

}  // namespace

void CallHooks::DisarmAll()
{
    BeforeOpen = nullptr;
    AfterRead = nullptr;
    AfterRename = nullptr;
    ShortReads = {};
    FlockFailure = 0;
    LinkFailure = 0;
}

std::string CallHooks::PathOfDescriptor(int Descriptor)
{
    char Path[4096];
    const std::string Link = "/proc/self/fd/" + std::to_string(Descriptor);
    ssize_t Length = ::readlink(Link.c_str(), Path, sizeof Path);
    // readlink() adds no terminating zero, so the length it returns bounds the string; a failure
    // (-1) gives an empty one.
    return Length > 0 ? std::string(Path, static_cast<std::size_t>(Length)) : std::string();
}

namespace {

bool EndsWith(const std::string& Text, const std::string& End)
{
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

}  // namespace

extern "C" int open(const char* Path, int Flags, ...)
{
    mode_t Mode = 0;
    if (Flags & (O_CREAT | O_TMPFILE)) {
        std::va_list Arguments;
        va_start(Arguments, Flags);
        Mode = static_cast<mode_t>(va_arg(Arguments, int));
        va_end(Arguments);
    }
    RunOnce(CallHooks::BeforeOpen, Path, Flags);
    static auto* Real = Next<int(const char*, int, ...)>("open");
    return Real(Path, Flags, Mode);
}

// The file layer opens the names of an output folder relative to its descriptor.
extern "C" int openat(int Folder, const char* Path, int Flags, ...)
{
    mode_t Mode = 0;
    if (Flags & (O_CREAT | O_TMPFILE)) {
        std::va_list Arguments;
        va_start(Arguments, Flags);
        Mode = static_cast<mode_t>(va_arg(Arguments, int));
        va_end(Arguments);
    }
    RunOnce(CallHooks::BeforeOpen, Path, Flags);
    static auto* Real = Next<int(int, const char*, int, ...)>("openat");
    return Real(Folder, Path, Flags, Mode);
}

extern "C" ssize_t read(int Descriptor, void* Buffer, size_t Count)
{
    static auto* Real = Next<ssize_t(int, void*, size_t)>("read");
    const CallHooks::TShortReads& Short = CallHooks::ShortReads;
    // With Most at 100, a read of 2048 bytes asks the system for 100, while one of 100 or fewer
    // skips the path lookup.
    if (!Short.NameEnd.empty() && !InHook && Count > Short.Most) {
        InHook = true;
        if (EndsWith(CallHooks::PathOfDescriptor(Descriptor), Short.NameEnd))
            Count = Short.Most;
        InHook = false;
    }
    ssize_t Result = Real(Descriptor, Buffer, Count);
    RunOnce(CallHooks::AfterRead, Descriptor, Result);
    return Result;
}

extern "C" int renameat2(int OldFolder, const char* OldName, int NewFolder, const char* NewName,
                         unsigned int Flags) noexcept
{
    static auto* Real = Next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    int Result = Real(OldFolder, OldName, NewFolder, NewName, Flags);
    if (Result == 0)
        RunOnce(CallHooks::AfterRename, OldName, NewName);
    return Result;
}

extern "C" int renameat(int OldFolder, const char* OldName, int NewFolder, const char* NewName) noexcept
{
    static auto* Real = Next<int(int, const char*, int, const char*)>("renameat");
    int Result = Real(OldFolder, OldName, NewFolder, NewName);
    if (Result == 0)
        RunOnce(CallHooks::AfterRename, OldName, NewName);
    return Result;
}

extern "C" int rename(const char* OldName, const char* NewName) noexcept
{
    static auto* Real = Next<int(const char*, const char*)>("rename");
    int Result = Real(OldName, NewName);
    if (Result == 0)
        RunOnce(CallHooks::AfterRename, OldName, NewName);
    return Result;
}

extern "C" int flock(int Descriptor, int Operation) noexcept
{
    // Unlike the hooks, this is not spent by use: each call fails, taking no lock, until the value
    // is 0 again.
    if (CallHooks::FlockFailure != 0) {
        errno = CallHooks::FlockFailure;
        return -1;
    }
    static auto* Real = Next<int(int, int)>("flock");
    return Real(Descriptor, Operation);
}

extern "C" int linkat(int OldFolder, const char* OldName, int NewFolder, const char* NewName, int Flags) noexcept
{
    if (CallHooks::LinkFailure != 0) {
        errno = CallHooks::LinkFailure;
        return -1;
    }
    static auto* Real = Next<int(int, const char*, int, const char*, int)>("linkat");
    return Real(OldFolder, OldName, NewFolder, NewName, Flags);
}
