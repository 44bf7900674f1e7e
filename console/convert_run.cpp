#include "console/convert_run.h"

#include "console/arguments.h"
#include "console/console_io.h"
#include "console/console_texts.h"
#include "console/file_tree.h"
#include "console/json_lines.h"
#include "console/output_stream.h"
#include "console/progress_line.h"
#include "console/terminal_line.h"
#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
#include "conversion/folder.h"
#include "conversion/in_out_error.h"
#include "conversion/jobs_that_fit.h"
#include "conversion/letter_case.h"
#include "conversion/refusal_texts.h"
#include "conversion/repack.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"
#include "front_end/utf8_paths.h"

#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>

namespace {

using Utf8Paths::PathOf;
using Utf8Paths::Utf8Of;
using Utf8Paths::Within;

// A file of the run as the list converts it: its name as the user gave it, which the
// system opens from the folder the program started in (nothing changes that folder), and
// the group whose output folder takes its output.
struct TRunFile {
    const std::string* Name = nullptr;  // in its group, which outlives the run
    const TOutputGroup* Group = nullptr;
};

// One run of pellam-convert that converts, lists (-t) or writes to standard output (-O):
// it gathers the files named (folders with -r), opens the output folder (-C's, made when
// it is missing, or the current directory) and each group's folder in it, and converts
// the files of every group as one list, whose rules hold across the folders. What it
// says goes to standard error as one line per file that was not converted, -v's lines to
// standard output (to standard error with -O), and on a terminal the progress line,
// which it clears before any other line. Run returns the exit status; a failure that
// leaves it is no file's (a lost standard output, memory) and is the caller's to report.
class TConsoleRun {
public:
    explicit TConsoleRun(const TConvertArguments& AArguments) : Arguments(AArguments)
    {
        if (ErrorIsTerminal() && !Arguments.Quiet)
            Progress.emplace(TerminalColumns());
    }

    // ExitStatus's value for the run: all converted, not all, fatal before anything was
    // converted, or stopped by a signal (after the running file, said on standard error).
    int Run()
    {
        if (Arguments.OutputFolder && Arguments.OutputFolderUnreadable) {
            WriteToError(ConsoleText::CannotOpenFolder(*Arguments.OutputFolder,
                                                       RefusalText::UnreadableName(*Arguments.OutputFolder)));
            return ExitStatus::Fatal;
        }
        if (Arguments.NewName && Arguments.NewNameUnreadable) {
            WriteToError(ConsoleText::Failed(RefusalText::UnreadableName(*Arguments.NewName)));
            return ExitStatus::Fatal;
        }
        std::vector<std::string> Named;
        for (std::size_t Index = 0; Index < Arguments.Files.size(); ++Index)
            if (!Arguments.UnreadableFiles.contains(Index))
                Named.push_back(Arguments.Files[Index]);
        Gathered =
            GatherFiles(Named, Arguments.Recursive,
                        Arguments.OutputFolder ? TTreeOutputs::MirroredInOutputFolder : TTreeOutputs::BesideEachFile);
        for (const TOutputGroup& Group : Gathered.Groups)
            FilesOfTheRun += Group.Files.size();
        if (Arguments.Repack ? !OpenEditedFolder()
                             : !Arguments.List && !Arguments.ToStandardOutput && !OpenOutputFolder())
            return ExitStatus::Fatal;
        for (std::size_t Index : Arguments.UnreadableFiles) {
            const std::string& File = Arguments.Files[Index];
            WriteToError(ConsoleText::NotConverted(File, RefusalText::UnreadableName(File)));
        }
        for (const auto& [Folder, Why] : Gathered.NotGathered)
            WriteToError(ConsoleText::NotConverted(Folder, Why));
        bool AllDone = Arguments.UnreadableFiles.empty() && Gathered.NotGathered.empty();
        if (Arguments.Repack) {
            AllDone = RepackAll() && AllDone;
        } else if (Arguments.List || Arguments.ToStandardOutput) {
            if (Arguments.ToStandardOutput && !RefuseStreamIntoAResourceFile())
                return ExitStatus::Fatal;
            AllDone = ListOrWriteToOutput() && AllDone;
        } else {
            AllDone = ConvertAll() && AllDone;
        }
        if (Stop.stop_requested())
            return EndStopped();
        return AllDone ? ExitStatus::AllConverted : ExitStatus::NotAllConverted;
    }

private:
    // A stop by a hang-up may have taken standard error with the terminal: the exit status
    // says the stop all the same.
    int EndStopped()
    {
        try {
            if (!StopReported)
                WriteToError(ConsoleText::StoppedBetweenFiles());
            if (FilesOfTheRun > Begun)
                WriteToError(ConsoleText::NotBegun(FilesOfTheRun - Begun));
        } catch (const EConsoleWriteFailed&) {
        }
        return ExitStatus::Stopped;
    }

