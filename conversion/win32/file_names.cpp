#include "conversion/file_names.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/handle_identity.h"
#include "conversion/win32/wide_names.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <string>

namespace {

struct THandleCloser {
    void operator()(HANDLE Handle) const { ::CloseHandle(Handle); }
};
using TOwnedHandle = std::unique_ptr<void, THandleCloser>;

bool NameIsTaken(DWORD Error)
{
    return Error == ERROR_ALREADY_EXISTS || Error == ERROR_FILE_EXISTS;
}

}  // namespace

bool RenameFile(const std::string& OldName, const std::string& NewName)
{
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a taken name, in one step.
    if (::MoveFileExW(WideNameOrRaise(OldName).c_str(), WideNameOrRaise(NewName).c_str(), 0))
        return true;
    if (NameIsTaken(::GetLastError()))
        return false;
    RaiseLastOSError();
}

bool EraseFile(const std::string& Name)
{
    try {
        return ::DeleteFileW(WideNameOrRaise(Name).c_str()) != 0;
    } catch (const EInOutError&) {
        return false;  // a name that cannot be spelt in UTF-16 denotes no file
    }
}

std::optional<TFileIdentity> IdentityOfName(const std::string& Name)
{
    // No access rights: only the file's information is asked for. Backup semantics let a
    // folder be opened too; a symbolic link or junction is taken as itself.
    HANDLE Opened = ::CreateFileW(WideNameOrRaise(Name).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr);
    if (Opened == INVALID_HANDLE_VALUE) {
        // A missing folder on the way holds no file of that name either: the open or
        // create that follows reports it with its own code.
        const DWORD Error = ::GetLastError();
        if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        RaiseLastOSError();
    }
    TOwnedHandle Owned(Opened);
    return IdentityOfHandle(Owned.get());
}

std::string CurrentFolderPath()
{
    const DWORD Needed = ::GetCurrentDirectoryW(0, nullptr);
    if (Needed == 0)
        return {};
    std::wstring Path(Needed, L'\0');
    const DWORD Length = ::GetCurrentDirectoryW(Needed, Path.data());
    if (Length == 0 || Length >= Needed)
        return {};
    Path.resize(Length);
    try {
        return NarrowNameOrRaise(Path);
    } catch (const std::exception&) {
        return {};
    }
}
