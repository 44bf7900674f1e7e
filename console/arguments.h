#pragma once

#include <optional>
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
    // For a usage error: what is wrong, in one line.
    std::string Error;
};

// Reads the arguments that follow the program's name.
TConvertArguments ParseConvertArguments(const std::vector<std::string>& Arguments);
