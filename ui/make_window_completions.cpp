// Writes the shells' completions of the window program into a folder, at build time:
//   make_window_completions FOLDER
// gives FOLDER/pellam (bash), FOLDER/_pellam (zsh) and FOLDER/pellam.fish.
#include "ui/command_line.h"

#include "front_end/shell_completions.h"

int main(int argc, char** argv)
{
    return ShellCompletion::WriteInto(argc, argv, CommandLine::CompletedProgram(CommandLine::TSystem::Linux));
}
