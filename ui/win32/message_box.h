#pragma once

#include "ui/box_lines.h"

#include <windows.h>

#include <string>

// The program's message box: a modal dialog owned by Owner and captioned Caption, with the
// system's Icon (IDI_HAND, IDI_WARNING, IDI_INFORMATION), Text with its lines broken to fit
// the box (BrokenForBox) in the system's message font, and one OK button; with Details, the
// whole of them below Text in a read-only field that scrolls both ways, a line of it never
// broken, and can be copied. The box is as wide as its text and its caption need, up to the
// width that a message box grows to, and never taller than the work area of Owner's screen.
// Ctrl+C copies the box as a message box is copied (its caption, its text as written, OK).
// Windows' own message box breaks Japanese between any two characters, cannot scroll, and
// under Wine cuts a caption wider than a short text ("p…").
void ShowMessageBox(HWND Owner, const std::wstring& Caption, LPCWSTR Icon, const TBoxText& Text,
                    const std::string& Details);
