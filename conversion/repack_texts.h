#pragma once

#include <cstdint>
#include <string>

// The texts of a repack's refusals and failures (what its EConversionError says, and the
// subjects of its EInOutError), each written once here as the conversion's are in
// refusal_texts.h. Names in them are UTF-8 and are shown through PrintableName().
namespace RepackText {

// The status line while a resource file is made again: its name, then " 再梱包中...".
std::string RepackingStatus(const std::string& FileName);

// The original resource file.
std::string OriginalNotWhatItsNameDenotes(const std::string& FileName);
std::string OriginalSwapped(const std::string& FileName);

// The edited file that takes the carried file's place.
std::string EditedMissing(const std::string& Edited);
std::string EditedNotDiskFile(const std::string& Edited);
std::string EditedIsOriginal(const std::string& Edited);
std::string EditedIsResourceOfTheRun(const std::string& Edited, const std::string& ResourceFile);
std::string EditedIsBackup(const std::string& Edited, const std::string& Backup);
std::string ReadingEdited(const std::string& Edited);

// An edited Lirra text that is not as the wrap makes it: Line counts from 1, the lines
// ending at CR LF, a lone CR or a lone LF, as an editor shows them.
std::string LirraLineLength(const std::string& Edited, std::int64_t Line, std::int64_t Length);
// LineEnd is "CR" or "LF".
std::string LirraLoneLineEnd(const std::string& Edited, std::int64_t Line, const std::string& LineEnd);
std::string LirraHoldsEndMark(const std::string& Edited, std::int64_t Line);

// The stored name asked for.
std::string NewNameEmpty();
std::string NewNameNotCodePage932(const std::string& Name);
std::string NewNameTooLong(const std::string& Name, std::int64_t Bytes);

// The new resource file's temporary file and the backup.
std::string LeftoverTemporary(const std::string& TemporaryName);
std::string BackupKept(const std::string& Backup);

// What a failed file operation was about, each saying that the original is unchanged.
std::string WritingNewResource(const std::string& TemporaryName);
std::string MakingBackup(const std::string& Backup);
std::string ReplacingOriginal(const std::string& FileName);

// Stopped before the new resource file took the original's place.
std::string Stopped(const std::string& FileName);

// A repack from Lirra text whose original carried a byte 26 with bytes behind it: those
// Appended bytes, from Offset of the carried file on, were taken from the original.
std::string NoteTailFromOriginal(std::int64_t Offset, std::int64_t Appended);

}  // namespace RepackText
