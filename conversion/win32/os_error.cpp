/*
 * Raises Windows errors as EInOutError, mapping the code but keeping the raw one as cause;
 * RaiseLastOSError must run before another system call overwrites the thread's last error.
 */
#include "conversion/win32/os_error.h"

#include "conversion/in_out_error.h"

#include <windows.h>

#include <system_error>

std::int32_t ErrorCodeFromWindows(unsigned long Error)
{
    if (Error == ERROR_DISK_FULL || Error == ERROR_HANDLE_DISK_FULL)
        return InOutCode::DiskFull;
    return static_cast<std::int32_t>(Error);
}

void RaiseWindowsError(unsigned long Error)
{
    throw EInOutError(ErrorCodeFromWindows(Error), std::error_code(static_cast<int>(Error), std::system_category()));
}

void RaiseLastOSError()
{
    RaiseWindowsError(::GetLastError());
}
