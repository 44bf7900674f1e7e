#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Where the file behind an open handle lies, as the system resolves it. Wine opens what a
// Unix symbolic link under a name leads to and shows the link neither as a reparse point
// nor by any other mark, even when asked to open a link itself; what it does show is the
// final path of what it opened, which is the target's. These checks find such a link.

// The path that a handle's file has on its volume; nothing where the file system cannot
// say.
std::optional<std::wstring> FinalPathOf(HANDLE Handle);

// Whether what Opened holds is the entry Name of the folder whose handle is Folder. True
// where either final path cannot be asked: the file system then has no such link to show.
bool IsEntryOf(HANDLE Opened, HANDLE Folder, const std::wstring& Name);

// Whether what Opened holds lies where Path, relative to the current directory or full,
// says: the final path of Path's folder, with its last name behind it. True where a path
// cannot be asked, as above.
bool IsFileOfPath(HANDLE Opened, const std::wstring& Path);

// Whether the path that the system keeps for the open file Opened still leads to that
// file. Wine renames and deletes a file by the path it had when it was opened: once its
// folder has moved, that path may lead to another file, or to none. True where the system
// keeps no path to act by.
bool KeptPathLeadsToIt(HANDLE Opened);
