#include "ui/progress_display.h"

#include "ui/desktop_run.h"
#include "ui/list_texts.h"

#include "conversion/resource.h"

#include <filesystem>
#include <utility>

std::string ProgressTextWithShare(const std::string& Text, const TProgress& Progress, TListPlace Place)
{
    std::string Shown = Text;
    if (const std::string_view Label = PassLabel(Progress.Pass); !Label.empty())
        Shown.append(" ").append(Label);
    if (const std::optional<int> Share = ShareDone(Progress))
        Shown += ' ' + std::to_string(*Share) + '%';
    if (Place.Count > 1)
        Shown += " (" + std::to_string(Place.Index) + '/' + std::to_string(Place.Count) + ')';
    return Shown;
}

TProgressDisplay::TProgressDisplay(std::function<void(const std::string&)> AShow, std::function<bool()> ABreathe,
                                   std::function<TClock::time_point()> ANow)
    : Show(std::move(AShow)), Breathe(std::move(ABreathe)), Now(std::move(ANow)), Began(Now()), LastBreath(Began)
{
}

void TProgressDisplay::BeginFile(TListPlace NewPlace, const std::string& NewFileName)
{
    Place = NewPlace;
    // Until the file's header tells its output, the closing line names the file by its own
    // name, without the folder that the list may give.
    Output = std::filesystem::path(NewFileName).filename().string();
}

void TProgressDisplay::Status(const std::string& NewText)
{
    Text = NewText;
    // The closing line names the output as the progress text does.
    const std::string Writing = WritingStatus("");
    if (NewText.size() > Writing.size() && NewText.ends_with(Writing))
        Output = NewText.substr(0, NewText.size() - Writing.size());
    Reached.reset();
    PassBegun = false;
    if (!IsList()) {
        Shown = NewText;
        Show(NewText);
        return;
    }
    const TClock::time_point At = Now();
    if (!AnyShown || At - LastBreath >= Interval)
        Refresh(At);
}

void TProgressDisplay::Progress(const TProgress& Progress)
{
    if (Run)
        Run->Reached(Place, Progress, Text);
    if (!IsList()) {
        ProgressOfOneFile(Progress);
        return;
    }
    Reached = Progress;
    const TClock::time_point At = Now();
    if (At - LastBreath >= Interval)
        Refresh(At);
}

void TProgressDisplay::Wait(const std::string& Waiting)
{
    const TClock::time_point At = Now();
    if (At - LastBreath < Interval && AnyShown)
        return;
    LastBreath = At;
    const std::string Due = Closing && IsList() ? DueText(At) : Waiting;
    if (!AnyShown || Due != Shown) {
        Shown = Due;
        AnyShown = true;
        Show(Shown);
    }
    TakeABreath();
}

void TProgressDisplay::ProgressOfOneFile(const TProgress& Progress)
{
    // A pass that begins is shown at once, so that its text is on the screen from its start.
    const bool Begins = !PassBegun || Progress.Pass != Pass;
    PassBegun = true;
    Pass = Progress.Pass;
    const TClock::time_point At = Now();
    if (!Begins && At - LastBreath < Interval)
        return;
    LastBreath = At;
    if (At - Began >= ShareAfter && !Text.empty()) {
        std::string WithShare = ProgressTextWithShare(Text, Progress, Place);
        if (WithShare != Shown) {
            Shown = std::move(WithShare);
            Show(Shown);
        }
    }
    TakeABreath();
}

void TProgressDisplay::Refresh(TClock::time_point At)
{
    LastBreath = At;
    std::string Due = DueText(At);
    if (!Due.empty() && (!AnyShown || Due != Shown)) {
        Shown = std::move(Due);
        AnyShown = true;
        Show(Shown);
    }
    TakeABreath();
}

std::string TProgressDisplay::DueText(TClock::time_point At) const
{
    if (Closing)
        return ListText::ClosingAfter(Output, Place.Index, Place.Count);
    if (Reached && !Text.empty() && At - Began >= ShareAfter)
        return ProgressTextWithShare(Text, *Reached, Place);
    return Text;
}

// A close heard during a list is told at once, not at the next breath: the file that
// runs may take minutes yet.
void TProgressDisplay::TakeABreath()
{
    if (!Breathe() || Closing)
        return;
    Closing = true;
    if (IsList()) {
        Shown = DueText(LastBreath);
        AnyShown = true;
        Show(Shown);
    }
}
