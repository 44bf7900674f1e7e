#pragma once

#include "ui/box_lines.h"

#include "conversion/resource_list.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// An exception's message as the error box shows it: with "." appended when its last
// character, a multi-byte UTF-8 character taken whole, compares byte-wise greater than ".".
// So "I/O エラー (32)" is shown as it is and "ファイルが見つかりません" with a full stop.
std::string ErrorBoxText(const std::string& Message);

// A line for each file of a list that was not converted, in the list's order, its name as
// the list gave it and its text as the error box shows a text ("b.fx: ファイルが見つかりません.").
// When every file is named with its folder, the files of a folder come under a line that
// names the folder once, each by its own name. Empty when every file was converted.
std::string ListErrorBoxText(const std::vector<TFileOutcome>& Outcomes);

// A line for each file of a list converted with a note, in the same form. Empty when there
// is none.
std::string ListNoteBoxText(const std::vector<TFileOutcome>& Outcomes);

// What a box says after a list, in a box that fits the screen however long the list: Text
// is what the box shows, and Details, when Text cannot hold every line, the whole list
// for a part of the box that scrolls and can be copied. No box when Text is empty. Names
// are the places in Text that name a file or a folder, which its lines break around.
struct TListBoxText {
    std::string Text;
    std::string Details;
    std::vector<TTextRange> Names;

    TBoxText Shown() const { return {Text, Names}; }
};

// What a screen reader calls the part of a box that holds its Details.
inline constexpr std::string_view ListDetailsName = "ファイルの一覧";

// The files that a box shows before the rest go to its Details.
inline constexpr std::size_t FirstLinesShown = 5;

// The one error box after a list: its lines (ListErrorBoxText) as they are for at most
// FirstLinesShown files; else how many files were not converted, the first of them, and
// every line in the Details. When there is a box, the NotBegun files that a close left
// unbegun are told of in a last line of its own; they make no box alone.
TListBoxText ListErrorBox(const std::vector<TFileOutcome>& Outcomes, std::size_t NotBegun = 0);

// The one note box after a list, its lines (ListNoteBoxText) shown in the same way.
TListBoxText ListNoteBox(const std::vector<TFileOutcome>& Outcomes);
