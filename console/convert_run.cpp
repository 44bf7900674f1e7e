#include "console/convert_run.h"

#include "console/arguments.h"
#include "console/console_io.h"
#include "console/console_texts.h"
#include "console/progress_line.h"
#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
#include "conversion/in_out_error.h"
#include "conversion/refusal_texts.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"

#include <exception>
#include <filesystem>
#include <optional>

namespace {

// Raised from the list's sinks once a stop has been asked for.
struct TStopAsked {};

std::filesystem::path PathOf(const std::string& Utf8)
{
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& Path)
{
    const std::u8string Utf8 = Path.u8string();
    return std::string(Utf8.begin(), Utf8.end());
}

// The progress line on standard error, drawn over itself with a carriage return.
class TTerminalLine {
public:
    void Draw(const std::string& Line)
    {
        const std::size_t Columns = ColumnsOf(Line);
        WriteToError(std::string("\r").append(Line).append(Drawn > Columns ? Drawn - Columns : 0, ' '));
        Drawn = Columns;
    }

    void Clear()
    {
        if (Drawn > 0)
            WriteToError(std::string("\r").append(Drawn, ' ').append("\r"));
        Drawn = 0;
    }

private:
    std::size_t Drawn = 0;
};

class TConsoleRun {
public:
    explicit TConsoleRun(const TConvertArguments& Arguments) : Arguments(Arguments)
    {
        if (ErrorIsTerminal() && !Arguments.Quiet)
            Progress.emplace(TerminalColumns());
    }

    int Run()
    {
        if (Arguments.OutputFolder && Arguments.OutputFolderUnreadable) {
            WriteToError(ConsoleText::CannotEnterFolder(*Arguments.OutputFolder,
                                                        RefusalText::UnreadableName(*Arguments.OutputFolder)));
            return ExitStatus::Fatal;
        }
        for (std::size_t Index = 0; Index < Arguments.Files.size(); ++Index)
            if (!Arguments.UnreadableFiles.contains(Index))
                Listed.push_back(Arguments.Files[Index]);
        std::vector<std::string> Files = Listed;
        if (Arguments.OutputFolder && !EnterOutputFolder(Files))
            return ExitStatus::Fatal;
        for (std::size_t Index : Arguments.UnreadableFiles) {
            const std::string& File = Arguments.Files[Index];
            WriteToError(ConsoleText::NotConverted(File, RefusalText::UnreadableName(File)));
        }
        bool AllDone = Arguments.UnreadableFiles.empty();
        try {
            if (!Files.empty())
                AllDone = (Arguments.List ? ListFiles(Files) : ConvertFiles(Files)) && AllDone;
            return AllDone ? ExitStatus::AllConverted : ExitStatus::NotAllConverted;
        } catch (const TStopAsked&) {
            try {
                if (!StopReported)
                    WriteToError(ConsoleText::StoppedBetweenFiles());
            } catch (const EConsoleWriteFailed&) {
            }
            return ExitStatus::Stopped;
        }
    }

private:
    // Whether every file was converted (or was there in whole, named twice): a file whose
    // output was kept was not.
    bool ConvertFiles(const std::vector<std::string>& Files)
    {
        bool AllConverted = true;
        TListOptions Options;
        Options.WrapLines = Arguments.WrapLines;
        Options.KeepOldFiles = Arguments.KeepOldFiles;
        for (const TFileOutcome& Outcome : ConvertResourceList(Files, Options, Sinks()))
            AllConverted = AllConverted && WasConverted(Outcome);
        return AllConverted;
    }

    // -t: one line for each resource file, from its header alone; whether every file could
    // be listed.
    bool ListFiles(const std::vector<std::string>& Files)
    {
        bool AllListed = true;
        for (std::size_t Index = 0; Index < Files.size(); ++Index) {
            StopIfAsked();
            AllListed = ListFile(Files[Index], Listed[Index]) && AllListed;
        }
        return AllListed;
    }

    bool ListFile(const std::string& File, const std::string& AsNamed)
    {
        if (FileKindOf(File) != fkResource) {
            WriteToError(ConsoleText::NotConverted(AsNamed, RefusalText::NotResource()));
            return false;
        }
        try {
            const TResourceEntry Entry = ReadResourceEntry(File);
            if (Arguments.Verbose)
                WriteToOutput(ConsoleText::ListedInFull(AsNamed, Entry.StoredName, Entry.CarriedSize,
                                                        IdentityOfName(Entry.StoredName).has_value()));
            else
                WriteToOutput(ConsoleText::Written(Entry.StoredName, Entry.CarriedSize));
            return true;
        } catch (const EConversionError& Refusal) {
            WriteToError(ConsoleText::NotConverted(AsNamed, Refusal.what()));
        } catch (const EInOutError& Failure) {
            WriteToError(ConsoleText::NotConverted(AsNamed, Failure.what()));
        }
        return false;
    }

