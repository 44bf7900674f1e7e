#include "conversion/resource_list.h"

#include "conversion/conversion_error.h"
#include "conversion/file_look.h"
#include "conversion/folder.h"
#include "conversion/folder_lock.h"
#include "conversion/folder_questions.h"
#include "conversion/in_out_error.h"
#include "conversion/letter_case.h"
#include "conversion/lirra.h"
#include "conversion/names_in_texts.h"
#include "conversion/path_parts.h"
#include "conversion/refusal_texts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using TIdentityKey = std::pair<std::uint64_t, std::uint64_t>;

TIdentityKey KeyOf(const TFileIdentity& File)
{
    return {File.Volume, File.Index};
}

// Raised by the checks of a file that is the same resource file as an earlier one of the
// list (named again, in another spelling or through a link): it is not converted twice.
struct TRepeatOf {
    std::string EarlierFile;
};

// A name in an output folder, which the rules of a list compare across all the folders
// of a run: the folder by its identity, however it was named.
using TNameKey = std::pair<TIdentityKey, std::string>;

TNameKey NameKeyOf(const TFolder& Folder, const std::string& Name)
{
    return {KeyOf(Folder.Identity()), Name};
}

// An output that an earlier file of the list wrote: the resource file it came from and
// the name it wrote under.
struct TEarlierOutput {
    std::string ResourceFile;
    std::string OutputName;
};

// The outputs that earlier files of the list wrote, in every output folder of the run,
// each with the resource file it came from: by name, by the folded name for a folder
// that folds letter case, and by identity for the other names of the same file (a hard
// link, an 8.3 short name).
class TOutputsOfTheList {
public:
    // The earlier output under Name in Folder; unless Exactly, also one under a name that
    // folds alike, where the folder folds case.
    std::optional<TEarlierOutput> WriterOf(const TFolder& Folder, const std::string& Name, bool Exactly = false) const
    {
        if (auto Named = ByName.find(NameKeyOf(Folder, Name)); Named != ByName.end())
            return Named->second;
        if (Exactly)
            return std::nullopt;
        auto Folded = ByFoldedName.find(NameKeyOf(Folder, FoldedName(Name)));
        if (Folded != ByFoldedName.end() && FolderFoldsCase(Folder, Folded->second.OutputName))
            return Folded->second;
        return std::nullopt;
    }

    // The earlier output that Held is, under another name.
    std::optional<TEarlierOutput> WriterOf(const TFileIdentity& Held)
    {
        LearnIdentities();
        auto Same = ByIdentity.find(KeyOf(Held));
        if (Same == ByIdentity.end())
            return std::nullopt;
        return Same->second;
    }

    // An output of ResourceFile in Folder, which outlives the list. One not Settled is
    // still being written by a file that runs beside others: its name counts, but its
    // identity is asked only once it is settled, since the wrap moves it meanwhile.
    void Add(const std::string& ResourceFile, const TFolder& Folder, const std::string& OutputName, bool Settled = true)
    {
        const TEarlierOutput Earlier{ResourceFile, OutputName};
        if (ByName.emplace(NameKeyOf(Folder, OutputName), Earlier).second)
            ByFoldedName.emplace(NameKeyOf(Folder, FoldedName(OutputName)), Earlier);
        if (Settled && SettledNames.insert(NameKeyOf(Folder, OutputName)).second)
            Unlearned.emplace_back(&Folder, OutputName);
    }

private:
    // The identities of the outputs are asked for only when a name that was taken needs
    // them: on Windows each costs a round trip, and most lists never need one. What each
    // name holds now is taken: the wrap deletes the extracted file, whose identity the
    // system may give the next new file.
    void LearnIdentities()
    {
        for (const auto& [Folder, Name] : Unlearned) {
            std::optional<TFileIdentity> Output;
            try {
                Output = IdentityOfName(*Folder, Name);
            } catch (const EInOutError&) {
            }
            if (Output)
                ByIdentity.emplace(KeyOf(*Output), ByName.at(NameKeyOf(*Folder, Name)));
        }
        Unlearned.clear();
    }

    std::map<TNameKey, TEarlierOutput> ByName;
    std::map<TNameKey, TEarlierOutput> ByFoldedName;
    std::map<TIdentityKey, TEarlierOutput> ByIdentity;
    // Settled names whose identities are not yet asked.
    std::vector<std::pair<const TFolder*, std::string>> Unlearned;
    std::set<TNameKey> SettledNames;
};

