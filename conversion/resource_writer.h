#pragma once

#include "conversion/stored_name.h"

#include <cstddef>
#include <string>

// The bytes of a resource file, for the programs that write one: the sample that make run
// offers, the tests' fixtures and the benchmarks. The layout is TResourceHeader's.

// Gives the header byte at Offset, outside the stored name: those bytes are not read, so
// a writer may fill them as it likes.
using THeaderFiller = unsigned char (*)(std::size_t Offset);

// The header that stores Field: Field's first 16 bytes at offset 64, padded with zero
// bytes; each other byte is Filler(offset), or zero without a filler.
TResourceHeader HeaderStoring(const std::string& Field, THeaderFiller Filler = nullptr);

// A whole resource file: HeaderStoring(Field, Filler), then Carried.
std::string ResourceFileBytes(const std::string& Field, const std::string& Carried, THeaderFiller Filler = nullptr);
