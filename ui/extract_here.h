#pragma once

#include "ui/error_box_text.h"
#include "ui/progress_display.h"

#include "conversion/resource_list.h"

#include <string>
#include <vector>

// "Extract here" of the file managers (pellam --extract-here FILE...): each file converted
// into the folder that holds it, without the form, and what came of the run.
struct TExtractHereOutcome {
    // Each file's outcome, under its name as given, in the order given; none for the files
    // that a stop left unbegun.
    std::vector<TFileOutcome> Files;
    // The one error box for the files that were not converted, and the one note box;
    // none when there is nothing to say.
    TListBoxText NotConverted;
    TListBoxText Notes;
    // The user asked to close the run's window, which stopped it once the file that ran
    // had ended.
    bool Stopped = false;

    // Whether every file given was converted (or was there in whole, named twice).
    bool AllConverted(std::size_t Given) const;
};

// Converts each of Files (UTF-8 names, full or from the current directory) into its own
// folder: the files of one folder as one list (ConvertResourceList, which keeps the
// list's files from destroying one another), in the order that each folder is first
// named, and a folder that another conversion holds is waited for, so that a file manager
// that starts a run for each file still gets every file converted. Display shows the
// run's progress as of one list of all the files, and once it has heard that the user asks
// to close, no further file is begun. The current directory is the same again afterwards.
TExtractHereOutcome ExtractHere(const std::vector<std::string>& Files, TProgressDisplay& Display);
