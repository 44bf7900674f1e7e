#pragma once

#include <string>
#include <vector>

// The name box holds one file's name, or several in the form that the Windows open dialog
// gives a multiple choice: each name in double quotes, one space between them
// ("a.fx" "b.fx"). A double quote cannot stand in a Windows file name, but it can on other
// systems: inside the quotes it is written twice ("q"".fx" is q".fx), so that the list
// carries any name. A text that is the name of an existing file is that file, quotes and
// all.

// The text for the names: the name as it is when there is one, else each name quoted,
// its own double quotes doubled.
std::string NameListText(const std::vector<std::string>& Names);

// The names that Text holds: each of a list of quoted names, the one name inside a single
// pair of quotes, or else the whole text as one name. A text that names an existing file
// (taken from the current directory when relative) is that one name as it is.
std::vector<std::string> NamesInBox(const std::string& Text);
