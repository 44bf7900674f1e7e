#pragma once

#include "conversion/system_file.h"

#include <optional>
#include <string>

// Operations on files by name, in the current directory unless the name has a
// directory part. Names are UTF-8.

// Moves a file to a new name, never replacing another file. Returns false, having
// changed nothing, when the new name is taken; any other failure raises EInOutError.
[[nodiscard]] bool RenameFile(const std::string& OldName, const std::string& NewName);

// Deletes a file. Returns whether it was deleted; never raises.
[[nodiscard]] bool EraseFile(const std::string& Name);

// The current directory's full path; empty when the system cannot say (a folder deleted
// meanwhile, a path not valid as UTF-8). Never raises.
std::string CurrentFolderPath();

// The identity of the file that a name denotes in its directory, without following a
// symbolic link; nothing when no file has that name. Other failures raise EInOutError.
std::optional<TFileIdentity> IdentityOfName(const std::string& Name);
