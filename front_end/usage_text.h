#pragma once

#include <string>
#include <string_view>
#include <vector>

// What both programs, the window and pellam-convert, say of a command line they do not
// understand, in Japanese, written once: the line that says what is wrong, the usage
// line, and where to read on; and the exit status it ends with.
namespace UsageText {

// The exit status of a command line that is not understood.
inline constexpr int ExitStatus = 2;

// "使い方: PROGRAM SYNOPSIS", the usage line that --help opens with too.
std::string UsageLine(std::string_view Program, std::string_view Synopsis);

// What is wrong with an option that is not known, Option as it was given. Each caller
// passes what it quotes escaped as its other texts escape names (conversion's
// PrintableName): an argument may hold bytes that would drive the terminal.
std::string UnknownOption(std::string_view Option);

// What is wrong with a long option cut short so far that it could be any of Candidates
// ("--ver" of "--verbose" and "--version"), escaped as for UnknownOption.
std::string AmbiguousOption(std::string_view Option, const std::vector<std::string>& Candidates);

// The whole report: "PROGRAM: ERROR", the usage line, and "詳しくは「PROGRAM --help」を見て
// ください", each ended by a line end.
std::string Report(std::string_view Program, std::string_view Synopsis, std::string_view Error);

}  // namespace UsageText
