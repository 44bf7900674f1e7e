#include "conversion/file_names.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/handle_identity.h"
#include "conversion/win32/owned_handle.h"
#include "conversion/win32/wide_names.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <string>

namespace {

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
    HANDLE Opened =
        ::CreateFileW(WideNameOrRaise(Name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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

std::vector<TFolderEntry> FolderEntries(const std::string& Folder)
{
    std::wstring Pattern = WideNameOrRaise(Folder);
    if (!Pattern.empty() && Pattern.back() != L'\\' && Pattern.back() != L'/')
        Pattern += L'\\';
    Pattern += L'*';
    WIN32_FIND_DATAW Found{};
    HANDLE Search = ::FindFirstFileExW(Pattern.c_str(), FindExInfoBasic, &Found, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
    if (Search == INVALID_HANDLE_VALUE)
        RaiseLastOSError();
    std::vector<TFolderEntry> Entries;
    const auto CloseSearch = [](HANDLE Handle) { ::FindClose(Handle); };
    std::unique_ptr<void, decltype(CloseSearch)> Owned(Search, CloseSearch);
    do {
        const std::wstring Name = Found.cFileName;
        if (Name == L"." || Name == L"..")
            continue;
        // A junction or symbolic link to a folder is a reparse point with the folder's
        // attribute; it is not gone through.
        TEntryKind Kind = ekFile;
        if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Kind = (Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? ekLinkToFolder : ekFolder;
        Entries.push_back({NarrowNameOrRaise(Name), Kind});
    } while (::FindNextFileW(Search, &Found));
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        RaiseLastOSError();
    return Entries;
}

bool IsFolder(const std::string& Name)
{
    try {
        const DWORD Attributes = ::GetFileAttributesW(WideNameOrRaise(Name).c_str());
        return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY);
    } catch (const EInOutError&) {
        return false;
    }
}

bool CreateFolder(const std::string& Name)
{
    if (::CreateDirectoryW(WideNameOrRaise(Name).c_str(), nullptr))
        return true;
    if (NameIsTaken(::GetLastError()))
        return false;
    RaiseLastOSError();
}
