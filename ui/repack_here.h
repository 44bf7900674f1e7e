#pragma once

#include "ui/files_here.h"
#include "ui/progress_display.h"

#include <string>
#include <vector>

// "Repack here" of the file managers (pellam --repack-here FILE...): each resource file
// made again, without the form, from its edited output lying beside it.

// Makes each of Files (UTF-8 names, full or from the current directory) again from the
// file under its stored name in the folder that holds it (RepackFiles), the original kept
// as its backup, FILE.fx~: all of them one run, in the order given, shown by Display as
// one list, and once it has heard that the user asks to close, no further file is begun
// (the file that runs is finished). The current directory is never changed.
THereOutcome RepackHere(const std::vector<std::string>& Files, TProgressDisplay& Display);
