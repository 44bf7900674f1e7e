#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// pellam-convert.exe's arguments as wmain receives them, in UTF-8, with their wildcards
// expanded by the program itself: cmd.exe hands "*.fx" on as it is, where a Unix shell
// would have expanded it. The expansion is the program's own, not the C runtime's, so
// that the names it produces are known: those are file names, never options, whatever
// they begin with.
struct TWildcardArguments {
    std::vector<std::string> Arguments;
    // Positions of arguments that came as no text (an unpaired surrogate), given in the
    // form in which they can be shown.
    std::set<std::size_t> Unreadable;
    // Positions of the names that the expansion produced.
    std::set<std::size_t> Expanded;
};

// An argument with "*" or "?" in its last component stands for the names of its folder
// that match it, in the order of their names with letter case folded; one that matches
// nothing stays as it was typed, as a Unix shell leaves it. No Windows name holds either
// character, so quoting never needs to keep one from being expanded.
TWildcardArguments ExpandWildcardArguments(const std::vector<std::wstring>& Arguments);
