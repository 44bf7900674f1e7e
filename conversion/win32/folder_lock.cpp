#include "conversion/folder_lock.h"

#include "conversion/folder.h"
#include "conversion/in_out_error.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The name that every conversion in this session uses for a folder: its volume serial
// number and file index, so that any spelling or path of the folder gives the same name.
std::wstring LockNameOf(const TFolder& Folder)
{
    const TFileIdentity& Identity = Folder.Identity();
    wchar_t Name[64];
    std::swprintf(Name, sizeof Name / sizeof Name[0], L"Local\\pellam-folder-%08llx-%016llx",
                  static_cast<unsigned long long>(Identity.Volume), static_cast<unsigned long long>(Identity.Index));
    return Name;
}

}  // namespace

// A named semaphore with a single count. Unlike a mutex it is not re-entrant, so a
// second conversion is refused from the same thread too, not only from other threads
// and programs. The count needs no release when a holder dies: only holders keep a
// handle open, and the object goes with its last handle, at the latest with the process.
bool TFolderLock::TryToLock(const TFolder& Folder)
{
    HANDLE Semaphore = ::CreateSemaphoreW(nullptr, 1, 1, LockNameOf(Folder).c_str());
    if (!Semaphore)
        RaiseLastOSError();
    const DWORD Outcome = ::WaitForSingleObject(Semaphore, 0);
    if (Outcome == WAIT_OBJECT_0) {
        Holder = reinterpret_cast<std::intptr_t>(Semaphore);
        return true;
    }
    const DWORD Error = ::GetLastError();
    ::CloseHandle(Semaphore);
    if (Outcome == WAIT_TIMEOUT)
        return false;
    ::SetLastError(Error);
    RaiseLastOSError();
}

TFolderLock::~TFolderLock()
{
    if (Holder == -1)
        return;
    HANDLE Semaphore = reinterpret_cast<HANDLE>(Holder);
    ::ReleaseSemaphore(Semaphore, 1, nullptr);
    ::CloseHandle(Semaphore);
}
