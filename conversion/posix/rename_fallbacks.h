#pragma once

#include "conversion/system_file.h"

#include <optional>
#include <string>

// The moves that RenameFile falls back on where the file system has no rename that
// refuses to replace (RENAME_NOREPLACE), both names in the folder whose descriptor is
// Folder (AT_FDCWD for the current directory). Each returns false, having changed nothing, when
// the new name is taken, and raises EInOutError for any other failure.

// A new link under the new name, then the removal of the old one; the link is undone
// when the removal fails. Nothing, with the link taken back, when the file system keeps no
// hard links, or gives a new link an inode number of its own.
std::optional<bool> MoveByLink(int Folder, const std::string& OldName, const std::string& NewName);

// Takes the new name with an empty file of its own (created only if the name is free),
// then renames over that reservation, which replaces nothing but itself.
bool MoveByReservation(int Folder, const std::string& OldName, const std::string& NewName);

// The identity of the entry Name of the folder whose descriptor is Folder (AT_FDCWD for
// the current directory), without following a link; nothing when there is none.
std::optional<TFileIdentity> IdentityOfNameAt(int Folder, const std::string& Name);
