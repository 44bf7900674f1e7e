/*
 * Copies the rest of a file, from a byte offset on, through bare open, lseek, read and write.
 * PlainCopy opens both descriptors, moves the source to the offset, then hands each block from
 * ReadSome to WriteAll until ReadSome returns 0. A failed step throws through Fail, which words
 * the current errno, and unwinding closes what was opened.
 */
#include "plain_copy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& What, const std::string& Name)
{
    throw std::runtime_error("plain copy: " + What + " " + Name + ": " + std::strerror(errno));
}

// An open file descriptor, closed when it goes.
class TDescriptor {
public:
    TDescriptor(const std::string& AName, int Flags) : Name(AName), Fd(open(AName.c_str(), Flags, 0666))
    {
        // A throw here leaves the object unconstructed, so the destructor does not run and close
        // never sees -1.
        if (Fd < 0)
            Fail("cannot open", AName);
    }
    ~TDescriptor() { close(Fd); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return Fd; }
    const std::string Name;

private:
    int Fd;
};

// Reads up to Size bytes; 0 at the end of the file. A failed read fails the copy.
std::size_t ReadSome(const TDescriptor& In, char* Into, std::size_t Size)
{
    for (;;) {
        const ssize_t Read = read(In.Get(), Into, Size);
        if (Read >= 0)
            return static_cast<std::size_t>(Read);
        // A signal that interrupts read before any byte arrives gives EINTR, and the read is tried
        // again.
        if (errno != EINTR)
            Fail("cannot read", In.Name);
    }
}

void WriteAll(const TDescriptor& Out, const char* From, std::size_t Size)
{
    while (Size > 0) {
        const ssize_t Written = write(Out.Get(), From, Size);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            Fail("cannot write", Out.Name);
        // write may take less than it was given: when 1500 of 2048 bytes go out, the next round
        // writes the 548 left.
        From += Written;
        Size -= static_cast<std::size_t>(Written);
    }
}

}  // namespace

void PlainCopy(const std::string& Source, std::size_t Offset, const std::string& Target, std::size_t BlockSize)
{
    const TDescriptor In(Source, O_RDONLY);
    const TDescriptor Out(Target, O_WRONLY | O_CREAT | O_TRUNC);
    if (lseek(In.Get(), static_cast<off_t>(Offset), SEEK_SET) < 0)
        Fail("cannot seek in", Source);
    std::vector<char> Block(BlockSize);
    while (const std::size_t Read = ReadSome(In, Block.data(), Block.size()))
        WriteAll(Out, Block.data(), Read);
}
