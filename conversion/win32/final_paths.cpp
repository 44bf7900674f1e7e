#include "conversion/win32/final_paths.h"

#include "conversion/win32/folder_relative.h"
#include "conversion/win32/handle_identity.h"
#include "conversion/win32/owned_handle.h"

#include <utility>

namespace {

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

// The final path of Folder with Name behind it.
std::optional<std::wstring> FinalPathWithin(HANDLE Folder, const std::wstring& Name)
{
    std::optional<std::wstring> Within = FinalPathOf(Folder);
    if (!Within)
        return std::nullopt;
    if (Within->empty() || Within->back() != L'\\')
        *Within += L'\\';
    return *Within + Name;
}

// Path made full, and split into its folder and its last name; none when the system
// cannot make it full.
std::optional<std::pair<std::wstring, std::wstring>> FolderAndLeafOf(const std::wstring& Path)
{
    std::wstring Full(MAX_PATH, L'\0');
    wchar_t* Leaf = nullptr;
    DWORD Length = ::GetFullPathNameW(Path.c_str(), static_cast<DWORD>(Full.size()), Full.data(), &Leaf);
    if (Length >= Full.size()) {
        Full.resize(Length);
        Length = ::GetFullPathNameW(Path.c_str(), static_cast<DWORD>(Full.size()), Full.data(), &Leaf);
    }
    if (Length == 0 || Length >= Full.size() || !Leaf)
        return std::nullopt;
    const auto FolderLength = static_cast<std::size_t>(Leaf - Full.data());
    Full.resize(Length);
    // The last name as a final path spells it: long, where it was given in its 8.3 form.
    const std::wstring Spelt = LongNamesOf(Full);
    const std::size_t LastSeparator = Spelt.find_last_of(L"\\/");
    return std::pair{Full.substr(0, FolderLength),
                     LastSeparator == std::wstring::npos ? Spelt : Spelt.substr(LastSeparator + 1)};
}

}  // namespace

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

bool IsEntryOf(HANDLE Opened, HANDLE Folder, const std::wstring& Name)
{
    const std::optional<std::wstring> Found = FinalPathOf(Opened);
    const std::optional<std::wstring> Meant = FinalPathWithin(Folder, Name);
    if (!Found || !Meant)
        return true;
    // A name given in its 8.3 short form is spelt long in the final path.
    return SameIgnoringCase(*Found, *Meant) || SameIgnoringCase(*Found, LongNamesOf(*Meant));
}

bool IsFileOfPath(HANDLE Opened, const std::wstring& Path)
{
    const std::optional<std::wstring> Found = FinalPathOf(Opened);
    const std::optional<std::pair<std::wstring, std::wstring>> Parts = FolderAndLeafOf(Path);
    if (!Found || !Parts)
        return true;
    HANDLE Folder =
        ::CreateFileW(Parts->first.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Folder == INVALID_HANDLE_VALUE)
        return true;
    const TOwnedHandle Owned(Folder);
    const std::optional<std::wstring> Meant = FinalPathWithin(Folder, Parts->second);
    return !Meant || SameIgnoringCase(*Found, *Meant);
}

bool KeptPathLeadsToIt(HANDLE Opened)
{
    const std::optional<std::wstring> Kept = FinalPathOf(Opened);
    if (!Kept)
        return true;
    HANDLE Found = ::CreateFileW(Kept->c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (Found == INVALID_HANDLE_VALUE)
        return false;
    const TOwnedHandle Owned(Found);
    return IdentityOfHandle(Found) == IdentityOfHandle(Opened);
}
