#include "conversion/resource_list.h"

#include "conversion/folder.h"
#include "conversion/job_board.h"
#include "conversion/list_run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A list converted several files at a time. Each job, the calling thread among them,
// takes the next file in the list's order (Starting told, and the folder taken, as it
// takes it), converts it, and tells of the files that have ended in the list's order, up
// to the first that runs: the one sequence of the calling thread's list, shared.
class TJobsRun {
public:
    TJobsRun(const std::vector<TListFile>& AFiles, const TListOptions& Options, const TListSinks& ASinks)
        : Files(AFiles), Sinks(ASinks), Jobs(std::min<std::size_t>(Options.Jobs, AFiles.size())),
          KeepOutcomes(Options.KeepOutcomes), Run(AFiles, Options, ASinks), Board(AFiles.size())
    {
        Run.WorkOn(Board);
    }

    std::vector<TFileOutcome> Convert()
    {
        std::vector<std::thread> Others;
        for (std::size_t Job = 1; Job < Jobs; ++Job)
            Others.emplace_back([this] { Work(); });
        Work();
        for (std::thread& Job : Others)
            Job.join();
        if (Board.Failure)
            EndFailed();
        return std::move(Outcomes);
    }

private:
    void Work()
    {
        while (std::unique_ptr<TFileRun> File = TakeNext()) {
            std::optional<TFileOutcome> Outcome;
            try {
                Outcome = Run.Convert(*File);
            } catch (...) {  // neither a refusal nor a failed file operation: it ends the list
                std::lock_guard<TBriefLock> Guard(Board.Lock);
                Run.FailWith(std::current_exception());
            }
            std::lock_guard<TBriefLock> Guard(Board.Lock);
            Run.SettleOutputsOf(*File);
            Board.Finish(File->Index, std::move(Outcome));
        }
    }

    // Tells of the files that have ended, then takes the next file; none once the list
    // is at its end or stops.
    std::unique_ptr<TFileRun> TakeNext()
    {
        std::lock_guard<TBriefLock> InSequence(Run.Sequence());
        // A sink that raises here stops the list before the sequence is let go, so that
        // no other job takes a file after it.
        try {
            return TakeNextInSequence();
        } catch (...) {
            std::lock_guard<TBriefLock> Guard(Board.Lock);
            Run.FailWith(std::current_exception());
            return nullptr;
        }
    }

    // A stop asked for by the Starting sink leaves its file unbegun. A file is opened and
    // claims its names here, in the list's order.
    std::unique_ptr<TFileRun> TakeNextInSequence()
    {
        TellFinished();
        while (!Run.Stopping() && Next < Files.size()) {
            const std::size_t Index = Next++;
            Run.Tell(Sinks.Starting, TListPosition{Index + 1, Files.size(), Files[Index].FileName});
            if (Run.Stopping())
                break;
            Begun = Next;
            auto File = std::make_unique<TFileRun>(Index, Files[Index], Run.StopToken());
            std::optional<TFileOutcome> EndedBefore = Run.EndBeforeConverting(*File);
            if (!EndedBefore)
                EndedBefore = Run.OpenAndClaim(*File);
            if (!EndedBefore)
                return File;
            {
                std::lock_guard<TBriefLock> Guard(Board.Lock);
                Board.Finish(Index, std::move(EndedBefore));
            }
            TellFinished();
        }
        return nullptr;
    }

    // In the list's sequence. Every job tells of what has ended before it takes another
    // file or leaves, so the job that ends the last file tells of every file.
    void TellFinished()
    {
        std::size_t Ended = Told;
        {
            std::lock_guard<TBriefLock> Guard(Board.Lock);
            if (Board.Failure)
                return;
            while (Ended < Begun && Board.Files[Ended].Finished)
                ++Ended;
        }
        // What has finished stays as it is: only the sequence reads it. A file counts as
        // told before its sink is called: one whose sink fails is not told of again.
        while (Told < Ended)
            TellOf(Told++);
    }

