// A list converted several files at a time: the same outputs, outcomes and tellings as one
// file after another, its rules holding across the files that run at once, and a stop that
// ends every file that runs.
#include "conversion/resource_list.h"

#include "conversion/refusal_texts.h"
#include "test_support.h"

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Line(const TFileOutcome& Outcome)
{
    const char* Kinds[] = {"converted", "not a resource file", "refused", "failed", "stopped", "repeats"};
    return Outcome.FileName + " " + Kinds[static_cast<int>(Outcome.Outcome)] + ": " + Outcome.OutputName + " " +
           std::to_string(Outcome.OutputSize) + " " + Outcome.Text + " " + Outcome.Note;
}

// Every file of a folder with its bytes, so that two folders compare at once.
std::map<std::string, std::string> FolderContents(const fs::path& Folder)
{
    std::map<std::string, std::string> Contents;
    for (const auto& Entry : fs::directory_iterator(Folder))
        Contents[Utf8Of(Entry.path().filename())] = ReadBytes(Utf8Of(Entry.path()));
    return Contents;
}

// What a list's run gave: its outcomes, what its sinks heard (the positions of Starting,
// and the outcomes of Finished, each in order; with several jobs a file may start before
// an earlier one ends), and the folder afterwards.
struct TRunResult {
    std::vector<std::string> Outcomes;
    std::vector<std::string> Started;
    std::vector<std::string> Finished;
    std::map<std::string, std::string> Folder;
};

struct JobsCase {
    const char* Case;
    std::vector<std::pair<std::string, std::string>> Files;  // made in this order
    std::vector<std::string> Names;
    bool Wrap = false;
    bool Keep = false;
};

