#include "conversion/resource_list.h"

#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
#include "conversion/folder_lock.h"
#include "conversion/in_out_error.h"
#include "conversion/lirra.h"
#include "conversion/names_in_texts.h"
#include "conversion/refusal_texts.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The outputs that earlier files of the list wrote, each with the resource file it came
// from: by name, and by identity for the other names of the same file (a file system
// that folds letter case, a hard link).
class TOutputsOfTheList {
public:
    // Raises EConversionError when an earlier file of the list wrote under OutputName, or
    // when Held, the file that the name held, is an earlier output under another name.
    void RefuseWrittenEarlier(const std::string& ResourceFile, const std::string& OutputName,
                              const std::optional<TFileIdentity>& Held)
    {
        auto Named = ByName.find(OutputName);
        if (Named != ByName.end())
            RefuseAsWrittenBy(Named->second, ResourceFile, OutputName);
        if (!Held)
            return;
        LearnIdentities();
        auto Same = ByIdentity.find(KeyOf(*Held));
        if (Same != ByIdentity.end())
            RefuseAsWrittenBy(Same->second, ResourceFile, OutputName);
    }

    void Add(const std::string& ResourceFile, const std::string& OutputName)
    {
        if (ByName.emplace(OutputName, ResourceFile).second)
            Unlearned.push_back(OutputName);
    }

private:
    [[noreturn]] static void RefuseAsWrittenBy(const std::string& EarlierFile, const std::string& ResourceFile,
                                               const std::string& OutputName)
    {
        const std::string Shown = TNamesInTexts(ResourceFile).Of(OutputName);
        throw EConversionError(RefusalText::WrittenEarlierInTheList(Shown, EarlierFile, ResourceFile));
    }

    static std::pair<std::uint64_t, std::uint64_t> KeyOf(const TFileIdentity& File)
    {
        return {File.Volume, File.Index};
    }

    // The identities of the outputs are asked for only when a name that was taken needs
    // them: on Windows each costs a round trip, and most lists never need one. What each
    // name holds now is taken: the wrap deletes the extracted file, whose identity the
    // system may give the next new file.
    void LearnIdentities()
    {
        for (const std::string& Name : Unlearned) {
            std::optional<TFileIdentity> Output;
            try {
                Output = IdentityOfName(Name);
            } catch (const EInOutError&) {
            }
            if (Output)
                ByIdentity.emplace(KeyOf(*Output), ByName.at(Name));
        }
        Unlearned.clear();
    }

    std::map<std::string, std::string> ByName;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> ByIdentity;
    std::vector<std::string> Unlearned;  // names in ByName whose identities are not yet asked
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

class TListRun {
public:
    TListRun(bool WrapLines, const TListSinks& Sinks) : WrapLines(WrapLines), Sinks(Sinks) {}

    TFileOutcome Convert(const std::string& FileName)
    {
        TFileOutcome Outcome;
        Outcome.FileName = FileName;
        if (FileKindOf(FileName) != fkResource) {
            Outcome.Outcome = TOutcome::NotResource;
            Outcome.Text = RefusalText::NotResource();
            return Outcome;
        }
        TRunningFile Running;
        try {
            LockFolder();
            const TWrittenFile Written = ConvertResourceInLockedFolder(
                FileName, WrapLines, [this](const std::string& Text) { Tell(Sinks.Status, Text); },
                [&](const TProgress& Reached) {
                    Running.Reached = Reached;
                    Tell(Sinks.Progress, Reached);
                },
                [&](const std::string& OutputName, const std::optional<TFileIdentity>& Held) {
                    Outputs.RefuseWrittenEarlier(FileName, OutputName, Held);
                    Running.OutputName = OutputName;
                });
            Outputs.Add(FileName, Written.Name);
            Outcome.OutputName = Written.Name;
            Outcome.OutputSize = Written.Size;
            Outcome.Note = Written.Note;
        } catch (...) {
            Outcome.OutputName = Running.OutputName;
            if (!Running.OutputName.empty())
                AddWhatIsLeft(FileName, Running.OutputName);
            if (SinkRaised) {
                Outcome.Outcome = TOutcome::Stopped;
                Outcome.Text = StoppedText(Running, WrapLines);
                Tell(Sinks.Finished, Outcome);
                throw;
            }
            ClassifyFailure(Outcome);
        }
        return Outcome;
    }

    // Calls a sink of the caller, when there is one, noting whether it raised.
    template <class TSink, class... TArguments>
    void Tell(const TSink& Sink, const TArguments&... Arguments)
    {
        if (!Sink)
            return;
        SinkRaised = true;
        Sink(Arguments...);
        SinkRaised = false;
    }

private:
    // A file that failed or was refused after opening its output has written under that
    // name too; and where the wrap had moved the output aside when it failed, the
    // extracted file stays under the temporary name, for the user. That name was free when
    // the file's conversion began (a taken one is refused before the output is opened).
    void AddWhatIsLeft(const std::string& FileName, const std::string& OutputName)
    {
        Outputs.Add(FileName, OutputName);
        const std::string TemporaryName = LirraTemporaryName(OutputName);
        if (WrapLines && NameIsTaken(TemporaryName))
            Outputs.Add(FileName, TemporaryName);
    }

    static bool NameIsTaken(const std::string& Name)
    {
        try {
            return IdentityOfName(Name).has_value();
        } catch (const EInOutError&) {
            return false;
        }
    }

    // Taken at the first resource file, and tried again at the next one when it failed.
    void LockFolder()
    {
        if (Lock)
            return;
        if (Sinks.WaitingForFolder)
            Lock.emplace([this] { Tell(Sinks.WaitingForFolder); });
        else
            Lock.emplace();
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
            Outcome.Text = Failure.what();
        }
    }

    const bool WrapLines;
    const TListSinks& Sinks;
    TOutputsOfTheList Outputs;
    std::optional<TFolderLock> Lock;
    bool SinkRaised = false;
};

}  // namespace

std::vector<TFileOutcome> ConvertResourceList(const std::vector<std::string>& FileNames, bool WrapLines,
                                              const TListSinks& Sinks)
{
    TListRun Run(WrapLines, Sinks);
    std::vector<TFileOutcome> Outcomes;
    Outcomes.reserve(FileNames.size());
    for (std::size_t Index = 0; Index < FileNames.size(); ++Index) {
        Run.Tell(Sinks.Starting, TListPosition{Index + 1, FileNames.size(), FileNames[Index]});
        Outcomes.push_back(Run.Convert(FileNames[Index]));
        Run.Tell(Sinks.Finished, Outcomes.back());
    }
    bool AllConverted = !Outcomes.empty();
    for (const TFileOutcome& Outcome : Outcomes)
        AllConverted = AllConverted && Outcome.Outcome == TOutcome::Converted;
    if (AllConverted)
        Run.Tell(Sinks.Status, std::string(CreditLine));
    return Outcomes;
}
