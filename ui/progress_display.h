#pragma once

#include "conversion/progress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TDesktopRun;

// Where a file stands in the list that one press converts: Index counts from 1. A single
// file is 1 of 1.
struct TListPlace {
    std::size_t Index = 1;
    std::size_t Count = 1;
};

// Text, the progress text that the conversion set, with how far it has come behind it:
// "GAME.BIN 出力中... 42%", in the wrap pass "GAME.BIN 出力中... Lirra 形式 42%", and for a
// file of a list its place, "GAME.BIN 出力中... 42% (3/12)". No share while the size is not
// known.
std::string ProgressTextWithShare(const std::string& Text, const TProgress& Progress, TListPlace Place);

// What a window shows and does while a conversion runs on its one thread, as the
// conversion's status and progress sinks. For one file, each status text is shown as it
// comes, so a short conversion shows the progress text as the conversion gives it and
// nothing else, and the window breathes (it paints and answers the window system) at the
// start of each pass and every Interval. Once the press has lasted ShareAfter, the share
// done is added to the text. For a list, nothing is done per file: the latest text is
// shown and the window breathes at most every Interval (the list's first text at once),
// so that a list of many small files costs neither drawing nor the window system's time
// for each of them. A close that the user asks for during a list stops the list once the
// file that runs has ended: the status line says so at once, and nothing else after it.
class TProgressDisplay {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Interval{100};
    static constexpr std::chrono::milliseconds ShareAfter{1000};

    // Show makes a text the status bar's; Breathe lets the window take its messages and
    // tells whether the user has asked meanwhile to close the window. Now tells the time;
    // the press begins when the display is made.
    TProgressDisplay(std::function<void(const std::string&)> Show, std::function<bool()> Breathe,
                     std::function<TClock::time_point()> Now = TClock::now);

    // The file at Place of the list begins; FileName is its name as the list gave it.
    void BeginFile(TListPlace Place, const std::string& FileName);

    // Tells Run, besides the window, how far each file has come.
    void ShowAlsoOn(TDesktopRun& ARun) { Run = &ARun; }

    // Whether a breath has told that the user asked to close the window.
    bool CloseAsked() const { return Closing; }

    // The conversion's status sink.
    void Status(const std::string& Text);

    // The conversion's progress sink.
    void Progress(const TProgress& Progress);

    // A wait that the conversion tells of about every tenth of a second, before a file
    // (for a folder that another conversion holds): Waiting is shown and the window breathes.
    void Wait(const std::string& Waiting);

private:
    bool IsList() const { return Place.Count > 1; }
    void ProgressOfOneFile(const TProgress& Progress);
    // Shows the text that is due now, when it differs from what is shown, and breathes.
    void Refresh(TClock::time_point At);
    void TakeABreath();
    std::string DueText(TClock::time_point At) const;

    std::function<void(const std::string&)> Show;
    std::function<bool()> Breathe;
    std::function<TClock::time_point()> Now;
    TDesktopRun* Run = nullptr;
    TClock::time_point Began;
    TClock::time_point LastBreath;
    TListPlace Place;
    // What the closing line names: the output that the file's progress text names.
    std::string Output;
    bool Closing = false;
    std::string Text;
    std::string Shown;
    bool AnyShown = false;
    // How far the file that Text is about has come; none before its first block.
    std::optional<TProgress> Reached;
    TProgress::TPass Pass = TProgress::TPass::Extraction;
    bool PassBegun = false;
};
