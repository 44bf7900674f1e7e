#include "conversion/resource_list.h"

#include "conversion/conversion_error.h"
#include "conversion/current_folder.h"
#include "conversion/file_look.h"
#include "conversion/file_names.h"
#include "conversion/folder_lock.h"
#include "conversion/in_out_error.h"
#include "conversion/letter_case.h"
#include "conversion/lirra.h"
#include "conversion/names_in_texts.h"
#include "conversion/path_parts.h"
#include "conversion/refusal_texts.h"

#include <functional>

#include <map>
#include <optional>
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

// The outputs that earlier files of the list wrote, each with the resource file it came
// from: by name, by the folded name for a folder that folds letter case, and by identity
// for the other names of the same file (a hard link, an 8.3 short name).
class TOutputsOfTheList {
public:
    // The resource file that wrote an earlier output under Name; on a folder that folds
    // case, under a name that folds alike.
    std::optional<std::string> WriterOf(const std::string& Name, const std::function<bool()>& FolderFoldsCase) const
    {
        if (auto Named = ByName.find(Name); Named != ByName.end())
            return Named->second;
        auto Folded = ByFoldedName.find(FoldedName(Name));
        if (Folded != ByFoldedName.end() && FolderFoldsCase())
            return Folded->second;
        return std::nullopt;
    }

    // The resource file that wrote Held, an earlier output under another name.
    std::optional<std::string> WriterOf(const TFileIdentity& Held)
    {
        LearnIdentities();
        auto Same = ByIdentity.find(KeyOf(Held));
        if (Same == ByIdentity.end())
            return std::nullopt;
        return Same->second;
    }

    void Add(const std::string& ResourceFile, const std::string& OutputName)
    {
        if (!ByName.emplace(OutputName, ResourceFile).second)
            return;
        ByFoldedName.emplace(FoldedName(OutputName), ResourceFile);
        Unlearned.push_back(OutputName);
    }

private:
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
    std::map<std::string, std::string> ByFoldedName;
    std::map<TIdentityKey, std::string> ByIdentity;
    std::vector<std::string> Unlearned;  // names in ByName whose identities are not yet asked
};

// The resource files of the list, which no output of the list may replace, learnt when a
// taken name first needs them: a list whose outputs are all new never opens one twice.
class TInputsOfTheList {
public:
    explicit TInputsOfTheList(const std::vector<std::string>& FileNames) : FileNames(FileNames) {}

