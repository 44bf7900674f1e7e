#pragma once

#include <optional>
#include <string>

// The moves that RenameFile falls back on where the file system has no rename that
// refuses to replace (RENAME_NOREPLACE). Each returns false, having changed nothing, when
// the new name is taken, and raises EInOutError for any other failure.

// A new link under the new name, then the removal of the old one; the link is undone
// when the removal fails. Nothing, with the link taken back, when the file system keeps no
// hard links, or gives a new link an inode number of its own.
std::optional<bool> MoveByLink(const std::string& OldName, const std::string& NewName);

// Takes the new name with an empty file of its own (created only if the name is free),
// then renames over that reservation, which replaces nothing but itself.
bool MoveByReservation(const std::string& OldName, const std::string& NewName);
