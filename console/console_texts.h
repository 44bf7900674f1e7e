#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TOptionName;

// What pellam-convert says, each text written once here. Names in them are UTF-8, and
// are shown with their control characters escaped. --help is made from the table of
// options (console/arguments.h), with a text for each here.
namespace ConsoleText {

inline constexpr char ProgramName[] = "pellam-convert";

std::string Help();
// The first line of what --help says of an option, for the shells' completions.
std::string OptionSummary(TOptionName Name);
std::string Version();

// Usage errors: the line that says what is wrong, then how to ask for help.
std::string UnknownOption(const std::string& Option);
std::string AmbiguousOption(const std::string& Option, const std::vector<std::string>& Candidates);
std::string SwitchTakesNoValue(const std::string& Option);
std::string OptionsConflict(const std::string& First, const std::string& Second);
std::string FolderMissing();
std::string JobsMissing();
std::string BadJobs(const std::string& Value);
std::string NewNameMissing();
// Option means something with Repack alone.
std::string NeedsRepack(const std::string& Option, const std::string& Repack);
std::string NoFiles();
std::string UsageErrorReport(const std::string& Error);

// Fatal errors, which end the run before any file is converted.
// The output folder of -C cannot be opened or made: Reason is the failed operation's text.
std::string CannotOpenFolder(const std::string& Folder, const std::string& Reason);

// With --repack, the folder of the edited outputs (-C's) cannot be opened, or is no folder.
std::string CannotOpenEditedFolder(const std::string& Folder, const std::string& Reason);
std::string EditedFolderIsNoFolder(const std::string& Folder);

// The output folder of -C names a file that is no folder.
std::string FolderIsNoFolder(const std::string& Folder);
// Files named from the start folder, whose path the system cannot tell (it was deleted).
std::string StartFolderUnknown();
// A listing or message could not be written to standard output (ToOutput) or standard
// error, so the run ends: Reason is the failed write's text.
std::string OutputLost(bool ToOutput, const std::string& Reason);
// A failure that ended the run, in its own text.
std::string Failed(const std::string& Text);
// A failure that is neither the conversion's nor a file operation's (no memory left).
std::string UnexpectedFailure();

// Said once, when another conversion holds the output folder.
std::string WaitingForFolder();

// A named folder, without -r.
std::string FolderWithoutRecursive();
// A file whose output folder could not be opened or made (Folder, as the user reaches
// it): Reason is the failed operation's text, NoFolderThere(), or the refusal of a link.
std::string FolderNotOpened(const std::string& File, const std::string& Folder, const std::string& Reason);
std::string NoFolderThere();
// With --repack, a file whose folder of edited outputs (Folder, as the user reaches it)
// cannot be opened: Reason is the failed operation's text, NoSuchFolder() or the refusal
// of a link.
std::string EditedFolderNotOpened(const std::string& File, const std::string& Folder, const std::string& Reason);
std::string NoSuchFolder();

// A file that was not converted, as "FILE: text".
std::string NotConverted(const std::string& File, const std::string& Text);
// What the user should know of a file converted well (a text cut at a byte 26), in the
// same form; it does not change the exit status.
std::string NoteOn(const std::string& File, const std::string& Note);
// A file stopped by Ctrl+C: its text, and the folder that holds what it wrote.
std::string Stopped(const std::string& File, const std::string& Text, const std::string& Folder);
// With -O, a file stopped by Ctrl+C: how many of its bytes reached standard output.
std::string StoppedOnOutput(const std::string& File, std::int64_t Written);
// Stopped before any file had begun to write.
std::string StoppedBetweenFiles();
// The last line after a stop that left Count files of the run unbegun.
std::string NotBegun(std::size_t Count);

// With -v, one line per output: its name as the user reaches it, and its size. With -t,
// one line per resource file: its stored name and the size of the file it carries.
std::string Written(const std::string& Output, std::int64_t Size);
// With -t, one line per resource file as Written has it; when EarlierFile, listed before
// it, stores the same output, the line says so, since a conversion would refuse it.
std::string Listed(const std::string& StoredName, std::int64_t Size, const std::string& EarlierFile);
// With -t and -v, one line per resource file: its name, its stored name, the size of the
// file it carries, and whether the output's name is taken already in the output folder, or
// which file listed before it stores the same output.
std::string ListedInFull(const std::string& File, const std::string& StoredName, std::int64_t Size, bool OutputThere,
                         const std::string& EarlierFile = "");

}  // namespace ConsoleText
