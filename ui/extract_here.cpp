#include "ui/extract_here.h"

#include "ui/file_to_open.h"
#include "ui/list_texts.h"

#include "conversion/in_out_error.h"
#include "front_end/utf8_paths.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

using Utf8Paths::PathOf;
using Utf8Paths::Utf8Of;

// Raised by the list's sinks once a close has been heard, to stop the run there.
struct TRunStopped {};

// The files given, by the folder that holds them, each folder in the order first named.
struct TFolderOfFiles {
    std::string Folder;
    std::vector<std::size_t> Given;  // places in the list given
    std::vector<std::string> FullPaths;
};

std::vector<TFolderOfFiles> ByFolder(const std::vector<std::string>& Files, const std::string& Start)
{
    std::vector<TFolderOfFiles> Folders;
    for (std::size_t Index = 0; Index < Files.size(); ++Index) {
        const TChosenFile Chosen = ChosenFileFor(Files[Index], Start);
        auto Same = std::find_if(Folders.begin(), Folders.end(),
                                 [&Chosen](const TFolderOfFiles& Folder) { return Folder.Folder == Chosen.Folder; });
        if (Same == Folders.end())
            Same = Folders.insert(Folders.end(), TFolderOfFiles{Chosen.Folder, {}, {}});
        Same->Given.push_back(Index);
        Same->FullPaths.push_back(Chosen.FullPath);
    }
    return Folders;
}

// A folder that cannot be entered: its files are not converted, with the text of the
// failed file operation that a conversion of them would meet first.
std::string WhyNotEntered(const std::error_code& Failure)
{
    if (Failure == std::errc::permission_denied)
        return EInOutError::MessageFor(InOutCode::AccessDenied);
    return EInOutError::MessageFor(InOutCode::FileNotFound);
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
    TExtractHereOutcome Outcome;
    std::size_t Begun = 0;
    try {
        for (const TFolderOfFiles& Folder : ByFolder(Readable, Utf8Of(Start))) {
            std::error_code NotEntered;
            std::filesystem::current_path(PathOf(Folder.Folder), NotEntered);
            if (NotEntered) {
                for (std::size_t Index : Folder.Given) {
                    const std::size_t Place = ReadablePlaces[Index];
                    ByPlace[Place] = TFileOutcome{Files[Place], TOutcome::Failed, WhyNotEntered(NotEntered), "", 0, ""};
                }
                Begun += Folder.Given.size();
                continue;
            }
            auto PlaceOf = [&](std::size_t InFolder) { return ReadablePlaces[Folder.Given[InFolder]]; };
            std::size_t Finished = 0;
            TListSinks Sinks;
            Sinks.Status = [&Display](const std::string& Text) { Display.Status(Text); };
            Sinks.Progress = [&Display](const TProgress& Done) { Display.Progress(Done); };
            Sinks.Starting = [&](const TListPosition& Position) {
                if (Display.CloseAsked())
                    throw TRunStopped{};
                Display.BeginFile({Begun + Position.Number, Readable.size()}, Files[PlaceOf(Position.Number - 1)]);
            };
            Sinks.Finished = [&](const TFileOutcome& File) {
                const std::size_t Place = PlaceOf(Finished++);
                ByPlace[Place] = File;
                ByPlace[Place]->FileName = Files[Place];
            };
            Sinks.WaitingForFolder = [&Display, &Folder] {
                Display.Wait(ListText::WaitingForFolder(Folder.Folder));
                if (Display.CloseAsked())
                    throw TRunStopped{};
            };
            ConvertResourceList(Folder.FullPaths, false, Sinks);
            Begun += Folder.Given.size();
        }
    } catch (const TRunStopped&) {
        Outcome.Stopped = true;
    } catch (...) {
        std::error_code Ignored;
        std::filesystem::current_path(Start, Ignored);
        throw;
    }
    std::error_code Ignored;
    std::filesystem::current_path(Start, Ignored);
    for (std::optional<TFileOutcome>& File : ByPlace)
        if (File)
            Outcome.Files.push_back(std::move(*File));
    Outcome.NotConverted = ListErrorBox(Outcome.Files, Files.size() - Outcome.Files.size());
    Outcome.Notes = ListNoteBox(Outcome.Files);
    return Outcome;
}
