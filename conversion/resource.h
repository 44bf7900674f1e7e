#pragma once

#include "conversion/byte_stream.h"
#include "conversion/file_look.h"
#include "conversion/folder.h"
#include "conversion/progress.h"
#include "conversion/system_file.h"
#include "conversion/written_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

// What a file is, judged by its extension alone.
enum TFileKind { fkNone, fkResource, fkText };

// Takes a text and makes it the status line.
using StatusSink = std::function<void(const std::string&)>;

// The status line at start and after each conversion that succeeds.
inline constexpr char CreditLine[] = "Sorvath リソース変換ツール: .fx の中身を取り出します";

// The status line while a file is written: its stored name, then " 出力中...".
std::string WritingStatus(const std::string& StoredName);

// The extension of a file name: the bytes behind its last ".", or the whole name when it
// has none. "fx" is a resource file and "txt" a text file, case-sensitively.
TFileKind FileKindOf(const std::string& FileName);

// Writes the file carried in the resource file FileName into the current directory,
// under the name its header stores, and when WrapLines is set rewrites it as Lirra text.
// Names other than "*.fx" are left alone in silence, and nothing is returned for them
// (ConvertResourceList reports each, as TOutcome::NotResource). Status gets the progress
// text, then CreditLine; Progress, when given, how far each pass has come.
// Returns the output as written; its Note, when set, is for the user to read, though the
// conversion ended well.
// A failed file operation raises EInOutError; a refused resource file raises
// EConversionError before anything is written.
std::optional<TWrittenFile> ConvertResource(const std::string& FileName, bool WrapLines, const StatusSink& Status,
                                            const ProgressSink& Progress = {});
// The same into the folder Output, held open by the caller (a window passes the folder its
// dialog made the current directory), under Output's TFolderLock.
std::optional<TWrittenFile> ConvertResource(const std::string& FileName, const TFolder& Output, bool WrapLines,
                                            const StatusSink& Status, const ProgressSink& Progress = {});

// Writes the file carried in the resource file FileName, taken to be one (the extension is
// not looked at), to Stream instead of a file, or with WrapLines its Lirra text, made as
// the bytes are read, with no temporary file. The copy reads in blocks as
// ConvertResource's does; the stored name is checked as it checks it, and Status gets the
// same progress text, but no file is written and no folder lock taken. Returns what was
// written, under the stored name, with the wrap's note; none when Stop was asked for,
// which the copy looks at after each block. Refuses with EConversionError before anything
// is written what ConvertResource refuses so, and a Stream that writes into the resource
// file itself; afterwards, a resource file that another program cut short meanwhile. A
// failed file operation raises EInOutError; what Stream raises leaves as it is.
std::optional<TWrittenFile> ConvertResourceToStream(const std::string& FileName, bool WrapLines, TByteStream& Stream,
                                                    const StatusSink& Status, const ProgressSink& Progress = {},
                                                    const std::stop_token& Stop = {});

// What the header of a resource file tells, read without converting it.
struct TResourceEntry {
    std::string StoredName;  // checked as the conversion checks it
    // The bytes that follow the header, as the file system tells the file's size; a file
    // system that does not tell it (FUSE with direct I/O) gives 0.
    std::int64_t CarriedSize = 0;
};

// Reads the header of FileName, taken to be a resource file (the extension is not looked
// at), and nothing more: what a listing needs. Refuses with EConversionError what the
// conversion refuses before it writes anything of its own (no plain file on a disk, no
// whole header, a stored name that names no file); a failed file operation raises
// EInOutError.
TResourceEntry ReadResourceEntry(const std::string& FileName);

// What a caller that converts several files checks of each one before anything is lost
// (a list: its own inputs and outputs). Each check may refuse by raising EConversionError,
// and nothing of the file under the output's name is lost then; each may be left empty.
struct TConversionChecks {
    // The stored name is known, before anything under it or under the wrap's temporary
    // name is looked at: where a caller converting several files at once orders them.
    std::function<void(const std::string& StoredName)> OutputNamed;
    // The output's name is taken (by a file of any kind, or a link), before that file is
    // opened or looked at.
    std::function<void(const std::string& StoredName)> TakenName;
    // The output's name was free, and is now a new, empty file of the conversion's own.
    std::function<void(const std::string& StoredName)> NewOutput;
    // The output's name holds Held, a plain file that is not Resource (the resource file
    // being converted), which is about to be emptied.
    std::function<void(const std::string& StoredName, const TFileLook& Held, const TFileLook& Resource)> TakenOutput;
    // The wrap's temporary name is taken, by Taken, which is not the resource file.
    std::function<void(const std::string& TemporaryName, const TFileIdentity& Taken)> TakenTemporary;
    // Looked at after each check above and after each block of each pass: once it is
    // asked for, the conversion ends there, and what it has written stays as it is.
    std::stop_token Stop;
};

// ConvertResource's steps for a file taken to be a resource file, for a caller that holds
// Output's TFolderLock itself: the extension is not looked at and CreditLine is not set.
// Returns the output as written, the Lirra text when WrapLines is set; none when it
// stopped at Checks.Stop.
std::optional<TWrittenFile> ConvertResourceInLockedFolder(const std::string& FileName, const TFolder& Output,
                                                          bool WrapLines, const StatusSink& Status,
                                                          const ProgressSink& Progress,
                                                          const TConversionChecks& Checks = {});