    // After a failure: every file that began is told of in the list's order (a sink that
    // raises again is not heard), and what failed leaves the list.
    void EndFailed()
    {
        for (std::size_t Index = Told; Index < Begun; ++Index) {
            try {
                TellOf(Index);
            } catch (...) {
            }
        }
        std::rethrow_exception(Board.Failure);
    }

    // Tells of a finished file, and keeps nothing of it but what the list's rules keep.
    void TellOf(std::size_t Index)
    {
        const std::unique_ptr<TFileOutcome> Outcome = std::move(Board.Files[Index].Outcome);
        if (!Outcome)
            return;
        if (KeepOutcomes)
            Outcomes.push_back(*Outcome);
        Run.Tell(Sinks.Finished, *Outcome);
    }

    const std::vector<TListFile>& Files;
    const TListSinks& Sinks;
    const std::size_t Jobs;
    const bool KeepOutcomes;
    TListRun Run;
    TJobBoard Board;
    // The list's sequence (Run.Sequence() held): the files taken and told of, in order,
    // and the outcomes.
    std::size_t Next = 0;   // the next file to take
    std::size_t Begun = 0;  // files told of as starting
    std::size_t Told = 0;   // files told of as ended
    std::vector<TFileOutcome> Outcomes;
};

// One file after another; a stop asked for by the Starting sink leaves its file unbegun.
std::vector<TFileOutcome> ConvertOneAtATime(const std::vector<TListFile>& Files, const TListOptions& Options,
                                            const TListSinks& Sinks)
{
    TListRun Run(Files, Options, Sinks);
    std::vector<TFileOutcome> Outcomes;
    Outcomes.reserve(Files.size());
    for (std::size_t Index = 0; Index < Files.size() && !Run.Stopping(); ++Index) {
        Run.Tell(Sinks.Starting, TListPosition{Index + 1, Files.size(), Files[Index].FileName});
        if (Run.Stopping())
            break;
        const TFileOutcome Outcome = Run.Convert(Files[Index]);
        if (Options.KeepOutcomes)
            Outcomes.push_back(Outcome);
        Run.Tell(Sinks.Finished, Outcome);
    }
    return Outcomes;
}

}  // namespace

std::vector<TFileOutcome> ConvertResourceList(const std::vector<std::string>& FileNames, bool WrapLines,
                                              const TListSinks& Sinks)
{
    TListOptions Options;
    Options.WrapLines = WrapLines;
    return ConvertResourceList(FileNames, Options, Sinks);
}

std::vector<TFileOutcome> ConvertResourceList(const std::vector<std::string>& FileNames, const TListOptions& Options,
                                              const TListSinks& Sinks)
{
    const TFolder Here = TFolder::Current();
    std::vector<TListFile> Files;
    Files.reserve(FileNames.size());
    for (const std::string& FileName : FileNames)
        Files.push_back({FileName, &Here});
    return ConvertFiles(Files, Options, Sinks);
}

std::vector<TFileOutcome> ConvertFiles(const std::vector<TListFile>& Files, const TListOptions& Options,
                                       const TListSinks& Sinks)
{
    // Counted as they are told of, whether the list keeps them or not.
    std::size_t Whole = 0;
    TListSinks Counting = Sinks;
    Counting.Finished = [&Whole, &Sinks](const TFileOutcome& Outcome) {
        Whole += WasConverted(Outcome) ? 1 : 0;
        if (Sinks.Finished)
            Sinks.Finished(Outcome);
    };
    const bool IntoFolders = std::holds_alternative<TIntoFolders>(Options.Outputs);
    std::vector<TFileOutcome> Outcomes = IntoFolders && Options.Jobs > 1 && Files.size() > 1
                                             ? TJobsRun(Files, Options, Counting).Convert()
                                             : ConvertOneAtATime(Files, Options, Counting);
    if (!Files.empty() && Whole == Files.size() && Sinks.Status)
        Sinks.Status(std::string(CreditLine));
    return Outcomes;
}

bool WasConverted(const TFileOutcome& Outcome)
{
    return Outcome.Outcome == TOutcome::Converted || Outcome.Outcome == TOutcome::Repeated;
}
