#pragma once

#include <string>
#include <string_view>

// What both programs, the window and pellam-convert, say of a command line they do not
// understand, in Japanese, written once: the line that says what is wrong, the usage
// line, and where to read on; and the exit status it ends with.
namespace UsageText {

// The exit status of a command line that is not understood.
inline constexpr int ExitStatus = 2;

// "使い方: PROGRAM SYNOPSIS", the usage line that --help opens with too.
std::string UsageLine(std::string_view Program, std::string_view Synopsis);

// What is wrong with an option that is not known, Option as it was given.
std::string UnknownOption(std::string_view Option);

// The whole report: "PROGRAM: ERROR", the usage line, and "詳しくは「PROGRAM --help」を見て
// ください", each ended by a line end.
std::string Report(std::string_view Program, std::string_view Synopsis, std::string_view Error);

}  // namespace UsageText
