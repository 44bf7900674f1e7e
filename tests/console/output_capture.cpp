/*
 * Collects a program's two output streams under one lock and wakes the waiting thread at each
 * addition or end, while RunProgram starts a program and waits for its result in one call.
 */
#include "output_capture.h"

void TOutputCapture::Add(TStream Stream, const char* Bytes, std::size_t Count)
{
    std::lock_guard Guard(Lock);
    (Stream == TStream::Output ? Output : Error).append(Bytes, Count);
    Said.notify_all();
}

void TOutputCapture::End(TStream Stream)
{
    std::lock_guard Guard(Lock);
    if (Stream == TStream::Error)
        ErrorEnded = true;
    Said.notify_all();
}

bool TOutputCapture::WaitForError(const std::string& Text, std::chrono::milliseconds Timeout)
{
    std::unique_lock Guard(Lock);
    // The text is looked for again because the wait also ends when the stream does, which alone is
    // no match.
    return Said.wait_for(Guard, Timeout, [&] { return Error.find(Text) != std::string::npos || ErrorEnded; }) &&
           Error.find(Text) != std::string::npos;
}

TProgramResult TOutputCapture::Result(int ExitStatus)
{
    std::lock_guard Guard(Lock);
    return {ExitStatus, Output, Error};
}

TProgramResult RunProgram(const std::filesystem::path& Program, const std::vector<std::string>& Arguments,
                          const std::filesystem::path& Folder)
{
    return TRunningProgram(Program, Arguments, Folder).Wait();
}
