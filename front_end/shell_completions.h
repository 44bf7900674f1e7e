#pragma once

#include <string>
#include <vector>

// The shells' completions of a program, made from its table of options so that every
// option completes under the names that its command line reads: for bash (through
// bash-completion's own functions), zsh and fish. FILE completes as names ending in ".fx"
// and folders. Both programs' completions are written here, each from its own table.
namespace ShellCompletion {

// What follows an option.
enum class TValue {
    None,
    Folder,  // a folder's name
    Other,   // a value that nothing completes (a number)
};

struct TOption {
    char Short = '\0';      // 't' for -t; '\0' for none
    std::string Long;       // "list" for --list
    std::string ValueName;  // "DIR"; empty for none
    TValue Value = TValue::None;
    std::string Summary;  // what it does, in one line
    // The options end with this one: only files follow it (pellam --extract-here FILE...).
    bool EndsOptions = false;
};

struct TProgram {
    std::string Name;  // "pellam-convert"
    std::vector<TOption> Options;
};

std::string Bash(const TProgram& Program);
std::string Zsh(const TProgram& Program);
std::string Fish(const TProgram& Program);

// The main of a build tool that writes the three into the folder its one argument names,
// as NAME (bash), _NAME (zsh) and NAME.fish; the exit status: 0 when all were written.
int WriteInto(int argc, char** argv, const TProgram& Program);

}  // namespace ShellCompletion
