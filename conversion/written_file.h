#pragma once

#include <cstdint>
#include <string>

// A file that a conversion wrote, as it was when it was closed: its name in the current
// directory and its length in bytes.
struct TWrittenFile {
    std::string Name;
    std::int64_t Size = 0;
    // What the user should know of a file written well: the Lirra text ended at a byte 26
    // with bytes behind it, which the format leaves out. Empty when there is nothing to say.
    std::string Note;
};