    // Enters the folder of -C, Files then named from the folder the program started in;
    // false, having said why, when it cannot.
    bool EnterOutputFolder(std::vector<std::string>& Files) const
    {
        const std::string StartFolder = CurrentFolderPath();
        for (std::string& File : Files) {
            if (PathOf(File).is_absolute())
                continue;
            if (StartFolder.empty()) {
                WriteToError(ConsoleText::StartFolderUnknown());
                return false;
            }
            File = Utf8Of(PathOf(StartFolder) / PathOf(File));
        }
        const std::string& Folder = *Arguments.OutputFolder;
        try {
            EnterFolder(Folder);
            return true;
        } catch (const ENoFolder&) {
            WriteToError(ConsoleText::FolderIsNoFolder(Folder));
        } catch (const EInOutError& Failure) {
            WriteToError(ConsoleText::CannotEnterFolder(Folder, Failure.what()));
        }
        return false;
    }

    TListSinks Sinks()
    {
        TListSinks Sinks;
        Sinks.Status = [this](const std::string& Text) {
            if (Progress)
                Progress->SetStatus(Text);
        };
        Sinks.Progress = [this](const TProgress& Reached) {
            StopIfAsked();
            if (Progress)
                if (std::optional<std::string> Line = Progress->Update(Reached, TProgressLine::TClock::now()))
                    Terminal.Draw(*Line);
        };
        Sinks.Starting = [this](const TListPosition& Position) {
            StopIfAsked();
            Current = Position.Number - 1;
            if (Progress)
                Progress->StartFile(Position, TProgressLine::TClock::now());
        };
        Sinks.Finished = [this](const TFileOutcome& Outcome) { Report(Outcome); };
        Sinks.WaitingForFolder = [this] {
            StopIfAsked();
            if (!SaidWaiting && !Arguments.Quiet)
                WriteToError(ConsoleText::WaitingForFolder());
            SaidWaiting = true;
        };
        return Sinks;
    }

    void StopIfAsked() const
    {
        if (StopRequests.Requested())
            throw TStopAsked{};
    }

    void Report(const TFileOutcome& Outcome)
    {
        if (Outcome.Outcome == TOutcome::Stopped)
            return ReportStop(Outcome);
        Terminal.Clear();
        const std::string& File = Listed[Current];
        switch (Outcome.Outcome) {
        case TOutcome::Converted:
            if (Arguments.Verbose)
                WriteToOutput(ConsoleText::Written(OutputAsReached(Outcome.OutputName), Outcome.OutputSize));
            if (!Outcome.Note.empty() && !Arguments.Quiet)
                WriteToError(ConsoleText::NoteOn(File, Outcome.Note));
            break;
        case TOutcome::Repeated:  // said when the list first gave it
            break;
        default:
            WriteToError(ConsoleText::NotConverted(File, Outcome.Text));
        }
    }

    // A stop by a hang-up may have taken standard error with the terminal: the exit
    // status says the stop all the same.
    void ReportStop(const TFileOutcome& Outcome)
    {
        StopReported = true;
        try {
            Terminal.Clear();
            WriteToError(ConsoleText::Stopped(Listed[Current], Outcome.Text, CurrentFolderPath()));
        } catch (const EConsoleWriteFailed&) {
        }
    }

    // An output as the user reaches it from where the program started.
    std::string OutputAsReached(const std::string& Output) const
    {
        if (!Arguments.OutputFolder)
            return Output;
        return Utf8Of(PathOf(*Arguments.OutputFolder) / PathOf(Output));
    }

    const TConvertArguments& Arguments;
    TStopRequests StopRequests;
    // The files given to the conversion, as the user named them.
    std::vector<std::string> Listed;
    std::optional<TProgressLine> Progress;
    TTerminalLine Terminal;
    std::size_t Current = 0;
    bool SaidWaiting = false;
    bool StopReported = false;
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

int RunPellamConvert(const std::vector<std::string>& Arguments, const std::set<std::size_t>& Unreadable)
{
    const TConvertArguments Parsed = ParseConvertArguments(Arguments, Unreadable);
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
