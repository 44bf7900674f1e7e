#pragma once

#include "conversion/resource_list.h"

#include <string>
#include <vector>

// An exception's message as the error box shows it: with "." appended when its last
// character, a multi-byte UTF-8 character taken whole, compares byte-wise greater than ".".
// So "I/O エラー (32)" is shown as it is and "ファイルが見つかりません" with a full stop.
std::string ErrorBoxText(const std::string& Message);

// The one error box after a list: a line for each file that was not converted, in the
// list's order, its name as the list gave it and its text as the error box shows a text
// ("b.fx: ファイルが見つかりません."). Empty when every file was converted.
std::string ListErrorBoxText(const std::vector<TFileOutcome>& Outcomes);

// The one note box after a list: a line for each file converted with a note, in the same
// form. Empty when there is none.
std::string ListNoteBoxText(const std::vector<TFileOutcome>& Outcomes);
