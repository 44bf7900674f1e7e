#pragma once

#include "conversion/printable_name.h"
#include "conversion/progress.h"
#include "conversion/resource_list.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

// The one-line display of a long conversion on a terminal: the progress text of the
// file, the pass, the share done, the bytes done, the speed and which file of how many,
// as in "GAME.BIN 出力中... 42% 108.0 MiB / 256.0 MiB 250.3 MiB/s (3/12)".
//
// It appears once a file has run for half a second, so that quick files do not flicker,
// and is drawn again at most five times a second. Drawing is the caller's: this class
// says what the line is to read, cut to the terminal's width.
class TProgressLine {
public:
    using TClock = std::chrono::steady_clock;

    explicit TProgressLine(std::size_t AColumns) : Columns(AColumns) {}

    void StartFile(const TListPosition& Position, TClock::time_point Now);
    void SetStatus(const std::string& Text) { Status = PrintableName(Text); }
    // The line to draw now; nothing when it is to stay as it is (or not appear yet).
    std::optional<std::string> Update(const TProgress& Reached, TClock::time_point Now);

private:
    std::size_t Columns;
    std::string Status;
    std::string OfHowMany;
    TClock::time_point FileStart;
    TClock::time_point PassStart;
    std::optional<TProgress::TPass> Pass;
    std::optional<TClock::time_point> LastDrawn;
};

// The text of the line, from what it shows; Seconds is how long the pass has run.
std::string ProgressLineText(const std::string& Status, const TProgress& Reached, double Seconds,
                             const std::string& OfHowMany);

// The columns a terminal gives a UTF-8 text: one per character below U+1100, two for the
// wide characters of East Asian scripts above it, as terminals show Japanese.
std::size_t ColumnsOf(const std::string& Text);

// Text cut to at most Columns columns, never inside a character.
std::string CutToColumns(const std::string& Text, std::size_t Columns);