    // Every group's files as one list, each into its group's folder; whether every file
    // was converted (or was there in whole, named twice): a file whose output was kept was
    // not. The files of a group whose folder cannot be opened are not converted, and said so.
    bool ConvertAll()
    {
        bool AllConverted = true;
        // The names move from their groups into the list, which holds the one copy of each
        // (RunFiles points at them): a long list costs what its names take, once.
        std::vector<TListFile> Files;
        std::size_t Count = 0;
        for (const TOutputGroup& Group : Gathered.Groups)
            Count += Group.Files.size();
        Files.reserve(Count);
        RunFiles.reserve(Count);
        for (TOutputGroup& Group : Gathered.Groups) {
            const TFolder* Folder = FolderOf(Group);
            if (!Folder) {
                AllConverted = false;
                Begun += Group.Files.size();  // each told of as not converted
                continue;
            }
            for (std::string& File : Group.Files) {
                Files.push_back({std::move(File), Folder});
                RunFiles.push_back({&Files.back().FileName, &Group});
            }
            Group.Files = {};
        }
        TListOptions Options;
        Options.WrapLines = Arguments.WrapLines;
        Options.KeepOldFiles = Arguments.KeepOldFiles;
        Options.Jobs = Arguments.Jobs.value_or(JobsThatFit(Files.size()));
        Options.Stop = Stop.get_token();
        // Each outcome is said as it comes, and none is kept.
        Options.KeepOutcomes = false;
        ConvertFiles(Files, Options, Sinks());
        return AllConverted && WholeFiles == Files.size();
    }

    // The output folder of a group, opened below the run's own and, with -C, made where
    // it is not there yet; none, having said so for each of its files, when it cannot be.
    // Below -C's folder no folder is entered through a link, as tar enters none.
    // With --repack, the folder that holds the group's edited outputs, none made.
    const TFolder* FolderOf(const TOutputGroup& Group)
    {
        if (Group.Folder.empty())
            return &*Output;
        std::string Why;
        try {
            std::unique_ptr<TFolder> Folder = Arguments.OutputFolder
                                                  ? MirroredFolder(Group.Folder, !Arguments.Repack)
                                                  : std::make_unique<TFolder>(TFolder::Open(Group.Folder));
            if (Folder) {
                GroupFolders.push_back(std::move(Folder));
                return GroupFolders.back().get();
            }
            Why = ConsoleText::NoSuchFolder();
        } catch (const ENotAFolder&) {
            Why = ConsoleText::NoFolderThere();
        } catch (const ELinkedFolder& Link) {
            Why = RefusalText::FolderIsLink(Link.Path);
        } catch (const EInOutError& Failure) {
            Why = Failure.what();
        }
        const std::string Shown = Within(Arguments.OutputFolder.value_or(""), Group.Folder);
        for (const std::string& File : Group.Files)
            WriteToError(Arguments.Repack ? ConsoleText::EditedFolderNotOpened(File, Shown, Why)
                                          : ConsoleText::FolderNotOpened(File, Shown, Why));
        return nullptr;
    }

    // The folders of a mirrored tree, one level after another, each opened in its
    // parent's handle and made when Make is set; none when one is missing.
    std::unique_ptr<TFolder> MirroredFolder(const std::string& Folder, bool Make) const
    {
        std::optional<TFolder> Reached;
        for (const std::filesystem::path& Part : PathOf(Folder)) {
            const TFolder& Parent = Reached ? *Reached : *Output;
            Reached = Parent.Subfolder(Utf8Of(Part), Make);
            if (!Reached)
                return nullptr;
        }
        return std::make_unique<TFolder>(std::move(*Reached));
    }

