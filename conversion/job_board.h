#pragma once

// What the files of a list that run several at a time know of each other: the names each
// may write under, so that the list's checks see what they would see one file after
// another.

#include "conversion/folder.h"
#include "conversion/resource_list.h"
#include "conversion/system_file.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// The lock of the jobs of a list, which they hold for a moment each time: one that finds
// it held spins a little before it sleeps, since a sleep and a wake cost far more than the
// holder takes to let go.
class TBriefLock {
public:
    void lock();
    bool try_lock() { return Held.try_lock(); }
    void unlock() { Held.unlock(); }

private:
    std::mutex Held;
};

// Each file claims the names it may write under when it is taken, in the list's order, so
// that a later file knows every earlier one's: a file waits only for an earlier one that
// still runs and writes under one of its names (or empties the file under them), and a
// file that ends wakes the waiting ones only when there are any.
// Guarded by Lock, but for HeadIndex, which every block of a running file looks at.
class TJobBoard {
public:
    explicit TJobBoard(std::size_t Count) : Files(Count) {}

    // What the board keeps of every file of the list: little, as a list may be long.
    struct TFileState {
        bool Finished = false;
        // Until it is told of; none for a file that ended the list.
        std::unique_ptr<TFileOutcome> Outcome;
    };
    // What a file that has been taken and not finished has claimed.
    struct TClaim {
        // What it may write under, in its output folder: its output and, with the wrap,
        // the temporary name.
        const TFolder* Folder = nullptr;
        std::vector<std::string> Names;
        // What lay under its output's name, which it empties: for an output whose name
        // was taken.
        std::optional<TFileIdentity> Held;
    };

    // Waits, with Guard held, until Ready; false when Stop came first.
    template <class TReady>
    bool WaitUntil(std::unique_lock<TBriefLock>& Guard, const std::stop_token& Stop, TReady Ready)
    {
        if (Ready())
            return true;
        ++Waiting;
        const bool Came = Changed.wait(Guard, Stop, Ready);
        --Waiting;
        return Came;
    }

    // The names file Index may write under in Folder, claimed as it is taken.
    void Claim(std::size_t Index, const TFolder& Folder, std::vector<std::string> Names);
    // What file Index, taken and not finished, has claimed.
    TClaim& ClaimOf(std::size_t Index) { return Running.at(Index); }
    void Finish(std::size_t Index, std::optional<TFileOutcome> Outcome);

    // Whether a file before Index that still runs may write under one of Names in
    // Folder: the same name, or one that folds alike where the folder folds case or
    // does not say.
    bool EarlierWritesUnder(std::size_t Index, const TFolder& Folder, const std::vector<std::string>& Names) const;
    // Whether a file before Index that still runs empties the file Held, or writes it
    // under one of its names (another name of the same file: a hard link, an 8.3 short
    // name).
    bool HeldByAnEarlierFile(std::size_t Index, const TFileIdentity& Held) const;

    // Notes what ended the list by failing (a caller's sink that raised, or what is no
    // file's failure), unless something did already.
    void FailWith(std::exception_ptr Reason);

    TBriefLock Lock;
    std::vector<TFileState> Files;
    std::exception_ptr Failure;
    // The earliest file not finished, for a running file's blocks to look at without the
    // lock.
    std::atomic<std::size_t> HeadIndex{0};

private:
    std::condition_variable_any Changed;
    std::size_t Waiting = 0;  // files in WaitUntil
    // The files that have claimed their names and not finished: those another may wait
    // for.
    std::map<std::size_t, TClaim> Running;
    std::size_t Head = 0;
};