// The resource files of the list, which no output of the list may replace, learnt when a
// taken name first needs them: a list whose outputs are all new never opens one twice.
class TInputsOfTheList {
public:
    explicit TInputsOfTheList(const std::vector<TListFile>& AFiles) : Files(AFiles) {}

    // The file of the list that Held, under StoredName in Folder, is (by identity), or
    // that Held is likely to be (one header and size under the same name, which another
    // mount or a FUSE file system's numbering may show as another file), or that
    // StoredName names on a folder that folds case.
    std::optional<std::string> HeldAs(const TFolder& Folder, const std::string& StoredName, const TFileLook& Held)
    {
        Learn();
        if (auto Same = ByIdentity.find(KeyOf(Held.Identity)); Same != ByIdentity.end())
            return Same->second;
        const std::string Folded = FoldedName(StoredName);
        for (auto [Next, End] = ByFoldedLeaf.equal_range(Folded); Next != End; ++Next) {
            const TInput& Input = Next->second;
            if (Input.Look && LooksAlike(*Input.Look, Held))
                return Input.FileName;
            const std::string Leaf(LeafNameOf(Input.FileName));
            if (LiesInFolder(Input.FileName, Folder) && (Leaf == StoredName || FolderFoldsCase(Folder, Leaf)))
                return Input.FileName;
        }
        return std::nullopt;
    }

    // The identity of FileName, a file of the list; none when it cannot be opened.
    std::optional<TFileIdentity> IdentityOf(const std::string& FileName)
    {
        Learn();
        auto Found = Identities.find(FileName);
        if (Found == Identities.end())
            return std::nullopt;
        return Found->second;
    }

private:
    struct TInput {
        std::string FileName;
        std::optional<TFileLook> Look;  // none where it cannot be opened as a disk file
    };

    void Learn()
    {
        if (Learnt)
            return;
        Learnt = true;
        for (const TListFile& File : Files) {
            const std::string& FileName = File.FileName;
            if (FileKindOf(FileName) != fkResource || Identities.contains(FileName))
                continue;
            TInput Input{FileName, LookOfResourceFile(FileName)};
            if (Input.Look) {
                Identities.emplace(FileName, Input.Look->Identity);
                ByIdentity.emplace(KeyOf(Input.Look->Identity), FileName);
            }
            ByFoldedLeaf.emplace(FoldedName(LeafNameOf(FileName)), std::move(Input));
        }
    }

    static std::optional<TFileLook> LookOfResourceFile(const std::string& FileName)
    {
        try {
            TBlockFile File;
            File.OpenForReading(FileName);
            if (!File.IsDiskFile())
                return std::nullopt;
            return LookOfUnreadFile(File);
        } catch (const EInOutError&) {
            return std::nullopt;
        }
    }

    const std::vector<TListFile>& Files;
    bool Learnt = false;
    std::map<std::string, TFileIdentity> Identities;
    std::map<TIdentityKey, std::string> ByIdentity;
    std::multimap<std::string, TInput> ByFoldedLeaf;
};

// How far the running file had come, for the text when the list is stopped.
struct TRunningFile {
    std::string OutputName;  // empty until its output is opened
    std::optional<TProgress> Reached;
};

std::string StoppedText(const TRunningFile& Running, bool WrapLines)
{
    if (Running.OutputName.empty())
        return RefusalText::StoppedBeforeAnyOutput();
    const TProgress Reached = Running.Reached.value_or(TProgress{});
    if (Reached.Pass == TProgress::TPass::Wrap)
        return RefusalText::StoppedInTheWrap(Running.OutputName, LirraTemporaryName(Running.OutputName));
    // A size of 0 may be a file system's way of not telling it: the copy reads on to a read
    // that returns nothing, and was stopped before it.
    if (Reached.Total <= 0)
        return RefusalText::StoppedInTheCopyOfUnknownSize(Running.OutputName, Reached.Done);
    if (Reached.Done < Reached.Total)
        return RefusalText::StoppedInTheCopy(Running.OutputName, Reached.Total, Reached.Done);
    if (WrapLines)
        return RefusalText::StoppedBeforeTheWrap(Running.OutputName);
    return RefusalText::StoppedWithTheOutputWhole(Running.OutputName);
}

