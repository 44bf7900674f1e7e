#include "ui/convert_sequence.h"

#include "ui/desktop_run.h"
#include "ui/file_to_open.h"
#include "ui/name_box_conversion.h"
#include "ui/progress_display.h"

#include "conversion/resource.h"

#include <utility>

namespace {

// Marks the sequence busy for as long as it lives, however the conversion ends.
class TConvertingMark {
public:
    explicit TConvertingMark(bool& ABusy) : Busy(ABusy) { Busy = true; }
    ~TConvertingMark() { Busy = false; }
    TConvertingMark(const TConvertingMark&) = delete;
    TConvertingMark& operator=(const TConvertingMark&) = delete;

private:
    bool& Busy;
};

}  // namespace

TConvertSequence::TConvertSequence(TConvertingWindow& AWindow) : Window(AWindow) {}

void TConvertSequence::Press()
{
    Window.HandleEvent([this] { Button1Click(); });
    // A close asked for during the conversion is carried out now that it has ended, and
    // after its boxes, if any.
    if (std::exchange(CloseRequested, false))
        Window.CloseWindow();
}

void TConvertSequence::Button1Click()
{
    // A list's outcome is about that list alone: once another press begins, the status line
    // is what a conversion that ended well leaves, so that a press that fails before its
    // first text (a missing file) shows no word of the earlier list.
    if (std::exchange(ListOutcomeShown, false))
        Window.ShowStatusText(CreditLine);
    TNameBoxOutcome Outcome;
    // Lives until the boxes are dismissed: a place that shows a failed run shows it as long.
    TDesktopRun Desktop(Window.DesktopPlaces(CloseRequested), Window.LirraTextChecked());
    try {
        const TConvertingMark Mark(Running);
        Window.WhileBusy(CloseRequested, [this, &Outcome, &Desktop](const std::function<void()>& Breathe) {
            TProgressDisplay Display([this](const std::string& Text) { Window.ShowStatusText(Text); },
                                     [this, &Breathe] {
                                         Breathe();
                                         return CloseRequested;
                                     });
            Display.ShowAlsoOn(Desktop);
            Outcome = ConvertNameBox(Window.NameBoxText(), Window.LirraTextChecked(), Display);
        });
    } catch (...) {
        // One file that failed: its error box follows, as the handler shows it.
        Desktop.Ended({.NotConverted = 1}, Window.IsActive());
        throw;
    }
    Desktop.Ended(Outcome.Counts, Window.IsActive());
    if (!Outcome.Status.empty()) {
        Window.ShowStatusText(Outcome.Status);
        ListOutcomeShown = true;
    }
    RememberConverted(Outcome.Converted);
    if (!Outcome.NotConverted.Text.empty())
        Window.ShowNotConvertedBox(Outcome.NotConverted);
    if (!Outcome.Notes.Text.empty())
        Window.ShowNotesBox(Outcome.Notes);
}

bool TConvertSequence::MayCloseNow()
{
    if (!Running)
        return true;
    CloseRequested = true;
    return false;
}

// The name box lists each file by its full path, so that it names the same file after the
// open dialog has made another folder current.
void TConvertSequence::RememberConverted(const std::vector<std::string>& Names)
{
    if (Names.empty())
        return;
    const std::string Folder = Window.CurrentFolder();
    Recent.AddEach(Names, [&Folder](const std::string& Name) { return ChosenFileFor(Name, Folder).FullPath; });
    Window.ListNames(Recent.Names());
}
