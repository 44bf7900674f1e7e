#pragma once

#include "conversion/progress.h"
#include "conversion/resource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

// How one file of a list came out.
enum class TOutcome {
    Converted,    // its output was written in whole
    NotResource,  // its name is not "*.fx": nothing was read or written
    Refused,      // the conversion refused it (EConversionError)
    Failed,       // a file operation failed (EInOutError)
    Stopped,      // the list was stopped while it ran, or a sink of the caller raised
    Repeated,     // the same resource file came earlier in the list, and is not converted again
};

struct TFileOutcome {
    std::string FileName;  // as the list gave it
    TOutcome Outcome = TOutcome::Converted;
    // Why it was not converted, in the user's words: the refusal's or the failure's
    // text, RefusalText::NotResource(), or for a stopped file which output is incomplete.
    // Empty when it was converted; for a repeated file, the name under which the list
    // gave it earlier.
    std::string Text;
    // The output this file wrote into, in the current directory; empty when it wrote
    // nothing. OutputSize is its length when it was converted.
    std::string OutputName;
    std::int64_t OutputSize = 0;
    // For a converted file, what the user should know of its output (TWrittenFile's Note).
    std::string Note;
};

// Whether the file's output is there in whole: it was converted, now or earlier in the list.
bool WasConverted(const TFileOutcome& Outcome);

// Which file of the list is about to run: Number counts from 1 to Count.
struct TListPosition {
    std::size_t Number = 0;
    std::size_t Count = 0;
    std::string FileName;
};

// What the caller hears of a list's conversion: each front end fills in the sinks it
// shows (the windows their status bar and error box, pellam-convert its terminal line and
// messages); each sink may be left empty. What a sink raises is a failure that ends the
// list: the file then running is reported as stopped, what it has written stays as it
// is, and the exception leaves the list. A caller that wants the list to stop asks for it
// through TListOptions::Stop, from a sink or from another thread.
struct TListSinks {
    // Each file's progress text; CreditLine after a list whose every file was converted.
    StatusSink Status;
    // How far each pass of the running file has come.
    ProgressSink Progress;
    // Before each file, the not converted ones included.
    std::function<void(const TListPosition&)> Starting;
    // After each file, with its outcome.
    std::function<void(const TFileOutcome&)> Finished;
    // When set, the list waits for a folder that another conversion holds instead of
    // refusing its files, and this is called when the wait begins and about every tenth
    // of a second while it lasts; the wait ends at a stop.
    std::function<void()> WaitingForFolder;
};

// Where a list's outputs go: into each file's folder (TListFile::Output), one after another
// to a stream, where no file is written and no folder locked, or nowhere, for a listing:
// each resource file's header alone is read, and a listed file's outcome is Converted,
// with the stored name as OutputName and the carried size as OutputSize.
struct TIntoFolders {};
struct TToStream {
    TByteStream* Stream = nullptr;
};
struct TNowhere {};
using TOutputsGo = std::variant<TIntoFolders, TToStream, TNowhere>;

// How a list is converted.
struct TListOptions {
    TOutputsGo Outputs;
    // Each output rewritten as Lirra text.
    bool WrapLines = false;
    // An output whose name is taken is kept as it is, never replaced: such a file is
    // refused (RefusalText::OutputKept), before anything of the file under the name is
    // opened.
    bool KeepOldFiles = false;
    // How many files are converted at a time, into folders (a stream and a listing take
    // one after another). With more than one, the outputs and the
    // outcomes are those of one file after another, and each file's rules hold as there;
    // the sinks are never called two at once: Starting for each file as it begins, in the
    // list's order, Finished for each in the list's order once it and every earlier file
    // have ended, Status and Progress for the earliest file that runs alone. A sink that
    // raises stops every file that runs at its next block (each is reported as stopped)
    // and begins no other; Finished is told of every file that began, and the exception
    // leaves the list.
    unsigned Jobs = 1;
    // Once it is asked for, the files that run stop at their next block (or end the wait
    // they are in) and are reported as stopped, what they have written stays as it is, and
    // no other file begins: one whose Starting asked for the stop is not begun. The list
    // then returns the outcomes of the files that began.
    std::stop_token Stop;
    // Whether the list returns every file's outcome. A caller that hears of them through
    // Finished alone says no: the list then keeps of a finished file only what its rules
    // need, however long it is.
    bool KeepOutcomes = true;
};

// Converts each of FileNames in turn, as ConvertResource would with WrapLines, into the
// current directory, whose folder lock it takes once for the whole list. A file that is
// refused or fails does not stop the others; a name other than "*.fx", which
// ConvertResource passes over in silence, is reported (TOutcome::NotResource). The list
// never destroys what it was given or what it wrote: a later file whose output would
// replace an earlier output of the list (under the same name, another name of the same
// file, or on a folder that folds case a name that differs in case alone), or one of the
// list's resource files, is refused before it writes anything, and the text names both
// resource files; so is one whose wrap would move its output onto such a file. A
// resource file that the list named earlier (in any spelling, or through a link) is not
// converted again. Returns every file's outcome, in the order of the list.
std::vector<TFileOutcome> ConvertResourceList(const std::vector<std::string>& FileNames, bool WrapLines,
                                              const TListSinks& Sinks);
// The same with the options of Options.
std::vector<TFileOutcome> ConvertResourceList(const std::vector<std::string>& FileNames, const TListOptions& Options,
                                              const TListSinks& Sinks);

// A file of a list and the folder that takes its output.
struct TListFile {
    std::string FileName;  // as the user reaches it from the current directory
    // Held by the caller while the list runs; none where the outputs go into no folder.
    const TFolder* Output = nullptr;
};

// The same for files whose outputs go into folders of their own (a tree mirrored, files
// of several folders): each output folder is locked once, at its first resource file, and
// every rule of the list holds across all the folders, each told by its identity however
// it was named.
std::vector<TFileOutcome> ConvertFiles(const std::vector<TListFile>& Files, const TListOptions& Options,
                                       const TListSinks& Sinks);
