/*
 * Starts this same executable as a child, waits for it and reads its peak memory from the kernel's
 * accounting.
 */
#include "peak_memory.h"

#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

long PeakResidentKiBOfSelf(const std::vector<std::string>& Arguments)
{
    std::vector<std::string> Words{"/proc/self/exe"};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    // Argv points into the strings of Words, so Words must not change until the spawn is done.
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);

    pid_t Child = 0;
    if (posix_spawn(&Child, "/proc/self/exe", nullptr, nullptr, Argv.data(), environ) != 0)
        throw std::runtime_error("cannot start the measured process");
    int Status = 0;
    rusage Usage {};
    // wait4 reports the usage of this one child, so children that ran earlier do not affect the
    // figure.
    if (wait4(Child, &Status, 0, &Usage) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        throw std::runtime_error("the measured process failed");
    return Usage.ru_maxrss;  // KiB on Linux
}