// A pause of the processor for a lock that is about to be let go.
inline void PauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The lock of the jobs of a list, which they hold for a moment each time: one that finds
// it held spins a little before it sleeps, since a sleep and a wake cost far more than the
// holder takes to let go.
class TBriefLock {
public:
    void lock()
    {
        for (int Try = 0; Try < 200; ++Try) {
            if (Held.try_lock())
                return;
            PauseBriefly();
        }
        Held.lock();
    }
    bool try_lock() { return Held.try_lock(); }
    void unlock() { Held.unlock(); }

private:
    std::mutex Held;
};

// Raised inside a running file once the list is stopping: it stops at its next block, as
// it would for a sink of the caller that raised.
struct TListStopping {};

// One file's conversion, as it knows itself while it runs.
struct TFileRun {
    TFileRun(std::size_t AIndex, const TListFile& File) : Index(AIndex), FileName(File.FileName), Output(*File.Output)
    {
    }

    std::size_t Index = 0;
    std::string FileName;
    const TFolder& Output;
    TRunningFile Running;
    bool SinkRaised = false;  // a sink of the caller raised while this file ran
    // With several jobs, the output to settle among the list's outputs when the file
    // ends, and whether a failed wrap may have left its temporary file too.
    std::string Settled;
    bool WhatIsLeft = false;
};

// The files of a list that run several at a time, and what each has claimed of the
// folder, so that the list's checks see what they would see one file after another.
// Guarded by Lock, but for the two flags that every block of a running file looks at.
class TJobBoard {
public:
    explicit TJobBoard(std::size_t Count) : Files(Count) {}

    struct TFileState {
        bool Announced = false;  // its stored name is known, and Names with it
        bool Finished = false;
        // What it may write under, in its output folder: its output and, with the wrap,
        // the temporary name.
        const TFolder* Folder = nullptr;
        std::vector<std::string> Names;
        // What lay under its output's name, which it empties: for an output whose name
        // was taken.
        std::optional<TFileIdentity> Held;
        std::optional<TFileOutcome> Outcome;  // none for a file that ended the list
    };

    // Waits, with Guard held, until Ready or a stop; raises TListStopping on a stop.
    template <class TReady>
    void WaitUntil(std::unique_lock<TBriefLock>& Guard, TReady Ready)
    {
        Changed.wait(Guard, [&] { return Stopping || Ready(); });
        if (Stopping)
            throw TListStopping{};
    }

    void Announce(std::size_t Index, const TFolder& Folder, std::vector<std::string> Names)
    {
        Files[Index].Folder = &Folder;
        Files[Index].Names = std::move(Names);
        Files[Index].Announced = true;
        Running.insert(Index);
        Advance();
    }

    void Finish(std::size_t Index, std::optional<TFileOutcome> Outcome)
    {
        Files[Index].Outcome = std::move(Outcome);
        Files[Index].Finished = true;
        Running.erase(Index);
        while (Head < Files.size() && Files[Head].Finished)
            ++Head;
        HeadIndex = Head;
        Advance();
    }

    // Stops the list for what Reason holds, unless it is stopping already.
    void StopFor(std::exception_ptr Reason)
    {
        if (!Stopping)
            Stop = std::move(Reason);
        Stopping = true;
        StopFlag = true;
        Changed.notify_all();
    }

    TBriefLock Lock;
    std::condition_variable_any Changed;
    std::vector<TFileState> Files;
    // The files that have made their names known and not finished: those another may
    // wait for.
    std::set<std::size_t> Running;
    // Every file before this one has made its names known or finished.
    std::size_t Known = 0;
    std::size_t Head = 0;  // the earliest file not finished
    bool Stopping = false;
    std::exception_ptr Stop;  // what stops the list: a caller's sink, or what is no file's failure
    // Head and Stopping, for a running file's blocks to look at without the lock.
    std::atomic<std::size_t> HeadIndex{0};
    std::atomic<bool> StopFlag{false};

private:
    void Advance()
    {
        while (Known < Files.size() && (Files[Known].Announced || Files[Known].Finished))
            ++Known;
        Changed.notify_all();
    }
};

