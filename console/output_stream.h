#pragma once

#include "conversion/byte_stream.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Standard output as the stream of -O. The copy's 2048-byte blocks are held until 32 KiB
// have come, so that a pipe takes them in few calls: half of a pipe's usual 64 KiB, so
// that a write seldom waits for the reader to empty the whole pipe (a write of 128 KiB
// waited twice each time, and -O through "| cat" took 1.7 times tail's time). What is
// held is written out at the end of each file, and before anything is said of it.
class TStandardOutput : public TByteStream {
public:
    TStandardOutput();

    void Write(const unsigned char* Bytes, std::size_t Count) override;
    std::optional<TFileIdentity> FileIdentity() const override { return Identity; }
    void Flush();

    // Counts the bytes that reach standard output from here on.
    void StartFile() { Passed = 0; }
    std::int64_t PassedOfThisFile() const { return Passed; }

private:
    void Pass(const unsigned char* Bytes, std::size_t Count);

    static constexpr std::size_t Capacity = 32 * 1024;
    const std::optional<TFileIdentity> Identity;
    std::vector<unsigned char> Held;
    std::int64_t Passed = 0;
};