void PrintTo(const JobsCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class WithJobs : public ScratchDirTest, public ::testing::WithParamInterface<JobsCase> {
protected:
    // The case in a fresh folder of its own, converted with Jobs at a time.
    TRunResult RunIn(const std::string& Folder, unsigned Jobs)
    {
        fs::create_directory(PathOf(Folder));
        fs::current_path(Dir / PathOf(Folder));
        for (const auto& [Name, Bytes] : GetParam().Files)
            WriteBytes(Name, Bytes);
        TRunResult Result;
        TListSinks Sinks;
        Sinks.Starting = [&](const TListPosition& At) {
            Result.Started.push_back(std::to_string(At.Number) + "/" + std::to_string(At.Count) + " " + At.FileName);
        };
        Sinks.Finished = [&](const TFileOutcome& Outcome) { Result.Finished.push_back(Line(Outcome)); };
        TListOptions Options;
        Options.WrapLines = GetParam().Wrap;
        Options.KeepOldFiles = GetParam().Keep;
        Options.Jobs = Jobs;
        for (const TFileOutcome& Outcome : ConvertResourceList(GetParam().Names, Options, Sinks))
            Result.Outcomes.push_back(Line(Outcome));
        fs::current_path(Dir);
        Result.Folder = FolderContents(Dir / PathOf(Folder));
        return Result;
    }
};

// Runs each case a few times, since what could go wrong depends on which file comes first.
TEST_P(WithJobs, GiveWhatOneFileAfterAnotherGives)
{
    const TRunResult OneByOne = RunIn("one", 1);
    int Round = 0;
    for (const unsigned Jobs : {2u, 3u, 4u, 8u, 15u, 16u, 32u, 4u, 4u}) {
        const TRunResult Several = RunIn("jobs" + std::to_string(++Round), Jobs);
        EXPECT_EQ(Several.Outcomes, OneByOne.Outcomes) << Jobs;
        EXPECT_EQ(Several.Started, OneByOne.Started) << Jobs;
        EXPECT_EQ(Several.Finished, OneByOne.Finished) << Jobs;
        EXPECT_EQ(Several.Folder, OneByOne.Folder) << Jobs;
    }
}

std::vector<std::pair<std::string, std::string>> ManyFiles(std::size_t Count)
{
    std::vector<std::pair<std::string, std::string>> Files;
    for (std::size_t Number = 0; Number < Count; ++Number)
        Files.push_back({"f" + std::to_string(Number) + ".fx",
                         ResourceBytes("F" + std::to_string(Number) + ".TXT", VariedBytes(Number * 997 % 9000, true))});
    return Files;
}

std::vector<std::string> NamesOf(const std::vector<std::pair<std::string, std::string>>& Files)
{
    std::vector<std::string> Names;
    for (const auto& File : Files)
        Names.push_back(File.first);
    return Names;
}

const auto Many = ManyFiles(30);

// Files storing one name, at distances of 1 to 5 in the list, so that they run at once.
const std::vector<std::pair<std::string, std::string>> OneNameAtDistances = {
    {"a1.fx", ResourceBytes("A.TXT", "a1")}, {"b1.fx", ResourceBytes("B.TXT", "b1")},
    {"a2.fx", ResourceBytes("A.TXT", "a2")}, {"c1.fx", ResourceBytes("C.TXT", VariedBytes(7000, true))},
    {"b2.fx", ResourceBytes("B.TXT", "b2")}, {"d1.fx", ResourceBytes("D.TXT", "d1")},
    {"e1.fx", ResourceBytes("E.TXT", "e1")}, {"f1.fx", ResourceBytes("F.TXT", "f1")},
    {"c2.fx", ResourceBytes("C.TXT", "c2")}, {"a3.fx", ResourceBytes("A.TXT", "a3")}};

// A file that stores the temporary name of another's wrap, before it and after it.
const std::vector<std::pair<std::string, std::string>> TemporaryNames = {
    {"x.fx", ResourceBytes("X.TXT", VariedBytes(5000, true))},
    {"tx.fx", ResourceBytes("tmp$$$X.TXT", "after")},
    {"ty.fx", ResourceBytes("tmp$$$Y.TXT", "before")},
    {"y.fx", ResourceBytes("Y.TXT", VariedBytes(3000, true))},
    {"z.fx", ResourceBytes("Z.TXT", "z")}};

// Failures and refusals among files that convert.
const std::vector<std::pair<std::string, std::string>> FailuresMidway = {
    {"a.fx", ResourceBytes("A.BIN", VariedBytes(6000))},
    {"short.fx", "too short"},
    {"b.fx", ResourceBytes("B.BIN", "bee")},
    {"hidden.fx", ResourceBytes(".profile", "no")},
    {"c.fx", ResourceBytes("C.BIN", VariedBytes(4000))},
    {"storesb.fx", ResourceBytes("b.fx", "over an input")},
    {"d.fx", ResourceBytes("D.BIN", "dee")},
    {"e.fx", ResourceBytes("E.BIN", "e")}};

INSTANTIATE_TEST_SUITE_P(
    Cases, WithJobs,
    ::testing::Values(
        JobsCase{"ManyFiles", Many, NamesOf(Many)}, JobsCase{"ManyFilesWrapped", Many, NamesOf(Many), true},
        JobsCase{"FilesStoringOneName", OneNameAtDistances, NamesOf(OneNameAtDistances)},
        JobsCase{"FilesStoringOneNameWrapped", OneNameAtDistances, NamesOf(OneNameAtDistances), true},
        JobsCase{"TemporaryNamesOfOthers", TemporaryNames, {"x.fx", "tx.fx", "ty.fx", "y.fx", "z.fx"}, true},
        JobsCase{
            "FailuresMidway",
            FailuresMidway,
            {"a.fx", "short.fx", "missing.fx", "b.fx", "notes.txt", "hidden.fx", "c.fx", "storesb.fx", "d.fx", "e.fx"}},
        JobsCase{"OneFileNamedAgainAndAgain", Many, {"f1.fx", "f2.fx", "./f1.fx", "f3.fx", "f1.fx", "f4.fx"}},
        JobsCase{"OutputsThatAreThereReplacedOrKept",
                 {{"a.fx", ResourceBytes("A.BIN", "new a")},
                  {"A.BIN", "old a"},
                  {"b.fx", ResourceBytes("B.BIN", "new b")},
                  {"c.fx", ResourceBytes("A.BIN", "again")},
                  {"d.fx", ResourceBytes("D.BIN", "d")},
                  {"D.BIN", "old d"}},
                 {"a.fx", "b.fx", "c.fx", "d.fx"}},
        JobsCase{"OutputsThatAreThereKept",
                 {{"a.fx", ResourceBytes("A.BIN", "new a")},
                  {"A.BIN", "old a"},
                  {"b.fx", ResourceBytes("B.BIN", "new b")},
                  {"c.fx", ResourceBytes("B.BIN", "again")},
                  {"d.fx", ResourceBytes("D.BIN", "d")},
                  {"D.BIN", "old d"}},
                 {"a.fx", "b.fx", "c.fx", "d.fx", "./b.fx"},
                 false,
                 true}),
    [](const auto& Info) { return std::string(Info.param.Case); });

using JobsTest = ScratchDirTest;

// The texts of a stop: what each file left, which the folder must show.
std::optional<std::int64_t> BytesSaidWritten(const std::string& Text)
{
    std::smatch Parts;
    static const std::regex InTheCopy("バイトのうち ([0-9]+) バイトまでしか");
    if (std::regex_search(Text, Parts, InTheCopy))
        return std::stoll(Parts[1].str());
    return std::nullopt;
}

// A stop asked for through the list's stop token, or a sink that fails (raises), at the
// start of a file or from the progress of the earliest one: every file that began is told of in order, none after the
// stop begins, each file that ran is whole or said to be stopped with what its output holds, and nothing is removed.
// Progress is told of the earliest running file alone, so a file that begins late may
// run and end wholly while an earlier one closes: then no progress comes after the
// moment, the sink never stops it, and the list must end as if no stop had been asked.
// Only the failure leaves the list as an exception; a stop is its outcomes.
struct StopCase {
    const char* Case;
    bool FromStarting;   // else from Progress
    std::size_t AtFile;  // the position (from 1) of Starting, or how many files have begun
};

void PrintTo(const StopCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

enum class TStopWay { AskedOfTheToken, SinkRaises };

class StopWithJobs : public ScratchDirTest, public ::testing::WithParamInterface<std::tuple<StopCase, TStopWay>> {
protected:
    const StopCase& Moment() const { return std::get<0>(GetParam()); }
    bool ByToken() const { return std::get<1>(GetParam()) == TStopWay::AskedOfTheToken; }
};

TEST_P(StopWithJobs, EndsEveryFileThatRunsAndTellsOfEach)
{
    std::vector<std::string> Names;
    std::map<std::string, std::string> Carried;
    for (int Number = 0; Number < 12; ++Number) {
        const std::string Name = "f" + std::to_string(Number) + ".fx";
        const std::string Output = "F" + std::to_string(Number) + ".BIN";
        Carried[Output] = VariedBytes(static_cast<std::size_t>(20000 + Number * 3000));
        WriteBytes(Name, ResourceBytes(Output, Carried[Output]));
        Names.push_back(Name);
    }
    struct Failure {};
    std::stop_source Stop;
    std::size_t Started = 0;
    bool Raised = false;
    const auto StopHere = [&] {
        Raised = true;
        if (!ByToken())
            throw Failure{};
        Stop.request_stop();
    };
    TListSinks Sinks;
    Sinks.Starting = [&](const TListPosition& At) {
        ++Started;
        if (Moment().FromStarting && At.Number == Moment().AtFile)
            StopHere();
    };
    Sinks.Progress = [&](const TProgress& Reached) {
        if (!Moment().FromStarting && Started >= Moment().AtFile && Reached.Done >= 4096 && !Raised)
            StopHere();
    };
    std::vector<TFileOutcome> Finished;
    Sinks.Finished = [&](const TFileOutcome& Outcome) { Finished.push_back(Outcome); };
    TListOptions Options;
    Options.Jobs = 4;
    Options.Stop = Stop.get_token();
    bool LeftAsFailure = false;
    std::vector<TFileOutcome> Returned;
    try {
        Returned = ConvertResourceList(Names, Options, Sinks);
    } catch (const Failure&) {
        LeftAsFailure = true;
    }
    EXPECT_EQ(LeftAsFailure, Raised && !ByToken());
    if (!LeftAsFailure) {
        EXPECT_EQ(Returned.size(), Finished.size());
    }
    EXPECT_TRUE(Raised || !Moment().FromStarting);
    const std::size_t Began = Moment().FromStarting ? Moment().AtFile - 1 : Started;
    ASSERT_EQ(Finished.size(), Began);
    bool SomeStopped = false;
    for (std::size_t Index = 0; Index < Finished.size(); ++Index) {
        const TFileOutcome& Outcome = Finished[Index];
        EXPECT_EQ(Outcome.FileName, Names[Index]);
        const std::string Output = "F" + std::to_string(Index) + ".BIN";
        if (Outcome.Outcome == TOutcome::Converted) {
            EXPECT_EQ(ReadBytes(Output), Carried[Output]) << Output;
            continue;
        }
        ASSERT_EQ(Outcome.Outcome, TOutcome::Stopped) << Line(Outcome);
        SomeStopped = true;
        if (std::optional<std::int64_t> Written = BytesSaidWritten(Outcome.Text)) {
            EXPECT_EQ(ReadBytes(Output), Carried[Output].substr(0, static_cast<std::size_t>(*Written))) << Outcome.Text;
        } else if (Outcome.Text == RefusalText::StoppedBeforeAnyOutput()) {
            EXPECT_FALSE(Exists(Output)) << Outcome.Text;
        } else {
            EXPECT_NE(Outcome.Text.find("書き出しを終えています"), std::string::npos) << Outcome.Text;
            EXPECT_EQ(ReadBytes(Output), Carried[Output]) << Output;
        }
    }
    if (Raised) {
        EXPECT_TRUE(SomeStopped || Moment().FromStarting);
    } else {
        EXPECT_EQ(Began, Names.size());
        EXPECT_FALSE(SomeStopped);
    }
    for (std::size_t Index = Began; Index < Names.size(); ++Index)
        EXPECT_FALSE(Exists("F" + std::to_string(Index) + ".BIN")) << Index;
    for (const std::string& Name : Names)
        EXPECT_TRUE(Exists(Name));
}

INSTANTIATE_TEST_SUITE_P(Moments, StopWithJobs,
                         ::testing::Combine(::testing::Values(StopCase{"AtTheStartOfTheSecondFile", true, 2},
                                                              StopCase{"AtTheStartOfTheSixthFile", true, 6},
                                                              StopCase{"InTheFirstFile", false, 1},
                                                              StopCase{"WhenFourRun", false, 4},
                                                              StopCase{"WhenNineHaveBegun", false, 9}),
                                            ::testing::Values(TStopWay::AskedOfTheToken, TStopWay::SinkRaises)),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Case) +
                                    (std::get<1>(Info.param) == TStopWay::AskedOfTheToken ? "ByToken"
                                                                                          : "BySinkFailure");
                         });

