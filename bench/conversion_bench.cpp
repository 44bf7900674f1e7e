// Times extraction and the Lirra wrap against plain copies of the same bytes, one
// pellam-convert run over many files against what the system offers for the same work,
// pellam-convert's options (-j, -t, -O, one process per file) against each other and the
// system's tools, and the cost of a progress sink; measures the peak memory of a wrap of a small and a
// large file. The same program on every system, timed the same way.
//
//   conversion_bench [--size-mib=N] [--runs=N] [--small-files=N] [--large-files=N]
//                    [--many-runs=N] [--only=CASE]
//
// Ratios are what count: the machine may be shared, so absolute times move from run to
// run, but both sides of a ratio come from the same interleaved rounds.

#include "bench_files.h"
#include "bench_timing.h"
#include "console_options.h"
#include "many_files.h"
#include "plain_copy.h"
#include "programs.h"

#include "conversion/lirra.h"
#include "conversion/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MiB = 1024 * 1024;
constexpr std::size_t HeaderSize = 128;
const char* const ResourceName = "bench.fx";
const char* const StoredName = "BENCH.BIN";
const char* const ConvertOneFlag = "--convert-one=";

struct TSettings {
    std::size_t CarriedSize = 256 * MiB;
    int Runs = 7;
    std::size_t SmallFiles = 10000;
    std::size_t LargeFiles = 100;
    int ManyRuns = 3;
    std::string Only;  // one case alone, for a profiler
};

void NoStatus(const std::string&) {}

// A sink that does what a display's would at the least: looks at the figures.
volatile std::int64_t ProgressSeen = 0;
void CountProgress(const TProgress& Reached)
{
    ProgressSeen = Reached.Done;
}

// As many calls of the sink as an extraction of the file makes, and nothing else.
void SinkCallsAlone(std::size_t CarriedSize)
{
    const ProgressSink Sink = CountProgress;
    TProgress Reached{TProgress::TPass::Extraction, 0, static_cast<std::int64_t>(CarriedSize)};
    for (std::size_t Done = 0; Done <= CarriedSize; Done += 2048) {
        Reached.Done = static_cast<std::int64_t>(Done);
        Sink(Reached);
    }
}

std::vector<TCase> SingleFileCases(const TSettings& Settings)
{
    return {
        {"Copy2048", {}, [] { PlainCopy(ResourceName, HeaderSize, StoredName, 2048); }},
        {"Copy128K", {}, [] { PlainCopy(ResourceName, HeaderSize, StoredName, 128 * 1024); }},
        {"Extract", {}, [] { ConvertResource(ResourceName, false, NoStatus); }},
        {"ExtractWithSink", {}, [] { ConvertResource(ResourceName, false, NoStatus, CountProgress); }},
        {"ExtractAndWrap", {}, [] { ConvertResource(ResourceName, true, NoStatus); }},
        // The wrap pass alone, on an output freshly extracted before each run.
        {"WrapPass", [] { PlainCopy(ResourceName, HeaderSize, StoredName, 128 * 1024); },
         [] { WrapToLirraText(StoredName); }},
        {"SinkCallsAlone", {}, [Size = Settings.CarriedSize] { SinkCallsAlone(Size); }},
    };
}

std::map<std::string, double> MediansOf(const std::map<std::string, std::vector<double>>& Times)
{
    std::map<std::string, double> Medians;
    for (const auto& [Name, Runs] : Times)
        Medians[Name] = Median(Runs);
    return Medians;
}

const char* Verdict(bool Met)
{
    return Met ? "met" : "NOT met";
}

void PrintSingleFile(const std::map<std::string, double>& Medians, const TSettings& Settings)
{
    const double Plain2048 = Medians.at("Copy2048"), Plain128K = Medians.at("Copy128K");
    std::printf(
        "\nOne file: medians of %d interleaved runs over %zu MiB carried (ratio = time / time of the plain copy)\n",
        Settings.Runs, Settings.CarriedSize / MiB);
    std::printf("  %-16s %10s %12s %12s %12s\n", "", "ms", "MiB/s", "vs 2048 B", "vs 128 KiB");
    for (const TCase& Case : SingleFileCases(Settings)) {
        const double Ms = Medians.at(Case.Name);
        std::printf("  %-16s %10.1f %12.0f %12.2f %12.2f\n", Case.Name.c_str(), Ms,
                    static_cast<double>(Settings.CarriedSize) / MiB / (Ms / 1000.0), Ms / Plain2048, Ms / Plain128K);
    }
    const double Extract = Medians.at("Extract"), WithSink = Medians.at("ExtractWithSink");
    std::printf("Goals: Extract <= 1.25 x Copy2048: %s; WrapPass <= 2 x Copy128K: %s\n",
                Verdict(Extract <= 1.25 * Plain2048), Verdict(Medians.at("WrapPass") <= 2.0 * Plain128K));
    // The two extractions differ by less than the machine's noise; the sink's calls alone
    // say what the sink adds.
    const double Calls = Medians.at("SinkCallsAlone");
    std::printf("Progress: ExtractWithSink / Extract = %.4f; the sink's calls alone take %.2f ms, %.3f%% of Extract"
                " (goal under 1%%: %s)\n",
                WithSink / Extract, Calls, Calls / Extract * 100, Verdict(Calls < 0.01 * Extract));
}

