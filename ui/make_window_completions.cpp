// Writes the shells' completions of the window program into a folder, at build time:
//   make_window_completions FOLDER
// gives FOLDER/pellam (bash), FOLDER/_pellam (zsh) and FOLDER/pellam.fish.
#include "ui/command_line.h"

#include "front_end/shell_completions.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool WriteFile(const std::string& Name, const std::string& Text)
{
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    Out << Text;
    return static_cast<bool>(Out.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_window_completions FOLDER\n", stderr);
        return 2;
    }
    const std::string Folder = argv[1];
    const ShellCompletion::TProgram Program = CommandLine::CompletedProgram(CommandLine::TSystem::Linux);
    const bool Written = WriteFile(Folder + "/pellam", ShellCompletion::Bash(Program)) &&
                         WriteFile(Folder + "/_pellam", ShellCompletion::Zsh(Program)) &&
                         WriteFile(Folder + "/pellam.fish", ShellCompletion::Fish(Program));
    if (!Written)
        std::fprintf(stderr, "make_window_completions: cannot write into %s\n", Folder.c_str());
    return Written ? 0 : 1;
}
