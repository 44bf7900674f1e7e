#pragma once

#include <string>
#include <string_view>

// The application's title for a program file, on UTF-8 paths: the name without directory
// ('/' or '\' separates), cut at its first ".", with every character after the first
// lower-cased ("/opt/PELLAM.EXE" and "C:\Tools\PELLAM.EXE" give "Pellam").
// Only ASCII letters are lowered, the same on every platform and in any locale: every
// other character, and any byte that is not valid UTF-8, is kept as it is.
std::string ApplicationTitleFor(std::string_view ProgramPath);