void PrintManyFiles(const std::map<std::string, double>& Medians, const std::vector<TYardstick>& Yardsticks,
                    const TSettings& Settings)
{
    const double Convert = Medians.at("PellamConvert");
    std::printf("\nMany files: %zu of 4 KiB and %zu of 1 MiB, medians of %d interleaved runs"
                " (ratio = pellam-convert's time / the case's)\n",
                Settings.SmallFiles, Settings.LargeFiles, Settings.ManyRuns);
    std::printf("  %-16s %10s %12s\n", "", "ms", "ratio");
    std::printf("  %-16s %10.1f %12s\n", "PellamConvert", Convert, "");
    for (const TYardstick& Yardstick : Yardsticks) {
        const double Ms = Medians.at(Yardstick.Case.Name);
        std::printf("  %-16s %10.1f %12.3f%s\n", Yardstick.Case.Name.c_str(), Ms, Convert / Ms,
                    Yardstick.Case.Scale != 1.0 ? "  (a sample, scaled to all files)" : "");
    }
    for (const TYardstick& Yardstick : Yardsticks)
        std::printf("Goal: %s: %s\n", Yardstick.Goal.c_str(),
                    Verdict(Convert <= Yardstick.MaxRatio * Medians.at(Yardstick.Case.Name)));
}

void PrintOptions(const std::map<std::string, double>& Medians, const TOptionSets& Sets, const TSettings& Settings)
{
    std::printf(
        "\nOptions of pellam-convert, on the %zu files of 4 KiB and the %zu of 1 MiB, the %zu MiB file for -O and"
        " %zu files of 4 KiB for one process per file: medians of %d interleaved runs\n",
        Settings.SmallFiles, Settings.LargeFiles, Settings.CarriedSize / MiB, Sets.SampleSize, Settings.ManyRuns);
    std::printf("  %-16s %10s\n", "", "ms");
    for (const auto& [Name, Ms] : Medians)
        std::printf("  %-16s %10.1f\n", Name.c_str(), Ms);
    for (const TRatioGoal& Goal : OptionGoals()) {
        if (!Medians.contains(Goal.Case) || !Medians.contains(Goal.Against))
            continue;
        const double Ratio = Medians.at(Goal.Case) / Medians.at(Goal.Against);
        std::printf("Goal: %s: %s / %s = %.3f: %s\n", Goal.Text.c_str(), Goal.Case.c_str(), Goal.Against.c_str(), Ratio,
                    Verdict(Ratio <= Goal.MaxRatio));
    }
}

// The peak memory of a wrap of a small and a large file, each in a process of its own,
// which starts from nothing, so that the figure is the work's own.
void PrintPeakMemory(const TSettings& Settings)
{
    std::printf("\nPeak memory of a conversion with the wrap option\n");
    long Peaks[2] = {};
    const std::size_t Sizes[2] = {1 * MiB, Settings.CarriedSize};
    for (int I = 0; I < 2; ++I) {
        const std::string Name = "memory-" + std::to_string(I) + ".fx";
        WriteBenchResource(Name, "MEMORY.BIN", Sizes[I]);
        if (RunProgram(FolderOfThisProgram().append(PELLAM_BENCH_NAME).string(), {ConvertOneFlag + Name},
                       std::filesystem::current_path()) != 0)
            throw std::runtime_error("the measured process failed");
        if (!(std::ifstream(Name + ".peak") >> Peaks[I]))
            throw std::runtime_error("the measured process told no peak");
        std::printf("  %6zu MiB file: %8ld KiB\n", Sizes[I] / MiB, Peaks[I]);
        std::filesystem::remove(Name);
        std::filesystem::remove(Name + ".peak");
        std::filesystem::remove("MEMORY.BIN");
    }
    const long Difference = Peaks[1] > Peaks[0] ? Peaks[1] - Peaks[0] : Peaks[0] - Peaks[1];
    std::printf("  difference: %ld KiB (goal: within 1024 KiB: %s)\n", Difference, Verdict(Difference <= 1024));
}

