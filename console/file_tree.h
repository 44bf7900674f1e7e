#pragma once

#include <string>
#include <utility>
#include <vector>

// The files of one pellam-convert run: those named, and with -r the resource files found
// below the named folders, grouped by the folder that takes their outputs, so that each
// output folder is converted into once, as one list, under its lock.

// The files whose outputs go into one folder.
struct TOutputGroup {
    // The output folder as a path from the run's own output folder (the current
    // directory, or -C's folder); empty for that folder itself.
    std::string Folder;
    // The files, as the user reaches them from the folder the program started in.
    std::vector<std::string> Files;
};

struct TGatheredFiles {
    // In the order that each output folder first comes, each with its files in order.
    std::vector<TOutputGroup> Groups;
    // Named folders that give no files: without -r, or whose entries cannot be read; each
    // with the text of why.
    std::vector<std::pair<std::string, std::string>> NotGathered;
};

// Where the outputs of the files found below a named folder go: beside each file, or,
// with -C, into the output folder, in a tree that mirrors the named folder's, which keeps
// its own name ("-C out game" gives out/game/...; "." and a root give no name).
enum class TTreeOutputs { BesideEachFile, MirroredInOutputFolder };

// Named: what the user named, in order. A named file is taken as it is, whatever its name
// (the conversion tells which are resource files). With Recursive, a named folder stands
// for the resource files below it ("*.fx", by the conversion's kind rule), each folder's
// files in name order before its subfolders; other files are left alone, and links to
// folders below it are not gone through (a named link to a folder is).
TGatheredFiles GatherFiles(const std::vector<std::string>& Named, bool Recursive, TTreeOutputs Outputs);
