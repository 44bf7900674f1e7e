#include "conversion/list_run.h"

#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"
#include "conversion/lirra.h"
#include "conversion/names_in_texts.h"
#include "conversion/refusal_texts.h"

namespace {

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

// Called while the failure is being handled; what is neither a refusal nor a failed file
// operation goes on out of the list.
void ClassifyFailure(TFileOutcome& Outcome, TListRun::TFailures Failures)
{
    if (Failures == TListRun::TFailures::Raised)
        throw;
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

[[noreturn]] void RefuseAsWrittenBy(const std::string& EarlierFile, const std::string& ResourceFile,
                                    const TFolder& Folder, const std::string& OutputName)
{
    const std::string Shown = TNamesInTexts(ResourceFile, Folder).Of(OutputName);
    throw EConversionError(RefusalText::WrittenEarlierInTheList(Shown, EarlierFile, ResourceFile));
}

bool NameIsTaken(const TFolder& Folder, const std::string& Name)
{
    try {
        return IdentityOfName(Folder, Name).has_value();
    } catch (const EInOutError&) {
        return false;
    }
}

TFileOutcome OutcomeOf(const TFileRun& File)
{
    TFileOutcome Outcome;
    Outcome.FileName = File.FileName;
    return Outcome;
}

}  // namespace

TListRun::TListRun(const std::vector<TListFile>& Files, const TListOptions& Options, const TListSinks& ASinks,
                   TFailures AFailures)
    : WrapLines(Options.WrapLines), KeepOldFiles(Options.KeepOldFiles), Destination(Options.Outputs),
      Failures(AFailures), Sinks(ASinks), Inputs(Files)
{
    if (Options.Stop.stop_possible())
        WithTheCaller.emplace(Options.Stop, TStopAlso{&RunStop});
}

TFileOutcome TListRun::Convert(const TListFile& ListFile)
{
    if (const auto* ToStream = std::get_if<TToStream>(&Destination))
        return ConvertToStream(ListFile, *ToStream->Stream);
    if (std::holds_alternative<TNowhere>(Destination))
        return ListEntry(ListFile);
    return ConvertIntoFolder(ListFile);
}

// The outcome of Step, which converts or lists FileName one file after another: a name
// that is no resource file is passed over, and what a sink of the caller raised is a
// failure that ends the list, as in a conversion into a folder.
template <class TStep>
TFileOutcome TListRun::OutcomeOfStep(const std::string& FileName, TStep&& Step)
{
    TFileOutcome Outcome;
    Outcome.FileName = FileName;
    if (FileKindOf(FileName) != fkResource) {
        Outcome.Outcome = TOutcome::NotResource;
        Outcome.Text = RefusalText::NotResource();
        return Outcome;
    }
    try {
        Step(Outcome);
    } catch (...) {
        if (!SinkRaised) {
            ClassifyFailure(Outcome, Failures);
            return Outcome;
        }
        Outcome.Outcome = TOutcome::Stopped;
        Outcome.Text = RefusalText::StoppedBeforeAnyOutput();
        Tell(Sinks.Finished, Outcome);
        throw;
    }
    return Outcome;
}

TFileOutcome TListRun::ConvertToStream(const TListFile& ListFile, TByteStream& Stream)
{
    return OutcomeOfStep(ListFile.FileName, [&](TFileOutcome& Outcome) {
        std::int64_t Done = 0;
        const std::optional<TWrittenFile> Written = ConvertResourceToStream(
            ListFile.FileName, WrapLines, Stream, [this](const std::string& Text) { Tell(Sinks.Status, Text); },
            [this, &Done](const TProgress& Reached) {
                Done = Reached.Done;
                Tell(Sinks.Progress, Reached);
            },
            RunStop.get_token());
        if (!Written) {
            Outcome.Outcome = TOutcome::Stopped;
            Outcome.Text = RefusalText::StoppedInTheStream(Done);
            return;
        }
        Outcome.OutputName = Written->Name;
        Outcome.OutputSize = Written->Size;
        Outcome.Note = Written->Note;
    });
}

TFileOutcome TListRun::ListEntry(const TListFile& ListFile)
{
    return OutcomeOfStep(ListFile.FileName, [&](TFileOutcome& Outcome) {
        const TResourceEntry Entry = ReadResourceEntry(ListFile.FileName);
        Outcome.OutputName = Entry.StoredName;
        Outcome.OutputSize = Entry.CarriedSize;
    });
}

TFileOutcome TListRun::ConvertIntoFolder(const TListFile& ListFile)
{
    TFileRun File(0, ListFile, RunStop.get_token());
    if (std::optional<TFileOutcome> EndedBefore = EndBeforeConverting(File))
        return *EndedBefore;
    return Convert(File);
}

TFileOutcome TListRun::Convert(TFileRun& File)
{
    TFileOutcome Outcome = OutcomeOf(File);
    try {
        const StatusSink Status = [this, &File](const std::string& Text) { TellOfRunning(File, Sinks.Status, Text); };
        const ProgressSink Progress = [this, &File](const TProgress& Reached) {
            File.Running.Reached = Reached;
            TellOfRunning(File, Sinks.Progress, Reached);
        };
        const std::optional<TWrittenFile> Written =
            Board ? ConvertOpenedResource(File.Opened, File.FileName, File.Output, WrapLines, Status, Progress,
                                          ChecksOf(File))
                  : ConvertResourceInLockedFolder(File.FileName, File.Output, WrapLines, Status, Progress,
                                                  ChecksOf(File));
        if (!Written)
            return EndedWithoutOutput(File, std::move(Outcome));
        Settle(File, Written->Name, false);
        Outcome.OutputName = Written->Name;
        Outcome.OutputSize = Written->Size;
        Outcome.Note = Written->Note;
    } catch (...) {
        Outcome.OutputName = File.Running.OutputName;
        if (!File.Running.OutputName.empty())
            Settle(File, File.Running.OutputName, true);
        if (File.SinkRaised)
            return EndedBySink(File, std::move(Outcome));
        ClassifyFailure(Outcome, Failures);
    }
    return Outcome;
}

// A conversion that ended without its output: a repeat, or stopped where the running
// file had come.
TFileOutcome TListRun::EndedWithoutOutput(TFileRun& File, TFileOutcome Outcome)
{
    if (File.RepeatOf) {
        Outcome.Outcome = TOutcome::Repeated;
        Outcome.Text = *File.RepeatOf;
        return Outcome;
    }
    Outcome.OutputName = File.Running.OutputName;
    if (!File.Running.OutputName.empty())
        Settle(File, File.Running.OutputName, true);
    Outcome.Outcome = TOutcome::Stopped;
    Outcome.Text = StoppedText(File.Running, WrapLines);
    return Outcome;
}

// Called while what a sink of the caller raised is handled: the file is stopped, and the
// failure leaves the list (with several jobs, once every running file has ended).
TFileOutcome TListRun::EndedBySink(TFileRun& File, TFileOutcome Outcome)
{
    Outcome.Outcome = TOutcome::Stopped;
    Outcome.Text = StoppedText(File.Running, WrapLines);
    if (Board) {
        Guarded([&] { FailWith(std::current_exception()); });
        return Outcome;
    }
    Tell(Sinks.Finished, Outcome);
    throw;
}

std::optional<TFileOutcome> TListRun::EndBeforeConverting(TFileRun& File)
{
    TFileOutcome Outcome = OutcomeOf(File);
    if (FileKindOf(File.FileName) != fkResource) {
        Outcome.Outcome = TOutcome::NotResource;
        Outcome.Text = RefusalText::NotResource();
        return Outcome;
    }
    try {
        if (LockFolder(File.Output))
            return std::nullopt;
        Outcome.Outcome = TOutcome::Stopped;
        Outcome.Text = StoppedText(File.Running, WrapLines);
        return Outcome;
    } catch (...) {
        if (!SinkRaised) {
            ClassifyFailure(Outcome, Failures);
            return Outcome;
        }
        return EndedBySink(File, std::move(Outcome));
    }
}

std::optional<TFileOutcome> TListRun::OpenAndClaim(TFileRun& File)
{
    try {
        OpenResource(File.Opened, File.FileName);
    } catch (...) {
        TFileOutcome Outcome = OutcomeOf(File);
        ClassifyFailure(Outcome, Failures);
        return Outcome;
    }
    std::vector<std::string> Names{File.Opened.StoredName};
    if (WrapLines)
        Names.push_back(LirraTemporaryName(File.Opened.StoredName));
    std::lock_guard<TBriefLock> Guard(Board->Lock);
    Board->Claim(File.Index, File.Output, std::move(Names));
    return std::nullopt;
}

void TListRun::FailWith(std::exception_ptr Reason)
{
    Board->FailWith(std::move(Reason));
    RunStop.request_stop();
}

void TListRun::SettleOutputsOf(const TFileRun& File)
{
    if (File.Settled.empty())
        return;
    if (File.WhatIsLeft)
        AddWhatIsLeft(File.FileName, File.Output, File.Settled);
    else
        Outputs.Add(File.FileName, File.Output, File.Settled);
}

void TListRun::Settle(TFileRun& File, const std::string& OutputName, bool WhatIsLeft)
{
    File.Settled = OutputName;
    File.WhatIsLeft = WhatIsLeft;
    if (!Board)
        SettleOutputsOf(File);
}

// What the list checks of each file before it writes: that its output is no earlier
// output of the list and none of the list's resource files, and that the wrap's temporary
// name is neither. With several jobs each check runs under the board's lock, and a file
// waits where one that runs beside it could make the check's answer other than it would
// be one file after another; every wait ends at the file's stop.
TConversionChecks TListRun::ChecksOf(TFileRun& File)
{
    TConversionChecks Checks;
    Checks.Stop = File.Stop.get_token();
    if (Board)
        Checks.OutputNamed = [this, &File](const std::string&) { WaitForEarlierWriters(File); };
    if (KeepOldFiles)
        Checks.TakenName = [this, &File](const std::string& OutputName) { Guarded([&] { Keep(File, OutputName); }); };
    Checks.NewOutput = [this, &File](const std::string& OutputName) {
        Guarded([&] {
            // A new file cannot be another spelling of an earlier output, only a name
            // that an earlier output had and lost meanwhile.
            if (std::optional<TEarlierOutput> Writer = Outputs.WriterOf(File.Output, OutputName, true))
                RefuseAsWrittenBy(Writer->ResourceFile, File.FileName, File.Output, OutputName);
            Claim(File.FileName, File.Output, OutputName);
        });
        File.Running.OutputName = OutputName;
    };
    Checks.TakenOutput = [this, &File](const std::string& OutputName, const TFileLook& Held,
                                       const TFileLook& Resource) {
        std::unique_lock<TBriefLock> Guard;
        if (Board) {
            Guard = std::unique_lock<TBriefLock>(Board->Lock);
            // A stop that comes as the earlier file ends may find the wait over: the file
            // is stopped all the same, not checked against what the stopped one left.
            if (!Board->WaitUntil(Guard, File.Stop.get_token(),
                                  [&] { return !Board->HeldByAnEarlierFile(File.Index, Held.Identity); }) ||
                File.Stop.stop_requested())
                return;
            Board->ClaimOf(File.Index).Held = Held.Identity;
        }
        CheckTakenOutput(File, OutputName, Held, Resource);
        if (File.RepeatOf)
            return;
        Claim(File.FileName, File.Output, OutputName);
        File.Running.OutputName = OutputName;
    };
    Checks.TakenTemporary = [this, &File](const std::string& TemporaryName, const TFileIdentity& Taken) {
        Guarded([&] { CheckTakenTemporary(File.FileName, File.Output, TemporaryName, Taken); });
    };
    return Checks;
}

void TListRun::CheckTakenOutput(TFileRun& File, const std::string& OutputName, const TFileLook& Held,
                                const TFileLook& Resource)
{
    if (std::optional<TEarlierOutput> Writer = Outputs.WriterOf(File.Output, OutputName)) {
        if (Inputs.IdentityOf(Writer->ResourceFile) == Resource.Identity)
            return EndAsRepeatOf(File, Writer->ResourceFile);
        RefuseAsWrittenBy(Writer->ResourceFile, File.FileName, File.Output, OutputName);
    }
    const TNamesInTexts Names(File.FileName, File.Output);
    if (std::optional<TEarlierOutput> Writer = Outputs.WriterOf(Held.Identity))
        throw EConversionError(RefusalText::OtherNameOfAnEarlierOutput(Names.Of(OutputName), Writer->OutputName,
                                                                       Writer->ResourceFile, File.FileName));
    if (std::optional<std::string> Input = Inputs.HeldAs(File.Output, OutputName, Held))
        throw EConversionError(RefusalText::OutputIsResourceFileOfTheList(Names.Of(OutputName), *Input, File.FileName));
}

void TListRun::CheckTakenTemporary(const std::string& FileName, const TFolder& Folder, const std::string& TemporaryName,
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

// An output a file has opened counts for the later files at once; with several jobs its
// identity is asked once the file has finished.
void TListRun::Claim(const std::string& FileName, const TFolder& Folder, const std::string& OutputName)
{
    if (Board)
        Outputs.Add(FileName, Folder, OutputName, false);
}

// With several jobs, a file whose names an earlier one that still runs may write under
// (as two files storing one name would, or a name and the wrap's temporary name of the
// other) waits until that one has ended; each then checks its names as it would after the
// earlier files.
void TListRun::WaitForEarlierWriters(TFileRun& File)
{
    std::unique_lock<TBriefLock> Guard(Board->Lock);
    const std::vector<std::string>& Names = Board->ClaimOf(File.Index).Names;
    Board->WaitUntil(Guard, File.Stop.get_token(),
                     [&] { return !Board->EarlierWritesUnder(File.Index, File.Output, Names); });
}

// An output that is there is kept. One that this list wrote is a repeat, or the output of
// another file that stores the same name, as without the option.
void TListRun::Keep(TFileRun& File, const std::string& OutputName)
{
    if (std::optional<TEarlierOutput> Writer = Outputs.WriterOf(File.Output, OutputName)) {
        const std::optional<TFileIdentity> This = Inputs.IdentityOf(File.FileName);
        if (This && Inputs.IdentityOf(Writer->ResourceFile) == This)
            return EndAsRepeatOf(File, Writer->ResourceFile);
        RefuseAsWrittenBy(Writer->ResourceFile, File.FileName, File.Output, OutputName);
    }
    throw EConversionError(RefusalText::OutputKept(TNamesInTexts(File.FileName, File.Output).Of(OutputName)));
}

// The same resource file as an earlier one of the list (named again, in another spelling
// or through a link) is not converted twice: its conversion ends before it writes.
void TListRun::EndAsRepeatOf(TFileRun& File, const std::string& EarlierFile)
{
    File.RepeatOf = EarlierFile;
    File.Stop.request_stop();
}

// A file that failed or was refused after opening its output has written under that name
// too; and where the wrap had moved the output aside when it failed, the extracted file
// stays under the temporary name, for the user. That name was free when the file's
// conversion began (a taken one is refused before the output is opened).
void TListRun::AddWhatIsLeft(const std::string& FileName, const TFolder& Folder, const std::string& OutputName)
{
    Outputs.Add(FileName, Folder, OutputName);
    const std::string TemporaryName = LirraTemporaryName(OutputName);
    if (WrapLines && NameIsTaken(Folder, TemporaryName))
        Outputs.Add(FileName, Folder, TemporaryName);
}

// Each output folder's lock is taken at its first resource file, and tried again at the
// next one when it failed; false when the run stopped while it waited.
bool TListRun::LockFolder(const TFolder& Folder)
{
    std::unique_ptr<TFolderLock>& Lock = Locks[KeyOf(Folder.Identity())];
    if (Lock)
        return true;
    if (!Sinks.WaitingForFolder) {
        Lock = std::make_unique<TFolderLock>(Folder);
        return true;
    }
    Lock = TFolderLock::WaitFor(
        Folder, [this] { Tell(Sinks.WaitingForFolder); }, RunStop.get_token());
    return Lock != nullptr;
}
