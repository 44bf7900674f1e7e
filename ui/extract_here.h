#pragma once

#include "ui/files_here.h"
#include "ui/progress_display.h"

#include <string>
#include <vector>

// "Extract here" of the file managers (pellam --extract-here FILE...): each file converted
// into the folder that holds it, without the form.

// Converts each of Files (UTF-8 names, full or from the current directory) into its own
// folder: the files of one folder as one list (ConvertResourceList, which keeps the
// list's files from destroying one another), in the order that each folder is first
// named, and a folder that another conversion holds is waited for, so that a file manager
// that starts a run for each file still gets every file converted. Display shows the
// run's progress as of one list of all the files, and once it has heard that the user asks
// to close, no further file is begun. The current directory is the same again afterwards.
THereOutcome ExtractHere(const std::vector<std::string>& Files, TProgressDisplay& Display);
