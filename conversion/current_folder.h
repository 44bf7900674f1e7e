#pragma once

#include <string>

// Questions about the current directory, the folder that every output is written into.

// Whether the file FileName lies in the current directory: a bare name, or one whose
// folder is the current directory in any spelling ("./", its full path, a link to it).
// Never raises: a folder that cannot be compared counts as another one.
bool LiesInCurrentFolder(const std::string& FileName);

// Whether the current directory's file system takes two names that differ in letter case
// alone for one file (FAT and exFAT, a share of a Windows server, Windows itself). Found by
// trying, since nothing else tells it for every file system (a FUSE mount says nothing of
// what it mounts, and some number every spelling as a file of its own): a short-lived
// file of a lower-case name is made and looked for under its upper-case name. Where no
// file can be made there, the folder is taken to fold case, the answer that refuses more.
bool CurrentFolderFoldsCase();
