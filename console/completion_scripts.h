#pragma once

#include "front_end/shell_completions.h"

// pellam-convert as its shell completions see it, made from its table of options so that
// every option completes under the names that the command line reads (bash through
// bash-completion's own functions, zsh and fish). FILE completes as names ending in ".fx"
// and folders; the value of -C as folders; a number (-j) as nothing.
ShellCompletion::TProgram CompletedConvertProgram();
