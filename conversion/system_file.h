#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The identity of a file on disk: two names denote the same file exactly when these agree.
// POSIX: device and inode; Windows: volume serial number and file index.
struct TFileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    bool operator==(const TFileIdentity&) const = default;
};

class TFolder;

// An owned handle of an open file: the one place where the file layer meets the system.
// Names are UTF-8. Every call raises EInOutError on failure, with the system's own code;
// only the destructor, which must not throw, closes quietly.
//
// No open ever waits: a pipe or device under a name is opened without blocking (or the
// open fails), so that the caller can look at what it got with IsDiskFile() and refuse it.
class TSystemFile {
public:
    TSystemFile() = default;
    TSystemFile(const TSystemFile&) = delete;
    TSystemFile& operator=(const TSystemFile&) = delete;
    ~TSystemFile();

    // Opens an existing file for reading. Others may go on reading, writing, renaming and
    // deleting it meanwhile.
    void OpenForReading(const std::string& Name);
    // The same for the entry Name of Folder; a symbolic link under the name is followed.
    void OpenForReading(const TFolder& Folder, const std::string& Name);

    enum class TAccess { WriteOnly, ReadWrite };
    // Opens the file for writing, creating it when there is none, but keeps what it
    // holds: the caller checks what was opened before it empties it with Truncate().
    // A symbolic link under the name is not followed.
    void OpenForWriting(const std::string& Name, TAccess Access);
    // The same for the entry Name of Folder.
    void OpenForWriting(const TFolder& Folder, const std::string& Name, TAccess Access);

    // Creates a new file for writing, where no file of that name is yet. Returns false,
    // having opened nothing, when the name is taken (by any kind of file, or a link).
    [[nodiscard]] bool CreateNew(const std::string& Name, TAccess Access);
    // The same for the entry Name of Folder.
    [[nodiscard]] bool CreateNew(const TFolder& Folder, const std::string& Name, TAccess Access);

    bool IsOpen() const noexcept { return Handle != NoHandle; }

    // True for a plain file on a disk; false for a pipe, socket, device or directory.
    bool IsDiskFile() const;

    // Empties the file: its length becomes 0, and so does the position.
    void Truncate();

    // Reads up to Count bytes; returns 0 only at the end of the file.
    std::size_t ReadSome(void* Buffer, std::size_t Count);
    // Writes all Count bytes, looping over partial writes. A write that the system takes
    // none of, or refuses for want of space, raises 101 (disk full).
    void WriteAll(const void* Buffer, std::size_t Count);

    std::int64_t Size() const;
    // The size when the file was opened, where the open told it at no cost (POSIX);
    // else the size now.
    std::int64_t SizeAtOpen() const { return OpenedSize ? *OpenedSize : Size(); }
    // Makes the system write what it holds of the file's content onto the disk before
    // it returns (POSIX: fsync; Windows: FlushFileBuffers), so that a file put in another's
    // place by a rename is whole even after a crash of the machine.
    void FlushToDisk();
    // Drops what the system keeps of the file's content, so that the next reads ask the
    // file system (POSIX: its page cache, which FUSE keeps per name; Windows keeps one
    // cache per file, and this does nothing). Never raises.
    void ForgetCachedContent() noexcept;
    // The identity of the open file, read once and kept: a file keeps its identity while it
    // is open. Where the open did not tell it, it is read the first time it is asked, as
    // asking may cost a round trip (to the server of a network share). Not every system
    // tells it through a handle opened before the file was renamed: a caller that renames
    // a file it holds asks before.
    TFileIdentity Identity() const;

    void Close();

private:
    // The opens of both forms, relative to the handle of the folder that holds Name (the
    // system's own value for the current directory where the name is a path).
    void OpenForReadingAt(std::intptr_t Folder, const std::string& Name);
    void OpenForWritingAt(std::intptr_t Folder, const std::string& Name, TAccess Access);
    [[nodiscard]] bool CreateNewAt(std::intptr_t Folder, const std::string& Name, TAccess Access);

    // A POSIX descriptor or a Windows HANDLE; -1 is "none" for both.
    static constexpr std::intptr_t NoHandle = -1;
    std::intptr_t Handle = NoHandle;
    // What the system said of the open file, kept, since what a handle denotes never
    // changes while it is open: none until asked, unless the open told it.
    mutable std::optional<TFileIdentity> KnownIdentity;
    mutable std::optional<bool> KnownDiskFile;
    std::optional<std::int64_t> OpenedSize;
};
