#include "conversion/job_board.h"

#include "conversion/in_out_error.h"
#include "conversion/letter_case.h"

namespace {

// A pause of the processor for a lock that is about to be let go.
inline void PauseBriefly()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

void TBriefLock::lock()
{
    for (int Try = 0; Try < 200; ++Try) {
        if (Held.try_lock())
            return;
        PauseBriefly();
    }
    Held.lock();
}

void TJobBoard::Claim(std::size_t Index, const TFolder& Folder, std::vector<std::string> Names)
{
    Running[Index] = TClaim{&Folder, std::move(Names), std::nullopt};
}

void TJobBoard::Finish(std::size_t Index, std::optional<TFileOutcome> Outcome)
{
    if (Outcome)
        Files[Index].Outcome = std::make_unique<TFileOutcome>(std::move(*Outcome));
    Files[Index].Finished = true;
    Running.erase(Index);
    while (Head < Files.size() && Files[Head].Finished)
        ++Head;
    HeadIndex = Head;
    if (Waiting > 0)
        Changed.notify_all();
}

// Waiting is no refusal: where the folder's file system does not say whether it folds
// case, two names that fold alike wait for each other.
bool TJobBoard::EarlierWritesUnder(std::size_t Index, const TFolder& Folder,
                                   const std::vector<std::string>& Names) const
{
    for (const auto& [Earlier, State] : Running) {
        if (Earlier >= Index)
            break;
        if (!State.Folder || State.Folder->Identity() != Folder.Identity())
            continue;
        for (const std::string& Name : Names)
            for (const std::string& Other : State.Names)
                if (Name == Other ||
                    (FoldedName(Name) == FoldedName(Other) && FileSystemFoldsCase(Folder).value_or(true)))
                    return true;
    }
    return false;
}

// Only earlier files are waited for, as one file after another would: two files that
// wait for each other would wait for ever. The earlier one announced its names before
// this one could ask, so none is missed.
bool TJobBoard::HeldByAnEarlierFile(std::size_t Index, const TFileIdentity& Held) const
{
    for (const auto& [Other, State] : Running) {
        if (Other >= Index)
            break;
        if (State.Held == Held)
            return true;
        for (const std::string& Name : State.Names) {
            try {
                if (State.Folder && IdentityOfName(*State.Folder, Name) == Held)
                    return true;
            } catch (const EInOutError&) {
            }
        }
    }
    return false;
}

void TJobBoard::FailWith(std::exception_ptr Reason)
{
    if (!Failure)
        Failure = std::move(Reason);
}