class TListRun {
public:
    TListRun(const std::vector<TListFile>& Files, const TListOptions& Options, const TListSinks& ASinks)
        : WrapLines(Options.WrapLines), KeepOldFiles(Options.KeepOldFiles), Sinks(ASinks), Inputs(Files)
    {
    }

    TFileOutcome Convert(const TListFile& ListFile)
    {
        TFileRun File(0, ListFile);
        if (std::optional<TFileOutcome> EndedBefore = EndBeforeConverting(File))
            return *EndedBefore;
        return Convert(File);
    }

    // The conversion of a file that EndBeforeConverting let through. With several jobs, only the earliest
    // file that runs tells the caller of its progress, so that a display shows one file,
    // and a stop heard by one file stops the others at their next block.
    TFileOutcome Convert(TFileRun& File)
    {
        TFileOutcome Outcome;
        Outcome.FileName = File.FileName;
        TRunningFile& Running = File.Running;
        try {
            const TWrittenFile Written = ConvertResourceInLockedFolder(
                File.FileName, File.Output, WrapLines,
                [this, &File](const std::string& Text) { TellOfRunning(File, Sinks.Status, Text); },
                [this, &File](const TProgress& Reached) {
                    File.Running.Reached = Reached;
                    TellOfRunning(File, Sinks.Progress, Reached);
                },
                ChecksOf(File));
            Settle(File, Written.Name, false);
            Outcome.OutputName = Written.Name;
            Outcome.OutputSize = Written.Size;
            Outcome.Note = Written.Note;
        } catch (const TRepeatOf& Repeat) {
            Outcome.Outcome = TOutcome::Repeated;
            Outcome.Text = Repeat.EarlierFile;
        } catch (...) {
            Outcome.OutputName = Running.OutputName;
            if (!Running.OutputName.empty())
                Settle(File, Running.OutputName, true);
            if (File.SinkRaised || StoppedByTheList()) {
                Outcome.Outcome = TOutcome::Stopped;
                Outcome.Text = StoppedText(Running, WrapLines);
                if (Board) {
                    if (File.SinkRaised)
                        Guarded([&] { Board->StopFor(std::current_exception()); });
                    return Outcome;
                }
                Tell(Sinks.Finished, Outcome);
                throw;
            }
            ClassifyFailure(Outcome);
        }
        return Outcome;
    }

    // What comes before a file's conversion: the file's outcome when it ends there, none
    // when Convert may take it. A name that is no resource file ends as such; for the
    // others the folder lock is taken, a failure to take it is the file's outcome, and a
    // sink that raised meanwhile stops the list.
    std::optional<TFileOutcome> EndBeforeConverting(TFileRun& File)
    {
        if (FileKindOf(File.FileName) != fkResource) {
            TFileOutcome Outcome;
            Outcome.FileName = File.FileName;
            Outcome.Outcome = TOutcome::NotResource;
            Outcome.Text = RefusalText::NotResource();
            return Outcome;
        }
        try {
            LockFolder(File.Output);
            return std::nullopt;
        } catch (...) {
            TFileOutcome Outcome;
            Outcome.FileName = File.FileName;
            if (!SinkRaised) {
                ClassifyFailure(Outcome);
                return Outcome;
            }
            Outcome.Outcome = TOutcome::Stopped;
            Outcome.Text = StoppedText(File.Running, WrapLines);
            if (Board) {
                Guarded([&] { Board->StopFor(std::current_exception()); });
                return Outcome;
            }
            Tell(Sinks.Finished, Outcome);
            throw;
        }
    }

    void WorkOn(TJobBoard& OnBoard) { Board = &OnBoard; }

    // With several jobs: what the caller holds while it takes files and tells of them, so
    // that no sink runs beside another.
    TBriefLock& Sequence() { return SinkLock; }

    // The outputs of a file that has ended count among the list's outputs, by name at
    // once and now by identity too. With several jobs, with the board's lock held, as
    // the file is marked finished.
    void SettleOutputsOf(const TFileRun& File)
    {
        if (File.Settled.empty())
            return;
        if (File.WhatIsLeft)
            AddWhatIsLeft(File.FileName, File.Output, File.Settled);
        else
            Outputs.Add(File.FileName, File.Output, File.Settled);
    }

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
    void Settle(TFileRun& File, const std::string& OutputName, bool WhatIsLeft)
    {
        File.Settled = OutputName;
        File.WhatIsLeft = WhatIsLeft;
        if (!Board)
            SettleOutputsOf(File);
    }

