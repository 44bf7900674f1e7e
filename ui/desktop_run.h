#pragma once

#include "ui/list_counts.h"
#include "ui/progress_display.h"

#include "conversion/progress.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// A long run as the desktop shows it outside the window: its progress on the
// application's icon in the dock or task bar, in the desktop's list of running jobs where
// there is one, and a notification when it ends while the user looks elsewhere. What is
// shown, when and with what text is decided here, the same for every system; each window
// toolkit carries it out on its own system's places (TDesktopPlaces).

// What a notification at the end of a run says.
struct TRunNotice {
    std::string Summary;
    std::string Body;
};

// The desktop's places for one run, as each system has them (D-Bus services on Linux, the
// task bar button on Windows). A place that the system lacks is left alone: none of these
// fails.
class TDesktopPlaces {
public:
    virtual ~TDesktopPlaces() = default;

    // Shows the run at Share done (0 to 1, never less than before), writing what Writing
    // says (the conversion's progress text). The first call brings the run on the desktop.
    virtual void ShowProgress(double Share, const std::string& Writing) = 0;

    // The run has ended: what ShowProgress brought is taken away. Failed when files were
    // not converted, which a place that can show it shows until the places are destroyed.
    virtual void EndProgress(bool Failed) = 0;

    // Tells the user that a long run has ended, while the window is not the active one.
    virtual void Notify(const TRunNotice& Notice) = 0;
};

// The share of a whole run done: the files before Place whole, and the file at Place as
// far as Progress has come in it; with Wrapped, each file's extraction is its first half
// and the wrap pass its second. A file whose size is not known counts as just begun.
double ShareOfRun(TListPlace Place, const TProgress& Progress, bool Wrapped);

// The notification at the end of a run: how many files were written and how many not, as
// the status line after a list tells it.
TRunNotice RunEndedNotice(const TListCounts& Counts);

// One run on the desktop's places. A short run shows nothing: the progress appears once
// the run has lasted ShowAfter, rises only, and is sent at most every
// TProgressDisplay::Interval (each share of a per cent or change of text at once would
// flood the bus with a small file's blocks). When it ends (Ended), what was shown is taken
// away, and a run that lasted NotifyAfter ends with a notification unless the window is
// active. Destroyed without Ended (the run raised), it takes away what it showed.
class TDesktopRun {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds ShowAfter{1000};
    static constexpr std::chrono::milliseconds NotifyAfter{10000};

    // The run begins when it is made. Places may be none: nothing is then shown.
    TDesktopRun(std::unique_ptr<TDesktopPlaces> APlaces, bool AWrapped,
                std::function<TClock::time_point()> ANow = TClock::now);
    ~TDesktopRun();

    TDesktopRun(const TDesktopRun&) = delete;
    TDesktopRun& operator=(const TDesktopRun&) = delete;

    // The file at Place has come as far as Progress; Text is the progress text shown for it.
    void Reached(TListPlace Place, const TProgress& Progress, const std::string& Text);

    // The run has ended as Counts counts it; WindowActive when the user looks at the window.
    void Ended(const TListCounts& Counts, bool WindowActive);

private:
    std::unique_ptr<TDesktopPlaces> Places;
    bool Wrapped;
    std::function<TClock::time_point()> Now;
    TClock::time_point Began;
    TClock::time_point LastSent;
    bool Shown = false;
    bool Over = false;
    double Share = 0;
    double SentShare = -1;
    std::string SentText;
};
