#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs Program (found on the PATH when it has no folder) with Arguments in Folder, its
// output thrown away, and returns its exit status; throws std::runtime_error when it
// cannot be started.
int RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
               const std::filesystem::path& Folder);

// The folder of this benchmark program, where the build puts pellam-convert beside it.
std::filesystem::path FolderOfThisProgram();

// The peak memory of this process so far, in KiB: its resident set, on Windows its
// working set.
long PeakMemoryKiBOfThisProcess();

// The load the machine is under, in words, for the figures' reader: POSIX's load averages
// over 1, 5 and 15 minutes and the number of cores; on Windows, which keeps no such
// averages, the cores alone.
std::string LoadOfTheMachine();
