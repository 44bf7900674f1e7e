#pragma once

#include "ui/desktop_run.h"
#include "ui/error_box_text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a press of Convert (convert_sequence.h) asks of the window it runs in. Each window
// implements it on its own controls and toolkit: TPellam_Main in ui/qt and in ui/win32.
// Texts and names are UTF-8.
class TConvertingWindow {
public:
    virtual ~TConvertingWindow() = default;

    // The name box's text, and whether the Lirra option is ticked.
    virtual std::string NameBoxText() const = 0;
    virtual bool LirraTextChecked() const = 0;

    // The folder that relative names are taken in: the current directory.
    virtual std::string CurrentFolder() const = 0;

    // Shows Text in the status bar, painted at once: a conversion holds the event loop
    // between its breaths.
    virtual void ShowStatusText(const std::string& Text) = 0;

    // Makes Names the name box's list, the first one on top; the text in the box stays as
    // the user left it.
    virtual void ListNames(const std::vector<std::string>& Names) = 0;

    // The box for the files of a list that were not converted (the stop icon), and the one
    // for notes on outputs written well (the warning icon).
    virtual void ShowNotConvertedBox(const TListBoxText& Box) = 0;
    virtual void ShowNotesBox(const TListBoxText& Box) = 0;

    // Runs Handler as an event handler: what it raises is shown in the error box, and the
    // window goes on.
    virtual void HandleEvent(const std::function<void()>& Handler) = 0;

    // Runs Conversion in a busy moment (busy_moment.h) that sets CloseRequested when the
    // user asks to close the window; Conversion calls Breathe as it goes.
    virtual void WhileBusy(bool& CloseRequested,
                           const std::function<void(const std::function<void()>& Breathe)>& Conversion) = 0;

    // The desktop's places for one conversion (desktop_run.h), none where the system has
    // none. A stop asked for there (the cancel of a job view) sets CloseRequested, as a
    // close of the window does, so that a list stops the same way after its running file.
    virtual std::unique_ptr<TDesktopPlaces> DesktopPlaces(bool& CloseRequested) = 0;

    // Whether the window is the active one, which the user is looking at.
    virtual bool IsActive() const = 0;

    // Closes the window, as a close the user asked for once a conversion has ended.
    virtual void CloseWindow() = 0;
};
