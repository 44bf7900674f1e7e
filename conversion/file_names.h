#pragma once

#include "conversion/system_file.h"

#include <optional>
#include <string>
#include <vector>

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

// What an entry of a folder is, told without following a symbolic link, so that a walk
// through a tree never goes through a link to a folder (which may lead back up the tree).
enum TEntryKind { ekFile, ekFolder, ekLinkToFolder };

struct TFolderEntry {
    std::string Name;          // the entry's own name
    TEntryKind Kind = ekFile;  // anything that is no folder, a link to a file among them
};

// The entries of the folder Folder, but "." and "..", in the order the system gives them.
// A failure raises EInOutError.
std::vector<TFolderEntry> FolderEntries(const std::string& Folder);

// Whether Name denotes a folder, following symbolic links. Never raises: a name that
// cannot be looked at is taken for no folder.
bool IsFolder(const std::string& Name);

// Makes the folder Name. Returns false, having made nothing, when the name is taken (by a
// folder or anything else); any other failure raises EInOutError.
[[nodiscard]] bool CreateFolder(const std::string& Name);
