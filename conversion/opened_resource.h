#pragma once

#include "conversion/block_file.h"
#include "conversion/folder.h"
#include "conversion/resource.h"
#include "conversion/stored_name.h"

#include <cstdint>
#include <optional>
#include <string>

// A resource file open for reading, past its header: every way of converting or listing
// one opens it so.
struct TOpenedResource {
    TBlockFile File;
    std::int64_t SizeAtOpen = 0;  // as the system tells it; 0 where it does not
    TResourceHeader Header;
    std::string StoredName;  // checked

    // The bytes that follow the header, as the size at the open tells.
    std::int64_t CarriedSize() const;
};

// Opens FileName, a plain file on a disk, reads its header and checks its stored name;
// raises as ConvertResource does before it writes anything.
void OpenResource(TOpenedResource& Resource, const std::string& FileName);

// ConvertResourceInLockedFolder's steps once Resource, the resource file FileName, has
// been opened by OpenResource: for a caller that opens the files of a list in their order
// and converts them several at a time. Checks.OutputNamed is called first.
std::optional<TWrittenFile> ConvertOpenedResource(TOpenedResource& Resource, const std::string& FileName,
                                                  const TFolder& Output, bool WrapLines, const StatusSink& Status,
                                                  const ProgressSink& Progress, const TConversionChecks& Checks);
