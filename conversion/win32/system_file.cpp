#include "conversion/system_file.h"

#include "conversion/folder.h"
#include "conversion/in_out_error.h"
#include "conversion/win32/final_paths.h"
#include "conversion/win32/folder_relative.h"
#include "conversion/win32/handle_identity.h"
#include "conversion/win32/os_error.h"
#include "conversion/win32/wide_names.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

namespace {

// One ReadFile or WriteFile moves at most this much; larger requests loop.
constexpr std::size_t LargestTransfer = 1u << 30;

HANDLE HandleOf(std::intptr_t Handle)
{
    return reinterpret_cast<HANDLE>(Handle);
}

TFileIdentity IdentityFromInformation(const BY_HANDLE_FILE_INFORMATION& Information)
{
    return {Information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(Information.nFileIndexHigh) << 32) | Information.nFileIndexLow};
}

BY_HANDLE_FILE_INFORMATION InformationOf(std::intptr_t Handle)
{
    BY_HANDLE_FILE_INFORMATION Information{};
    if (!::GetFileInformationByHandle(HandleOf(Handle), &Information))
        RaiseLastOSError();
    return Information;
}

// A pipe or device may have no identity to read; it then has none.
std::optional<TFileIdentity> IdentityIfAny(std::intptr_t Handle)
{
    BY_HANDLE_FILE_INFORMATION Information{};
    if (!::GetFileInformationByHandle(HandleOf(Handle), &Information))
        return std::nullopt;
    return IdentityFromInformation(Information);
}

// The folder handle that the opens by name pass: none, and Name is then a path, relative
// to the current directory or full, that CreateFileW walks as the system resolves it.
constexpr std::intptr_t ByPath = 0;

// Where an open looks for its file: a path, or a bare name under a folder's handle.
struct TPlace {
    HANDLE Folder = nullptr;  // none for a path
    std::wstring Name;
};

TPlace PlaceOf(std::intptr_t Folder, const std::string& Name)
{
    if (Folder == ByPath)
        return {nullptr, WideNameOrRaise(Name)};
    return {HandleOf(Folder), BareWideNameOrRaise(Name)};
}

enum class TDisposition { Existing, New };
enum class TLinks { Follow, OpenItself };

