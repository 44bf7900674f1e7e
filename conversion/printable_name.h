#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A name (UTF-8) as a message or a terminal line shows it. A name comes from outside:
// a resource file's header or a file system that takes any byte but "/". Raw, a control
// character in it would move a terminal's cursor, clear its screen, set its title or
// begin a line of its own, so each one is shown as an escape of its bytes ("\x1b"): the
// C0 controls and DEL, the C1 controls (U+0080 to U+009F), and every byte that is no part
// of a valid UTF-8 sequence. Everything else stays as it is.
std::string PrintableName(std::string_view Name);

// The length of the valid UTF-8 sequence that begins at byte Next of Text, 0 when none
// does: no overlong form, no surrogate, nothing beyond U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view Text, std::size_t Next);
