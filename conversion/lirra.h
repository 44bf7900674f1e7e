#pragma once

#include "conversion/names_in_texts.h"
#include "conversion/progress.h"
#include "conversion/system_file.h"
#include "conversion/written_file.h"

#include <cstddef>
#include <string>

// Lirra text: the bytes of a file in their order, with CR LF (13, 10) inserted after
// every 56th byte. Every byte counts, CR and LF bytes of the source among them, and a
// last line shorter than 56 bytes gets no line end. The text ends at the source's first
// byte 26 (Ctrl+Z), which is not copied.
inline constexpr std::size_t LirraLineLength = 56;

// The temporary name that the source takes during the pass: "tmp$$$" + the stored name.
std::string LirraTemporaryName(const std::string& StoredName);

// Rewrites the file StoredName in the current directory as Lirra text, by way of the
// temporary file "tmp$$$" + StoredName, which it deletes at the end, and returns the text
// file it wrote. When a byte 26 before the end of the file left bytes out of the text,
// the pass has ended well all the same, and the result's Note says so.
// Raises EConversionError, before reading or writing anything, when the file cannot be
// moved to its temporary name because that name is taken; and when what lies under
// either name afterwards is not the file that was moved (another program swapped it). A
// failed file operation raises EInOutError.
TWrittenFile WrapToLirraText(const std::string& StoredName);

// The same for the file that the extraction has just written, whose identity it knows:
// when the name no longer denotes that file (another program put its own there), the
// pass refuses before it moves or writes anything. Progress, when given, hears how many
// bytes of the extracted file the pass has read; the refusals name the files as Names
// says. Returns the text file it wrote.
TWrittenFile WrapToLirraText(const std::string& StoredName, const TFileIdentity& Extracted,
                             const ProgressSink& Progress = {}, const TNamesInTexts& Names = {});
