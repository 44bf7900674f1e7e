#pragma once

#include <windows.h>

#include <string>

// The calls of the Windows file layer relative to a folder HANDLE: an entry is opened or
// made by its bare name under the folder's handle (NtCreateFile with the handle as the
// root of the name), so that the system never walks the folder's path again and a folder
// renamed, or a link planted on its path, meanwhile cannot send a file elsewhere.

// Others may read, write, rename and delete a file while it is open here, as on POSIX
// systems; the Lirra wrap itself renames the file it is reading.
inline constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The rights that a held folder's handle has: its entries listed and its subfolders
// entered, its information read.
inline constexpr DWORD FolderRights = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// The name of an entry of a folder in UTF-16: a bare name, neither empty nor "." nor "..",
// without a separator, nor a colon, which would name a stream of another entry; any other
// raises EInOutError (123, a name the system cannot take).
std::wstring BareWideNameOrRaise(const std::string& Name);

// Opens or makes the entry Name of Folder as NtCreateFile does (Disposition FILE_OPEN,
// FILE_CREATE, FILE_OPEN_IF; Options FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE,
// FILE_OPEN_REPARSE_POINT ...), its letter case folded as the Win32 calls fold it. Returns
// the handle, or INVALID_HANDLE_VALUE with the Windows error code in Error.
HANDLE OpenRelative(HANDLE Folder, const std::wstring& Name, ACCESS_MASK Access, ULONG Disposition, ULONG Options,
                    DWORD& Error);
