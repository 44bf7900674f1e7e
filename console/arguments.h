#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The command line of pellam-convert: [--lirra] [-C DIR] [-v] FILE..., or --help, or
// --version. Short options may be joined ("-vC DIR", "-CDIR"); "--" ends the options.
struct TConvertArguments {
    enum class TAction { Convert, ShowHelp, ShowVersion, UsageError };
    TAction Action = TAction::Convert;
    bool WrapLines = false;
    bool Verbose = false;
    // Where the outputs go; none for the current directory.
    std::optional<std::string> OutputFolder;
    std::vector<std::string> Files;
    // Positions in Files, and whether the output folder, of arguments that came as no text.
    std::set<std::size_t> UnreadableFiles;
    bool OutputFolderUnreadable = false;
    // For a usage error: what is wrong, in one line.
    std::string Error;
};

// Reads the arguments that follow the program's name; Unreadable holds the positions of
// those that came as no text.
TConvertArguments ParseConvertArguments(const std::vector<std::string>& Arguments,
                                        const std::set<std::size_t>& Unreadable = {});
