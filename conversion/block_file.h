#pragma once

#include "conversion/system_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

// An untyped file read and written in blocks of bytes. It keeps no buffer: every block
// goes straight to the system. Each operation succeeds or raises EInOutError.
class TBlockFile {
public:
    // Opens an existing file for reading, at byte 0.
    void OpenForReading(const std::string& Name);
    // Creates the file, or empties an existing one, for reading and writing, at byte 0.
    void Create(const std::string& Name);
    // Create() in two steps, so that the caller can check what it opened before anything
    // of it is lost: opens the file for reading and writing, creating it when there is
    // none but keeping what it holds; Empty() then cuts it to length 0.
    void OpenWithoutEmptying(const std::string& Name);
    void Empty();
    // Creates a new, empty file for reading and writing where no file of that name is yet;
    // false, having opened nothing, when the name is taken (by any kind of file, or a link).
    [[nodiscard]] bool CreateNew(const std::string& Name);
    // The same three for the entry Name of Folder; a symbolic link under the name is
    // followed when it is opened for reading.
    void OpenForReading(const TFolder& Folder, const std::string& Name);
    void OpenWithoutEmptying(const TFolder& Folder, const std::string& Name);
    [[nodiscard]] bool CreateNew(const TFolder& Folder, const std::string& Name);

    // Reads up to Count bytes; fewer at the end of the file. Returns the number read.
    std::size_t ReadBlock(void* Buffer, std::size_t Count);
    // The same in as many reads as it takes: a read may return fewer bytes than asked
    // before the end (FUSE file systems with direct I/O do). Fewer only at the end.
    std::size_t ReadFully(void* Buffer, std::size_t Count);
    // Makes the next reads come from the file system, not from what the system kept of
    // earlier ones (where it keeps anything per name).
    void ForgetCachedContent();
    // Writes all Count bytes and returns Count; a write the system cuts short raises.
    std::size_t WriteBlock(const void* Buffer, std::size_t Count);
    // Makes the system put what it holds of the file onto the disk (TSystemFile::FlushToDisk).
    void FlushToDisk();
    // True when the position is at or beyond the size of the file.
    bool AtEnd();
    void Close();

    // Questions about the open file, asked of the system.
    TFileIdentity Identity() const;
    bool IsDiskFile() const;
    std::int64_t Size() const;
    std::int64_t SizeAtOpen() const;  // as TSystemFile's

private:
    enum class TMode { Closed, Input, InOut };
    void RequireOpen() const;

    TSystemFile File;
    TMode Mode = TMode::Closed;
    // Only this object moves the file's offset, so it keeps the position itself. The size
    // is asked of the system again whenever the position reaches the size last seen, so
    // a file that grows meanwhile is read to its new end.
    std::int64_t Position = 0;
    std::int64_t KnownSize = 0;
};
