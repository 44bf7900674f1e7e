#include "conversion/folder.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/final_paths.h"
#include "conversion/win32/folder_relative.h"
#include "conversion/win32/handle_identity.h"
#include "conversion/win32/os_error.h"
#include "conversion/win32/owned_handle.h"
#include "conversion/win32/wide_names.h"

#include <windows.h>
#include <winternl.h>
// <windows.h> makes ReplaceFile a macro for its own call; the folder layer's has the name.
#undef ReplaceFile

#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

HANDLE HandleOf(std::intptr_t Handle)
{
    return reinterpret_cast<HANDLE>(Handle);
}

// FILE_CS_FLAG_CASE_SENSITIVE_DIR of FILE_CASE_SENSITIVE_INFO, which mingw-w64's headers
// lack: the folder's names are compared with their letter case.
constexpr ULONG CaseSensitiveFolder = 0x00000001;

bool NameIsTaken(DWORD Error)
{
    return Error == ERROR_ALREADY_EXISTS || Error == ERROR_FILE_EXISTS;
}

bool NameIsMissing(DWORD Error)
{
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
}

FILE_BASIC_INFO BasicInformationOf(HANDLE Handle)
{
    FILE_BASIC_INFO Basic{};
    if (!::GetFileInformationByHandleEx(Handle, FileBasicInfo, &Basic, sizeof Basic))
        RaiseLastOSError();
    return Basic;
}