    // --repack: every group's files as one list, each made again from the edited outputs
    // in its group's folder; whether every file was repacked (or named twice).
    bool RepackAll()
    {
        bool AllRepacked = true;
        std::vector<TRepackFile> Files;
        for (const TOutputGroup& Group : Gathered.Groups) {
            const TFolder* Folder = FolderOf(Group);
            if (!Folder) {
                AllRepacked = false;
                Begun += Group.Files.size();  // each told of as not repacked
                continue;
            }
            for (const std::string& File : Group.Files) {
                Files.push_back({File, Folder});
                RunFiles.push_back({&File, &Group});
            }
        }
        TRepackOptions Options;
        Options.FromLirra = Arguments.WrapLines;
        Options.NewStoredName = Arguments.NewName;
        Options.MakeBackup = Arguments.Backup.value_or(true);
        Options.KeepOldBackup = Arguments.KeepOldFiles;
        Options.Jobs = Arguments.Jobs.value_or(JobsThatFit(Files.size()));
        Options.Stop = Stop.get_token();
        const TListSinks ListSinks = Sinks();
        TRepackSinks RepackSinks;
        RepackSinks.Status = ListSinks.Status;
        RepackSinks.Progress = ListSinks.Progress;
        RepackSinks.Starting = ListSinks.Starting;
        RepackSinks.Finished = [this](const TRepackOutcome& Outcome) {
            ReportRepacked(Outcome);
            EndStarted();
        };
        for (const TRepackOutcome& Outcome : RepackFiles(Files, Options, RepackSinks))
            AllRepacked = AllRepacked && WasConverted(Outcome.File);
        return AllRepacked;
    }

    void ReportRepacked(const TRepackOutcome& Repacked)
    {
        const TFileOutcome& Outcome = Repacked.File;
        Terminal.Clear();
        const TRunFile& File = RunFiles[Reported++];
        if (Outcome.Outcome == TOutcome::Stopped)
            StopReported = true;
        const bool Done = Outcome.Outcome == TOutcome::Converted;
        WriteJson(File, Outcome, "repacked", Done ? std::optional(Repacked.StoredName) : std::nullopt,
                  Done ? std::optional(*File.Name) : std::nullopt);
        switch (Outcome.Outcome) {
        case TOutcome::Converted:
            if (Arguments.Verbose)
                WriteToOutput(ConsoleText::Written(*File.Name, Outcome.OutputSize));
            if (!Outcome.Note.empty() && !Arguments.Quiet)
                WriteToError(ConsoleText::NoteOn(*File.Name, Outcome.Note));
            break;
        case TOutcome::Repeated:
            break;
        default:
            WriteToError(ConsoleText::NotConverted(*File.Name, Outcome.Text));
        }
    }

    // With --json, the line of a file that has ended: Done is the outcome's word for a file
    // done well; StoredName and Written are none where the file wrote nothing.
    void WriteJson(const TRunFile& File, const TFileOutcome& Outcome, const char* Done,
                   const std::optional<std::string>& StoredName, const std::optional<std::string>& Written)
    {
        if (!Arguments.Json)
            return;
        TJsonRecord Record;
        Record.File = *File.Name;
        Record.StoredName = StoredName;
        Record.Output = Written;
        if (Outcome.Outcome == TOutcome::Converted)
            Record.Size = Outcome.OutputSize;
        switch (Outcome.Outcome) {
        case TOutcome::Converted:
            Record.Outcome = Done;
            break;
        case TOutcome::NotResource:
            Record.Outcome = "not_resource";
            break;
        case TOutcome::Refused:
            Record.Outcome = "refused";
            break;
        case TOutcome::Failed:
            Record.Outcome = "failed";
            break;
        case TOutcome::Stopped:
            Record.Outcome = "stopped";
            break;
        case TOutcome::Repeated:
            Record.Outcome = "repeated";
            Record.RepeatOf = Outcome.Text;
            break;
        }
        if (Outcome.Outcome != TOutcome::Converted && Outcome.Outcome != TOutcome::Repeated)
            Record.Text = Outcome.Text;
        if (!Outcome.Note.empty())
            Record.Note = Outcome.Note;
        WriteToOutput(JsonLine(Record));
    }

    // --repack: the folder of the edited outputs, -C's or the current directory, which
    // is not made. False, having said why, when it cannot be opened.
    bool OpenEditedFolder()
    {
        const std::string Folder = Arguments.OutputFolder.value_or(".");
        try {
            Output.emplace(Arguments.OutputFolder ? TFolder::Open(Folder) : TFolder::Current());
            return true;
        } catch (const ENotAFolder&) {
            WriteToError(ConsoleText::EditedFolderIsNoFolder(Folder));
        } catch (const EInOutError& Failure) {
            WriteToError(ConsoleText::CannotOpenEditedFolder(Folder, Failure.what()));
        }
        return false;
    }

