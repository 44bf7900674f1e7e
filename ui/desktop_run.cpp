#include "ui/desktop_run.h"

#include "ui/list_texts.h"

#include <algorithm>
#include <utility>

double ShareOfRun(TListPlace Place, const TProgress& Progress, bool Wrapped)
{
    if (Place.Count == 0)
        return 0;
    double OfFile = Progress.Total > 0 ? std::clamp(double(Progress.Done) / double(Progress.Total), 0.0, 1.0) : 0.0;
    if (Wrapped)
        OfFile = (OfFile + (Progress.Pass == TProgress::TPass::Wrap ? 1.0 : 0.0)) / 2;
    const std::size_t Before = Place.Index > 0 ? std::min(Place.Index - 1, Place.Count) : 0;
    return std::clamp((double(Before) + OfFile) / double(Place.Count), 0.0, 1.0);
}

TRunNotice RunEndedNotice(const TListCounts& Counts)
{
    return {ListText::RunEnded,
            ListText::Outcome(Counts.Written, Counts.Repeated, Counts.NotConverted, Counts.NotBegun)};
}

TDesktopRun::TDesktopRun(std::unique_ptr<TDesktopPlaces> APlaces, bool AWrapped,
                         std::function<TClock::time_point()> ANow)
    : Places(std::move(APlaces)), Wrapped(AWrapped), Now(std::move(ANow)), Began(Now()), LastSent(Began)
{
}

TDesktopRun::~TDesktopRun()
{
    if (Places && Shown && !Over)
        Places->EndProgress(false);
}

void TDesktopRun::Reached(TListPlace Place, const TProgress& Progress, const std::string& Text)
{
    if (!Places || Over)
        return;
    Share = std::max(Share, ShareOfRun(Place, Progress, Wrapped));
    const TClock::time_point At = Now();
    if (At - Began < ShowAfter)
        return;
    if (Shown && At - LastSent < TProgressDisplay::Interval)
        return;
    if (Shown && Share == SentShare && Text == SentText)
        return;
    Shown = true;
    LastSent = At;
    SentShare = Share;
    SentText = Text;
    Places->ShowProgress(Share, Text);
}

void TDesktopRun::Ended(const TListCounts& Counts, bool WindowActive)
{
    if (!Places || Over)
        return;
    Over = true;
    if (Shown) {
        // The last blocks may have come within an interval of the last share shown: the
        // places end at how far the run came.
        if (Share > SentShare)
            Places->ShowProgress(Share, SentText);
        Places->EndProgress(Counts.NotConverted > 0);
    }
    if (Now() - Began >= NotifyAfter && !WindowActive)
        Places->Notify(RunEndedNotice(Counts));
}
