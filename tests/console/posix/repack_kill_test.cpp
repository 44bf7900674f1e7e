// pellam-convert --repack ended by SIGKILL at random moments, as a crash or a power cut of
// the process would end it: after each, the original's name holds the original or the
// whole new file, and a backup, if there is one, is the whole original.
#include "running_program.h"
#include "test_support.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using RepackKillTest = ScratchDirTest;

TEST_F(RepackKillTest, EveryMomentLeavesWholeFilesUnderEachName)
{
    const std::string Original = ResourceBytes("BIG.BIN", VariedBytes(256 * 1024));
    const std::string New = Original.substr(0, 128) + VariedBytes(200 * 1024, true);
    // The new file's writes are stretched to about a tenth of a second, so that the kills
    // fall in every part of the repack: the start, the copy, the backup and the renames.
    const TSlowWrites Slow("tmp$$$big.fx");
    const auto Repack = [&] {
        return TRunningProgram(FolderOfThisProgram() / "pellam-convert", {"--repack", "big.fx"}, Dir);
    };
    // How long one repack takes here, so that the kills are spread over it.
    WriteBytes("big.fx", Original);
    WriteBytes("BIG.BIN", New.substr(128));
    const auto Began = std::chrono::steady_clock::now();
    ASSERT_EQ(Repack().Wait().ExitStatus, 0);
    const auto Whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Began);
    ASSERT_EQ(ReadBytes("big.fx"), New);

    std::mt19937 Random(20270104);
    std::uniform_int_distribution<long long> Moment(0, Whole.count() * 5 / 4);
    int OriginalKept = 0;
    int NewInPlace = 0;
    for (int Run = 0; Run < 100; ++Run) {
        for (const char* Left : {"big.fx~", "tmp$$$big.fx", "tmp$$$big.fx~"})
            fs::remove(Left);
        WriteBytes("big.fx", Original);
        TRunningProgram Running = Repack();
        std::this_thread::sleep_for(std::chrono::microseconds(Moment(Random)));
        Running.Kill();
        Running.Wait();
        const std::string Under = ReadBytes("big.fx");
        ASSERT_TRUE(Under == Original || Under == New)
            << "run " << Run << ": big.fx holds " << Under.size() << " bytes";
        (Under == Original ? OriginalKept : NewInPlace) += 1;
        if (Exists("big.fx~")) {
            ASSERT_EQ(ReadBytes("big.fx~"), Original) << "run " << Run;
        }
        if (Under == New) {
            ASSERT_TRUE(Exists("big.fx~"))
                << "run " << Run << ": the new file took the original's place without a backup";
        }
    }
    std::cout << "original kept " << OriginalKept << " times, new file in place " << NewInPlace << " times\n";
}

}  // namespace
