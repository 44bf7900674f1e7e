#include "ui/extract_here.h"

#include "ui/file_to_open.h"
#include "ui/list_texts.h"

#include "conversion/folder.h"
#include "conversion/in_out_error.h"
#include "front_end/utf8_paths.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>

namespace {

using Utf8Paths::PathOf;
using Utf8Paths::Utf8Of;

// The output folders of the files given, each opened once, however many files it holds.
class TOutputFolders {
public:
    // The folder of Chosen, held open; raises as TFolder::Open() does.
    const TFolder& Of(const TChosenFile& Chosen)
    {
        auto Known = ByPath.find(Chosen.Folder);
        if (Known == ByPath.end())
            Known = ByPath.emplace(Chosen.Folder, std::make_unique<TFolder>(TFolder::Open(Chosen.Folder))).first;
        return *Known->second;
    }

private:
    std::map<std::string, std::unique_ptr<TFolder>> ByPath;
};

// A folder that cannot be opened: its files are not converted, with the text of the
// failed file operation that a conversion of them would meet first.
std::string WhyNotOpened(const std::exception_ptr& Failure)
{
    try {
        std::rethrow_exception(Failure);
    } catch (const EInOutError& InOut) {
        return InOut.what();
    } catch (const ENotAFolder&) {
        return EInOutError::MessageFor(InOutCode::FileNotFound);
    }
}

}  // namespace

bool TExtractHereOutcome::AllConverted(std::size_t Given) const
{
    return Files.size() == Given && std::all_of(Files.begin(), Files.end(), WasConverted);
}

TExtractHereOutcome ExtractHere(const std::vector<std::string>& Files, TProgressDisplay& Display)
{
    const std::filesystem::path Start = std::filesystem::current_path();
    // Each file's outcome at its place in the list given; none for those not begun.
    std::vector<std::optional<TFileOutcome>> ByPlace(Files.size());
    std::vector<std::string> Readable;
    std::vector<std::size_t> ReadablePlaces;
    for (std::size_t Index = 0; Index < Files.size(); ++Index) {
        // A name that the toolkit could not read whole (U+FFFD) may denote another file: it
        // is refused as the window refuses it.
        if (std::optional<std::string> Refusal = RefusalOfUnreadableName(Files[Index])) {
            ByPlace[Index] = TFileOutcome{Files[Index], TOutcome::Refused, *Refusal, "", 0, ""};
        } else {
            Readable.push_back(Files[Index]);
            ReadablePlaces.push_back(Index);
        }
    }
    // Every file goes into its own folder, all in one run, so that the list's rules hold
    // across the folders; the process's current directory is never changed.
    TOutputFolders Folders;
    std::vector<TListFile> Run;
    std::vector<std::size_t> RunPlaces;
    for (std::size_t Index = 0; Index < Readable.size(); ++Index) {
        const std::size_t Place = ReadablePlaces[Index];
        const TChosenFile Chosen = ChosenFileFor(Readable[Index], Utf8Of(Start));
        try {
            Run.push_back({Chosen.FullPath, &Folders.Of(Chosen)});
            RunPlaces.push_back(Place);
        } catch (const EInOutError&) {
            ByPlace[Place] =
                TFileOutcome{Files[Place], TOutcome::Failed, WhyNotOpened(std::current_exception()), "", 0, ""};
        } catch (const ENotAFolder&) {
            ByPlace[Place] =
                TFileOutcome{Files[Place], TOutcome::Failed, WhyNotOpened(std::current_exception()), "", 0, ""};
        }
    }
    TExtractHereOutcome Outcome;
    // A close stops the run before its next file begins, or in the wait for a folder.
    std::stop_source Stop;
    std::size_t Finished = 0;
    TListSinks Sinks;
    Sinks.Status = [&Display](const std::string& Text) { Display.Status(Text); };
    Sinks.Progress = [&Display](const TProgress& Done) { Display.Progress(Done); };
    Sinks.Starting = [&](const TListPosition& Position) {
        if (Display.CloseAsked()) {
            Stop.request_stop();
            return;
        }
        const std::size_t Before = Readable.size() - Run.size();
        Display.BeginFile({Before + Position.Number, Readable.size()}, Files[RunPlaces[Position.Number - 1]]);
    };
    Sinks.Finished = [&](const TFileOutcome& File) {
        const std::size_t Place = RunPlaces[Finished++];
        ByPlace[Place] = File;
        ByPlace[Place]->FileName = Files[Place];
    };
    Sinks.WaitingForFolder = [&Display, &Run, &Finished, &Stop] {
        Display.Wait(ListText::WaitingForFolder(Run[std::min(Finished, Run.size() - 1)].Output->Path()));
        if (Display.CloseAsked())
            Stop.request_stop();
    };
    TListOptions Options;
    Options.Stop = Stop.get_token();
    ConvertFiles(Run, Options, Sinks);
    Outcome.Stopped = Stop.stop_requested();
    for (std::optional<TFileOutcome>& File : ByPlace)
        if (File)
            Outcome.Files.push_back(std::move(*File));
    Outcome.NotConverted = ListErrorBox(Outcome.Files, Files.size() - Outcome.Files.size());
    Outcome.Notes = ListNoteBox(Outcome.Files);
    return Outcome;
}
