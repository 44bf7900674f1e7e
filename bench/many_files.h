#pragma once

#include "bench_timing.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Many resource files at once: Small files carrying 4 KiB each and Large carrying 1 MiB,
// r000001.fx and so on in Sources; the same carried bytes as plain files under their
// stored names in Carried, for the yardsticks; Output is where each timed run writes,
// emptied before it.
struct TManyFiles {
    std::filesystem::path Sources;
    std::filesystem::path Carried;
    std::filesystem::path Output;
    std::vector<std::string> ResourceNames;
    std::vector<std::string> StoredNames;
};

TManyFiles WriteManyFiles(std::size_t Small, std::size_t Large);

// A run to set one pellam-convert run over the files against, and the goal: the
// pellam-convert run's time at most MaxRatio times the yardstick's.
struct TYardstick {
    TCase Case;
    double MaxRatio;
    std::string Goal;
};

// What this system offers a user for the same work.
std::vector<TYardstick> ManyFilesYardsticks(const TManyFiles& Files, const std::filesystem::path& PellamConvert);

// The arguments of one pellam-convert run over all the files, run in Sources.
std::vector<std::string> PellamConvertArguments(const TManyFiles& Files);
