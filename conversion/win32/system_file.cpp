#include "conversion/system_file.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/handle_identity.h"
#include "conversion/win32/os_error.h"
#include "conversion/win32/wide_names.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Others may read, write, rename and delete a file while it is open here, as on POSIX
// systems; the Lirra wrap itself renames the file it is reading.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One ReadFile or WriteFile moves at most this much; larger requests loop.
constexpr std::size_t LargestTransfer = 1u << 30;

HANDLE HandleOf(std::intptr_t Handle)
{
    return reinterpret_cast<HANDLE>(Handle);
}

std::intptr_t Open(const std::string& Name, DWORD Access, DWORD Disposition, DWORD Flags)
{
    HANDLE Opened =
        ::CreateFileW(WideNameOrRaise(Name).c_str(), Access, ShareAll, nullptr, Disposition, Flags, nullptr);
    if (Opened == INVALID_HANDLE_VALUE)
        RaiseLastOSError();
    return reinterpret_cast<std::intptr_t>(Opened);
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

// The path that a handle's file has on its volume, as the system resolves it; nothing
// where the file system cannot say.
std::optional<std::wstring> FinalPathOf(HANDLE Handle)
{
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Length = ::GetFinalPathNameByHandleW(Handle, Path.data(), static_cast<DWORD>(Path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (Length == 0)
            return std::nullopt;
        if (Length < Path.size()) {
            Path.resize(Length);
            return Path;
        }
        Path.resize(Length + 1);
    }
}

bool SameIgnoringCase(const std::wstring& First, const std::wstring& Second)
{
    return ::CompareStringOrdinal(First.data(), static_cast<int>(First.size()), Second.data(),
                                  static_cast<int>(Second.size()), TRUE) == CSTR_EQUAL;
}

// Full with each 8.3 short name in it spelt long, as a final path spells it; Full as it is
// when it names nothing (yet) or the system cannot say. A symbolic link's name is its own,
// long or short, and is not followed.
std::wstring LongNamesOf(const std::wstring& Full)
{
    std::wstring Long(MAX_PATH, L'\0');
    DWORD Length = ::GetLongPathNameW(Full.c_str(), Long.data(), static_cast<DWORD>(Long.size()));
    if (Length >= Long.size()) {
        Long.resize(Length);
        Length = ::GetLongPathNameW(Full.c_str(), Long.data(), static_cast<DWORD>(Long.size()));
    }
    if (Length == 0 || Length >= Long.size())
        return Full;
    Long.resize(Length);
    return Long;
}

// Where a file of that name lies: the final path of its folder, then the name, its short
// names spelt long.
std::optional<std::wstring> FinalPathOfName(const std::wstring& Name)
{
    std::wstring Full(MAX_PATH, L'\0');
    wchar_t* Leaf = nullptr;
    DWORD Length = ::GetFullPathNameW(Name.c_str(), static_cast<DWORD>(Full.size()), Full.data(), &Leaf);
    if (Length >= Full.size()) {
        Full.resize(Length);
        Length = ::GetFullPathNameW(Name.c_str(), static_cast<DWORD>(Full.size()), Full.data(), &Leaf);
    }
    if (Length == 0 || Length >= Full.size() || !Leaf)
        return std::nullopt;
    const std::wstring FolderName = Full.substr(0, static_cast<std::size_t>(Leaf - Full.data()));
    Full.resize(Length);
    const std::wstring Spelt = LongNamesOf(Full);
    const std::size_t LastSeparator = Spelt.find_last_of(L"\\/");
    const std::wstring LeafName = LastSeparator == std::wstring::npos ? Spelt : Spelt.substr(LastSeparator + 1);
    HANDLE Folder =
        ::CreateFileW(FolderName.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Folder == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<std::wstring> FolderPath = FinalPathOf(Folder);
    ::CloseHandle(Folder);
    if (!FolderPath)
        return std::nullopt;
    if (FolderPath->empty() || FolderPath->back() != L'\\')
        *FolderPath += L'\\';
    return *FolderPath + LeafName;
}

// Wine opens the target of a Unix symbolic link under a name and shows no reparse point
// for it, even with FILE_FLAG_OPEN_REPARSE_POINT; what it does show is the target's final
// path. A file opened for writing must lie where its name says. Where either path cannot
// be asked, the file system has nothing of the kind to show, and the open stands.
bool LiesWhereItsNameSays(HANDLE Opened, const std::wstring& Name)
{
    const std::optional<std::wstring> Found = FinalPathOf(Opened);
    const std::optional<std::wstring> Meant = FinalPathOfName(Name);
    return !Found || !Meant || SameIgnoringCase(*Found, *Meant);
}

// The failure of an open that met a symbolic link, as the POSIX layer reports one.
[[noreturn]] void RaiseSymbolicLink()
{
    throw EInOutError(ERROR_CANT_RESOLVE_FILENAME, std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

// Opens an existing file of that name for writing, or creates one where no file is,
// never through a symbolic link: an existing name is first opened without any rights and
// its place checked, and the file opened for writing must be that one; a name that
// exists but opens nothing is a link to nowhere, which a create would follow. Identity
// gets the identity of the existing file opened, which the check has read.
std::intptr_t OpenForWritingInPlace(const std::wstring& Name, DWORD Rights, std::optional<TFileIdentity>& Identity)
{
    constexpr DWORD Flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE Probe = ::CreateFileW(Name.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING, Flags, nullptr);
    if (Probe == INVALID_HANDLE_VALUE) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            RaiseLastOSError();
        HANDLE Created = ::CreateFileW(Name.c_str(), Rights, ShareAll, nullptr, CREATE_NEW, Flags, nullptr);
        if (Created != INVALID_HANDLE_VALUE)
            return reinterpret_cast<std::intptr_t>(Created);
        const DWORD Error = ::GetLastError();
        if (Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS)
            RaiseSymbolicLink();
        RaiseWindowsError(Error);
    }
    const bool InPlace = LiesWhereItsNameSays(Probe, Name);
    const std::optional<TFileIdentity> Probed = IdentityIfAny(reinterpret_cast<std::intptr_t>(Probe));
    ::CloseHandle(Probe);
    if (!InPlace)
        RaiseSymbolicLink();
    HANDLE Opened = ::CreateFileW(Name.c_str(), Rights, ShareAll, nullptr, OPEN_EXISTING, Flags, nullptr);
    if (Opened == INVALID_HANDLE_VALUE)
        RaiseLastOSError();
    if (IdentityIfAny(reinterpret_cast<std::intptr_t>(Opened)) != Probed) {  // swapped meanwhile
        ::CloseHandle(Opened);
        RaiseSymbolicLink();
    }
    Identity = Probed;
    return reinterpret_cast<std::intptr_t>(Opened);
}

}  // namespace

TSystemFile::~TSystemFile()
{
    if (IsOpen())
        ::CloseHandle(HandleOf(Handle));
}

void TSystemFile::OpenForReading(const std::string& Name)
{
    if (IsOpen())
        Close();
    Handle = Open(Name, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

void TSystemFile::OpenForWriting(const std::string& Name, TAccess Access)
{
    if (IsOpen())
        Close();
    const DWORD Rights = Access == TAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    // An existing file keeps its bytes; a symbolic link or junction under the name is
    // opened itself, and IsDiskFile() refuses it.
    Handle = OpenForWritingInPlace(WideNameOrRaise(Name), Rights, KnownIdentity);
}

bool TSystemFile::CreateNew(const std::string& Name, TAccess Access)
{
    if (IsOpen())
        Close();
    const DWORD Rights = Access == TAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    HANDLE Opened = ::CreateFileW(WideNameOrRaise(Name).c_str(), Rights, ShareAll, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (Opened == INVALID_HANDLE_VALUE) {
        const DWORD Error = ::GetLastError();
        if (Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS)
            return false;
        RaiseLastOSError();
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
