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

// Standard output as the stream of -O. The copy's 2048-byte blocks are held until a
// large write's worth has come, so that a pipe takes them in few calls; what is held is
// written out at the end of each file, and before anything is said of it.
class TStandardOutput : public TByteStream {
public:
    TStandardOutput() : Identity(IdentityOfStandardOutput()) { Held.reserve(Capacity); }

    void Write(const unsigned char* Bytes, std::size_t Count) override
    {
        if (Held.size() + Count > Capacity)
            Flush();
        if (Count >= Capacity)
            return Pass(Bytes, Count);
        Held.insert(Held.end(), Bytes, Bytes + Count);
    }

    std::optional<TFileIdentity> FileIdentity() const override { return Identity; }

    void Flush()
    {
        if (Held.empty())
            return;
        Pass(Held.data(), Held.size());
        Held.clear();
    }

    // Counts the bytes that reach standard output from here on.
    void StartFile() { Passed = 0; }
    std::int64_t PassedOfThisFile() const { return Passed; }

private:
    void Pass(const unsigned char* Bytes, std::size_t Count)
    {
        WriteBytesToOutput(Bytes, Count);
        Passed += static_cast<std::int64_t>(Count);
    }

    static constexpr std::size_t Capacity = 128 * 1024;
    const std::optional<TFileIdentity> Identity;
    std::vector<unsigned char> Held;
    std::int64_t Passed = 0;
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
                AllDone = RunOn(Files) && AllDone;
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
    bool RunOn(const std::vector<std::string>& Files)
    {
        if (Arguments.List)
            return ListFiles(Files);
        if (Arguments.ToStandardOutput)
            return WriteFilesToOutput(Files);
        return ConvertFiles(Files);
    }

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

    // -O: the carried bytes of each file to standard output, one file after another; the
    // lines of -v go to standard error, which holds no bytes of the files.
    bool WriteFilesToOutput(const std::vector<std::string>& Files)
    {
        TStandardOutput Stream;
        bool AllWritten = true;
        for (std::size_t Index = 0; Index < Files.size(); ++Index) {
            StopIfAsked();
            if (Progress)
                Progress->StartFile(TListPosition{Index + 1, Files.size(), Files[Index]}, TProgressLine::TClock::now());
            AllWritten = WriteFileToOutput(Files[Index], Listed[Index], Stream) && AllWritten;
        }
        return AllWritten;
    }

    bool WriteFileToOutput(const std::string& File, const std::string& AsNamed, TStandardOutput& Stream)
    {
        if (FileKindOf(File) != fkResource) {
            WriteToError(ConsoleText::NotConverted(AsNamed, RefusalText::NotResource()));
            return false;
        }
        Stream.StartFile();
        std::string NotWritten;
        try {
            const TWrittenFile Written = ConvertResourceToStream(
                File, Arguments.WrapLines, Stream, [this](const std::string& Text) { ShowStatus(Text); },
                [this](const TProgress& Reached) { ShowProgress(Reached); });
            Stream.Flush();
            Terminal.Clear();
            if (Arguments.Verbose)
                WriteToError(ConsoleText::Written(Written.Name, Written.Size));
            if (!Written.Note.empty() && !Arguments.Quiet)
                WriteToError(ConsoleText::NoteOn(AsNamed, Written.Note));
            return true;
        } catch (const TStopAsked&) {
            Stream.Flush();
            StopReported = true;
            Terminal.Clear();
            WriteToError(ConsoleText::StoppedOnOutput(AsNamed, Stream.PassedOfThisFile()));
            throw;
        } catch (const EConversionError& Refusal) {
            NotWritten = Refusal.what();
        } catch (const EInOutError& Failure) {
            NotWritten = Failure.what();
        }
        Stream.Flush();
        Terminal.Clear();
        WriteToError(ConsoleText::NotConverted(AsNamed, NotWritten));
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
        Sinks.Status = [this](const std::string& Text) { ShowStatus(Text); };
        Sinks.Progress = [this](const TProgress& Reached) { ShowProgress(Reached); };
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

    void ShowStatus(const std::string& Text)
    {
        if (Progress)
            Progress->SetStatus(Text);
    }

    // After each block: where a stop is heard.
    void ShowProgress(const TProgress& Reached)
    {
        StopIfAsked();
        if (Progress)
            if (std::optional<std::string> Line = Progress->Update(Reached, TProgressLine::TClock::now()))
                Terminal.Draw(*Line);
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
