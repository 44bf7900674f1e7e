#pragma once

#include "conversion/posix_file.h"

#include <optional>
#include <string>

// Moves a file to a new name. Fails, and changes nothing, when the new name exists.
// Returns whether the file was moved; never raises.
bool RenameFile(const std::string& OldName, const std::string& NewName);

// The same move as a new link and the removal of the old one, for file systems that do
// not offer a rename that refuses to replace. Undoes the link when the removal fails.
bool MoveByLink(const std::string& OldName, const std::string& NewName);

// Deletes a file. Returns whether it was deleted; never raises.
bool DeleteFile(const std::string& Name);

// What a name denotes in the directory itself, without following a symbolic link.
struct TDirectoryEntry {
    enum class TType { RegularFile, Directory, SymbolicLink, Special };  // Special: a pipe, socket or device
    TFileIdentity Identity;
    TType Type = TType::RegularFile;
};

// The entry of a name, or nothing when no file has that name. Other failures raise
// EInOutError.
std::optional<TDirectoryEntry> LookUpEntry(const std::string& Name);
