#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

// The application object's part in this program: its title, and the one place where an
// exception that leaves an event handler is caught and shown. Qt's event loop must not
// be unwound by an exception, so every handler runs through HandleEvent.

// The title for a program file: its name without directory, cut at its first ".", with
// every character after the first lower-cased ("/opt/PELLAM.EXE" gives "Pellam").
QString ApplicationTitleFor(const QString& ProgramPath);

// Takes the application's title from the running program's file.
void InitializeApplication();

// The application's title.
QString ApplicationTitle();

// An exception's message as the error box shows it: with "." appended when its last
// character, a multi-byte UTF-8 character taken whole, compares byte-wise greater than ".".
std::string ErrorBoxText(const std::string& Message);

// Shows a failure in a modal error box: stop icon, one OK button, the title as caption.
void ShowException(const std::exception& Failure);

// Runs an event handler and shows any exception that leaves it; the window goes on.
void HandleEvent(const std::function<void()>& Handler);
