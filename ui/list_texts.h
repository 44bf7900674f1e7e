#pragma once

#include "ui/box_lines.h"

#include <cstddef>
#include <string>

// What both windows say of a list that one press converts, in Japanese, each text written
// once here. Names in them are UTF-8 as the list gave them, shown through PrintableName().
namespace ListText {

// The captions of the small window that shows the progress of "extract here" and of
// "repack here".
inline constexpr char ExtractHereCaption[] = "ここに展開";
inline constexpr char RepackHereCaption[] = "ここで再梱包";

// The summary of the notification at the end of a long run; its body is the Outcome.
inline constexpr char RunEnded[] = "変換が終わりました";

// The status line after a list: how many files were written, how many of those named
// again were left alone (they were written under their first name), how many were not
// converted, and how many a close left unbegun.
std::string Outcome(std::size_t Written, std::size_t Repeated, std::size_t NotConverted, std::size_t NotBegun = 0);

// The last line of the error box after a list that a close stopped, Count files before
// it was through.
std::string NotBegun(std::size_t Count);

// The first line of the error box after a list of which Count files were not converted,
// when it shows only the first Shown of them.
std::string FirstNotConverted(std::size_t Shown, std::size_t Count);

// The first line of the note box after a list of which Count files were converted with a
// note, when it shows only the first Shown of them.
std::string FirstNotes(std::size_t Shown, std::size_t Count);

// The line over the files of Folder in a box that names each file by its own name.
TBoxText FilesInFolder(const std::string& Folder);

// The status line once the user has asked to close the window during a list: the window
// closes when the file at Index of Count that runs has ended. Output names it as its
// progress text does: the output it writes, or the file's own name before it is known.
std::string ClosingAfter(const std::string& Output, std::size_t Index, std::size_t Count);

// The status line while a list waits for Folder, which another conversion holds.
std::string WaitingForFolder(const std::string& Folder);

}  // namespace ListText
