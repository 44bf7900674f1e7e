#pragma once

#include "conversion/system_file.h"

#include <cstdint>
#include <string>

// A file that a conversion wrote, as it was when it was closed: its name in the current
// directory, which file it is, and its length in bytes.
struct TWrittenFile {
    std::string Name;
    TFileIdentity Identity;
    std::int64_t Size = 0;
};
