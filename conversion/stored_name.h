#pragma once

#include <cstddef>
#include <string>

// The header of a Sorvath resource file: its first 128 bytes.
//
//   offset  size  field
//        0    64  not interpreted
//       64    16  stored name, Shift-JIS (code page 932); ends at its first zero byte,
//                 or fills all 16 bytes with no terminator
//       80    48  not interpreted
//
// The carried file follows from byte 128 to the end of the resource file; no length
// field is kept.
struct TResourceHeader {
    static constexpr std::size_t Size = 128;
    static constexpr std::size_t StoredNameOffset = 64;
    static constexpr std::size_t StoredNameSize = 16;

    unsigned char Bytes[Size] = {};
};

// The stored name's raw bytes: up to the first zero byte, at most 16.
std::string RawStoredName(const TResourceHeader& Header);

// The stored name as a UTF-8 file name, checked to be a bare name that is safe to create
// in the current directory. Raises EConversionError for a name that is empty, is not
// valid Shift-JIS, holds "\", "/", ":" or a control character (bytes 1 to 31), is "."
// or "..", or begins with ".".
std::string StoredNameOf(const TResourceHeader& Header);
