#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How files given to the window from outside (the command line, a drop) are taken, the same
// way as files confirmed in the open dialog. Paths are UTF-8.

// The files to open of those named, in their order: all but the empty names (a drop of
// something that is no local file) and the folders. None when none is left.
std::vector<std::string> FilesToOpen(const std::vector<std::string>& Named);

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

// Files chosen to open together: the name box's text (one file's full path, or the list of
// several, each named from Folder, or by its full path when it lies elsewhere), the folder
// that becomes the current directory (the first file's), and the first file's full path,
// on which the open dialog opens next.
struct TChosenFiles {
    std::string BoxText;
    std::string Folder;
    std::string FirstFullPath;
};

// Paths, at least one, each taken as ChosenFileFor takes it.
TChosenFiles ChosenFilesFor(const std::vector<std::string>& Paths, std::string_view CurrentDirectory);
