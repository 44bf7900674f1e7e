/*
 * Lays out hard-linked sets of the benchmark's files and builds the timed cases that run
 * pellam-convert over them with different options. MakeOptionSets must run first, as the cases
 * hold its folders and name its sets by relative path. OptionGoals refers to cases by name alone,
 * so a name changed in OptionCases has to change there too.
 */
#include "console_options.h"

#include "bench_files.h"
#include "programs.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Enough starts to time a process's start, few enough that under Wine, where a start
// takes tens of milliseconds, a round stays short.
constexpr std::size_t SampleFiles = 200;

// First + Count must stay within Names. Emptying the folder first matters, since create_hard_link
// throws when the target name exists. Links spare copying the data but need both folders on one
// file system.
void LinkInto(const std::filesystem::path& Folder, const std::filesystem::path& Sources,
              const std::vector<std::string>& Names, std::size_t First, std::size_t Count)
{
    EmptyFolder(Folder);
    for (std::size_t Index = First; Index < First + Count; ++Index)
        std::filesystem::create_hard_link(Sources / Names[Index], Folder / Names[Index]);
}

// Set goes last, after the options, and is resolved against Sets.Folder, the child's working
// directory. The lambdas capture copies, so the case may outlive Sets.
TCase Convert(const std::string& Name, const TOptionSets& Sets, const std::filesystem::path& PellamConvert,
              std::vector<std::string> Options, const std::string& Set)
{
    Options.push_back(Set);
    return {Name, [Output = Sets.Output] { EmptyFolder(Output); },
            [PellamConvert, Options, Folder = Sets.Folder] {
                if (RunProgram(PellamConvert.string(), Options, Folder) != 0)
                    throw std::runtime_error("pellam-convert did not do all of " + Options.back());
            }};
}

}  // namespace

TOptionSets MakeOptionSets(const TManyFiles& Files, std::size_t Small, const std::filesystem::path& BigResource)
{
    TOptionSets Sets;
    Sets.Folder = Files.Sources.parent_path() / "options";
    Sets.Output = Sets.Folder / "out";
    Sets.BigResource = BigResource;
    // With 10000 small files the sample is 200; with 50 it is 50, so the sample never reaches into
    // the large ones.
    Sets.SampleSize = std::min(SampleFiles, Small);
    EmptyFolder(Sets.Folder);
    LinkInto(Sets.Folder / "small", Files.Sources, Files.ResourceNames, 0, Small);
    // Relies on ResourceNames listing the small files first: with 10000 small and 100 large, this
    // links indexes 10000 to 10099.
    LinkInto(Sets.Folder / "large", Files.Sources, Files.ResourceNames, Small, Files.ResourceNames.size() - Small);
    LinkInto(Sets.Folder / "sample", Files.Sources, Files.ResourceNames, 0, Sets.SampleSize);
    return Sets;
}

std::vector<TCase> OptionCases(const TOptionSets& Sets, const std::filesystem::path& PellamConvert)
{
    const std::string Out = Sets.Output.string();
    std::vector<TCase> Cases;
    // Each number of jobs the measurements compare, and the converter's own choice.
    for (const char* Set : {"small", "large"}) {
        // Completes the case name: "Jobs", "4" and "Large" give Jobs4Large, the spelling
        // OptionGoals looks up.
        const std::string Kind = std::string(Set) == "small" ? "Small" : "Large";
        for (const char* Jobs : {"1", "2", "4", "8", "15"})
            Cases.push_back(
                Convert(std::string("Jobs") + Jobs + Kind, Sets, PellamConvert, {"-j", Jobs, "-r", "-C", Out}, Set));
        Cases.push_back(Convert("JobsUnasked" + Kind, Sets, PellamConvert, {"-r", "-C", Out}, Set));
    }
    Cases.push_back(Convert("ListSmall", Sets, PellamConvert, {"-t", "-r"}, "small"));
    return Cases;
}

// MaxRatio bounds Case's time divided by Against's, so "1.8 x faster" is written 1 / 1.8, about
// 0.556: if Jobs1Large takes 900 ms, Jobs4Large may take 500.
std::vector<TRatioGoal> OptionGoals()
{
    return {
        {"Jobs4Large", "Jobs1Large", 1 / 1.8, "-j 4 at least 1.8 x faster than -j 1 on the files of 1 MiB"},
        {"Jobs4Small", "Jobs1Small", 1 / 1.3, "-j 4 at least 1.3 x faster than -j 1 on the files of 4 KiB"},
        {"Jobs4Large", "TarLarge", 1.0, "-j 4 faster than tar on the files of 1 MiB"},
        {"Jobs4Small", "TarSmall", 1.0, "-j 4 faster than tar on the files of 4 KiB"},
        {"JobsUnaskedSmall", "TarSmall", 0.7, "without -j within 0.7 x tar on the files of 4 KiB"},
        {"JobsUnaskedLarge", "TarLarge", 0.35, "without -j within 0.35 x tar on the files of 1 MiB"},
        {"Jobs15Small", "Jobs1Small", 1.0, "-j 15 never slower than -j 1 on the files of 4 KiB"},
        {"JobsUnaskedSmall", "Jobs1Small", 1.0, "without -j never slower than -j 1 on the files of 4 KiB"},
        {"JobsUnaskedLarge", "Jobs1Large", 1.0, "without -j never slower than -j 1 on the files of 1 MiB"},
        {"ListSmall", "Jobs1Small", 0.5, "-t under half the time of converting the files of 4 KiB"},
        {"ToStdoutPipe", "TailPipe", 1.2, "-O within 1.2 x tail -c +129 through a pipe"},
        {"ProcessEach", "TailEach", 1.3, "one process per file within 1.3 x tail per file"},
    };
}
