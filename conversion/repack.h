#pragma once

#include "conversion/folder.h"
#include "conversion/progress.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"
#include "conversion/stored_name.h"
#include "conversion/system_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// A resource file made again from its edited output: the way back from a conversion.
//
// The new resource file is the original's 128-byte header, unchanged but for the stored
// name when a new one is asked for (bytes 64-79, the name zero-filled behind it), then the
// bytes of the edited file, which lies under the original's stored name in the folder
// that the caller names, copied in blocks of 2048 bytes. From Lirra text the edited file
// is unwrapped (lirra_unwrap.h), and the bytes from the original carried file's first
// byte 26 on, which the text never held, follow it as the original has them: a text
// converted with the wrap and repacked unchanged gives back the original to the byte.
//
// The original is never lost: the new file is written beside it under the temporary name
// "tmp$$$" + its name, put onto the disk whole, and only then renamed over the original
// in one step. A backup, when asked for, is the original under its name and "~" (as GNU
// cp and mv name a simple backup), made as a second name of the original (or, where the
// file system keeps none, a copy) before the rename. A stop, a failure, a full disk or the
// end of the process at any moment leaves under the original's name either the original
// or the whole new file, and a backup, if there is one, whole.

// The name of the backup of the resource file named Leaf.
std::string BackupNameOf(const std::string& Leaf);
// The temporary name that the new resource file is written under, beside the original.
std::string RepackTemporaryName(const std::string& Leaf);

// Original with NewName as its stored name, zero bytes behind it up to byte 79. The name
// is checked as a conversion checks a stored name (StoredNameOf), and must be written in
// code page 932 in at most 16 bytes: any other raises EConversionError.
TResourceHeader WithStoredName(const TResourceHeader& Original, const std::string& NewName);

// How resource files are made again.
struct TRepackOptions {
    // The edited files are Lirra text, unwrapped.
    bool FromLirra = false;
    // The stored name of the new resource files; none keeps each original's.
    std::optional<std::string> NewStoredName;
    // The original is kept under BackupNameOf(), replacing an earlier backup.
    bool MakeBackup = true;
    // With MakeBackup, an earlier backup is kept, never replaced: such a file is refused
    // before anything is written.
    bool KeepOldBackup = false;
    // How many files are repacked at a time; the outcomes and the sinks are as for a
    // conversion's list (TListOptions::Jobs).
    unsigned Jobs = 1;
    // Once asked for, the files that run stop at their next block, each leaving its
    // original as it was, and no other file begins.
    std::stop_token Stop;
};

// What a caller repacking several files checks of each one (each may be left empty, and
// each may refuse by raising EConversionError).
struct TRepackChecks {
    // The original resource file is open: Identity is the file's.
    std::function<void(const TFileIdentity& Identity)> OriginalOpened;
    // The edited file is open, and is neither the original nor its backup; Shown is its
    // name as the texts give it.
    std::function<void(const TFileIdentity& Identity, const std::string& Shown)> EditedOpened;
    // The new resource file is made under its temporary name, empty.
    std::function<void(const TFileIdentity& Identity)> TemporaryMade;
};

// What one repack wrote: the resource file (its name as given), its size, its stored name
// and the note for the user (NoteTailFromOriginal).
struct TRepackedFile {
    std::string FileName;
    std::int64_t Size = 0;
    std::string StoredName;
    std::string Note;
};

// Makes the resource file FileName (as the user reaches it, taken to be one: the extension
// is not looked at) again from the edited file under its stored name in Edited. Status
// hears RepackingStatus(), Progress how far the copy (Extraction) or the unwrap (Wrap) of
// the edited file has come. Returns what it wrote; none when Options.Stop was asked for,
// which it looks at after each block, the original then left as it was. A refusal raises
// EConversionError and a failed file operation EInOutError, the original left as it was.
std::optional<TRepackedFile> RepackResource(const std::string& FileName, const TFolder& Edited,
                                            const TRepackOptions& Options, const StatusSink& Status,
                                            const ProgressSink& Progress = {}, const TRepackChecks& Checks = {});

// A resource file to repack and the folder that holds its edited output.
struct TRepackFile {
    std::string FileName;
    const TFolder* Edited = nullptr;  // held by the caller while the files run
};

// How one file of a repack's list came out: as a conversion's file (a repacked file's
// Outcome is TOutcome::Converted, its OutputName the resource file, its OutputSize the new
// size), and the stored name of the new resource file, empty when none was written.
struct TRepackOutcome {
    TFileOutcome File;
    std::string StoredName;
};

// What the caller hears of a repack's list, as of a conversion's (TListSinks).
struct TRepackSinks {
    StatusSink Status;
    ProgressSink Progress;
    std::function<void(const TListPosition&)> Starting;
    std::function<void(const TRepackOutcome&)> Finished;
};

// Repacks each file in turn, as RepackResource would. A name other than "*.fx" is
// reported (TOutcome::NotResource); a resource file named earlier (in any spelling, or
// through a link) is not repacked again (TOutcome::Repeated); an edited file that is a
// resource file of the list (before or after its repack) is refused. Returns every begun
// file's outcome in the list's order; the sinks hear of the files as a conversion's list
// tells them: Starting in the list's order, Finished in the list's order once each file
// and every earlier one have ended, Status and Progress for the earliest file that runs,
// never two at once. A sink that raises stops the list, and the exception leaves it once
// Finished has been told of every file that began.
std::vector<TRepackOutcome> RepackFiles(const std::vector<TRepackFile>& Files, const TRepackOptions& Options,
                                        const TRepackSinks& Sinks);
