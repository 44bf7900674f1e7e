#pragma once

#include <string>

// The shell completions of pellam-convert, made from its table of options so that every
// option completes under the names that the command line reads: for bash (through
// bash-completion's own functions), zsh and fish. FILE completes as names ending in ".fx"
// and folders; the value of -C as folders; a number (-j) as nothing.
std::string BashCompletion();
std::string ZshCompletion();
std::string FishCompletion();
