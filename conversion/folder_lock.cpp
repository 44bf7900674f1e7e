#include "conversion/folder_lock.h"

#include "conversion/conversion_error.h"
#include "conversion/refusal_texts.h"

#include <chrono>
#include <thread>

namespace {

// Short enough that a queue of conversions started one per file (as a file manager does)
// moves on at once, long enough to cost nothing while it waits.
constexpr std::chrono::milliseconds WaitRound{100};

}  // namespace

TFolderLock::TFolderLock(const TFolder& Folder)
{
    if (!TryToLock(Folder))
        throw EConversionError(RefusalText::FolderBusy());
}

// The lock is tried again in rounds rather than waited on in the system: a blocking
// flock() or wait on the semaphore would not end at a stop.
std::unique_ptr<TFolderLock> TFolderLock::WaitFor(const TFolder& Folder, const std::function<void()>& Waiting,
                                                  const std::stop_token& Stop)
{
    std::unique_ptr<TFolderLock> Lock(new TFolderLock);
    while (!Lock->TryToLock(Folder)) {
        Waiting();
        if (Stop.stop_requested())
            return nullptr;
        std::this_thread::sleep_for(WaitRound);
    }
    return Lock;
}
