#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a file given to the window from outside (the command line, a drop) is taken, the same
// way as a file confirmed in the open dialog. Paths are UTF-8.

// The file to open of those named: the first, unless it is empty or names a folder; none
// when there are none. The window opens one file at a time, so the others are left alone.
std::optional<std::string> FileToOpen(const std::vector<std::string>& Named);

// The refusal of a name that holds U+FFFD, the character that the toolkits put in place
// of what is no text: bytes of a POSIX file name that are not UTF-8 (Qt; Wine for the
// Windows window), an unpaired UTF-16 surrogate of a Windows name. Such a name is no
// longer the one meant and may denote another file, one whose name really holds U+FFFD,
// so it is refused before any file is opened. Nothing for any other name.
std::optional<std::string> RefusalOfUnreadableName(std::string_view Utf8Name);

// A file chosen to open: the full path that the name box shows, and the folder that becomes
// the current directory, where the conversion writes its output.
struct TChosenFile {
    std::string FullPath;
    std::string Folder;
};

// Path made full against CurrentDirectory when it is relative, with "." and ".." steps
// resolved: on a POSIX system through the file system where the folder exists (so that
// "link/.." is the folder above the link's target), by name otherwise and on Windows.
TChosenFile ChosenFileFor(std::string_view Path, std::string_view CurrentDirectory);
