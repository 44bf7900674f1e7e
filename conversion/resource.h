#pragma once

#include "conversion/progress.h"
#include "conversion/system_file.h"
#include "conversion/written_file.h"

#include <functional>
#include <optional>
#include <string>

// What a file is, judged by its extension alone.
enum TFileKind { fkNone, fkResource, fkText };

// Takes a text and makes it the status line.
using StatusSink = std::function<void(const std::string&)>;

// The status line at start and after each conversion that succeeds.
inline constexpr char CreditLine[] = "Sorvath リソース変換ツール: .fx の中身を取り出します";

// The extension of a file name: the bytes behind its last ".", or the whole name when it
// has none. "fx" is a resource file and "txt" a text file, case-sensitively.
TFileKind FileKindOf(const std::string& FileName);

// Writes the file carried in the resource file FileName into the current directory,
// under the name its header stores, and when WrapLines is set rewrites it as Lirra text.
// Names other than "*.fx" are left alone, and nothing is returned for them. Status gets
// the progress text, then CreditLine; Progress, when given, how far each pass has come.
// Returns the output as written; its Note, when set, is for the user to read, though the
// conversion ended well.
// A failed file operation raises EInOutError; a refused resource file raises
// EConversionError before anything is written.
std::optional<TWrittenFile> ConvertResource(const std::string& FileName, bool WrapLines, const StatusSink& Status,
                                            const ProgressSink& Progress = {});

// Asked with the stored name once the output is open and has passed its checks, before
// anything of it is lost, and with the identity of the file that the name held, which is
// about to be emptied; none when the output was created new, where no file had the name.
// It may refuse the output by raising EConversionError, and nothing is written then.
using OutputClaim = std::function<void(const std::string& StoredName, const std::optional<TFileIdentity>& Held)>;

// ConvertResource's steps for a file taken to be a resource file, for a caller that holds
// the current directory's TFolderLock itself: the extension is not looked at and
// CreditLine is not set. Returns the output as written, the Lirra text when WrapLines is set.
TWrittenFile ConvertResourceInLockedFolder(const std::string& FileName, bool WrapLines, const StatusSink& Status,
                                           const ProgressSink& Progress, const OutputClaim& Claim = {});
