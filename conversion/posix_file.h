#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// The identity of a file on disk: two names denote the same file exactly when these agree.
struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// An owned POSIX file descriptor: the one place where the file layer meets the system.
// Every call retries on EINTR and raises EInOutError on failure; only the destructor,
// which must not throw, closes quietly.
class TPosixFile {
public:
    TPosixFile() = default;
    TPosixFile(const TPosixFile&) = delete;
    TPosixFile& operator=(const TPosixFile&) = delete;
    ~TPosixFile();

    // Opens an existing file for reading.
    void OpenForReading(const std::string& Name);
    enum class TAccess { WriteOnly, ReadWrite };
    // Creates the file or empties an existing one. A symbolic link is not followed.
    void Create(const std::string& Name, TAccess Access);

    bool IsOpen() const noexcept { return Descriptor >= 0; }

    // Reads up to Count bytes; returns 0 only at the end of the file.
    std::size_t ReadSome(void* Buffer, std::size_t Count);
    // Writes all Count bytes, looping over partial writes.
    void WriteAll(const void* Buffer, std::size_t Count);

    std::int64_t Size() const;
    TFileIdentity Identity() const;

    void Close();

private:
    void Open(const std::string& Name, int Flags);

    int Descriptor = -1;
};