    // -t and -O: every group's files as one list whose outputs go nowhere (-t: one line for
    // each resource file, from its header alone) or to standard output (-O: the carried
    // bytes of each file, one file after another; the lines of -v go to standard error,
    // which holds no bytes of the files). Whether every file was listed or written.
    bool ListOrWriteToOutput()
    {
        std::vector<TListFile> Files;
        for (const TOutputGroup& Group : Gathered.Groups)
            for (const std::string& File : Group.Files) {
                Files.push_back({File, nullptr});
                RunFiles.push_back({&File, &Group});
            }
        TListOptions Options;
        Options.WrapLines = Arguments.WrapLines;
        Options.Stop = Stop.get_token();
        if (Arguments.List) {
            Options.Outputs = TNowhere{};
        } else {
            Stream.emplace();
            Options.Outputs = TToStream{&*Stream};
        }
        TListSinks Sinks;
        Sinks.Status = [this](const std::string& Text) { ShowStatus(Text); };
        Sinks.Progress = [this](const TProgress& Reached) { ShowProgress(Reached); };
        Sinks.Starting = [this](const TListPosition& Position) {
            if (HeardStop())
                return;
            ++Begun;
            if (!Stream)
                return;
            Stream->StartFile();
            if (Progress)
                Progress->StartFile(Position, TProgressLine::TClock::now());
        };
        Sinks.Finished = [this](const TFileOutcome& Outcome) {
            const TRunFile& File = RunFiles[Reported++];
            Stream ? ReportWritten(File, Outcome) : ReportListed(File, Outcome);
        };
        const std::vector<TFileOutcome> Outcomes = ConvertFiles(Files, Options, Sinks);
        bool AllDone = Outcomes.size() == Files.size();
        for (const TFileOutcome& Outcome : Outcomes)
            AllDone = AllDone && Outcome.Outcome == TOutcome::Converted;
        return AllDone;
    }

    void ReportListed(const TRunFile& File, const TFileOutcome& Outcome)
    {
        const bool Listed = Outcome.Outcome == TOutcome::Converted;
        const std::string OutputName =
            Listed ? Within(Arguments.OutputFolder.value_or(""), Within(File.Group->Folder, Outcome.OutputName))
                   : std::string();
        WriteJson(File, Outcome, "listed", Listed ? std::optional(Outcome.OutputName) : std::nullopt,
                  Listed ? std::optional(OutputName) : std::nullopt);
        if (!Listed)
            return WriteToError(ConsoleText::NotConverted(*File.Name, Outcome.Text));
        const std::string Earlier = EarlierStoring(*File.Name, Within(File.Group->Folder, Outcome.OutputName));
        if (Arguments.Json)
            return;
        if (Arguments.Verbose)
            WriteToOutput(ConsoleText::ListedInFull(*File.Name, Outcome.OutputName, Outcome.OutputSize,
                                                    IdentityOfName(OutputName).has_value(), Earlier));
        else
            WriteToOutput(ConsoleText::Listed(Outcome.OutputName, Outcome.OutputSize, Earlier));
    }

    // The file listed earlier in the run whose output OutputName (in its output folder)
    // would be, so that a conversion would refuse File's as written by it; empty for none,
    // when File is the first to store it. Windows folds the letter case of names, so there
    // two names that fold alike are one output.
    std::string EarlierStoring(const std::string& File, const std::string& OutputName)
    {
        const std::string Key = BuildSystem == TConvertSystem::Windows ? FoldedName(OutputName) : OutputName;
        const auto [Stored, First] = OutputsListed.try_emplace(Key, File);
        return First ? std::string() : Stored->second;
    }

    // What is held of a file's bytes goes out before anything is said of the file.
    void ReportWritten(const TRunFile& File, const TFileOutcome& Outcome)
    {
        Stream->Flush();
        Terminal.Clear();
        switch (Outcome.Outcome) {
        case TOutcome::Converted:
            if (Arguments.Verbose)
                WriteToError(ConsoleText::Written(Outcome.OutputName, Outcome.OutputSize));
            if (!Outcome.Note.empty() && !Arguments.Quiet)
                WriteToError(ConsoleText::NoteOn(*File.Name, Outcome.Note));
            break;
        case TOutcome::Stopped:
            StopReported = true;
            WriteToError(ConsoleText::StoppedOnOutput(*File.Name, Stream->PassedOfThisFile()));
            break;
        default:
            WriteToError(ConsoleText::NotConverted(*File.Name, Outcome.Text));
        }
    }

