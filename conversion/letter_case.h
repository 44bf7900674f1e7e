#pragma once

#include <string>
#include <string_view>

// A name (UTF-8) with its lower-case letters made upper case, as a file system that folds
// case compares names: two names that fold alike denote one file there. The letters
// folded are those that stored names can hold, the letters of code page 932: Latin,
// full-width Latin, Greek, Cyrillic and the small Roman numerals. Bytes that are no valid
// UTF-8 stay as they are.
std::string FoldedName(std::string_view Name);
