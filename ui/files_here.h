#pragma once

#include "ui/error_box_text.h"
#include "ui/progress_display.h"

#include "conversion/folder.h"
#include "conversion/resource_list.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// What the file managers' entries on a selection of resource files share ("extract here",
// "repack here"): each file taken in the folder that holds it, all of them one run shown
// as one list, and what came of the run.

// What came of a run over files each in its own folder.
struct THereOutcome {
    // Each file's outcome, under its name as given, in the order given; none for the files
    // that a stop left unbegun.
    std::vector<TFileOutcome> Files;
    // The one error box for the files that were not done, and the one note box; none when
    // there is nothing to say.
    TListBoxText NotConverted;
    TListBoxText Notes;
    // The user asked to close the run's window, which stopped it once the file that ran
    // had ended.
    bool Stopped = false;

    // Whether every file given was done (or was there in whole, named twice).
    bool AllConverted(std::size_t Given) const;
};

// The files given to such a run (UTF-8 names, full or from the current directory), and the
// run's bookkeeping: which file of the list given each file of the run is, how far the run
// has come, and what each file came to.
class TFilesHere {
public:
    // A name that the toolkit could not read whole (U+FFFD) is refused as the window refuses
    // it, and a file whose folder cannot be opened fails with the text that the run would
    // meet first; they are no part of the run. Each folder is opened once, however many of
    // the files it holds, and held while this lives.
    TFilesHere(const std::vector<std::string>& Files, TProgressDisplay& Display);
    TFilesHere(const TFilesHere&) = delete;
    TFilesHere& operator=(const TFilesHere&) = delete;

    // The files of the run, in the order given: each by its full path, with its folder.
    const std::vector<TListFile>& Run() const { return RunFiles; }

    // The run's sink before each file: tells the display which file of all those given
    // begins, or asks Stop to stop the run there once the user has asked to close.
    void Starting(const TListPosition& Position, std::stop_source& Stop);
    // The run's sink after each file, in the run's order.
    void Finished(const TFileOutcome& File);
    // The folder of the file that runs or is next, for a wait's text.
    std::string FolderOfRunning() const;

    // What came of the run, once it has ended.
    THereOutcome Outcome(bool Stopped);

private:
    const std::vector<std::string>& Given;
    TProgressDisplay& Display;
    std::map<std::string, std::unique_ptr<TFolder>> Folders;
    // Each file's outcome at its place in the list given; none for those not begun.
    std::vector<std::optional<TFileOutcome>> ByPlace;
    // How many of the files given may run: those whose names could be read.
    std::size_t Readable = 0;
    std::vector<TListFile> RunFiles;
    std::vector<std::size_t> RunPlaces;
    std::size_t FinishedCount = 0;
};
