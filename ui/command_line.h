#pragma once

#include <string>
#include <string_view>
#include <vector>

// The window program's command line, "pellam [FILE...]", "--help" and "--version", and what
// it says, in Japanese as the window speaks. The command line only opens a file in the
// window; converting is always the user's press. "pellam --extract-here FILE..." is the
// file managers' "extract here": each file into its own folder, without the form.
namespace CommandLine {

// What the command line asks for.
struct TRequest {
    enum TKind { OpenWindow, ExtractHere, ShowHelp, ShowVersion, Refuse };
    TKind Kind = OpenWindow;
    // For OpenWindow: the files to open (FilesToOpen of those named); none for an empty box.
    // For ExtractHere: every file named, as given.
    std::vector<std::string> Files;
    // For Refuse: the option that is not known, as it was given, dashes and all.
    std::string BadOption;
};

// Reads the arguments that follow the program's name. "-h" and "--help" ask for help,
// "-v" and "--version" for the version, and a single dash takes a word as the double dash
// does ("-help"). After "--" every argument is a file; "-" alone is a file too. Any other
// argument that starts with "-" is refused, before help or version are looked at.
// "--extract-here" (or "-extract-here") ends the options as "--" does, and asks for the
// files to be extracted.
TRequest Read(const std::vector<std::string>& Arguments);

// The texts, for the program file's name Program (as "pellam"). Each ends with a line end;
// the refusals are one line each.
std::string HelpText(std::string_view Program);
std::string VersionText(std::string_view Program);
std::string BadOptionText(std::string_view Program, std::string_view Option);
// The window cannot open without a display; the console converter needs none.
std::string NoDisplayText(std::string_view Program);

// The program's version, as "pellam --version" shows it.
std::string_view ProgramVersion();

}  // namespace CommandLine
