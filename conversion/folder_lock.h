#pragma once

#include <cstdint>

// Holds the current directory for one conversion, so that two conversions never write
// into the same folder at once (from two windows, or two programs). Taking it does not
// wait: when another conversion holds the folder, the constructor raises
// EConversionError. The lock goes with the object, and with the process.
class TFolderLock {
public:
    TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock();

private:
    // What holds the lock: a descriptor of the folder, or a Windows mutex HANDLE; -1 when
    // the folder's file system keeps no locks.
    std::intptr_t Holder = -1;
};