    // A sink of the caller for the running file: with several jobs, for the earliest one
    // alone, and never two at once.
    template <class TSink, class... TArguments>
    void TellOfRunning(TFileRun& File, const TSink& Sink, const TArguments&... Arguments)
    {
        std::unique_lock<TBriefLock> Calling(SinkLock, std::defer_lock);
        if (Board) {
            if (Board->StopFlag)
                throw TListStopping{};
            if (Board->HeadIndex != File.Index || !Sink)
                return;
            Calling.lock();
        }
        if (!Sink)
            return;
        File.SinkRaised = true;
        try {
            Sink(Arguments...);
        } catch (...) {
            // Stopped before the sequence is let go, so that no job takes a file after it.
            if (Board)
                Guarded([&] { Board->StopFor(std::current_exception()); });
            throw;
        }
        File.SinkRaised = false;
    }

    // Called while an exception is being handled.
    static bool StoppedByTheList()
    {
        try {
            throw;
        } catch (const TListStopping&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    // What the list checks of each file before it writes: that its output is no earlier
    // output of the list and none of the list's resource files, and that the wrap's
    // temporary name is neither. With several jobs each check runs under the board's
    // lock, and a file waits where one that runs beside it could make the check's answer
    // other than it would be one file after another.
    TConversionChecks ChecksOf(TFileRun& File)
    {
        const std::string& FileName = File.FileName;
        const TFolder& Folder = File.Output;
        TRunningFile& Running = File.Running;
        TConversionChecks Checks;
        if (Board)
            Checks.OutputNamed = [this, &File](const std::string& StoredName) { Announce(File, StoredName); };
        if (KeepOldFiles)
            Checks.TakenName = [this, &File](const std::string& OutputName) {
                Guarded([&] { Keep(File, OutputName); });
            };
        Checks.NewOutput = [this, &FileName, &Folder, &Running](const std::string& OutputName) {
            Guarded([&] {
                // A new file cannot be another spelling of an earlier output, only a name
                // that an earlier output had and lost meanwhile.
                if (std::optional<TEarlierOutput> Writer = Outputs.WriterOf(Folder, OutputName, true))
                    RefuseAsWrittenBy(Writer->ResourceFile, FileName, Folder, OutputName);
                Claim(FileName, Folder, OutputName);
            });
            Running.OutputName = OutputName;
        };
        Checks.TakenOutput = [this, &File](const std::string& OutputName, const TFileLook& Held,
                                           const TFileLook& Resource) {
            std::unique_lock<TBriefLock> Guard;
            if (Board) {
                Guard = std::unique_lock<TBriefLock>(Board->Lock);
                Board->WaitUntil(Guard, [&] { return !HeldByAnEarlierFile(File.Index, Held.Identity); });
                Board->Files[File.Index].Held = Held.Identity;
            }
            CheckTakenOutput(File.FileName, File.Output, OutputName, Held, Resource);
            Claim(File.FileName, File.Output, OutputName);
            File.Running.OutputName = OutputName;
        };
        Checks.TakenTemporary = [this, &FileName, &Folder](const std::string& TemporaryName,
                                                           const TFileIdentity& Taken) {
            Guarded([&] { CheckTakenTemporary(FileName, Folder, TemporaryName, Taken); });
        };
        return Checks;
    }

    void CheckTakenOutput(const std::string& FileName, const TFolder& Folder, const std::string& OutputName,
                          const TFileLook& Held, const TFileLook& Resource)
    {
        if (std::optional<TEarlierOutput> Writer = Outputs.WriterOf(Folder, OutputName)) {
            if (Inputs.IdentityOf(Writer->ResourceFile) == Resource.Identity)
                throw TRepeatOf{Writer->ResourceFile};
            RefuseAsWrittenBy(Writer->ResourceFile, FileName, Folder, OutputName);
        }
        if (std::optional<TEarlierOutput> Writer = Outputs.WriterOf(Held.Identity)) {
            const std::string Shown = TNamesInTexts(FileName, Folder).Of(OutputName);
            throw EConversionError(
                RefusalText::OtherNameOfAnEarlierOutput(Shown, Writer->OutputName, Writer->ResourceFile, FileName));
        }
        if (std::optional<std::string> Input = Inputs.HeldAs(Folder, OutputName, Held))
            throw EConversionError(RefusalText::OutputIsResourceFileOfTheList(
                TNamesInTexts(FileName, Folder).Of(OutputName), *Input, FileName));
    }

    void CheckTakenTemporary(const std::string& FileName, const TFolder& Folder, const std::string& TemporaryName,
                             const TFileIdentity& Taken)
    {
        std::optional<TEarlierOutput> Writer = Outputs.WriterOf(Folder, TemporaryName);
        if (!Writer)
            Writer = Outputs.WriterOf(Taken);
        if (Writer)
            throw EConversionError(RefusalText::TemporaryWrittenEarlierInTheList(
                TNamesInTexts(FileName, Folder).Of(TemporaryName), Writer->ResourceFile, FileName));
        if (std::optional<std::string> Input = Inputs.HeldAs(Folder, TemporaryName, TFileLook{Taken, {}, 0}))
            throw EConversionError(RefusalText::TemporaryIsResourceFileOfTheList(
                TNamesInTexts(FileName, Folder).Of(TemporaryName), *Input, FileName));
    }

    // An output a file has opened counts for the later files at once; with several jobs
    // its identity is asked once the file has finished.
    void Claim(const std::string& FileName, const TFolder& Folder, const std::string& OutputName)
    {
        if (Board)
            Outputs.Add(FileName, Folder, OutputName, false);
    }

    // With several jobs, the names a file may write under are made known in the list's
    // order: a file waits until every earlier one has made its own known (or finished),
    // and then until none that still runs may write under one of its names, as two files
    // storing one name would (or a name and the wrap's temporary name of the other).
    // Each then checks its names as it would after the earlier files.
    void Announce(TFileRun& File, const std::string& StoredName)
    {
        std::vector<std::string> Names{StoredName};
        if (WrapLines)
            Names.push_back(LirraTemporaryName(StoredName));
        std::unique_lock<TBriefLock> Guard(Board->Lock);
        Board->WaitUntil(Guard, [&] { return Board->Known >= File.Index; });
        Board->WaitUntil(Guard, [&] { return !EarlierWritesUnder(File.Index, File.Output, Names); });
        Board->Announce(File.Index, File.Output, std::move(Names));
    }

    // Waiting is no refusal: where the folder's file system does not say whether it folds
    // case, two names that fold alike wait for each other.
    bool EarlierWritesUnder(std::size_t Index, const TFolder& Folder, const std::vector<std::string>& Names)
    {
        for (const std::size_t Earlier : Board->Running) {
            if (Earlier >= Index)
                break;
            const TJobBoard::TFileState& State = Board->Files[Earlier];
            if (!State.Folder || State.Folder->Identity() != Folder.Identity())
                continue;
            for (const std::string& Name : Names)
                for (const std::string& Other : State.Names)
                    if (Name == Other ||
                        (FoldedName(Name) == FoldedName(Other) && FileSystemFoldsCase(Folder).value_or(true)))
                        return true;
        }
        return false;
    }

    // Whether an earlier file that runs empties the file Held, or writes it under one of
    // its names (another name of the same file: a hard link, an 8.3 short name). Only
    // earlier files are waited for, as one file after another would: two files that wait
    // for each other would wait for ever. The earlier one announced its names before this
    // one could come here, so none is missed.
    bool HeldByAnEarlierFile(std::size_t Index, const TFileIdentity& Held)
    {
        for (const std::size_t Other : Board->Running) {
            if (Other >= Index)
                break;
            const TJobBoard::TFileState& State = Board->Files[Other];
            if (State.Held == Held)
                return true;
            for (const std::string& Name : State.Names) {
                try {
                    if (State.Folder && IdentityOfName(*State.Folder, Name) == Held)
                        return true;
                } catch (const EInOutError&) {
                }
            }
        }
        return false;
    }

    // An output that is there is kept. One that this list wrote is a repeat, or the output
    // of another file that stores the same name, as without the option.
    [[noreturn]] void Keep(const TFileRun& File, const std::string& OutputName)
    {
        if (std::optional<TEarlierOutput> Writer = Outputs.WriterOf(File.Output, OutputName)) {
            const std::optional<TFileIdentity> This = Inputs.IdentityOf(File.FileName);
            if (This && Inputs.IdentityOf(Writer->ResourceFile) == This)
                throw TRepeatOf{Writer->ResourceFile};
            RefuseAsWrittenBy(Writer->ResourceFile, File.FileName, File.Output, OutputName);
        }
        throw EConversionError(RefusalText::OutputKept(TNamesInTexts(File.FileName, File.Output).Of(OutputName)));
    }

    [[noreturn]] static void RefuseAsWrittenBy(const std::string& EarlierFile, const std::string& ResourceFile,
                                               const TFolder& Folder, const std::string& OutputName)
    {
        const std::string Shown = TNamesInTexts(ResourceFile, Folder).Of(OutputName);
        throw EConversionError(RefusalText::WrittenEarlierInTheList(Shown, EarlierFile, ResourceFile));
    }

    // A file that failed or was refused after opening its output has written under that
    // name too; and where the wrap had moved the output aside when it failed, the
    // extracted file stays under the temporary name, for the user. That name was free when
    // the file's conversion began (a taken one is refused before the output is opened).
    void AddWhatIsLeft(const std::string& FileName, const TFolder& Folder, const std::string& OutputName)
    {
        Outputs.Add(FileName, Folder, OutputName);
        const std::string TemporaryName = LirraTemporaryName(OutputName);
        if (WrapLines && NameIsTaken(Folder, TemporaryName))
            Outputs.Add(FileName, Folder, TemporaryName);
    }

    static bool NameIsTaken(const TFolder& Folder, const std::string& Name)
    {
        try {
            return IdentityOfName(Folder, Name).has_value();
        } catch (const EInOutError&) {
            return false;
        }
    }

    // Each output folder's lock is taken at its first resource file, and tried again at
    // the next one when it failed.
    void LockFolder(const TFolder& Folder)
    {
        std::unique_ptr<TFolderLock>& Lock = Locks[KeyOf(Folder.Identity())];
        if (Lock)
            return;
        if (Sinks.WaitingForFolder)
            Lock = std::make_unique<TFolderLock>(Folder, [this] { Tell(Sinks.WaitingForFolder); });
        else
            Lock = std::make_unique<TFolderLock>(Folder);
    }

    // Called while the failure is being handled; what is neither a refusal nor a failed
    // file operation goes on out of the list.
    static void ClassifyFailure(TFileOutcome& Outcome)
    {
        try {
            throw;
        } catch (const EConversionError& Refusal) {
            Outcome.Outcome = TOutcome::Refused;
            Outcome.Text = Refusal.what();
        } catch (const EInOutError& Failure) {
            Outcome.Outcome = TOutcome::Failed;
            Outcome.Text = Failure.Subject().empty() ? std::string(Failure.what())
                                                     : RefusalText::FailureAbout(Failure.Subject(), Failure.what());
        }
    }

    const bool WrapLines;
    const bool KeepOldFiles;
    const TListSinks& Sinks;
    TOutputsOfTheList Outputs;
    TInputsOfTheList Inputs;
    std::map<TIdentityKey, std::unique_ptr<TFolderLock>> Locks;
    bool SinkRaised = false;
    TJobBoard* Board = nullptr;  // none when one file runs at a time
    TBriefLock SinkLock;         // the list's sequence, with several jobs
};

// A list converted several files at a time. Each job, the calling thread among them,
// takes the next file in the list's order (Starting told, and the folder taken, as it
// takes it), converts it, and tells of the files that have ended in the list's order, up
// to the first that runs: the one sequence of the calling thread's list, shared.
class TJobsRun {
public:
    TJobsRun(const std::vector<TListFile>& AFiles, const TListOptions& Options, const TListSinks& ASinks)
        : Files(AFiles), Sinks(ASinks), Jobs(std::min<std::size_t>(Options.Jobs, AFiles.size())),
          Run(AFiles, Options, ASinks), Board(AFiles.size())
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
        if (Board.Stopping)
            EndStopped();
        return std::move(Outcomes);
    }

private:
    void Work()
    {
        while (std::optional<std::size_t> Index = TakeNext()) {
            TFileRun File(*Index, Files[*Index]);
            std::optional<TFileOutcome> Outcome;
            try {
                Outcome = Run.Convert(File);
            } catch (...) {  // neither a refusal nor a failed file operation: it ends the list
                std::lock_guard<TBriefLock> Guard(Board.Lock);
                Board.StopFor(std::current_exception());
            }
            std::lock_guard<TBriefLock> Guard(Board.Lock);
            Run.SettleOutputsOf(File);
            Board.Finish(*Index, std::move(Outcome));
        }
    }

    // Tells of the files that have ended, then takes the next file; none once the list
    // is at its end or stops.
    std::optional<std::size_t> TakeNext()
    {
        std::lock_guard<TBriefLock> InSequence(Run.Sequence());
        // A sink that raises here stops the list before the sequence is let go, so that
        // no other job takes a file after it.
        try {
            return TakeNextInSequence();
        } catch (...) {
            std::lock_guard<TBriefLock> Guard(Board.Lock);
            Board.StopFor(std::current_exception());
            return std::nullopt;
        }
    }

    std::optional<std::size_t> TakeNextInSequence()
    {
        TellFinished();
        while (!Board.StopFlag && Next < Files.size()) {
            const std::size_t Index = Next++;
            Run.Tell(Sinks.Starting, TListPosition{Index + 1, Files.size(), Files[Index].FileName});
            Begun = Next;
            TFileRun Before(Index, Files[Index]);
            std::optional<TFileOutcome> EndedBefore = Run.EndBeforeConverting(Before);
            if (!EndedBefore)
                return Index;
            {
                std::lock_guard<TBriefLock> Guard(Board.Lock);
                Board.Finish(Index, std::move(EndedBefore));
            }
            TellFinished();
        }
        return std::nullopt;
    }

    // In the list's sequence.
    void TellFinished()
    {
        std::size_t Ended = Told;
        {
            std::lock_guard<TBriefLock> Guard(Board.Lock);
            if (Board.Stopping)
                return;
            while (Ended < Begun && Board.Files[Ended].Finished)
                ++Ended;
        }
        // What has finished stays as it is: only the sequence reads it.
        for (; Told < Ended; ++Told) {
            if (!Board.Files[Told].Outcome)
                continue;
            Outcomes.push_back(*Board.Files[Told].Outcome);
            Run.Tell(Sinks.Finished, Outcomes.back());
        }
    }

    // After a stop: every file that began is told of in the list's order (a sink that
    // raises again is not heard), and what stopped the list leaves it.
    void EndStopped()
    {
        for (std::size_t Index = Told; Index < Begun; ++Index) {
            const std::optional<TFileOutcome>& Outcome = Board.Files[Index].Outcome;
            if (!Outcome)
                continue;
            Outcomes.push_back(*Outcome);
            try {
                Run.Tell(Sinks.Finished, Outcomes.back());
            } catch (...) {
            }
        }
        std::rethrow_exception(Board.Stop);
    }

    const std::vector<TListFile>& Files;
    const TListSinks& Sinks;
    const std::size_t Jobs;
    TListRun Run;
    TJobBoard Board;
    // The list's sequence (Run.Sequence() held): the files taken and told of, in order,
    // and the outcomes.
    std::size_t Next = 0;   // the next file to take
    std::size_t Begun = 0;  // files told of as starting
    std::size_t Told = 0;   // files told of as ended
    std::vector<TFileOutcome> Outcomes;
};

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
    std::vector<TFileOutcome> Outcomes;
    if (Options.Jobs > 1 && Files.size() > 1) {
        Outcomes = TJobsRun(Files, Options, Sinks).Convert();
    } else {
        TListRun Run(Files, Options, Sinks);
        Outcomes.reserve(Files.size());
        for (std::size_t Index = 0; Index < Files.size(); ++Index) {
            Run.Tell(Sinks.Starting, TListPosition{Index + 1, Files.size(), Files[Index].FileName});
            Outcomes.push_back(Run.Convert(Files[Index]));
            Run.Tell(Sinks.Finished, Outcomes.back());
        }
    }
    bool AllConverted = !Outcomes.empty();
    for (const TFileOutcome& Outcome : Outcomes)
        AllConverted = AllConverted && WasConverted(Outcome);
    if (AllConverted && Sinks.Status)
        Sinks.Status(std::string(CreditLine));
    return Outcomes;
}

bool WasConverted(const TFileOutcome& Outcome)
{
    return Outcome.Outcome == TOutcome::Converted || Outcome.Outcome == TOutcome::Repeated;
}
