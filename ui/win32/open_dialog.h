#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The form's open dialog, FileOpen (GetOpenFileNameW): the layout's filters, the default
// extension, several files at once, as many as are chosen. It opens on LastChosen, or in
// the current directory when there is none yet, on the filter FilterIndex (counted from
// 1), which it leaves as the user chose it. The folder of the file chosen becomes the
// current directory; a cancelled choice leaves it as it was.
struct TFileOpen {
    std::wstring LastChosen;
    DWORD FilterIndex = 1;

    // The full paths chosen; none when the dialog was cancelled.
    std::optional<std::vector<std::wstring>> Execute(HWND Owner);
};
