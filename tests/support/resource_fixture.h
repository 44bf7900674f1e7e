#pragma once

#include "conversion/stored_name.h"

#include <string>

// Resource files for the tests of every suite, from the library's writer.
//
// A resource file is a 128-byte header followed by the file it carries. Header bytes 64 to
// 79 hold the stored name, padded with zero bytes; the other header bytes are not read,
// so the fixture fills them with noise rather than zeros, which would hide a misplaced read.

// The header alone: StoredNameField at offset 64 (padded with zeros to 16 bytes, or cut
// to them), noise around it.
TResourceHeader ResourceHeader(const std::string& StoredNameField);

// The whole resource file: StoredNameField at offset 64 (padded with zeros to 16 bytes, or
// cut to them), then the Carried bytes.
std::string ResourceBytes(const std::string& StoredNameField, const std::string& Carried);

// Writes ResourceBytes(StoredNameField, Carried) to Path; throws std::runtime_error when
// the file cannot be written.
void WriteResourceFile(const std::string& Path, const std::string& StoredNameField, const std::string& Carried);