    // Opens the run's output folder: -C's, made with the folders on its way where it is
    // missing, as an archiver's output folder option does; or the current directory.
    // False, having said why, when it cannot.
    bool OpenOutputFolder()
    {
        const std::string Folder = Arguments.OutputFolder.value_or(".");
        try {
            Output.emplace(Arguments.OutputFolder ? TFolder::OpenMaking(Folder) : TFolder::Current());
            return true;
        } catch (const ENotAFolder&) {
            WriteToError(ConsoleText::FolderIsNoFolder(Folder));
        } catch (const EInOutError& Failure) {
            WriteToError(ConsoleText::CannotOpenFolder(Folder, Failure.what()));
        }
        return false;
    }

    // With -O, a standard output that is a file on a disk must be none of the run's
    // resource files (appended to one): it is refused before a byte is written, not when
    // the conversion comes to that file. False, having said so, when it is one.
    bool RefuseStreamIntoAResourceFile()
    {
        const std::optional<TFileIdentity> Into = IdentityOfStandardOutput();
        if (!Into)
            return true;
        for (const TOutputGroup& Group : Gathered.Groups)
            for (const std::string& File : Group.Files) {
                if (FileKindOf(File) != fkResource)
                    continue;
                try {
                    TSystemFile Opened;
                    Opened.OpenForReading(File);
                    if (Opened.Identity() != *Into)
                        continue;
                } catch (const EInOutError&) {
                    continue;  // the conversion of it will say why
                }
                WriteToError(ConsoleText::NotConverted(File, RefusalText::StreamIsResourceFile()));
                return false;
            }
        return true;
    }

    TListSinks Sinks()
    {
        TListSinks Sinks;
        Sinks.Status = [this](const std::string& Text) { ShowStatus(Text); };
        Sinks.Progress = [this](const TProgress& Reached) { ShowProgress(Reached); };
        // With several jobs a file starts before the earlier ones end; the line shows the
        // earliest that runs, whose progress the list tells.
        Sinks.Starting = [this](const TListPosition& Position) {
            if (HeardStop())
                return;
            ++Begun;
            Started.push_back(Position);
            if (Progress && Started.size() == 1)
                Progress->StartFile(Started.front(), TProgressLine::TClock::now());
        };
        Sinks.Finished = [this](const TFileOutcome& Outcome) {
            WholeFiles += WasConverted(Outcome) ? 1 : 0;
            Report(Outcome);
            EndStarted();
        };
        Sinks.WaitingForFolder = [this] {
            if (HeardStop())
                return;
            if (!SaidWaiting && !Arguments.Quiet)
                WriteToError(ConsoleText::WaitingForFolder());
            SaidWaiting = true;
        };
        return Sinks;
    }

    // The earliest file that runs has ended: the progress line shows the next.
    void EndStarted()
    {
        if (!Started.empty())
            Started.pop_front();
        if (Progress && !Started.empty())
            Progress->StartFile(Started.front(), TProgressLine::TClock::now());
    }

    void ShowStatus(const std::string& Text)
    {
        if (Progress)
            Progress->SetStatus(Text);
    }

    // After each block: where a stop is heard.
    void ShowProgress(const TProgress& Reached)
    {
        if (HeardStop())
            return;
        if (Progress)
            if (std::optional<std::string> Line = Progress->Update(Reached, TProgressLine::TClock::now()))
                Terminal.Draw(*Line);
    }

    // Whether a signal asked the run to stop; the first time, the stop is asked of what
    // runs: the list's files end at their next block, and no other begins.
    bool HeardStop()
    {
        if (StopRequests.Requested())
            Stop.request_stop();
        return Stop.stop_requested();
    }

