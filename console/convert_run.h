#pragma once

#include "front_end/usage_text.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// The exit statuses of pellam-convert.
namespace ExitStatus {
inline constexpr int AllConverted = 0;
inline constexpr int NotAllConverted = 1;
inline constexpr int UsageError = UsageText::ExitStatus;
inline constexpr int Fatal = 2;      // as tar: the run ended before it converted anything
inline constexpr int Stopped = 130;  // as a shell reports a program ended by SIGINT
}  // namespace ExitStatus

// Runs pellam-convert with the arguments that follow its name, on the process's own
// console, and returns its exit status. Unreadable holds the positions of arguments that
// came as no text and are given here as they can be shown: such a file is not converted,
// nor such an output folder entered, since the name may denote another one. Expanded holds
// the positions of names that the program's own wildcard expansion produced, which are
// never options (ParseConvertArguments).
int RunPellamConvert(const std::vector<std::string>& Arguments, const std::set<std::size_t>& Unreadable = {},
                     const std::set<std::size_t>& Expanded = {});