    // The file of the list that Held is (by identity), or that Held is likely to be (one
    // header and size under the same name, which another mount or a FUSE file system's
    // numbering may show as another file), or that StoredName names on a folder that
    // folds case.
    std::optional<std::string> HeldAs(const std::string& StoredName, const TFileLook& Held,
                                      const std::function<bool()>& FolderFoldsCase)
    {
        Learn();
        if (auto Same = ByIdentity.find(KeyOf(Held.Identity)); Same != ByIdentity.end())
            return Same->second;
        const std::string Folded = FoldedName(StoredName);
        for (auto [Next, End] = ByFoldedLeaf.equal_range(Folded); Next != End; ++Next) {
            const TInput& Input = Next->second;
            if (Input.Look && LooksAlike(*Input.Look, Held))
                return Input.FileName;
            if (LiesInCurrentFolder(Input.FileName) &&
                (LeafNameOf(Input.FileName) == StoredName || FolderFoldsCase()))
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
        for (const std::string& FileName : FileNames) {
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

    const std::vector<std::string>& FileNames;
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

class TListRun {
public:
    TListRun(const std::vector<std::string>& FileNames, const TListOptions& Options, const TListSinks& Sinks)
        : WrapLines(Options.WrapLines), KeepOldFiles(Options.KeepOldFiles), Sinks(Sinks), Inputs(FileNames)
    {
    }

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
                ChecksOf(FileName, Running));
            Outputs.Add(FileName, Written.Name);
            Outcome.OutputName = Written.Name;
            Outcome.OutputSize = Written.Size;
            Outcome.Note = Written.Note;
        } catch (const TRepeatOf& Repeat) {
            Outcome.Outcome = TOutcome::Repeated;
            Outcome.Text = Repeat.EarlierFile;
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
    // What the list checks of each file before it writes: that its output is no earlier
    // output of the list and none of the list's resource files, and that the wrap's
    // temporary name is neither.
    TConversionChecks ChecksOf(const std::string& FileName, TRunningFile& Running)
    {
        TConversionChecks Checks;
        if (KeepOldFiles)
            Checks.TakenName = [this, &FileName](const std::string& OutputName) { Keep(FileName, OutputName); };
        Checks.NewOutput = [this, &FileName, &Running](const std::string& OutputName) {
            if (std::optional<std::string> Writer = Outputs.WriterOf(OutputName, [] { return false; }))
                RefuseAsWrittenBy(*Writer, FileName, OutputName);
            Running.OutputName = OutputName;
        };
        Checks.TakenOutput = [this, &FileName, &Running](const std::string& OutputName, const TFileLook& Held,
                                                         const TFileLook& Resource) {
            std::optional<std::string> Writer = Outputs.WriterOf(OutputName, FoldsCase());
            if (Writer && Inputs.IdentityOf(*Writer) == Resource.Identity)
                throw TRepeatOf{*Writer};
            if (!Writer)
                Writer = Outputs.WriterOf(Held.Identity);
            if (Writer)
                RefuseAsWrittenBy(*Writer, FileName, OutputName);
            if (std::optional<std::string> Input = Inputs.HeldAs(OutputName, Held, FoldsCase()))
                throw EConversionError(RefusalText::OutputIsResourceFileOfTheList(
                    TNamesInTexts(FileName).Of(OutputName), *Input, FileName));
            Running.OutputName = OutputName;
        };
        Checks.TakenTemporary = [this, &FileName](const std::string& TemporaryName, const TFileIdentity& Taken) {
            std::optional<std::string> Writer = Outputs.WriterOf(TemporaryName, FoldsCase());
            if (!Writer)
                Writer = Outputs.WriterOf(Taken);
            if (Writer)
                throw EConversionError(RefusalText::TemporaryWrittenEarlierInTheList(
                    TNamesInTexts(FileName).Of(TemporaryName), *Writer, FileName));
            if (std::optional<std::string> Input = Inputs.HeldAs(TemporaryName, TFileLook{Taken, {}, 0}, FoldsCase()))
                throw EConversionError(RefusalText::TemporaryIsResourceFileOfTheList(
                    TNamesInTexts(FileName).Of(TemporaryName), *Input, FileName));
        };
        return Checks;
    }

    // An output that is there is kept. One that this list wrote is a repeat, or the output
    // of another file that stores the same name, as without the option.
    [[noreturn]] void Keep(const std::string& FileName, const std::string& OutputName)
    {
        if (std::optional<std::string> Writer = Outputs.WriterOf(OutputName, FoldsCase())) {
            const std::optional<TFileIdentity> This = Inputs.IdentityOf(FileName);
            if (This && Inputs.IdentityOf(*Writer) == This)
                throw TRepeatOf{*Writer};
            RefuseAsWrittenBy(*Writer, FileName, OutputName);
        }
        throw EConversionError(RefusalText::OutputKept(TNamesInTexts(FileName).Of(OutputName)));
    }

    [[noreturn]] static void RefuseAsWrittenBy(const std::string& EarlierFile, const std::string& ResourceFile,
                                               const std::string& OutputName)
    {
        const std::string Shown = TNamesInTexts(ResourceFile).Of(OutputName);
        throw EConversionError(RefusalText::WrittenEarlierInTheList(Shown, EarlierFile, ResourceFile));
    }

    // Whether the current directory folds letter case, found by trying once, when a name
    // first needs it.
    std::function<bool()> FoldsCase()
    {
        return [this] {
            if (!FolderFoldsCase)
                FolderFoldsCase = CurrentFolderFoldsCase();
            return *FolderFoldsCase;
        };
    }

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
            Outcome.Text = Failure.Subject().empty() ? std::string(Failure.what())
                                                     : RefusalText::FailureAbout(Failure.Subject(), Failure.what());
        }
    }

    const bool WrapLines;
    const bool KeepOldFiles;
    const TListSinks& Sinks;
    TOutputsOfTheList Outputs;
    TInputsOfTheList Inputs;
    std::optional<bool> FolderFoldsCase;
    std::optional<TFolderLock> Lock;
    bool SinkRaised = false;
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
    TListRun Run(FileNames, Options, Sinks);
    std::vector<TFileOutcome> Outcomes;
    Outcomes.reserve(FileNames.size());
    for (std::size_t Index = 0; Index < FileNames.size(); ++Index) {
        Run.Tell(Sinks.Starting, TListPosition{Index + 1, FileNames.size(), FileNames[Index]});
        Outcomes.push_back(Run.Convert(FileNames[Index]));
        Run.Tell(Sinks.Finished, Outcomes.back());
    }
    bool AllConverted = !Outcomes.empty();
    for (const TFileOutcome& Outcome : Outcomes)
        AllConverted = AllConverted && WasConverted(Outcome);
    if (AllConverted)
        Run.Tell(Sinks.Status, std::string(CreditLine));
    return Outcomes;
}

bool WasConverted(const TFileOutcome& Outcome)
{
    return Outcome.Outcome == TOutcome::Converted || Outcome.Outcome == TOutcome::Repeated;
}
