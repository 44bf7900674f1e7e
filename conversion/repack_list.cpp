#include "conversion/repack.h"

#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"
#include "conversion/refusal_texts.h"
#include "conversion/repack_texts.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The identity of the file that FileName opens (a link followed, as the repack opens it);
// none when it cannot be opened, which its own repack will say.
std::optional<TFileIdentity> IdentityOfResource(const std::string& FileName)
{
    try {
        TSystemFile Opened;
        Opened.OpenForReading(FileName);
        return Opened.Identity();
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

// Asks Source to stop along with another stop.
struct TStopWith {
    std::stop_source* Source;
    void operator()() const noexcept { Source->request_stop(); }
};

// A list of files repacked one after another, or several at a time: each job, the calling
// thread among them, takes the next file in the list's order (Starting told as it takes
// it), repacks it, and tells of the files that have ended in the list's order. The sinks
// are called one at a time, Status and Progress for the earliest file that runs alone.
class TRepackRun {
public:
    TRepackRun(const std::vector<TRepackFile>& AFiles, const TRepackOptions& AOptions, const TRepackSinks& ASinks)
        : Files(AFiles), Options(AOptions), Sinks(ASinks), Ended(AFiles.size()), Outcomes(AFiles.size()),
          WithTheCaller(AOptions.Stop, TStopWith{&RunStop})
    {
        Options.Stop = RunStop.get_token();
        // Every resource file of the list is known before any runs, so that an edited
        // file that is one of them is refused whichever job comes to it first.
        for (const TRepackFile& File : Files) {
            const std::optional<TFileIdentity> Identity =
                FileKindOf(File.FileName) == fkResource ? IdentityOfResource(File.FileName) : std::nullopt;
            Identities.push_back(Identity);
            if (Identity)
                ResourceFiles.emplace_back(*Identity, File.FileName);
        }
    }

    std::vector<TRepackOutcome> Run()
    {
        const std::size_t Jobs = std::clamp<std::size_t>(Options.Jobs, 1, std::max<std::size_t>(Files.size(), 1));
        std::vector<std::thread> Others;
        for (std::size_t Job = 1; Job < Jobs; ++Job)
            Others.emplace_back([this] { Work(); });
        Work();
        for (std::thread& Job : Others)
            Job.join();
        std::lock_guard<std::mutex> Guard(Lock);
        if (Failure) {
            // Every file that began is told of, and what failed leaves the list.
            for (; Told < Begun; ++Told)
                try {
                    Tell(Sinks.Finished, Outcomes[Told]);
                } catch (...) {
                }
            std::rethrow_exception(Failure);
        }
        Outcomes.resize(Begun);
        return std::move(Outcomes);
    }

private:
    void Work()
    {
        while (const std::optional<std::size_t> Index = TakeNext()) {
            TRepackOutcome Outcome = RepackOne(*Index);
            std::lock_guard<std::mutex> Guard(Lock);
            Outcomes[*Index] = std::move(Outcome);
            Ended[*Index] = true;
            TellEnded();
        }
    }

    std::optional<std::size_t> TakeNext()
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (Failure || RunStop.stop_requested() || Next == Files.size())
            return std::nullopt;
        const std::size_t Index = Next++;
        if (!Call([&] {
                Tell(Sinks.Starting, TListPosition{Index + 1, Files.size(), Files[Index].FileName});
            }) ||
            RunStop.stop_requested())
            return std::nullopt;
        Begun = Index + 1;
        return Index;
    }

    // With Lock held: the files that have ended, in the list's order.
    void TellEnded()
    {
        while (!Failure && Told < Begun && Ended[Told]) {
            const std::size_t Index = Told++;
            Call([&] { Tell(Sinks.Finished, Outcomes[Index]); });
        }
    }

    template <class TSink, class... TArguments>
    static void Tell(const TSink& Sink, const TArguments&... Arguments)
    {
        if (Sink)
            Sink(Arguments...);
    }

    // With Lock held: a sink that raises ends the list, the files that run at their next
    // block. False when it raised.
    template <class TCall>
    bool Call(TCall&& Sink)
    {
        try {
            Sink();
            return true;
        } catch (...) {
            if (!Failure)
                Failure = std::current_exception();
            RunStop.request_stop();
            return false;
        }
    }

    // A sink that tells of the running file, for the earliest one alone.
    template <class TSink, class TValue>
    void TellOfRunning(std::size_t Index, const TSink& Sink, const TValue& Value)
    {
        std::lock_guard<std::mutex> Guard(Lock);
        if (Sink && Index == Told && !Failure)
            Call([&] { Sink(Value); });
    }

    TRepackOutcome RepackOne(std::size_t Index)
    {
        const TRepackFile& File = Files[Index];
        TRepackOutcome Repack;
        TFileOutcome& Outcome = Repack.File;
        Outcome.FileName = File.FileName;
        if (FileKindOf(File.FileName) != fkResource) {
            Outcome.Outcome = TOutcome::NotResource;
            Outcome.Text = RefusalText::NotResource();
            return Repack;
        }
        if (const std::optional<std::string> Earlier = EarlierNameOf(Index)) {
            Outcome.Outcome = TOutcome::Repeated;
            Outcome.Text = *Earlier;
            return Repack;
        }
        try {
            const std::optional<TRepackedFile> Repacked = RepackResource(
                File.FileName, *File.Edited, Options,
                [this, Index](const std::string& Text) { TellOfRunning(Index, Sinks.Status, Text); },
                [this, Index](const TProgress& Reached) { TellOfRunning(Index, Sinks.Progress, Reached); },
                ChecksOf(Index));
            if (!Repacked) {
                Outcome.Outcome = TOutcome::Stopped;
                Outcome.Text = RepackText::Stopped(File.FileName);
                return Repack;
            }
            Outcome.OutputName = Repacked->FileName;
            Outcome.OutputSize = Repacked->Size;
            Repack.StoredName = Repacked->StoredName;
            Outcome.Note = Repacked->Note;
        } catch (const EConversionError& Refusal) {
            Outcome.Outcome = TOutcome::Refused;
            Outcome.Text = Refusal.what();
        } catch (const EInOutError& Failed) {
            Outcome.Outcome = TOutcome::Failed;
            Outcome.Text = Failed.Subject().empty() ? std::string(Failed.what())
                                                    : RefusalText::FailureAbout(Failed.Subject(), Failed.what());
        }
        return Repack;
    }

    // The name under which the list gave this resource file earlier, if it did.
    std::optional<std::string> EarlierNameOf(std::size_t Index) const
    {
        if (!Identities[Index])
            return std::nullopt;
        for (std::size_t Earlier = 0; Earlier < Index; ++Earlier)
            if (Identities[Earlier] == Identities[Index])
                return Files[Earlier].FileName;
        return std::nullopt;
    }

    TRepackChecks ChecksOf(std::size_t Index)
    {
        TRepackChecks Checks;
        Checks.EditedOpened = [this](const TFileIdentity& Edited, const std::string& Shown) {
            std::lock_guard<std::mutex> Guard(Lock);
            for (const auto& [Identity, FileName] : ResourceFiles)
                if (Identity == Edited)
                    throw EConversionError(RepackText::EditedIsResourceOfTheRun(Shown, FileName));
        };
        // The new file takes a resource file's place, and stays one of the list's.
        Checks.TemporaryMade = [this, Index](const TFileIdentity& Made) {
            std::lock_guard<std::mutex> Guard(Lock);
            ResourceFiles.emplace_back(Made, Files[Index].FileName);
        };
        return Checks;
    }

    const std::vector<TRepackFile>& Files;
    TRepackOptions Options;
    const TRepackSinks& Sinks;
    std::mutex Lock;  // guards everything below, and no sink runs beside another
    std::vector<std::optional<TFileIdentity>> Identities;
    std::vector<std::pair<TFileIdentity, std::string>> ResourceFiles;
    std::size_t Next = 0;
    std::size_t Begun = 0;
    std::size_t Told = 0;
    std::vector<bool> Ended;
    std::vector<TRepackOutcome> Outcomes;
    std::exception_ptr Failure;
    std::stop_source RunStop;
    std::stop_callback<TStopWith> WithTheCaller;
};

}  // namespace

std::vector<TRepackOutcome> RepackFiles(const std::vector<TRepackFile>& Files, const TRepackOptions& Options,
                                        const TRepackSinks& Sinks)
{
    return TRepackRun(Files, Options, Sinks).Run();
}
