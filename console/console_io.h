#pragma once

#include "conversion/system_file.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

// What pellam-convert needs of its console, one file per system. Texts are UTF-8.

// A write to standard output or standard error that failed (a closed or full file, a
// reader that has gone, a terminal that hung up): the run ends, since a lost listing or
// message would leave the user believing what is not so. what() is the failure's text.
class EConsoleWriteFailed : public std::runtime_error {
public:
    EConsoleWriteFailed(bool AToOutput, const std::string& Reason) : std::runtime_error(Reason), ToOutput(AToOutput) {}
    const bool ToOutput;  // standard output, else standard error
};

// Each writes the whole text or raises EConsoleWriteFailed.
void WriteToOutput(const std::string& Text);
void WriteToError(const std::string& Text);
// Writes Count bytes to standard output as they are, whatever it is (on Windows a console
// gets the bytes too, not a text), or raises EConsoleWriteFailed.
void WriteBytesToOutput(const unsigned char* Bytes, std::size_t Count);
// The identity of the file on a disk that standard output writes into; none for a pipe,
// a terminal or a device. Never raises.
std::optional<TFileIdentity> IdentityOfStandardOutput();
// Whether standard error is a terminal (a console window on Windows), and how many
// columns it has (80 when it does not say).
bool ErrorIsTerminal();
std::size_t TerminalColumns();

// Notes Ctrl+C, SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and closing the
// console) from its construction on, so that the conversion can stop between two blocks
// instead of the process ending in the middle of a write. On Windows a closed console
// ends the process once the handler returns, so the handler waits for this object's
// destruction (as long as Windows lets it).
class TStopRequests {
public:
    TStopRequests();
    TStopRequests(const TStopRequests&) = delete;
    TStopRequests& operator=(const TStopRequests&) = delete;
    // Windows gives its console handler back; POSIX leaves the signal handlers set.
    ~TStopRequests();  // NOLINT(performance-trivially-destructible)

    bool Requested() const;
};
