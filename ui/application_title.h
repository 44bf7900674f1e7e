#pragma once

#include <string>
#include <string_view>

// The application's title for a program file, on UTF-8 paths: the name without directory
// ('/' or '\' separates), cut at its first ".", with every character after the first
// lower-cased ("/opt/PELLAM.EXE" and "C:\Tools\PELLAM.EXE" give "Pellam").
//
// Lower-casing is the same on every platform and needs no locale: ASCII letters, the
// Latin-1 and Latin Extended-A letters, Greek, the basic Cyrillic block and the full-width
// Latin letters are folded by their one-to-one simple case mapping. Every other character
// is kept whole and unchanged, and so is any byte that is not part of valid UTF-8.
std::string ApplicationTitleFor(std::string_view ProgramPath);