    void Report(const TFileOutcome& Outcome)
    {
        if (Outcome.Outcome == TOutcome::Stopped)
            return ReportStop(Outcome);
        Terminal.Clear();
        const TRunFile& File = RunFiles[Reported++];
        const bool Done = Outcome.Outcome == TOutcome::Converted;
        WriteJson(File, Outcome, "converted", Done ? std::optional(Outcome.OutputName) : std::nullopt,
                  Done ? std::optional(OutputAsReached(File, Outcome.OutputName)) : std::nullopt);
        switch (Outcome.Outcome) {
        case TOutcome::Converted:
            if (Arguments.Verbose)
                WriteToOutput(ConsoleText::Written(OutputAsReached(File, Outcome.OutputName), Outcome.OutputSize));
            if (!Outcome.Note.empty() && !Arguments.Quiet)
                WriteToError(ConsoleText::NoteOn(*File.Name, Outcome.Note));
            break;
        case TOutcome::Repeated:  // said when the list first gave it
            break;
        default:
            WriteToError(ConsoleText::NotConverted(*File.Name, Outcome.Text));
        }
    }

    // The exit status says the stop even where standard error went with the terminal.
    void ReportStop(const TFileOutcome& Outcome)
    {
        StopReported = true;
        try {
            Terminal.Clear();
            const TRunFile& File = RunFiles[Reported++];
            WriteJson(File, Outcome, "converted", std::nullopt, std::nullopt);
            WriteToError(ConsoleText::Stopped(*File.Name, Outcome.Text, OutputAsReached(File, "")));
        } catch (const EConsoleWriteFailed&) {
        }
    }

    // An output of File as the user reaches it from where the program started; with an
    // empty Output, its folder.
    std::string OutputAsReached(const TRunFile& File, const std::string& OutputName) const
    {
        const std::string Folder = Within(Arguments.OutputFolder.value_or(""), File.Group->Folder);
        if (OutputName.empty())
            return Folder.empty() ? Output->Path() : Folder;
        return Within(Folder, OutputName);
    }

    const TConvertArguments& Arguments;
    TStopRequests StopRequests;
    std::stop_source Stop;
    // -t: each output listed so far, and the file that stores it first.
    std::map<std::string, std::string> OutputsListed;
    TGatheredFiles Gathered;
    // The run's own output folder, and those of the groups below it, held while it runs.
    std::optional<TFolder> Output;
    std::vector<std::unique_ptr<TFolder>> GroupFolders;
    std::optional<TStandardOutput> Stream;  // for -O
    std::optional<TProgressLine> Progress;
    TTerminalLine Terminal;
    // The files of the list, how many have been told of (the list tells of them in their
    // order), and the files begun and not yet told of.
    std::vector<TRunFile> RunFiles;
    std::size_t Reported = 0;
    std::size_t WholeFiles = 0;  // of the outcomes told: converted, or named twice
    std::deque<TListPosition> Started;
    bool SaidWaiting = false;
    bool StopReported = false;
    // The files of the run, and those begun so far or told of as not converted before they
    // could be: what a stop leaves of the rest is said at the end.
    std::size_t FilesOfTheRun = 0;
    std::size_t Begun = 0;
};

}  // namespace

namespace {

int Run(const TConvertArguments& Parsed)
{
    switch (Parsed.Action) {
    case TConvertArguments::TAction::ShowHelp:
        WriteToOutput(ConsoleText::Help());
        return ExitStatus::AllConverted;
    case TConvertArguments::TAction::ShowVersion:
        WriteToOutput(ConsoleText::Version());
        return ExitStatus::AllConverted;
    case TConvertArguments::TAction::UsageError:
        WriteToError(ConsoleText::UsageErrorReport(Parsed.Error));
        return ExitStatus::UsageError;
    case TConvertArguments::TAction::Convert:
        break;
    }
    return TConsoleRun(Parsed).Run();
}

}  // namespace

int RunPellamConvert(const std::vector<std::string>& Arguments, const std::set<std::size_t>& Unreadable,
                     const std::set<std::size_t>& Expanded)
{
    const TConvertArguments Parsed = ParseConvertArguments(Arguments, Unreadable, Expanded);
    // Whatever ends the run early is said in one line, when standard error still takes one.
    try {
        try {
            return Run(Parsed);
        } catch (const EConsoleWriteFailed& Lost) {
            WriteToError(ConsoleText::OutputLost(Lost.ToOutput, Lost.what()));
        } catch (const EInOutError& Failure) {
            WriteToError(ConsoleText::Failed(Failure.what()));
        } catch (const EConversionError& Refusal) {
            WriteToError(ConsoleText::Failed(Refusal.what()));
        } catch (const std::exception&) {  // the standard library's texts are English: none reaches the user
            WriteToError(ConsoleText::UnexpectedFailure());
        }
    } catch (const EConsoleWriteFailed&) {
    }
    return ExitStatus::NotAllConverted;
}