// Opens the file of Place, never a folder; INVALID_HANDLE_VALUE, with the Windows error
// code in Error, when it cannot. Both ways ask for the same rights: CreateFileW adds the
// right to wait on the handle and to read its attributes, and so does OpenRelative.
HANDLE OpenAt(const TPlace& Place, DWORD Rights, TDisposition Disposition, TLinks Links, DWORD& Error)
{
    if (Place.Folder)
        return OpenRelative(
            Place.Folder, Place.Name, Rights, Disposition == TDisposition::New ? FILE_CREATE : FILE_OPEN,
            FILE_NON_DIRECTORY_FILE | (Links == TLinks::OpenItself ? FILE_OPEN_REPARSE_POINT : 0), Error);
    HANDLE Opened = ::CreateFileW(
        Place.Name.c_str(), Rights, ShareAll, nullptr, Disposition == TDisposition::New ? CREATE_NEW : OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | (Links == TLinks::OpenItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (Opened == INVALID_HANDLE_VALUE)
        Error = ::GetLastError();
    return Opened;
}

// A file opened for writing must lie where its place says (final_paths.h).
bool LiesWhereItsPlaceSays(HANDLE Opened, const TPlace& Place)
{
    return Place.Folder ? IsEntryOf(Opened, Place.Folder, Place.Name) : IsFileOfPath(Opened, Place.Name);
}

// The failure of an open that met a symbolic link, as the POSIX layer reports one.
[[noreturn]] void RaiseSymbolicLink()
{
    throw EInOutError(ERROR_CANT_RESOLVE_FILENAME, std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

bool NameIsTaken(DWORD Error)
{
    return Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS;
}

// Opens the existing file of Place for writing, or creates one where no file is, never
// through a symbolic link: an existing name is first opened without any rights and its
// place checked, and the file opened for writing must be that one; a name that exists
// but opens nothing is a link to nowhere, which a create would follow. Identity gets the
// identity of the existing file opened, which the check has read.
std::intptr_t OpenForWritingInPlace(const TPlace& Place, DWORD Rights, std::optional<TFileIdentity>& Identity)
{
    DWORD Error = NO_ERROR;
    HANDLE Probe = OpenAt(Place, 0, TDisposition::Existing, TLinks::OpenItself, Error);
    if (Probe == INVALID_HANDLE_VALUE) {
        if (Error != ERROR_FILE_NOT_FOUND)
            RaiseWindowsError(Error);
        HANDLE Created = OpenAt(Place, Rights, TDisposition::New, TLinks::OpenItself, Error);
        if (Created != INVALID_HANDLE_VALUE)
            return reinterpret_cast<std::intptr_t>(Created);
        if (NameIsTaken(Error))
            RaiseSymbolicLink();
        RaiseWindowsError(Error);
    }
    const bool InPlace = LiesWhereItsPlaceSays(Probe, Place);
    const std::optional<TFileIdentity> Probed = IdentityIfAny(reinterpret_cast<std::intptr_t>(Probe));
    ::CloseHandle(Probe);
    if (!InPlace)
        RaiseSymbolicLink();
    HANDLE Opened = OpenAt(Place, Rights, TDisposition::Existing, TLinks::OpenItself, Error);
    if (Opened == INVALID_HANDLE_VALUE)
        RaiseWindowsError(Error);
    if (IdentityIfAny(reinterpret_cast<std::intptr_t>(Opened)) != Probed) {  // swapped meanwhile
        ::CloseHandle(Opened);
        RaiseSymbolicLink();
    }
    Identity = Probed;
    return reinterpret_cast<std::intptr_t>(Opened);
}

DWORD WriteRights(TSystemFile::TAccess Access)
{
    return Access == TSystemFile::TAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
}

std::intptr_t FolderHandleOf(const TFolder& Folder)
{
    return Folder.NativeHandle();
}

}  // namespace

TSystemFile::~TSystemFile()
{
    if (IsOpen())
        ::CloseHandle(HandleOf(Handle));
}

void TSystemFile::OpenForReading(const std::string& Name)
{
    OpenForReadingAt(ByPath, Name);
}

void TSystemFile::OpenForReading(const TFolder& Folder, const std::string& Name)
{
    OpenForReadingAt(FolderHandleOf(Folder), Name);
}

void TSystemFile::OpenForWriting(const std::string& Name, TAccess Access)
{
    OpenForWritingAt(ByPath, Name, Access);
}

void TSystemFile::OpenForWriting(const TFolder& Folder, const std::string& Name, TAccess Access)
{
    OpenForWritingAt(FolderHandleOf(Folder), Name, Access);
}

bool TSystemFile::CreateNew(const std::string& Name, TAccess Access)
{
    return CreateNewAt(ByPath, Name, Access);
}

bool TSystemFile::CreateNew(const TFolder& Folder, const std::string& Name, TAccess Access)
{
    return CreateNewAt(FolderHandleOf(Folder), Name, Access);
}

void TSystemFile::OpenForReadingAt(std::intptr_t Folder, const std::string& Name)
{
    if (IsOpen())
        Close();
    DWORD Error = NO_ERROR;
    // A symbolic link under the name is followed: the user named the file.
    HANDLE Opened = OpenAt(PlaceOf(Folder, Name), GENERIC_READ, TDisposition::Existing, TLinks::Follow, Error);
    if (Opened == INVALID_HANDLE_VALUE)
        RaiseWindowsError(Error);
    Handle = reinterpret_cast<std::intptr_t>(Opened);
}

void TSystemFile::OpenForWritingAt(std::intptr_t Folder, const std::string& Name, TAccess Access)
{
    if (IsOpen())
        Close();
    // An existing file keeps its bytes; a symbolic link or junction under the name is
    // opened itself, and IsDiskFile() refuses it.
    Handle = OpenForWritingInPlace(PlaceOf(Folder, Name), WriteRights(Access), KnownIdentity);
}

bool TSystemFile::CreateNewAt(std::intptr_t Folder, const std::string& Name, TAccess Access)
{
    if (IsOpen())
        Close();
    DWORD Error = NO_ERROR;
    HANDLE Opened = OpenAt(PlaceOf(Folder, Name), WriteRights(Access), TDisposition::New, TLinks::OpenItself, Error);
    if (Opened == INVALID_HANDLE_VALUE) {
        if (NameIsTaken(Error))
            return false;
        RaiseWindowsError(Error);
    }
    Handle = reinterpret_cast<std::intptr_t>(Opened);
    return true;
}

namespace {

// A plain file on a disk: no pipe, device, folder or reparse point.
bool IsDiskFileHandle(HANDLE Handle)
{
    ::SetLastError(NO_ERROR);
    const DWORD Type = ::GetFileType(Handle);
    if (Type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR)
        RaiseLastOSError();
    if (Type != FILE_TYPE_DISK)
        return false;
    // The attributes alone, without GetFileInformationByHandle's question for the volume's
    // serial number, which costs a round trip.
    FILE_BASIC_INFO Basic{};
    if (!::GetFileInformationByHandleEx(Handle, FileBasicInfo, &Basic, sizeof Basic))
        RaiseLastOSError();
    return (Basic.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

bool TSystemFile::IsDiskFile() const
{
    if (!KnownDiskFile)
        KnownDiskFile = IsDiskFileHandle(HandleOf(Handle));
    return *KnownDiskFile;
}

void TSystemFile::Truncate()
{
    if (!IsDiskFile())
        return;
    LARGE_INTEGER Start{};
    if (!::SetFilePointerEx(HandleOf(Handle), Start, nullptr, FILE_BEGIN) || !::SetEndOfFile(HandleOf(Handle)))
        RaiseLastOSError();
}

std::size_t TSystemFile::ReadSome(void* Buffer, std::size_t Count)
{
    DWORD Read = 0;
    const auto Asked = static_cast<DWORD>(std::min(Count, LargestTransfer));
    if (!::ReadFile(HandleOf(Handle), Buffer, Asked, &Read, nullptr)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        RaiseLastOSError();
    }
    return Read;
}

void TSystemFile::WriteAll(const void* Buffer, std::size_t Count)
{
    auto* Next = static_cast<const unsigned char*>(Buffer);
    while (Count > 0) {
        DWORD Written = 0;
        const auto Asked = static_cast<DWORD>(std::min(Count, LargestTransfer));
        if (!::WriteFile(HandleOf(Handle), Next, Asked, &Written, nullptr))
            RaiseLastOSError();  // 112 and 39 become 101
        if (Written == 0)        // the system took nothing and named no reason: no room
            throw EInOutError(InOutCode::DiskFull);
        Next += Written;
        Count -= Written;
    }
}

std::int64_t TSystemFile::Size() const
{
    LARGE_INTEGER FileSize{};
    if (!::GetFileSizeEx(HandleOf(Handle), &FileSize))
        RaiseLastOSError();
    return FileSize.QuadPart;
}

TFileIdentity IdentityOfHandle(void* Handle)
{
    return IdentityFromInformation(InformationOf(reinterpret_cast<std::intptr_t>(Handle)));
}

void TSystemFile::FlushToDisk()
{
    if (!::FlushFileBuffers(HandleOf(Handle)))
        RaiseLastOSError();
}

void TSystemFile::ForgetCachedContent() noexcept {}

TFileIdentity TSystemFile::Identity() const
{
    if (!KnownIdentity)
        KnownIdentity = IdentityOfHandle(HandleOf(Handle));
    return *KnownIdentity;
}

void TSystemFile::Close()
{
    HANDLE Closing = HandleOf(Handle);
    Handle = NoHandle;
    KnownIdentity.reset();
    KnownDiskFile.reset();
    if (!::CloseHandle(Closing))
        RaiseLastOSError();
}
