#pragma once

// One list's conversion, file by file: the checks that keep the list's rules, for files
// run one after another or several at a time (on a TJobBoard).

#include "conversion/folder_lock.h"
#include "conversion/job_board.h"
#include "conversion/list_rules.h"
#include "conversion/opened_resource.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"

#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// Asks Source to stop: a stop callback that passes one stop on to another.
struct TStopAlso {
    std::stop_source* Source;
    void operator()() const noexcept { Source->request_stop(); }
};

// How far the running file had come, for the text when the list is stopped.
struct TRunningFile {
    std::string OutputName;  // empty until its output is opened
    std::optional<TProgress> Reached;
};

// One file's conversion, as it knows itself while it runs.
struct TFileRun {
    TFileRun(std::size_t AIndex, const TListFile& File, const std::stop_token& RunStop)
        : Index(AIndex), FileName(File.FileName), Output(*File.Output), WithTheRun(RunStop, TStopAlso{&Stop})
    {
    }

    std::size_t Index = 0;
    const std::string& FileName;  // the list's, which outlives the run
    const TFolder& Output;
    TRunningFile Running;
    bool SinkRaised = false;  // a sink of the caller raised while this file ran
    // With several jobs, the output to settle among the list's outputs when the file
    // ends, and whether a failed wrap may have left its temporary file too.
    std::string Settled;
    bool WhatIsLeft = false;
    // Ends this file's conversion: with the whole run, or alone as a repeat of RepeatOf,
    // an earlier file of the list that is the same resource file.
    std::stop_source Stop;
    std::stop_callback<TStopAlso> WithTheRun;
    std::optional<std::string> RepeatOf;
    // With several jobs, the resource file as it was opened when the file was taken.
    TOpenedResource Opened;
};

class TListRun {
public:
    // What becomes of a file's refusal or failure: its outcome, or for a caller that
    // converts one file and wants the exception, raised as it came.
    enum class TFailures { Told, Raised };

    TListRun(const std::vector<TListFile>& Files, const TListOptions& Options, const TListSinks& ASinks,
             TFailures AFailures = TFailures::Told);

    // A file's conversion, one file after another, wherever the outputs go.
    TFileOutcome Convert(const TListFile& ListFile);
    // The conversion of a file that EndBeforeConverting let through. With several jobs,
    // only the earliest file that runs tells the caller of its progress, so that a display
    // shows one file, and a sink that fails stops the others at their next block.
    TFileOutcome Convert(TFileRun& File);
    // What comes before a file's conversion: the file's outcome when it ends there, none
    // when Convert may take it. A name that is no resource file ends as such; for the
    // others the folder lock is taken, and a failure to take it, or a stop while it is
    // waited for, is the file's outcome.
    std::optional<TFileOutcome> EndBeforeConverting(TFileRun& File);
    // With several jobs, in the list's order as each file is taken: opens the resource
    // file, reads its header and claims the names the file may write under, so that every
    // later file knows them. The file's outcome when it ends there (refused or failed),
    // none when Convert may take it.
    std::optional<TFileOutcome> OpenAndClaim(TFileRun& File);

    void WorkOn(TJobBoard& OnBoard) { Board = &OnBoard; }
    // With several jobs: what the caller holds while it takes files and tells of them, so
    // that no sink runs beside another.
    TBriefLock& Sequence() { return SinkLock; }

    // Whether the run is to stop: the caller asked, or a sink failed with several jobs.
    bool Stopping() const { return RunStop.stop_requested(); }
    std::stop_token StopToken() const { return RunStop.get_token(); }
    // With several jobs, with the board's lock held: what failed ends the run.
    void FailWith(std::exception_ptr Reason);

    // The outputs of a file that has ended count among the list's outputs, by name at
    // once and now by identity too. With several jobs, with the board's lock held, as
    // the file is marked finished.
    void SettleOutputsOf(const TFileRun& File);

    // Calls a sink of the caller, when there is one, noting whether it raised; with
    // several jobs, in the list's sequence, whose lock the caller holds.
    template <class TSink, class... TArguments>
    void Tell(const TSink& Sink, const TArguments&... Arguments)
    {
        if (!Sink)
            return;
        SinkRaised = true;
        Sink(Arguments...);
        SinkRaised = false;
    }

    // Runs Step under the board's lock when files run several at a time.
    template <class TStep>
    void Guarded(TStep&& Step)
    {
        std::unique_lock<TBriefLock> Guard;
        if (Board)
            Guard = std::unique_lock<TBriefLock>(Board->Lock);
        Step();
    }

private:
    TFileOutcome ConvertIntoFolder(const TListFile& ListFile);
    TFileOutcome ConvertToStream(const TListFile& ListFile, TByteStream& Stream);
    TFileOutcome ListEntry(const TListFile& ListFile);
    template <class TStep>
    TFileOutcome OutcomeOfStep(const std::string& FileName, TStep&& Step);
    TFileOutcome EndedWithoutOutput(TFileRun& File, TFileOutcome Outcome);
    TFileOutcome EndedBySink(TFileRun& File, TFileOutcome Outcome);
    void Settle(TFileRun& File, const std::string& OutputName, bool WhatIsLeft);

    // A sink of the caller for the running file: with several jobs, for the earliest one
    // alone, and never two at once.
    template <class TSink, class... TArguments>
    void TellOfRunning(TFileRun& File, const TSink& Sink, const TArguments&... Arguments)
    {
        std::unique_lock<TBriefLock> Calling(SinkLock, std::defer_lock);
        if (!Sink || (Board && Board->HeadIndex != File.Index))
            return;
        if (Board)
            Calling.lock();
        File.SinkRaised = true;
        try {
            Sink(Arguments...);
        } catch (...) {
            // Stopped before the sequence is let go, so that no job takes a file after it.
            if (Board)
                Guarded([&] { FailWith(std::current_exception()); });
            throw;
        }
        File.SinkRaised = false;
    }

    TConversionChecks ChecksOf(TFileRun& File);
    void CheckTakenOutput(TFileRun& File, const std::string& OutputName, const TFileLook& Held,
                          const TFileLook& Resource);
    void CheckTakenTemporary(const std::string& FileName, const TFolder& Folder, const std::string& TemporaryName,
                             const TFileIdentity& Taken);
    void Claim(const std::string& FileName, const TFolder& Folder, const std::string& OutputName);
    void WaitForEarlierWriters(TFileRun& File);
    void Keep(TFileRun& File, const std::string& OutputName);
    static void EndAsRepeatOf(TFileRun& File, const std::string& EarlierFile);
    void AddWhatIsLeft(const std::string& FileName, const TFolder& Folder, const std::string& OutputName);
    bool LockFolder(const TFolder& Folder);

    const bool WrapLines;
    const bool KeepOldFiles;
    const TOutputsGo Destination;
    const TFailures Failures;
    const TListSinks& Sinks;
    TOutputsOfTheList Outputs;
    TInputsOfTheList Inputs;
    std::map<TIdentityKey, std::unique_ptr<TFolderLock>> Locks;
    bool SinkRaised = false;
    TJobBoard* Board = nullptr;  // none when one file runs at a time
    TBriefLock SinkLock;         // the list's sequence, with several jobs
    // The run's stop: the caller's, and with several jobs a sink that failed.
    std::stop_source RunStop;
    std::optional<std::stop_callback<TStopAlso>> WithTheCaller;
};