// Opens the folder that a path names, following links on the way and at its end: the
// user named it. A file that is no folder raises ENotAFolder.
TOwnedHandle OpenFolderByPath(const std::string& Path)
{
    const std::wstring Wide = WideNameOrRaise(Path);
    HANDLE Opened = ::CreateFileW(Wide.empty() ? L"." : Wide.c_str(), FolderRights, ShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Opened == INVALID_HANDLE_VALUE)
        RaiseLastOSError();
    TOwnedHandle Owned(Opened);
    if (!(BasicInformationOf(Opened).FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw ENotAFolder{Path};
    return Owned;
}

bool Exists(const std::wstring& Path)
{
    return ::GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Makes the folder Path, and first each missing folder on its way; an existing one is
// left as it is, whatever it is (the open that follows tells a file from a folder). What
// exists is not made again: a drive's or a share's root, which no call makes, among them.
void MakeFolders(std::wstring Path)
{
    while (Path.size() > 1 && (Path.back() == L'\\' || Path.back() == L'/'))
        Path.pop_back();
    if (Exists(Path) || ::CreateDirectoryW(Path.c_str(), nullptr) || NameIsTaken(::GetLastError()))
        return;
    if (::GetLastError() != ERROR_PATH_NOT_FOUND)
        RaiseLastOSError();
    const std::size_t Separator = Path.find_last_of(L"\\/");
    if (Separator == std::wstring::npos || Separator == 0) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        RaiseLastOSError();
    }
    MakeFolders(Path.substr(0, Separator + 1));
    if (!::CreateDirectoryW(Path.c_str(), nullptr) && !NameIsTaken(::GetLastError()))
        RaiseLastOSError();
}

std::string JoinedPath(const std::string& Folder, const std::string& Name)
{
    if (Folder.empty())
        return Name;
    if (Folder.back() == '\\' || Folder.back() == '/')
        return Folder + Name;
    return Folder + "\\" + Name;
}

}  // namespace

TFolder::TFolder(std::intptr_t AHandle, std::string AShownPath)
    : Handle(AHandle), ShownPath(std::move(AShownPath)), FolderIdentity(IdentityOfHandle(HandleOf(AHandle)))
{
}

TFolder::TFolder(TFolder&& Other) noexcept
    : Handle(std::exchange(Other.Handle, NoHandle)), ShownPath(std::move(Other.ShownPath)),
      FolderIdentity(Other.FolderIdentity)
{
}

TFolder& TFolder::operator=(TFolder&& Other) noexcept
{
    if (this != &Other) {
        if (Handle != NoHandle)
            ::CloseHandle(HandleOf(Handle));
        Handle = std::exchange(Other.Handle, NoHandle);
        ShownPath = std::move(Other.ShownPath);
        FolderIdentity = Other.FolderIdentity;
    }
    return *this;
}

TFolder::~TFolder()
{
    if (Handle != NoHandle)
        ::CloseHandle(HandleOf(Handle));
}

TFolder TFolder::Open(const std::string& Path)
{
    TOwnedHandle Opened = OpenFolderByPath(Path);
    TFolder Folder(reinterpret_cast<std::intptr_t>(Opened.get()), Path);
    (void)Opened.release();
    return Folder;
}

TFolder TFolder::OpenMaking(const std::string& Path)
{
    const std::wstring Wide = WideNameOrRaise(Path);
    if (!Wide.empty())
        MakeFolders(Wide);
    return Open(Path);
}

TFolder TFolder::Current()
{
    TOwnedHandle Opened = OpenFolderByPath(".");
    std::string Shown = CurrentFolderPath();
    TFolder Folder(reinterpret_cast<std::intptr_t>(Opened.get()), Shown.empty() ? "." : Shown);
    (void)Opened.release();
    return Folder;
}

std::optional<TFolder> TFolder::Subfolder(const std::string& Name, bool Make) const
{
    const std::wstring Wide = BareWideNameOrRaise(Name);
    const std::string Shown = JoinedPath(ShownPath, Name);
    // The entry itself, never what a reparse point under the name leads to.
    constexpr ULONG Options = FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT;
    DWORD Error = NO_ERROR;
    if (Make) {
        HANDLE Made = OpenRelative(HandleOf(Handle), Wide, FolderRights, FILE_CREATE, Options, Error);
        if (Made != INVALID_HANDLE_VALUE) {
            TOwnedHandle Owned(Made);
            TFolder Entered(reinterpret_cast<std::intptr_t>(Owned.get()), Shown);
            (void)Owned.release();
            return Entered;
        }
        if (!NameIsTaken(Error))
            RaiseWindowsError(Error);
    }
    HANDLE Opened = OpenRelative(HandleOf(Handle), Wide, FolderRights, FILE_OPEN, Options, Error);
    if (Opened == INVALID_HANDLE_VALUE) {
        // A name that is taken but opens nothing is a link that leads nowhere: Wine shows
        // a Unix one so, as missing, while its name refuses a new folder.
        if (NameIsMissing(Error) && Make)
            throw ELinkedFolder{Shown};
        if (NameIsMissing(Error))
            return std::nullopt;
        if (Error == ERROR_DIRECTORY)  // a file that is no folder
            throw ENotAFolder{Shown};
        RaiseWindowsError(Error);
    }
    TOwnedHandle Owned(Opened);
    if ((BasicInformationOf(Opened).FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !IsEntryOf(Opened, HandleOf(Handle), Wide))
        throw ELinkedFolder{Shown};
    TFolder Entered(reinterpret_cast<std::intptr_t>(Owned.get()), Shown);
    (void)Owned.release();
    return Entered;
}

namespace {

// Gives the file OldName of Folder the name NewName in the same folder, by the native call
// (the Win32 one takes the new name for a path of its own, not one under RootDirectory):
// FileRenameInformation moves the name, FileLinkInformation adds a second one; Replace
// says whether a file under NewName is replaced. The name itself is acted on, a link under
// it too, as MoveFileExW and CreateHardLinkW act on one. The system's outcome.
DWORD NameInFolder(const TFolder& Folder, const std::string& OldName, const std::string& NewName,
                   FILE_INFORMATION_CLASS Kind, bool Replace)
{
    const std::wstring Old = BareWideNameOrRaise(OldName);
    const std::wstring New = BareWideNameOrRaise(NewName);
    const HANDLE FolderHandle = HandleOf(Folder.NativeHandle());
    DWORD Error = NO_ERROR;
    const ACCESS_MASK Rights = Kind == FileRenameInformation ? DELETE : FILE_WRITE_ATTRIBUTES;
    HANDLE Opened = OpenRelative(FolderHandle, Old, Rights, FILE_OPEN, FILE_OPEN_REPARSE_POINT, Error);
    if (Opened == INVALID_HANDLE_VALUE)
        RaiseWindowsError(Error);
    TOwnedHandle Owned(Opened);
    if (!KeptPathLeadsToIt(Opened))
        RaiseWindowsError(ERROR_INVALID_HANDLE);
    // The structure ends in the new name, whose length it carries; its buffer is as long as
    // the name needs, aligned for the structure. Both kinds share the renaming one's layout.
    const std::size_t Bytes = offsetof(FILE_RENAME_INFORMATION, FileName) + (New.size() + 1) * sizeof(wchar_t);
    std::vector<std::max_align_t> Buffer((Bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    auto* Naming = reinterpret_cast<FILE_RENAME_INFORMATION*>(Buffer.data());
    Naming->ReplaceIfExists = Replace ? TRUE : FALSE;
    Naming->RootDirectory = FolderHandle;
    Naming->FileNameLength = static_cast<ULONG>(New.size() * sizeof(wchar_t));
    std::memcpy(Naming->FileName, New.c_str(), (New.size() + 1) * sizeof(wchar_t));
    IO_STATUS_BLOCK Status{};
    const NTSTATUS Outcome = ::NtSetInformationFile(Opened, &Status, Naming, static_cast<ULONG>(Bytes), Kind);
    return NT_SUCCESS(Outcome) ? NO_ERROR : ::RtlNtStatusToDosError(Outcome);
}

}  // namespace

bool RenameFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName)
{
    const DWORD Failure = NameInFolder(Folder, OldName, NewName, FileRenameInformation, false);
    if (Failure == NO_ERROR)
        return true;
    if (NameIsTaken(Failure))
        return false;
    RaiseWindowsError(Failure);
}

void ReplaceFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName)
{
    if (const DWORD Failure = NameInFolder(Folder, OldName, NewName, FileRenameInformation, true); Failure != NO_ERROR)
        RaiseWindowsError(Failure);
}

std::optional<bool> LinkFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName)
{
    const DWORD Failure = NameInFolder(Folder, OldName, NewName, FileLinkInformation, false);
    if (Failure == NO_ERROR)
        return true;
    if (NameIsTaken(Failure))
        return false;
    // FAT and exFAT keep no second names, nor do some shares.
    if (Failure == ERROR_NOT_SUPPORTED || Failure == ERROR_INVALID_FUNCTION)
        return std::nullopt;
    RaiseWindowsError(Failure);
}

bool EraseFile(const TFolder& Folder, const std::string& Name)
{
    try {
        const std::wstring Wide = BareWideNameOrRaise(Name);
        DWORD Error = NO_ERROR;
        // A link under the name is deleted itself, as DeleteFileW deletes one; a folder is not.
        HANDLE Opened = OpenRelative(HandleOf(Folder.NativeHandle()), Wide, DELETE, FILE_OPEN,
                                     FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, Error);
        if (Opened == INVALID_HANDLE_VALUE)
            return false;
        TOwnedHandle Owned(Opened);
        if (!KeptPathLeadsToIt(Opened))
            return false;
        FILE_DISPOSITION_INFO Disposition{TRUE};
        return ::SetFileInformationByHandle(Opened, FileDispositionInfo, &Disposition, sizeof Disposition) != 0;
    } catch (const EInOutError&) {
        return false;  // a name that cannot be spelt in UTF-16 denotes no file
    }
}

std::optional<TFileIdentity> IdentityOfName(const TFolder& Folder, const std::string& Name)
{
    // No rights but to read the information; a folder opens too, and a symbolic link or
    // junction is taken as itself.
    DWORD Error = NO_ERROR;
    HANDLE Opened = OpenRelative(HandleOf(Folder.NativeHandle()), BareWideNameOrRaise(Name), 0, FILE_OPEN,
                                 FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT, Error);
    if (Opened == INVALID_HANDLE_VALUE) {
        if (NameIsMissing(Error))
            return std::nullopt;
        RaiseWindowsError(Error);
    }
    TOwnedHandle Owned(Opened);
    return IdentityOfHandle(Opened);
}

namespace {

// One way to read a folder's entries by its handle: the class of information, the one
// that starts the listing again, and where the name, its length and the attributes lie
// in an entry. FileIdBothDirectoryInfo is the one NTFS and FAT give; some file systems
// (network ones among them) give FileFullDirectoryInfo alone.
struct TListingClass {
    FILE_INFO_BY_HANDLE_CLASS Restart;
    FILE_INFO_BY_HANDLE_CLASS Next;
};

constexpr TListingClass IdBoth{FileIdBothDirectoryRestartInfo, FileIdBothDirectoryInfo};
constexpr TListingClass Full{FileFullDirectoryRestartInfo, FileFullDirectoryInfo};

struct TEntryFields {
    DWORD NextEntryOffset;
    DWORD Attributes;
    std::wstring Name;
};

TEntryFields FieldsOf(const TListingClass& Class, const unsigned char* Entry)
{
    if (Class.Next == FileIdBothDirectoryInfo) {
        const auto* Both = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(Entry);
        return {Both->NextEntryOffset, Both->FileAttributes,
                std::wstring(Both->FileName, Both->FileNameLength / sizeof(wchar_t))};
    }
    const auto* Fuller = reinterpret_cast<const FILE_FULL_DIR_INFO*>(Entry);
    return {Fuller->NextEntryOffset, Fuller->FileAttributes,
            std::wstring(Fuller->FileName, Fuller->FileNameLength / sizeof(wchar_t))};
}

bool ClassNotTaken(DWORD Error)
{
    return Error == ERROR_INVALID_PARAMETER || Error == ERROR_NOT_SUPPORTED || Error == ERROR_INVALID_LEVEL ||
           Error == ERROR_INVALID_FUNCTION;
}

// Reads the whole listing in the given class into Entries; false, having read nothing,
// when the file system does not give that class.
bool ReadListing(HANDLE Listing, const TListingClass& Class, std::vector<TFolderEntry>& Entries)
{
    std::vector<std::uint64_t> Buffer(64 * 1024 / sizeof(std::uint64_t));
    const auto BufferBytes = static_cast<DWORD>(Buffer.size() * sizeof(std::uint64_t));
    for (bool First = true;; First = false) {
        if (!::GetFileInformationByHandleEx(Listing, First ? Class.Restart : Class.Next, Buffer.data(), BufferBytes)) {
            const DWORD Error = ::GetLastError();
            if (Error == ERROR_NO_MORE_FILES)
                return true;
            if (First && ClassNotTaken(Error))
                return false;
            RaiseWindowsError(Error);
        }
        const auto* Entry = reinterpret_cast<const unsigned char*>(Buffer.data());
        for (;;) {
            const TEntryFields Fields = FieldsOf(Class, Entry);
            if (Fields.Name != L"." && Fields.Name != L"..") {
                // A junction or symbolic link to a folder is a reparse point with the
                // folder's attribute; it is not gone through.
                TEntryKind Kind = ekFile;
                if (Fields.Attributes & FILE_ATTRIBUTE_DIRECTORY)
                    Kind = (Fields.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? ekLinkToFolder : ekFolder;
                Entries.push_back({NarrowNameOrRaise(Fields.Name), Kind});
            }
            if (Fields.NextEntryOffset == 0)
                break;
            Entry += Fields.NextEntryOffset;
        }
    }
}

}  // namespace

std::vector<TFolderEntry> FolderEntries(const TFolder& Folder)
{
    // A listing's place is kept in the handle's file object: a handle of its own, opened
    // afresh on the same folder, so that two listings of one folder never share it.
    HANDLE Listing = ::ReOpenFile(HandleOf(Folder.NativeHandle()), FILE_LIST_DIRECTORY | SYNCHRONIZE, ShareAll,
                                  FILE_FLAG_BACKUP_SEMANTICS);
    if (Listing == INVALID_HANDLE_VALUE)
        RaiseLastOSError();
    TOwnedHandle Owned(Listing);
    std::vector<TFolderEntry> Entries;
    if (!ReadListing(Listing, IdBoth, Entries) && !ReadListing(Listing, Full, Entries)) {
        ::SetLastError(ERROR_NOT_SUPPORTED);
        RaiseLastOSError();
    }
    return Entries;
}

namespace {

// A folder of a share: its server decides how names compare (a Samba share may compare
// them with their letter case, whatever it calls its file system).
bool IsOnAShare(HANDLE Folder)
{
    FILE_REMOTE_PROTOCOL_INFO Protocol{};
    return ::GetFileInformationByHandleEx(Folder, FileRemoteProtocolInfo, &Protocol, sizeof Protocol) != 0;
}

// The local file systems whose names the file interface compares without letter case
// (as it opens every name here), but in a folder marked case-sensitive.
bool FoldsByItsName(const std::wstring& FileSystem)
{
    for (const wchar_t* Folding : {L"NTFS", L"ReFS", L"FAT", L"FAT32", L"exFAT", L"CDFS", L"UDF"})
        if (FileSystem == Folding)
            return true;
    return false;
}

std::optional<std::wstring> FileSystemNameOf(HANDLE Folder)
{
    wchar_t Name[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationByHandleW(Folder, nullptr, 0, nullptr, nullptr, nullptr, Name, MAX_PATH + 1))
        return std::nullopt;
    return std::wstring(Name);
}

}  // namespace

std::optional<bool> FileSystemFoldsCase(const TFolder& Folder)
{
    const HANDLE Handle = HandleOf(Folder.NativeHandle());
    // A folder marked case-sensitive (as Windows lets a Linux subsystem's folders be)
    // keeps two spellings apart; a system without the mark has no such folder.
    FILE_CASE_SENSITIVE_INFO CaseSensitive{};
    if (::GetFileInformationByHandleEx(Handle, FileCaseSensitiveInfo, &CaseSensitive, sizeof CaseSensitive) &&
        (CaseSensitive.Flags & CaseSensitiveFolder))
        return false;
    if (IsOnAShare(Handle))
        return std::nullopt;
    const std::optional<std::wstring> FileSystem = FileSystemNameOf(Handle);
    if (FileSystem && FoldsByItsName(*FileSystem))
        return true;
    return std::nullopt;
}
