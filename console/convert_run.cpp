#include "console/convert_run.h"

#include "console/arguments.h"
#include "console/console_io.h"
#include "console/console_texts.h"
#include "console/progress_line.h"
#include "conversion/in_out_error.h"
#include "conversion/refusal_texts.h"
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
        if (ErrorIsTerminal())
            Progress.emplace(TerminalColumns());
    }

    int Run()
    {
        if (Arguments.OutputFolder && Arguments.OutputFolderUnreadable) {
            WriteToError(ConsoleText::CannotEnterFolder(*Arguments.OutputFolder,
                                                        RefusalText::UnreadableName(*Arguments.OutputFolder)));
            return ExitStatus::NotAllConverted;
        }
        for (std::size_t Index = 0; Index < Arguments.Files.size(); ++Index)
            if (!Arguments.UnreadableFiles.contains(Index))
                Listed.push_back(Arguments.Files[Index]);
        std::vector<std::string> Files = Listed;
        if (Arguments.OutputFolder) {
            // The files are named from the folder the program started in.
            const std::filesystem::path StartFolder = std::filesystem::current_path();
            for (std::string& File : Files)
                File = Utf8Of(StartFolder / PathOf(File));
            try {
                EnterFolder(*Arguments.OutputFolder);
            } catch (const EInOutError& Failure) {
                WriteToError(ConsoleText::CannotEnterFolder(*Arguments.OutputFolder, Failure.what()));
                return ExitStatus::NotAllConverted;
            }
        }
        for (std::size_t Index : Arguments.UnreadableFiles) {
            const std::string& File = Arguments.Files[Index];
            WriteToError(ConsoleText::NotConverted(File, RefusalText::UnreadableName(File)));
        }
        bool AllConverted = Arguments.UnreadableFiles.empty();
        try {
            if (!Files.empty())
                for (const TFileOutcome& Outcome : ConvertResourceList(Files, Arguments.WrapLines, Sinks()))
                    AllConverted = AllConverted && WasConverted(Outcome);
            return AllConverted ? ExitStatus::AllConverted : ExitStatus::NotAllConverted;
        } catch (const TStopAsked&) {
            if (!StopReported)
                WriteToError(ConsoleText::StoppedBetweenFiles());
            return ExitStatus::Stopped;
        }
    }

private:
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
            if (!SaidWaiting)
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
        Terminal.Clear();
        const std::string& File = Listed[Current];
        switch (Outcome.Outcome) {
        case TOutcome::Converted:
            if (Arguments.Verbose)
                WriteToOutput(ConsoleText::Written(OutputAsReached(Outcome.OutputName), Outcome.OutputSize));
            if (!Outcome.Note.empty())
                WriteToError(ConsoleText::NoteOn(File, Outcome.Note));
            break;
        case TOutcome::Repeated:  // said when the list first gave it
            break;
        case TOutcome::Stopped:
            WriteToError(ConsoleText::Stopped(File, Outcome.Text, Utf8Of(std::filesystem::current_path())));
            StopReported = true;
            break;
        default:
            WriteToError(ConsoleText::NotConverted(File, Outcome.Text));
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

int RunPellamConvert(const std::vector<std::string>& Arguments, const std::set<std::size_t>& Unreadable)
{
    const TConvertArguments Parsed = ParseConvertArguments(Arguments, Unreadable);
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
    try {
        return TConsoleRun(Parsed).Run();
    } catch (const std::exception& Failure) {
        WriteToError(std::string(ConsoleText::ProgramName) + ": " + Failure.what() + "\n");
        return ExitStatus::NotAllConverted;
    }
}
