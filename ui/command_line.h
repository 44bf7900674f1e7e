#pragma once

#include "front_end/shell_completions.h"
#include "front_end/usage_text.h"

#include <string>
#include <string_view>
#include <vector>

// The window program's command line, the same for both windows: "pellam [FILE...]",
// "-h"/"--help", "-v"/"--version", and on Linux "pellam --extract-here FILE..." (the file
// managers' "extract here": each file into its own folder, without the form) and "pellam
// --repack-here FILE..." (their "repack here": each file made again from the edited output
// beside it, without the form). On Windows
// "/?" asks for help too, as Windows programs take it. The command line only opens a file
// in the window; converting is always the user's press. The options are the table of
// WindowOptions(), from which the parse, --help and the man page's check are made; what
// the program says is in Japanese, as the window speaks.
namespace CommandLine {

// Which system's convention the command line follows.
enum class TSystem { Linux, Windows };

// What the command line asks for.
struct TRequest {
    enum TKind { OpenWindow, ExtractHere, RepackHere, ShowHelp, ShowVersion, UsageError };
    TKind Kind = OpenWindow;
    // For OpenWindow: the files to open (FilesToOpen of those named); none for an empty box.
    // For ExtractHere and RepackHere: every file named, as given.
    std::vector<std::string> Files;
    // For UsageError: what is wrong, in one line, with what it quotes escaped.
    std::string Error;
};

// One option of the window: its spellings, on which system it is offered, and what --help
// says of it, a line each.
struct TWindowOption {
    TRequest::TKind Asks;
    std::string_view Short;        // "-h"; empty for none
    std::string_view Long;         // "--help"
    std::string_view WindowsForm;  // "/?"; empty for none
    std::string_view Value;        // what follows it, "FILE..."; empty for none
    bool OnWindows;
    std::vector<std::string_view> Lines;
};

// Every option, in the order that --help shows them.
const std::vector<TWindowOption>& WindowOptions();

// The shells' completions of the window program on System, from WindowOptions(): each
// option's summary is its help's first clause.
ShellCompletion::TProgram CompletedProgram(TSystem System);

// The exit status of a command line that is not understood, as pellam-convert's.
inline constexpr int UsageErrorStatus = UsageText::ExitStatus;

// Reads the arguments that follow the program's name. An option's spelling in the table
// asks for it, and a single dash takes a word as the double dash does ("-help"); a long
// name after "--" may be cut short to any beginning that no other long name shares
// ("--vers"), as pellam-convert takes them. After "--" every argument is a file; "-"
// alone is a file too. Any other argument that starts with "-" is a usage error, before
// help or version are looked at. "--extract-here" and "--repack-here" end the options as
// "--" does (a "--" right after them is taken as that end, not as a file) and ask for the
// files to be extracted or repacked, of which there must be one at least.
TRequest Read(const std::vector<std::string>& Arguments, TSystem System);

// The texts, for the program's name Program (as "pellam"). Each ends with a line end.
std::string HelpText(std::string_view Program, TSystem System);
// The same help for a box, which breaks its lines to its own width: each paragraph in one
// line, each option's text in one indented line below its spellings.
std::string HelpBoxText(std::string_view Program, TSystem System);
std::string VersionText(std::string_view Program);
// What is said of a command line that is not understood: Error (TRequest::Error), the
// usage line and where to read on, as pellam-convert says it of its own.
std::string UsageErrorText(std::string_view Program, std::string_view Error);
// The window cannot open without a display; the console converter needs none. The
// program then ends with NoDisplayStatus.
std::string NoDisplayText(std::string_view Program);
inline constexpr int NoDisplayStatus = 1;

// The program's version, as "pellam --version" shows it.
std::string_view ProgramVersion();

}  // namespace CommandLine