// A Finished sink that fails ends the list; every file that began is told of once, the one
// whose telling failed among them, never twice.
TEST_F(JobsTest, AFinishedSinkThatFailsTellsEachFileOnce)
{
    std::vector<std::string> Names;
    for (int Number = 0; Number < 8; ++Number) {
        Names.push_back("f" + std::to_string(Number) + ".fx");
        WriteBytes(Names.back(), ResourceBytes("F" + std::to_string(Number) + ".BIN", VariedBytes(30000)));
    }
    struct Failure {};
    std::vector<std::string> Told;
    TListSinks Sinks;
    Sinks.Finished = [&](const TFileOutcome& Outcome) {
        Told.push_back(Outcome.FileName);
        if (Told.size() == 2)
            throw Failure{};
    };
    TListOptions Options;
    Options.Jobs = 4;
    EXPECT_THROW(ConvertResourceList(Names, Options, Sinks), Failure);
    ASSERT_GE(Told.size(), 2u);
    for (std::size_t Index = 0; Index < Told.size(); ++Index)
        EXPECT_EQ(Told[Index], Names[Index]) << "told out of order or twice";
}

// More jobs than files, and a list of one, are as one file after another.
TEST_F(JobsTest, MoreJobsThanFiles)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "a"));
    WriteBytes("b.fx", ResourceBytes("B.BIN", "b"));
    TListOptions Options;
    Options.Jobs = 64;
    std::vector<std::string> Status;
    TListSinks Sinks;
    Sinks.Status = [&](const std::string& Text) { Status.push_back(Text); };
    EXPECT_EQ(ConvertResourceList({"a.fx", "b.fx"}, Options, Sinks).size(), 2u);
    EXPECT_EQ(Status.back(), CreditLine);
    EXPECT_EQ(ConvertResourceList({"a.fx"}, Options, {}).size(), 1u);
    EXPECT_EQ(ReadBytes("A.BIN"), "a");
    EXPECT_EQ(ReadBytes("B.BIN"), "b");
}

}  // namespace
