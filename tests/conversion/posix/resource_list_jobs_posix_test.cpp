// A list converted several files at a time, acted on at exact moments through the hooks
// on the system calls (call_hooks.h): a stop as a later file creates its output, and a
// file storing an earlier file's name, held off while the earlier one is mid-copy.
#include "conversion/refusal_texts.h"
#include "conversion/resource_list.h"

#include "call_hooks.h"
#include "test_support.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

class JobsAtMoments : public ScratchDirTest {
protected:
    void TearDown() override
    {
        CallHooks::DisarmAll();
        ScratchDirTest::TearDown();
    }
};

bool EndsWith(const std::string& Text, const std::string& End)
{
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// The moment the fourth file creates its output, a stop is asked for; the earliest file
// that runs hears it at its next block. Every file that began is told of, in order; each
// is whole or said to be stopped with what its output holds; none begins afterwards.
TEST_F(JobsAtMoments, AStopAsALaterFileCreatesItsOutput)
{
    std::vector<std::string> Names;
    std::vector<std::string> Carried;
    for (int Number = 0; Number < 10; ++Number) {
        Names.push_back("f" + std::to_string(Number) + ".fx");
        Carried.push_back(VariedBytes(static_cast<std::size_t>(40000 + 5000 * Number)));
        WriteBytes(Names.back(), ResourceBytes("F" + std::to_string(Number) + ".BIN", Carried.back()));
    }
    std::atomic<bool> StopAsked{false};
    // The fourth file waits in its create until the stop has been heard, so that the stop
    // cannot come after every file's last block: the earliest file hears it at its next
    // block, or, when the three earlier ones have ended meanwhile, the fourth itself once
    // it goes on. (The minute is a guard alone.)
    std::mutex Heard;
    std::condition_variable HeardChanged;
    bool StopHeard = false;
    std::size_t Ended = 0;
    CallHooks::BeforeOpen = [&](const char* Path, int Flags) {
        if ((Flags & O_CREAT) && EndsWith(Path, "F3.BIN")) {
            StopAsked = true;
            std::unique_lock<std::mutex> Waiting(Heard);
            HeardChanged.wait_for(Waiting, std::chrono::minutes(1), [&] { return StopHeard || Ended >= 3; });
        }
        return false;
    };
    struct Stop {};
    std::size_t Started = 0;
    std::vector<TFileOutcome> Told;
    TListSinks Sinks;
    Sinks.Starting = [&](const TListPosition&) { ++Started; };
    Sinks.Progress = [&](const TProgress&) {
        if (!StopAsked)
            return;
        {
            const std::lock_guard<std::mutex> Telling(Heard);
            StopHeard = true;
        }
        HeardChanged.notify_all();
        throw Stop{};
    };
    Sinks.Finished = [&](const TFileOutcome& Outcome) {
        Told.push_back(Outcome);
        {
            const std::lock_guard<std::mutex> Telling(Heard);
            ++Ended;
        }
        HeardChanged.notify_all();
    };
    TListOptions Options;
    Options.Jobs = 4;
    EXPECT_THROW(ConvertResourceList(Names, Options, Sinks), Stop);
    CallHooks::DisarmAll();
    ASSERT_TRUE(StopAsked);
    ASSERT_EQ(Told.size(), Started);
    ASSERT_GE(Started, 4u);
    const std::regex InTheCopy("バイトのうち ([0-9]+) バイトまでしか");
    for (std::size_t Index = 0; Index < Told.size(); ++Index) {
        const std::string Output = "F" + std::to_string(Index) + ".BIN";
        EXPECT_EQ(Told[Index].FileName, Names[Index]);
        if (Told[Index].Outcome == TOutcome::Converted) {
            EXPECT_EQ(ReadBytes(Output), Carried[Index]) << Output;
            continue;
        }
        ASSERT_EQ(Told[Index].Outcome, TOutcome::Stopped) << Told[Index].Text;
        // Stopped in the copy, at its end (a file whose last block the stop came after), or
        // before its output was opened.
        std::smatch Parts;
        if (std::regex_search(Told[Index].Text, Parts, InTheCopy))
            EXPECT_EQ(ReadBytes(Output), Carried[Index].substr(0, std::stoul(Parts[1].str()))) << Told[Index].Text;
        else if (Told[Index].Text == RefusalText::StoppedWithTheOutputWhole(Output))
            EXPECT_EQ(ReadBytes(Output), Carried[Index]) << Told[Index].Text;
        else
            EXPECT_FALSE(Exists(Output)) << Told[Index].Text;
    }
    for (std::size_t Index = Started; Index < Names.size(); ++Index)
        EXPECT_FALSE(Exists("F" + std::to_string(Index) + ".BIN")) << Index;
}

// The earlier of two files that store one name is held in the middle of its copy, for as
// long as the later one could take to reach the name: the later never opens it while the
// earlier writes, and is refused afterwards as one file after another refuses it.
TEST_F(JobsAtMoments, TheLaterOfTwoFilesStoringOneNameWaitsForTheEarlier)
{
    const std::string First = VariedBytes(200000);
    WriteBytes("a.fx", ResourceBytes("X.BIN", First));
    WriteBytes("b.fx", ResourceBytes("X.BIN", "later"));
    WriteBytes("c.fx", ResourceBytes("C.BIN", "other"));
    std::mutex Lock;
    std::condition_variable Changed;
    bool LaterOpenedTheName = false;
    std::atomic<bool> FirstHeld{false};
    std::atomic<bool> OpenedWhileHeld{false};
    std::atomic<bool> FirstCopying{false};
    CallHooks::BeforeOpen = [&](const char* Path, int) {
        if (EndsWith(Path, "X.BIN") && FirstCopying) {
            OpenedWhileHeld = OpenedWhileHeld || FirstHeld;
            std::lock_guard Guard(Lock);
            LaterOpenedTheName = true;
            Changed.notify_all();
        }
        return false;
    };
    CallHooks::AfterRead = [&](int Descriptor, ssize_t Result) {
        if (Result != 2048 || !EndsWith(CallHooks::PathOfDescriptor(Descriptor), "/a.fx"))
            return false;
        if (!FirstCopying.exchange(true)) {
            FirstHeld = true;
            std::unique_lock Guard(Lock);
            Changed.wait_for(Guard, std::chrono::seconds(1), [&] { return LaterOpenedTheName; });
            FirstHeld = false;
        }
        return false;
    };
    TListOptions Options;
    Options.Jobs = 3;
    const std::vector<TFileOutcome> Outcomes = ConvertResourceList({"a.fx", "b.fx", "c.fx"}, Options, {});
    CallHooks::DisarmAll();
    ASSERT_TRUE(FirstCopying);
    EXPECT_FALSE(OpenedWhileHeld);
    ASSERT_EQ(Outcomes.size(), 3u);
    EXPECT_EQ(Outcomes[0].Outcome, TOutcome::Converted);
    EXPECT_EQ(Outcomes[1].Outcome, TOutcome::Refused);
    EXPECT_NE(Outcomes[1].Text.find("この変換で先に「a.fx」から書き出したファイルです"), std::string::npos)
        << Outcomes[1].Text;
    EXPECT_EQ(Outcomes[2].Outcome, TOutcome::Converted);
    EXPECT_EQ(ReadBytes("X.BIN"), First);
    EXPECT_EQ(ReadBytes("C.BIN"), "other");
}

}  // namespace
