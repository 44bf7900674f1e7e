#include "conversion/system_file.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/handle_identity.h"
#include "conversion/win32/wide_names.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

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
    HANDLE Opened = ::CreateFileW(WideName(Name).c_str(), Access, ShareAll, nullptr, Disposition, Flags, nullptr);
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
    IdentityAtOpen = IdentityIfAny(Handle);
}

void TSystemFile::OpenForWriting(const std::string& Name, TAccess Access)
{
    if (IsOpen())
        Close();
    const DWORD Rights = Access == TAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    // OPEN_ALWAYS creates a missing file and keeps an existing one's bytes; a symbolic
    // link or junction under the name is opened itself, and IsDiskFile() refuses it.
    Handle = Open(Name, Rights, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    IdentityAtOpen = IdentityIfAny(Handle);
}

bool TSystemFile::CreateNew(const std::string& Name, TAccess Access)
{
    if (IsOpen())
        Close();
    const DWORD Rights = Access == TAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    HANDLE Opened = ::CreateFileW(WideName(Name).c_str(), Rights, ShareAll, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (Opened == INVALID_HANDLE_VALUE) {
        const DWORD Error = ::GetLastError();
        if (Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS)
            return false;
        RaiseLastOSError();
    }
    Handle = reinterpret_cast<std::intptr_t>(Opened);
    IdentityAtOpen = IdentityIfAny(Handle);
    return true;
}

bool TSystemFile::IsDiskFile() const
{
    ::SetLastError(NO_ERROR);
    const DWORD Type = ::GetFileType(HandleOf(Handle));
    if (Type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR)
        RaiseLastOSError();
    if (Type != FILE_TYPE_DISK)
        return false;
    const DWORD Attributes = InformationOf(Handle).dwFileAttributes;
    return (Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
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
        if (Written == 0)  // the system took nothing and named no reason: no room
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

TFileIdentity TSystemFile::Identity() const
{
    return IdentityAtOpen ? *IdentityAtOpen : IdentityOfHandle(HandleOf(Handle));
}

void TSystemFile::Close()
{
    HANDLE Closing = HandleOf(Handle);
    Handle = NoHandle;
    IdentityAtOpen.reset();
    if (!::CloseHandle(Closing))
        RaiseLastOSError();
}
