#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

class TFolder;

// Holds the output folder for one conversion, so that two conversions never write
// into the same folder at once (from two windows, or two programs). The lock goes with
// the object, and with the process.
class TFolderLock {
public:
    // Does not wait: when another conversion holds the folder, raises EConversionError.
    explicit TFolderLock(const TFolder& Folder);
    // Waits for as long as another conversion holds the folder, or until Stop is asked
    // for: none then, and nothing is held. Waiting is called when the wait begins and
    // again every tenth of a second while it lasts.
    static std::unique_ptr<TFolderLock> WaitFor(const TFolder& Folder, const std::function<void()>& Waiting,
                                                const std::stop_token& Stop);
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock();

private:
    TFolderLock() = default;

    // Takes the lock, or leaves the folder unguarded where it cannot be locked; false,
    // holding nothing, when another conversion holds it. Other failures raise.
    bool TryToLock(const TFolder& Folder);

    // What holds the lock: a descriptor of the folder, or a Windows semaphore HANDLE; -1 when
    // the folder's file system keeps no locks.
    std::intptr_t Holder = -1;
};