// The child side of PrintPeakMemory: one conversion with the wrap option, nothing else,
// and its peak memory written to NAME.peak.
int ConvertOne(const std::string& Name)
{
    try {
        ConvertResource(Name, true, NoStatus);
        std::ofstream(Name + ".peak") << PeakMemoryKiBOfThisProcess() << '\n';
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
}

// Reads the flags; a count that is not a whole number of 1 or more is refused, as a file
// of 0 bytes or a misread size times nothing useful.
bool ReadSettings(int argc, char** argv, TSettings& Settings)
{
    auto Whole = [](const char* Text, long long& Value) {
        char* End = nullptr;
        Value = std::strtoll(Text, &End, 10);
        return *Text >= '0' && *Text <= '9' && End != Text && *End == '\0' && Value >= 1;
    };
    for (int I = 1; I < argc; ++I) {
        long long Value = 0;
        auto Flag = [&](const char* Name) {
            const std::size_t Length = std::strlen(Name);
            return std::strncmp(argv[I], Name, Length) == 0 && Whole(argv[I] + Length, Value);
        };
        if (Flag("--size-mib="))
            Settings.CarriedSize = static_cast<std::size_t>(Value) * MiB;
        else if (Flag("--runs="))
            Settings.Runs = static_cast<int>(Value);
        else if (Flag("--small-files="))
            Settings.SmallFiles = static_cast<std::size_t>(Value);
        else if (Flag("--large-files="))
            Settings.LargeFiles = static_cast<std::size_t>(Value);
        else if (Flag("--many-runs="))
            Settings.ManyRuns = static_cast<int>(Value);
        else if (std::strncmp(argv[I], "--only=", 7) == 0)
            Settings.Only = argv[I] + 7;
        else
            return false;
    }
    return true;
}

std::vector<TCase> Only(std::vector<TCase> Cases, const std::string& Name)
{
    std::erase_if(Cases, [&](const TCase& Case) { return Case.Name != Name; });
    return Cases;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], ConvertOneFlag, std::strlen(ConvertOneFlag)) == 0)
        return ConvertOne(argv[1] + std::strlen(ConvertOneFlag));
    TSettings Settings;
    if (!ReadSettings(argc, argv, Settings)) {
        std::fprintf(stderr, "usage: conversion_bench [--size-mib=N] [--runs=N] [--small-files=N] [--large-files=N]"
                             " [--many-runs=N] [--only=CASE] (N a whole number, 1 or more)\n");
        return 2;
    }
    try {
        const std::filesystem::path PellamConvert = FolderOfThisProgram() / PELLAM_CONVERT_NAME;
        TScratchFolder Folder;
        std::printf("Writing a resource file carrying %zu MiB and %zu + %zu small and large ones in %s\n",
                    Settings.CarriedSize / MiB, Settings.SmallFiles, Settings.LargeFiles,
                    Folder.Path().string().c_str());
        std::fflush(stdout);
        WriteBenchResource(ResourceName, StoredName, Settings.CarriedSize);
        const TManyFiles Files = WriteManyFiles(Settings.SmallFiles, Settings.LargeFiles);
        const std::vector<TYardstick> Yardsticks = ManyFilesYardsticks(Files, PellamConvert);
        std::vector<TCase> ManyCases{
            {"PellamConvert", [Output = Files.Output] { EmptyFolder(Output); },
             [&] {
                 if (RunProgram(PellamConvert.string(), PellamConvertArguments(Files), Files.Sources) != 0)
                     throw std::runtime_error("pellam-convert did not convert every file");
             }}};
        for (const TYardstick& Yardstick : Yardsticks)
            ManyCases.push_back(Yardstick.Case);
        const TOptionSets Sets =
            MakeOptionSets(Files, Settings.SmallFiles, std::filesystem::current_path() / ResourceName);
        std::vector<TCase> OptionRuns = OptionCases(Sets, PellamConvert);
        for (TCase& Yardstick : OptionYardsticks(Sets, Files, Settings.SmallFiles, PellamConvert))
            OptionRuns.push_back(std::move(Yardstick));

        if (!Settings.Only.empty()) {
            auto Times = TimeCases(Only(SingleFileCases(Settings), Settings.Only), Settings.Runs);
            for (auto& [Name, Runs] : TimeCases(Only(ManyCases, Settings.Only), Settings.ManyRuns))
                Times[Name] = Runs;
            for (auto& [Name, Runs] : TimeCases(Only(OptionRuns, Settings.Only), Settings.ManyRuns))
                Times[Name] = Runs;
            if (Times.empty())
                throw std::runtime_error("no case is named " + Settings.Only);
            for (const auto& [Name, Runs] : Times)
                std::printf("  %-16s %10.1f ms (median of %zu)\n", Name.c_str(), Median(Runs), Runs.size());
            return 0;
        }
        std::printf("Before the rounds: %s\n", LoadOfTheMachine().c_str());
        PrintSingleFile(MediansOf(TimeCases(SingleFileCases(Settings), Settings.Runs)), Settings);
        std::fflush(stdout);
        PrintManyFiles(MediansOf(TimeCases(ManyCases, Settings.ManyRuns)), Yardsticks, Settings);
        std::fflush(stdout);
        PrintOptions(MediansOf(TimeCases(OptionRuns, Settings.ManyRuns)), Sets, Settings);
        std::fflush(stdout);
        PrintPeakMemory(Settings);
        std::printf("After the rounds: %s\n", LoadOfTheMachine().c_str());
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "conversion_bench: %s\n", Error.what());
        return 1;
    }
}
