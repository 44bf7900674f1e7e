// Writes the shell completions of pellam-convert into a folder, at build time:
//   make_completions FOLDER
// gives FOLDER/pellam-convert (bash), FOLDER/_pellam-convert (zsh) and
// FOLDER/pellam-convert.fish.
#include "console/completion_scripts.h"

int main(int argc, char** argv)
{
    return ShellCompletion::WriteInto(argc, argv, CompletedConvertProgram());
}
