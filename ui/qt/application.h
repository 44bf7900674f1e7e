#pragma once

#include "ui/box_lines.h"

#include <QString>

#include <exception>
#include <functional>
#include <string>

// The application object's part in this program: its title, and the one place where an
// exception that leaves an event handler is caught and shown. Qt's event loop must not
// be unwound by an exception, so every handler runs through HandleEvent.

// Takes the application's title from the running program's file (ApplicationTitleFor),
// and loads the toolkit's Japanese texts.
void InitializeApplication();

// Makes Qt's own texts (the open dialog, the error box's button) Japanese, like the
// window's, whatever the locale; the dialog's sizes and dates too. False when Qt's Japanese translation is not
// installed: those texts then stay in English.
bool LoadToolkitTranslation();

// The application's title.
QString ApplicationTitle();

// Shows Text in a modal error box: the stop icon, one OK button, and the title as caption;
// its lines broken to fit the box (BrokenForBox), its names kept whole. Details, when
// given, is behind the box's button for its details, in a part that scrolls and can be
// copied, a line of it never broken.
void ShowErrorBox(const TBoxText& Text, const std::string& Details = {});

// Shows a failure in the error box, as its ErrorBoxText.
void ShowException(const std::exception& Failure);

// Shows Text, the notes on a conversion that ended well, in a modal box captioned as the
// error box: the warning icon, one OK button, and Details as the error box has them.
void ShowNoteBox(const TBoxText& Text, const std::string& Details = {});

// Runs an event handler and shows any exception that leaves it; the window goes on.
void HandleEvent(const std::function<void()>& Handler);
