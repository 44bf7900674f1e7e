#pragma once

#include <cstddef>
#include <string>

// Lirra text: the bytes of a file in their order, with CR LF (13, 10) inserted after
// every 56th byte. Every byte counts, CR and LF bytes of the source among them, and a
// last line shorter than 56 bytes gets no line end. The text ends at the source's first
// byte 26 (Ctrl+Z), which is not copied.
inline constexpr std::size_t LirraLineLength = 56;

// The prefix of the temporary name that the source takes during the pass.
inline constexpr char LirraTemporaryPrefix[] = "tmp$$$";

// Rewrites the file StoredName in the current directory as Lirra text, by way of the
// temporary file "tmp$$$" + StoredName, which it deletes at the end.
// Raises EConversionError, before reading or writing anything, when the file cannot be
// moved to its temporary name (above all when that name is taken), and after the pass
// when a byte 26 before the end of the file left bytes unconverted. A failed file
// operation raises EInOutError.
void WrapToLirraText(const std::string& StoredName);
