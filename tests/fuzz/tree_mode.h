#pragma once

#include <string>

// Bit 4 of an input's first byte asks for a tree: resource files in folders, converted
// by pellam-convert's own run with -r, and links planted where the outputs go.
inline constexpr unsigned char TreeModeFlag = 0x10;

// Makes the tree that Flags and Rest describe in the scratch folder of the running input
// (the current directory), converts it as "pellam-convert -r" does, and checks the rules
// that tree_mode.cpp lists, stopping the fuzzer (Stop()) on a broken one.
void ConvertTree(unsigned char Flags, const std::string& Rest);
