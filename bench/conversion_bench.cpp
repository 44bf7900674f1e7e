// Times extraction and the Lirra wrap against plain copies of the same bytes, and
// measures the peak memory of a wrap of a small and a large file.
//
//   conversion_bench [--size-mib=N] [benchmark flags]
//
// Ratios are what count: the machine may be shared, so absolute times move from run to
// run, but both sides of a ratio are measured in the same run, interleaved.

#include "bench_files.h"
#include "peak_memory.h"
#include "plain_copy.h"

#include "conversion/lirra.h"
#include "conversion/resource.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MiB = 1024 * 1024;
constexpr std::size_t HeaderSize = 128;
const char* const ResourceName = "bench.fx";
const char* const StoredName = "BENCH.BIN";
const char* const ConvertOneFlag = "--convert-one=";

std::size_t CarriedSize = 256 * MiB;

void SetThroughput(benchmark::State& State)
{
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * CarriedSize));
}

void Copy2048(benchmark::State& State)
{
    for (auto _ : State)
        PlainCopy(ResourceName, HeaderSize, StoredName, 2048);
    SetThroughput(State);
}

void Copy128K(benchmark::State& State)
{
    for (auto _ : State)
        PlainCopy(ResourceName, HeaderSize, StoredName, 128 * 1024);
    SetThroughput(State);
}

void Extract(benchmark::State& State)
{
    for (auto _ : State)
        ConvertResource(ResourceName, false, [](const std::string&) {});
    SetThroughput(State);
}

void ExtractAndWrap(benchmark::State& State)
{
    for (auto _ : State)
        ConvertResource(ResourceName, true, [](const std::string&) {});
    SetThroughput(State);
}

// The wrap pass alone, on an output freshly extracted (untimed) before each run.
void WrapPass(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        PlainCopy(ResourceName, HeaderSize, StoredName, 128 * 1024);
        State.ResumeTiming();
        WrapToLirraText(StoredName);
    }
    SetThroughput(State);
}

// Keeps the median real time of each benchmark while the console shows everything.
class TMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& Each : Runs)
            if (Each.run_type == Run::RT_Aggregate && Each.aggregate_name == "median")
                Medians[Each.run_name.function_name] = Each.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }

    std::map<std::string, double> Medians;  // in the runs' time unit
};

void PrintRatios(const std::map<std::string, double>& Medians)
{
    auto Median = [&](const char* Name) {
        auto Found = Medians.find(Name);
        return Found == Medians.end() ? 0.0 : Found->second;
    };
    const double Plain2048 = Median("Copy2048"), Plain128K = Median("Copy128K");
    std::printf("\nMedians over %zu MiB carried (ratio = time / time of the plain copy)\n", CarriedSize / MiB);
    std::printf("  %-16s %10s %12s %12s %12s\n", "", "ms", "MiB/s", "vs 2048 B", "vs 128 KiB");
    for (const char* Name : {"Copy2048", "Copy128K", "Extract", "ExtractAndWrap", "WrapPass"}) {
        double Ms = Median(Name);
        std::printf("  %-16s %10.1f %12.0f %12.2f %12.2f\n", Name, Ms, CarriedSize / MiB / (Ms / 1000.0),
                    Ms / Plain2048, Ms / Plain128K);
    }
    auto Verdict = [](bool Met) { return Met ? "met" : "NOT met"; };
    std::printf("Goals: Extract <= 1.25 x Copy2048: %s; ExtractAndWrap <= 2 x Copy128K: %s\n",
                Verdict(Median("Extract") <= 1.25 * Plain2048), Verdict(Median("ExtractAndWrap") <= 2.0 * Plain128K));
    std::printf("       (the pass alone: WrapPass <= 2 x Copy128K: %s)\n", Verdict(Median("WrapPass") <= 2.0 * Plain128K));
}

// The peak resident set of a wrap of a small and a large file, each in a process of its own.
void PrintPeakMemory()
{
    std::printf("\nPeak resident set of a conversion with the wrap option\n");
    long Peaks[2] = {};
    const std::size_t Sizes[2] = {1 * MiB, CarriedSize};
    for (int I = 0; I < 2; ++I) {
        std::string Name = "memory-" + std::to_string(I) + ".fx";
        WriteBenchResource(Name, "MEMORY.BIN", Sizes[I]);
        Peaks[I] = PeakResidentKiBOfSelf({ConvertOneFlag + Name});
        std::printf("  %6zu MiB file: %8ld KiB\n", Sizes[I] / MiB, Peaks[I]);
        std::remove(Name.c_str());
        std::remove("MEMORY.BIN");
    }
    long Difference = Peaks[1] > Peaks[0] ? Peaks[1] - Peaks[0] : Peaks[0] - Peaks[1];
    std::printf("  difference: %ld KiB (goal: within 1024 KiB: %s)\n", Difference, Difference <= 1024 ? "met" : "NOT met");
}

// The child side of PrintPeakMemory: one conversion with the wrap option, nothing else.
int ConvertOne(const char* Name)
{
    try {
        ConvertResource(Name, true, [](const std::string&) {});
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
}

// The N of --size-mib=N: a whole number of MiB, at least 1; anything else ends the
// program with a message, as a file of 0 bytes or of a misread size times nothing useful.
std::size_t SizeMiBOf(const char* Text)
{
    char* End = nullptr;
    errno = 0;
    const unsigned long long Value = std::strtoull(Text, &End, 10);
    const bool Whole = *Text >= '0' && *Text <= '9' && End && *End == '\0' && errno == 0;
    if (!Whole || Value == 0 || Value > (std::numeric_limits<std::size_t>::max() / MiB)) {
        std::fprintf(stderr, "conversion_bench: --size-mib wants a whole number of MiB, 1 or more, not \"%s\"\n", Text);
        std::exit(2);
    }
    return static_cast<std::size_t>(Value);
}

// Takes --size-mib=N out of the arguments and returns the rest.
std::vector<char*> TakeOwnFlags(int argc, char** argv)
{
    std::vector<char*> Rest;
    for (int I = 0; I < argc; ++I) {
        if (std::strncmp(argv[I], "--size-mib=", 11) == 0)
            CarriedSize = SizeMiBOf(argv[I] + 11) * MiB;
        else
            Rest.push_back(argv[I]);
    }
    return Rest;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], ConvertOneFlag, std::strlen(ConvertOneFlag)) == 0)
        return ConvertOne(argv[1] + std::strlen(ConvertOneFlag));

    std::vector<char*> Arguments = TakeOwnFlags(argc, argv);
    char Interleave[] = "--benchmark_enable_random_interleaving=true";
    Arguments.insert(Arguments.begin() + 1, Interleave);
    int Count = static_cast<int>(Arguments.size());
    benchmark::Initialize(&Count, Arguments.data());

    TScratchFolder Folder;
    std::printf("Writing a resource file carrying %zu MiB in %s\n", CarriedSize / MiB, Folder.Path().c_str());
    WriteBenchResource(ResourceName, StoredName, CarriedSize);

    using TBenchmark = void (*)(benchmark::State&);
    const std::pair<const char*, TBenchmark> Benchmarks[] = {
        {"Copy2048", Copy2048}, {"Copy128K", Copy128K}, {"Extract", Extract}, {"ExtractAndWrap", ExtractAndWrap},
        {"WrapPass", WrapPass}};
    for (auto [Name, Function] : Benchmarks)
        benchmark::RegisterBenchmark(Name, Function)
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);

    TMedianReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    PrintRatios(Reporter.Medians);
    PrintPeakMemory();
    benchmark::Shutdown();
    return 0;
}
