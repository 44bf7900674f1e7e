#pragma once

#include "conversion/posix_file.h"

#include <optional>
#include <string>

// Moves a file to a new name. Fails, and changes nothing, when the new name exists.
// Returns whether the file was moved; never raises.
bool RenameFile(const std::string& OldName, const std::string& NewName);

// Deletes a file. Returns whether it was deleted; never raises.
bool DeleteFile(const std::string& Name);

// What a name denotes in the directory itself, without following a symbolic link.
struct TDirectoryEntry {
    TFileIdentity Identity;
    bool IsSymbolicLink = false;
};

// The entry of a name, or nothing when no file has that name. Other failures raise
// EInOutError.
std::optional<TDirectoryEntry> LookUpEntry(const std::string& Name);
