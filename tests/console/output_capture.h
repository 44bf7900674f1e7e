#pragma once

#include "running_program.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

// What a started program says on its standard output and error, as reader threads of
// its two pipes hand it over, for the test's thread to wait on and read.
class TOutputCapture {
public:
    enum class TStream { Output, Error };

    void Add(TStream Stream, const char* Bytes, std::size_t Count);
    // The stream's pipe has ended.
    void End(TStream Stream);

    // Whether standard error holds Text within Timeout; false as soon as it ends without.
    bool WaitForError(const std::string& Text, std::chrono::milliseconds Timeout);
    TProgramResult Result(int ExitStatus);

private:
    std::mutex Lock;
    std::condition_variable Said;
    std::string Output;
    std::string Error;
    bool ErrorEnded = false;
};
