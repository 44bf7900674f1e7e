#pragma once

#include "ui/progress_display.h"

#include <string>

// What the Convert button does with the name box's text, for both windows: one name (quoted
// or not) is converted as ConvertResource converts it, and raises as it raises; a list of
// names is converted file by file with ConvertResourceList, one failure not stopping the
// others, and what comes back is the one error box's text for the files that were not
// converted (empty when all were). Display shows the progress of each. A name that the
// toolkit could not read whole (U+FFFD) refuses the whole press before any file is opened.
std::string ConvertNameBox(const std::string& Text, bool WrapLines, TProgressDisplay& Display);
