// Writes the shell completions of pellam-convert into a folder, at build time:
//   make_completions FOLDER
// gives FOLDER/pellam-convert (bash), FOLDER/_pellam-convert (zsh) and
// FOLDER/pellam-convert.fish.
#include "console/completion_scripts.h"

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
        std::fputs("usage: make_completions FOLDER\n", stderr);
        return 2;
    }
    const std::string Folder = argv[1];
    const bool Written = WriteFile(Folder + "/pellam-convert", BashCompletion()) &&
                         WriteFile(Folder + "/_pellam-convert", ZshCompletion()) &&
                         WriteFile(Folder + "/pellam-convert.fish", FishCompletion());
    if (!Written)
        std::fprintf(stderr, "make_completions: cannot write into %s\n", Folder.c_str());
    return Written ? 0 : 1;
}
