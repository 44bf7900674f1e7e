#pragma once

#include <QString>

#include <exception>
#include <functional>

// The application object's part in this program: its title, and the one place where an
// exception that leaves an event handler is caught and shown. Qt's event loop must not
// be unwound by an exception, so every handler runs through HandleEvent.

// Takes the application's title from the running program's file (ApplicationTitleFor).
void InitializeApplication();

// The application's title.
QString ApplicationTitle();

// Shows a failure in a modal error box: its ErrorBoxText, the stop icon, one OK button, and
// the title as caption.
void ShowException(const std::exception& Failure);

// Runs an event handler and shows any exception that leaves it; the window goes on.
void HandleEvent(const std::function<void()>& Handler);
