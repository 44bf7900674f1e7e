// Times extraction and the Lirra wrap on the Windows file interface against plain copies
// of the same bytes through ReadFile and WriteFile, in 2048-byte and 128 KiB blocks.
//
//   conversion_bench_win32 [--size-mib=N] [--runs=N] [--only=CASE]
//
// Each round runs every case once, in an order shuffled per round, so that a slow spell
// of a shared machine falls on all cases alike; the table gives each case's median.
// Ratios are what count: both sides of a ratio come from the same rounds.

#include "win32_copy.h"

#include "conversion/lirra.h"
#include "conversion/resource.h"
#include "conversion/resource_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MiB = 1024 * 1024;
constexpr std::size_t HeaderSize = 128;
const char* const ResourceName = "bench.fx";
const char* const StoredName = "BENCH.BIN";

struct TSettings {
    std::size_t CarriedSize = 256 * MiB;
    int Runs = 7;
    std::string Only;  // one case alone, for a profiler; all cases when empty
};

// A scratch folder, made the current directory while it lives, removed with its files.
class TScratchFolder {
public:
    TScratchFolder()
        : Previous(std::filesystem::current_path())
    {
        std::random_device Seed;
        Folder = std::filesystem::temp_directory_path() / ("pellam-bench-" + std::to_string(Seed()));
        std::filesystem::create_directory(Folder);
        std::filesystem::current_path(Folder);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    ~TScratchFolder()
    {
        std::error_code Ignored;
        std::filesystem::current_path(Previous, Ignored);
        std::filesystem::remove_all(Folder, Ignored);
    }

    const std::filesystem::path& Path() const { return Folder; }

private:
    std::filesystem::path Previous;
    std::filesystem::path Folder;
};

// A resource file carrying CarriedSize varied bytes, none of them 26, written in pieces.
void WriteBenchResource(std::size_t CarriedSize)
{
    std::ofstream Out(ResourceName, std::ios::binary | std::ios::trunc);
    const std::string Header = ResourceFileBytes(StoredName, "");
    Out.write(Header.data(), static_cast<std::streamsize>(Header.size()));
    std::string Piece(MiB, '\0');
    std::uint32_t State = 2463534242u;
    for (std::size_t Done = 0; Done < CarriedSize; Done += Piece.size()) {
        for (char& Byte : Piece) {
            State ^= State << 13;
            State ^= State >> 17;
            State ^= State << 5;
            unsigned char Value = static_cast<unsigned char>(State >> 24);
            Byte = static_cast<char>(Value == 26 ? 27 : Value);
        }
        Out.write(Piece.data(), static_cast<std::streamsize>(std::min(Piece.size(), CarriedSize - Done)));
    }
    if (!Out.flush())
        throw std::runtime_error("cannot write the benchmark's resource file");
}

void NoStatus(const std::string&) {}

struct TCase {
    const char* Name;
    std::function<void()> Prepare;  // untimed
    std::function<void()> Run;      // timed
};

std::vector<TCase> Cases()
{
    auto Nothing = [] {};
    return {
        {"Copy2048", Nothing, [] { Win32PlainCopy(ResourceName, HeaderSize, StoredName, 2048); }},
        {"Copy128K", Nothing, [] { Win32PlainCopy(ResourceName, HeaderSize, StoredName, 128 * 1024); }},
        {"Extract", Nothing, [] { ConvertResource(ResourceName, false, NoStatus); }},
        {"ExtractAndWrap", Nothing, [] { ConvertResource(ResourceName, true, NoStatus); }},
        // The wrap pass alone, on an output freshly extracted before each run.
        {"WrapPass", [] { Win32PlainCopy(ResourceName, HeaderSize, StoredName, 128 * 1024); },
         [] { WrapToLirraText(StoredName); }},
    };
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

// Milliseconds of each run of each case, over interleaved rounds.
std::map<std::string, std::vector<double>> TimeCases(const std::vector<TCase>& All, int Runs)
{
    std::map<std::string, std::vector<double>> Times;
    std::vector<std::size_t> Order(All.size());
    for (std::size_t I = 0; I < Order.size(); ++I)
        Order[I] = I;
    std::mt19937 Shuffle(20261220);
    for (int Round = 0; Round < Runs; ++Round) {
        std::shuffle(Order.begin(), Order.end(), Shuffle);
        for (std::size_t Index : Order) {
            const TCase& Case = All[Index];
            Case.Prepare();
            const auto Start = std::chrono::steady_clock::now();
            Case.Run();
            const auto End = std::chrono::steady_clock::now();
            Times[Case.Name].push_back(std::chrono::duration<double, std::milli>(End - Start).count());
        }
    }
    return Times;
}

void PrintTable(const std::map<std::string, std::vector<double>>& Times, const TSettings& Settings)
{
    std::map<std::string, double> Medians;
    for (const auto& [Name, Runs] : Times)
        Medians[Name] = Median(Runs);
    const double Plain2048 = Medians["Copy2048"], Plain128K = Medians["Copy128K"];
    std::printf("\nMedians of %d interleaved runs over %zu MiB carried (ratio = time / time of the plain copy)\n",
                Settings.Runs, Settings.CarriedSize / MiB);
    std::printf("  %-16s %10s %12s %12s %12s\n", "", "ms", "MiB/s", "vs 2048 B", "vs 128 KiB");
    for (const char* Name : {"Copy2048", "Copy128K", "Extract", "ExtractAndWrap", "WrapPass"}) {
        const double Ms = Medians[Name];
        std::printf("  %-16s %10.1f %12.0f %12.2f %12.2f\n", Name, Ms,
                    static_cast<double>(Settings.CarriedSize) / MiB / (Ms / 1000.0), Ms / Plain2048, Ms / Plain128K);
    }
    auto Verdict = [](bool Met) { return Met ? "met" : "NOT met"; };
    std::printf("Goals: Extract <= 1.25 x Copy2048: %s; ExtractAndWrap <= 2 x Copy128K: %s\n",
                Verdict(Medians["Extract"] <= 1.25 * Plain2048), Verdict(Medians["ExtractAndWrap"] <= 2.0 * Plain128K));
    std::printf("       (the pass alone: WrapPass <= 2 x Copy128K: %s)\n", Verdict(Medians["WrapPass"] <= 2.0 * Plain128K));
}

// Reads --size-mib=N and --runs=N; anything else, or a value that is not a whole number
// of 1 or more, is refused.
bool ReadSettings(int argc, char** argv, TSettings& Settings)
{
    auto Whole = [](const char* Text, long long& Value) {
        char* End = nullptr;
        Value = std::strtoll(Text, &End, 10);
        return End != Text && *End == '\0' && Value >= 1;
    };
    for (int I = 1; I < argc; ++I) {
        long long Value = 0;
        if (std::strncmp(argv[I], "--size-mib=", 11) == 0 && Whole(argv[I] + 11, Value))
            Settings.CarriedSize = static_cast<std::size_t>(Value) * MiB;
        else if (std::strncmp(argv[I], "--runs=", 7) == 0 && Whole(argv[I] + 7, Value))
            Settings.Runs = static_cast<int>(Value);
        else if (std::strncmp(argv[I], "--only=", 7) == 0)
            Settings.Only = argv[I] + 7;
        else
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    TSettings Settings;
    if (!ReadSettings(argc, argv, Settings)) {
        std::fprintf(stderr, "usage: conversion_bench_win32 [--size-mib=N] [--runs=N] [--only=CASE] (N a whole number, 1 or more)\n");
        return 2;
    }
    try {
        TScratchFolder Folder;
        std::printf("Writing a resource file carrying %zu MiB in %s\n", Settings.CarriedSize / MiB,
                    Folder.Path().string().c_str());
        WriteBenchResource(Settings.CarriedSize);
        std::vector<TCase> Chosen = Cases();
        if (!Settings.Only.empty()) {
            std::erase_if(Chosen, [&](const TCase& Case) { return Settings.Only != Case.Name; });
            if (Chosen.empty())
                throw std::runtime_error("no case is named " + Settings.Only);
            for (const auto& [Name, Runs] : TimeCases(Chosen, Settings.Runs))
                std::printf("  %-16s %10.1f ms (median of %zu)\n", Name.c_str(), Median(Runs), Runs.size());
            return 0;
        }
        PrintTable(TimeCases(Chosen, Settings.Runs), Settings);
        return 0;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
}
