#pragma once

#include "ui/box_lines.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

// The application's part in this program: its title, and the one place where an exception
// that leaves an event handler is caught and shown. An exception must not unwind through
// the window procedures of Windows, so every handler runs through HandleEvent.

// Takes the application's title from the running program's file (ApplicationTitleFor).
void InitializeApplication();

// The application's title.
const std::wstring& ApplicationTitle();

// Shows Text in the program's modal message box (ShowMessageBox) owned by Owner: the stop
// icon, one OK button, and the title as caption. With Details, the box shows the whole of
// them below Text in a field that scrolls and can be copied, and fits the screen however
// long they are.
void ShowErrorBox(HWND Owner, const TBoxText& Text, const std::string& Details = {});

// Shows a failure in the error box, as its ErrorBoxText.
void ShowException(HWND Owner, const std::exception& Failure);

// Shows Text, the notes on a conversion that ended well, in the program's modal message box
// owned by Owner and captioned as the error box: the warning icon, one OK button, and Details as
// the error box shows them.
void ShowNoteBox(HWND Owner, const TBoxText& Text, const std::string& Details = {});

// Runs an event handler and shows any exception that leaves it; the window goes on.
void HandleEvent(HWND Owner, const std::function<void()>& Handler);
