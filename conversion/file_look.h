#pragma once

#include "conversion/block_file.h"
#include "conversion/stored_name.h"
#include "conversion/system_file.h"

#include <cstdint>
#include <optional>

// A file as the conversion tells whether two open files are one: its identity, its
// first 128 bytes and its size.
struct TFileLook {
    TFileIdentity Identity;
    std::optional<TResourceHeader> Header;  // none when the file is shorter than a header
    std::int64_t Size = 0;
};

// The look of File, open at byte 0, whose header this reads. The bytes come from the file
// system, not from what the kernel kept of an earlier read: a FUSE file system that
// numbers each spelling of a name as a file of its own (exFAT's) keeps a cache for each,
// which the writes through another spelling leave stale.
TFileLook LookOfUnreadFile(TBlockFile& File);

// The look of File, whose header the caller has read.
TFileLook LookOfReadFile(const TBlockFile& File, const TResourceHeader& Header);

// Whether two looks are one file. The identity settles most cases. It misses one file
// seen through two mounts that give it different devices (an overlay and its upper
// folder, a FUSE mirror of a folder) and, on FUSE file systems that number inodes
// themselves, two spellings or links of one name; so two files that hold one header and
// one size are taken for one, and so is one header where a file system does not tell a
// size. Files that hold other bytes are other files.
bool LooksAlike(const TFileLook& First, const TFileLook& Second);
