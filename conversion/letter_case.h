#pragma once

#include <string_view>

// Whether two UTF-8 names differ in letter case alone, as a file system that folds case
// sees them. The folding covers the letters that code page 932 can spell: Latin
// (ASCII and full-width), Greek, Cyrillic and the Roman numerals.
bool SameIgnoringCase(std::string_view First, std::string_view Second);
