#pragma once

#include "bench_timing.h"
#include "many_files.h"

#include <filesystem>
#include <string>
#include <vector>

// pellam-convert's options timed against each other and against what the system offers,
// in the same interleaved rounds: -j 4 against -j 1 and tar on the small and on the
// large files, -t against converting them, -O against tail through a pipe, and one
// process per file against tail per file, as a shell loop or a file manager starts them.

// One ratio to meet: Case's time at most MaxRatio times Against's.
struct TRatioGoal {
    std::string Case;
    std::string Against;
    double MaxRatio;
    std::string Text;
};

// The sets the options run on, made from the many files by hard links: small/ with the
// files of 4 KiB, large/ with those of 1 MiB, sample/ with the first few small ones.
struct TOptionSets {
    std::filesystem::path Folder;  // holding the three
    std::filesystem::path Output;  // emptied before each run
    std::filesystem::path BigResource;
    std::size_t SampleSize = 0;
};

TOptionSets MakeOptionSets(const TManyFiles& Files, std::size_t Small, const std::filesystem::path& BigResource);

// Every case of pellam-convert's options, and the cases of this system to set them
// against (none where the system has no such program).
std::vector<TCase> OptionCases(const TOptionSets& Sets, const std::filesystem::path& PellamConvert);
std::vector<TCase> OptionYardsticks(const TOptionSets& Sets, const TManyFiles& Files, std::size_t Small,
                                    const std::filesystem::path& PellamConvert);

// The goals, from the cases above; a goal whose cases are not there is not judged.
std::vector<TRatioGoal> OptionGoals();
