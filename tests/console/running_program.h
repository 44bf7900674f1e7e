#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// How a program's run ended.
struct TProgramResult {
    int ExitStatus = -1;  // -1 when it was killed
    std::string Output;
    std::string Error;
};

// A program started in a folder of its choosing, with an empty standard input and its
// standard output and error collected into strings (pipes, so neither is a terminal).
// Its start, stop and end are written once per system; what it says is captured alike
// (output_capture.h).
class TRunningProgram {
public:
    TRunningProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
                    const std::filesystem::path& Folder);
    TRunningProgram(const TRunningProgram&) = delete;
    TRunningProgram& operator=(const TRunningProgram&) = delete;
    // Kills the program if it is still running.
    ~TRunningProgram();

    // Waits until its standard error holds Text; false when Timeout passes first or the
    // program ends without saying it.
    bool WaitForError(const std::string& Text, std::chrono::milliseconds Timeout);
    // Asks it to stop as a user would: SIGINT, or Ctrl+C in its console on Windows. False
    // when the request cannot be sent.
    [[nodiscard]] bool AskToStop();
    // Ends it at once, as a crash or the task manager would.
    void Kill();
#ifndef _WIN32
    // Sends it the signal Number (SIGHUP, as a closed terminal does; SIGTERM). False when
    // it cannot be sent.
    [[nodiscard]] bool Signal(int Number);
#endif
    // Waits for its end (killing it after Timeout) and returns what it said.
    TProgramResult Wait(std::chrono::milliseconds Timeout = std::chrono::seconds(60));

private:
    struct TState;
    std::unique_ptr<TState> State;
};

// Runs the program to its end.
TProgramResult RunProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
                          const std::filesystem::path& Folder);

// The folder of the running test program.
std::filesystem::path FolderOfThisProgram();

#ifndef _WIN32
// While it lives, the programs that the test starts write to a file of this name (its last
// path component) a millisecond late each time, about 2 MB/s: a long conversion then
// writes megabytes, not gigabytes, in the seconds that a test watches it. The slow_writes
// hook, preloaded.
class TSlowWrites {
public:
    explicit TSlowWrites(const std::string& FileName);
    TSlowWrites(const TSlowWrites&) = delete;
    TSlowWrites& operator=(const TSlowWrites&) = delete;
    ~TSlowWrites();
};
#endif
