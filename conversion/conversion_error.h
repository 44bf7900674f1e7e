#pragma once

#include <stdexcept>
#include <string>

// A conversion stopped for a reason of its own rather than a failed file operation: a
// resource file it refuses to extract, or a wrap pass that could not run or lost text.
// what() is the Japanese text shown to the user.
class EConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
