/*
 * Maps between two orders: the files as given, and the shorter run of those whose folders opened.
 * The constructor settles refused and failed files in ByPlace at once and gives the rest a run
 * entry, with RunPlaces leading back to its place. Starting and Finished follow the run through
 * that mapping, and Outcome gathers ByPlace in the given order.
 */
#include "ui/files_here.h"

#include "ui/file_to_open.h"

#include "conversion/in_out_error.h"
#include "front_end/utf8_paths.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace {

// A folder that cannot be opened: its files are not done, with the text of the failed
// file operation that the run would meet first.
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

bool THereOutcome::AllConverted(std::size_t Given) const
{
    return Files.size() == Given && std::all_of(Files.begin(), Files.end(), WasConverted);
}

// Given is kept as a reference, so the caller's list must outlive this object.
TFilesHere::TFilesHere(const std::vector<std::string>& Files, TProgressDisplay& ADisplay)
    : Given(Files), Display(ADisplay), ByPlace(Files.size())
{
    const std::string Start = Utf8Paths::Utf8Of(std::filesystem::current_path());
    for (std::size_t Place = 0; Place < Files.size(); ++Place) {
        if (std::optional<std::string> Refusal = RefusalOfUnreadableName(Files[Place])) {
            ByPlace[Place] = TFileOutcome{Files[Place], TOutcome::Refused, *Refusal, "", 0, ""};
            continue;
        }
        ++Readable;
        const TChosenFile Chosen = ChosenFileFor(Files[Place], Start);
        try {
            // When Open throws, nothing has been inserted, so the next file of that folder tries
            // again.
            auto Known = Folders.find(Chosen.Folder);
            if (Known == Folders.end())
                Known = Folders.emplace(Chosen.Folder, std::make_unique<TFolder>(TFolder::Open(Chosen.Folder))).first;
            RunFiles.push_back({Chosen.FullPath, Known->second.get()});
            RunPlaces.push_back(Place);
        } catch (const EInOutError&) {
            ByPlace[Place] =
                TFileOutcome{Files[Place], TOutcome::Failed, WhyNotOpened(std::current_exception()), "", 0, ""};
        } catch (const ENotAFolder&) {
            ByPlace[Place] =
                TFileOutcome{Files[Place], TOutcome::Failed, WhyNotOpened(std::current_exception()), "", 0, ""};
        }
    }
}

void TFilesHere::Starting(const TListPosition& Position, std::stop_source& Stop)
{
    if (Display.CloseAsked()) {
        Stop.request_stop();
        return;
    }
    // The files whose folders could not be opened are counted as gone before the run.
    const std::size_t Before = Readable - RunFiles.size();
    // Of 5 names, one refused and one in a folder that fails to open, Readable is 4 and Before 1,
    // so the run's first file shows as 2 of 4.
    Display.BeginFile({Before + Position.Number, Readable}, Given[RunPlaces[Position.Number - 1]]);
}

void TFilesHere::Finished(const TFileOutcome& File)
{
    // Outcomes are matched by count, not by name, so this needs one call per run file, in run
    // order.
    const std::size_t Place = RunPlaces[FinishedCount++];
    ByPlace[Place] = File;
    ByPlace[Place]->FileName = Given[Place];
}

std::string TFilesHere::FolderOfRunning() const
{
    return RunFiles[std::min(FinishedCount, RunFiles.size() - 1)].Output->Path();
}

THereOutcome TFilesHere::Outcome(bool Stopped)
{
    THereOutcome Outcome;
    Outcome.Stopped = Stopped;
    // The outcomes are moved out, so a second call would return emptied ones.
    for (std::optional<TFileOutcome>& File : ByPlace)
        if (File)
            Outcome.Files.push_back(std::move(*File));
    Outcome.NotConverted = ListErrorBox(Outcome.Files, Given.size() - Outcome.Files.size());
    Outcome.Notes = ListNoteBox(Outcome.Files);
    return Outcome;
}
