/*
 * Starts child programs and waits for them, and reads facts about this process and the machine
 * from Linux and POSIX calls. RunProgram blocks until its child ends, so a caller timing it
 * measures start, work and exit together.
 */
#include "programs.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The pointers lead into Words' own strings, so Words must outlive the result and stay unchanged.
// The closing null ends the list for the spawn call.
std::vector<char*> ArgvOf(std::vector<std::string>& Words)
{
    std::vector<char*> Argv;
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    return Argv;
}

}  // namespace

int RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
               const std::filesystem::path& Folder)
{
    std::vector<std::string> Words{Program};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv = ArgvOf(Words);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Changes folder in the child alone; this process keeps its current directory.
    posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t Child = 0;
    const int Started = posix_spawnp(&Child, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Started != 0)
        throw std::runtime_error("cannot start " + Program);
    int Status = 0;
    // A child killed by a signal has no exit status; -1 lies outside the 0 to 255 a normal exit
    // gives.
    if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status))
        return -1;
    return WEXITSTATUS(Status);
}

std::filesystem::path FolderOfThisProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

long PeakMemoryKiBOfThisProcess()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;  // KiB on Linux
}

std::string LoadOfTheMachine()
{
    double Averages[3] = {};
    char Said[128];
    // getloadavg returns how many averages it filled in, so fewer than three counts as unknown.
    if (getloadavg(Averages, 3) != 3)
        std::snprintf(Said, sizeof Said, "load unknown, %u cores", std::thread::hardware_concurrency());
    else
        std::snprintf(Said, sizeof Said, "load %.2f %.2f %.2f (1, 5, 15 min) on %u cores", Averages[0], Averages[1],
                      Averages[2], std::thread::hardware_concurrency());
    return Said;
}
