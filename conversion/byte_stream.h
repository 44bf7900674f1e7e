#pragma once

#include "conversion/system_file.h"

#include <cstddef>
#include <optional>

// Where a conversion writes when it writes no file of its own: a program's standard
// output, for instance. The stream is its owner's: a conversion writes to it and
// neither opens nor closes it.
class TByteStream {
public:
    virtual ~TByteStream() = default;

    // Writes all Count bytes, or raises.
    virtual void Write(const unsigned char* Bytes, std::size_t Count) = 0;

    // The identity of the file on a disk that the stream writes into, if it does: a
    // conversion refuses to write a resource file into itself, which would never end.
    virtual std::optional<TFileIdentity> FileIdentity() const { return std::nullopt; }
};
