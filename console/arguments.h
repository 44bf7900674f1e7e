#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The command line of pellam-convert: options and FILE..., or --help, or --version. Each
// option is in the table of ConvertOptions(), from which both the parse and --help are
// made. Short options may be joined ("-vC DIR", "-CDIR", "-j4"), a long option's value
// may follow it or an "=" ("--jobs 4", "--jobs=4"), and a long name may be cut short to
// any beginning that no other long name shares ("--verb"), as tar takes them; "--" ends
// the options, and options may come anywhere among the files, as GNU tools take them. On
// Windows "/?" asks for help too, as Windows programs take it.
struct TConvertArguments {
    enum class TAction { Convert, ShowHelp, ShowVersion, UsageError };
    TAction Action = TAction::Convert;
    bool WrapLines = false;
    bool Verbose = false;
    // -t: list the resource files instead of converting them.
    bool List = false;
    // -k: an output whose name is taken is kept, not replaced.
    bool KeepOldFiles = false;
    // -O: the carried bytes go to standard output, and no file is written.
    bool ToStandardOutput = false;
    // -r: a folder among the files stands for every resource file below it.
    bool Recursive = false;
    // -j: how many files are converted at a time; none for as many as fit (JobsThatFit).
    std::optional<unsigned> Jobs;
    // -q: nothing is said of a file converted well, not even its progress.
    bool Quiet = false;
    // --repack: the FILEs are made again from their edited outputs, which lie in the
    // output folder (-C's, or the current directory).
    bool Repack = false;
    // --name: the stored name of the resource files made again.
    std::optional<std::string> NewName;
    bool NewNameUnreadable = false;
    // --backup, --no-backup: whether a repack keeps the original as FILE~ (the last given
    // counts); none when neither was given.
    std::optional<bool> Backup;
    // --json: one JSON object per line on standard output for each file.
    bool Json = false;
    // Where the outputs go; none for the current directory.
    std::optional<std::string> OutputFolder;
    std::vector<std::string> Files;
    // Positions in Files, and whether the output folder, of arguments that came as no text.
    std::set<std::size_t> UnreadableFiles;
    bool OutputFolderUnreadable = false;
    // For a usage error: what is wrong, in one line.
    std::string Error;
};

// The most files converted at a time: each job holds a thread and up to three open
// files, so that even this many stays well below the usual limit of 1024 open files.
inline constexpr unsigned MostJobs = 256;

// Which option a row of the table is.
enum class TOptionName {
    List,
    Keep,
    ToStandardOutput,
    Recursive,
    Folder,
    Jobs,
    Lirra,
    Repack,
    NewName,
    Backup,
    NoBackup,
    Json,
    Verbose,
    Quiet,
    Help,
    Version
};

// One option as the command line spells it: a short letter ('\0' for none), a long name
// (empty for none), and the name of the value it takes (empty for a switch).
struct TOptionSpelling {
    TOptionName Name;
    char Short;
    std::string_view Long;
    std::string_view Value;
};

// Every option, in the order that --help shows them.
const std::vector<TOptionSpelling>& ConvertOptions();

// Two options that cannot be given together: a listing writes nothing, standard output
// takes one stream of bytes, quiet is the opposite of verbose, a repack writes resource
// files and no listing or stream, and the JSON lines take standard output in place of
// -v's. The parse refuses each pair, and --help and the manual say it under the one that
// --help lists later.
struct TOptionConflict {
    TOptionName First;
    TOptionName Second;
};
const std::vector<TOptionConflict>& ConflictingOptions();

// The options that mean something with --repack alone: the parse refuses each without it.
const std::vector<TOptionName>& RepackOnlyOptions();

// The short form when there is one, else the long: what a text about the option names it by.
std::string ShownOptionName(TOptionName Name);

// Whose conventions the command line follows besides GNU's.
enum class TConvertSystem { Posix, Windows };
#ifdef _WIN32
inline constexpr TConvertSystem BuildSystem = TConvertSystem::Windows;
#else
inline constexpr TConvertSystem BuildSystem = TConvertSystem::Posix;
#endif

// Reads the arguments that follow the program's name; Unreadable holds the positions of
// those that came as no text, Expanded those of names that the program's own wildcard
// expansion produced (on Windows): such a name is a file's, never an option, even when it
// begins with "-" ("-Cx.fx" is a file, not -C with x.fx). One that follows an option
// taking a value is that value, as it would be after a Unix shell's expansion.
TConvertArguments ParseConvertArguments(const std::vector<std::string>& Arguments,
                                        const std::set<std::size_t>& Unreadable = {},
                                        const std::set<std::size_t>& Expanded = {},
                                        TConvertSystem System = BuildSystem);
