#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a file's name splits into its folder and its own name. POSIX systems separate
// folders with "/"; Windows with "\" or "/", and a drive's colon ends the folder part of
// "C:name" too.

// The file's own name: what follows the last separator, or the whole name without one.
std::string_view LeafNameOf(std::string_view FileName);

// The folder part, its last separator kept; none for a bare name.
std::optional<std::string> FolderPartOf(const std::string& FileName);
