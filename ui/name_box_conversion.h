#pragma once

#include "ui/error_box_text.h"
#include "ui/list_counts.h"
#include "ui/progress_display.h"

#include <string>
#include <vector>

// What came of a press of Convert that did not raise.
struct TNameBoxOutcome {
    // The files converted, as the name box named them, in the order converted.
    std::vector<std::string> Converted;
    // The error box for the files of a list that were not converted, and for those that a
    // close left unbegun; none when every one was converted.
    TListBoxText NotConverted;
    // The note box: what the user should know of outputs written well (a text cut at a
    // byte 26); none when there is nothing to say.
    TListBoxText Notes;
    // After a list, the status line that tells its outcome (ListText::Outcome), in place of
    // the last file's text; empty after one file, whose own texts stay as they are.
    std::string Status;
    // How the press came out, file by file: for one file, whether it was written.
    TListCounts Counts;
    // The user asked to close the window during the list, which stopped it once the file
    // then running had ended: the files after it were not begun.
    bool Stopped = false;
};

// What the Convert button does with the name box's text, for both windows: one name (quoted
// or not) is converted as ConvertResource converts it, and raises as it raises; a list of
// names is converted file by file with ConvertResourceList, one failure not stopping the
// others, and what comes back holds the one error box's text for the files that were not
// converted (empty when all were), which were, and the status line of its outcome. Display
// shows the progress of each; once it has heard that the user asks to close the window,
// no further file of the list is begun. A name that the
// toolkit could not read whole (U+FFFD) refuses the whole press before any file is opened.
TNameBoxOutcome ConvertNameBox(const std::string& Text, bool WrapLines, TProgressDisplay& Display);
