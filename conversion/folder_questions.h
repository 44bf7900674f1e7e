#pragma once

#include "conversion/folder.h"

#include <string>

// Questions about an output folder that the rules of a conversion ask.

// Whether the file FileName, as the user named it, lies in Folder: a bare name when
// Folder is the current directory, or one whose folder is Folder in any spelling ("./",
// its full path, a link to it). Never raises: a folder that cannot be compared counts as
// another one.
bool LiesInFolder(const std::string& FileName, const TFolder& Folder);

// Whether Folder takes ExistingName, one of its entries, and a spelling of it that differs
// in letter case alone for one file. The file system is asked first (FAT, exFAT, a share
// of a Windows server, Windows itself fold case; ext4 per folder). Where it does not tell
// (a FUSE mount, NFS), the other spelling is looked up: it folds where that spelling
// finds a file and the folder lists no entry of that exact name. Nothing of the folder is
// created, replaced or removed to tell. An ExistingName that is gone meanwhile can no
// longer be replaced, and counts as not folding; a name with no letter to change counts
// as folding, which refuses rather than replaces.
bool FolderFoldsCase(const TFolder& Folder, const std::string& ExistingName);
