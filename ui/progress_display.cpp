#include "ui/progress_display.h"

#include <utility>

namespace {

// What the share done is preceded by in the wrap pass, which rewrites the output.
constexpr char WrapPassLabel[] = "Lirra 形式";

}  // namespace

int ShareDone(const TProgress& Progress)
{
    if (Progress.Total <= 0 || Progress.Done >= Progress.Total)
        return 100;
    if (Progress.Done <= 0)
        return 0;
    // In floating point: Done * 100 could overflow for the largest sizes.
    return static_cast<int>(static_cast<double>(Progress.Done) / static_cast<double>(Progress.Total) * 100.0);
}

std::string ProgressTextWithShare(const std::string& Text, const TProgress& Progress, TListPlace Place)
{
    std::string Shown = Text + ' ';
    if (Progress.Pass == TProgress::TPass::Wrap)
        Shown += std::string(WrapPassLabel) + ' ';
    Shown += std::to_string(ShareDone(Progress)) + '%';
    if (Place.Count > 1)
        Shown += " (" + std::to_string(Place.Index) + '/' + std::to_string(Place.Count) + ')';
    return Shown;
}

TProgressDisplay::TProgressDisplay(std::function<void(const std::string&)> Show, std::function<void()> Breathe,
                                   std::function<TClock::time_point()> Now)
    : Show(std::move(Show)), Breathe(std::move(Breathe)), Now(std::move(Now)), Began(this->Now()), LastBreath(Began)
{
}

void TProgressDisplay::BeginFile(TListPlace NewPlace)
{
    Place = NewPlace;
}

void TProgressDisplay::Status(const std::string& NewText)
{
    Text = NewText;
    Shown = NewText;
    PassBegun = false;
    Show(NewText);
}

void TProgressDisplay::Progress(const TProgress& Progress)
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
    Breathe();
}
