#pragma once

#include "ui/converting_window.h"
#include "ui/recent_names.h"

#include <string>
#include <vector>

// What the form does when Convert is pressed, the same in every window: the conversion of
// the name box (ConvertNameBox) in a busy moment with its progress in the status bar, then
// the status line of a list (which stands until the next press begins), the converted
// files listed in the name box, and the boxes for what was not converted and for notes,
// in that order; and a close that the user asked for meanwhile, carried out once all that
// has ended. The window does its part through TConvertingWindow.
class TConvertSequence {
public:
    explicit TConvertSequence(TConvertingWindow& AWindow);

    // The press itself: the conversion and what follows it, as one event handler (a
    // failure of one file shows its error box), then the close asked for during it.
    void Press();

    // The conversion and what follows it, without the handler and the close.
    void Button1Click();

    // A close the user asks for outside the busy moment's breaths (a message sent to the
    // window during a conversion): true when the window may close now; during a conversion
    // it is kept, and carried out when the conversion ends.
    bool MayCloseNow();

    // While a conversion runs.
    bool Converting() const { return Running; }

    // The names that the name box lists, the most recent first.
    const std::vector<std::string>& Remembered() const { return Recent.Names(); }

private:
    void RememberConverted(const std::vector<std::string>& Names);

    TConvertingWindow& Window;
    bool Running = false;
    bool CloseRequested = false;
    // The status line tells a list's outcome, until the next press begins.
    bool ListOutcomeShown = false;
    TRecentNames Recent;
};
