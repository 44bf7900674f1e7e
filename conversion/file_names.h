#pragma once

#include "conversion/system_file.h"

#include <optional>
#include <string>

// Operations on files by name, in the current directory unless the name has a
// directory part. Names are UTF-8.

// The characters that end a path's folder part.
#if defined(_WIN32)
inline constexpr char PathSeparators[] = "\\/:";
#else
inline constexpr char PathSeparators[] = "/";
#endif

// Moves a file to a new name, never replacing another file. Returns false, having
// changed nothing, when the new name is taken; any other failure raises EInOutError.
[[nodiscard]] bool RenameFile(const std::string& OldName, const std::string& NewName);

// Deletes a file. Returns whether it was deleted; never raises.
[[nodiscard]] bool EraseFile(const std::string& Name);

// The identity of the file that a name denotes in its directory, without following a
// symbolic link; nothing when no file has that name. Other failures raise EInOutError.
std::optional<TFileIdentity> IdentityOfName(const std::string& Name);

// Whether the current directory holds an entry spelt exactly Name, byte for byte. On a
// file system that folds letter case, a name can open a file whose entry is spelt
// otherwise; this tells the two apart. Failures raise EInOutError.
bool FolderListsExactly(const std::string& Name);
