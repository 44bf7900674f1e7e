#include "conversion/folder_lock.h"

#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "test_support.h"

#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <string>

// The folder lock is what keeps two conversions out of one folder; on Windows the
// threads of one program are the case to watch, since a held mutex would let its own
// thread in again.
namespace {

using FolderLockTest = ScratchDirTest;

// What taking the lock on another thread gives: nothing, or the refusal's text.
std::optional<std::string> TryLockOnAnotherThread()
{
    return std::async(std::launch::async, []() -> std::optional<std::string> {
        try {
            TFolderLock Lock;
            return std::nullopt;
        } catch (const EConversionError& Refusal) {
            return std::string(Refusal.what());
        }
    }).get();
}

TEST_F(FolderLockTest, SecondLockIsRefusedOnAnotherThreadAndOnTheSameOne)
{
    std::optional<TFolderLock> Held;
    Held.emplace();
    EXPECT_EQ(TryLockOnAnotherThread(), std::string(FolderBusyMessage));
    EXPECT_THROW_MSG(TFolderLock(), EConversionError, FolderBusyMessage);
    Held.reset();
    EXPECT_EQ(TryLockOnAnotherThread(), std::nullopt) << "the lock goes with its object";
    TFolderLock Again;
}

// The lock names the folder by its identity, not by the path that reached it.
TEST_F(FolderLockTest, SameFolderReachedByAnotherPathIsTheSameLock)
{
    std::filesystem::create_directory("sub");
    TFolderLock Held;
    std::filesystem::current_path("sub/..");
    EXPECT_EQ(TryLockOnAnotherThread(), std::string(FolderBusyMessage));
    std::filesystem::current_path(Dir / "sub");
    EXPECT_EQ(TryLockOnAnotherThread(), std::nullopt) << "another folder is free";
    std::filesystem::current_path(Dir);
}

// A conversion started from a second thread while the folder is held writes nothing.
TEST_F(FolderLockTest, ConversionIntoAHeldFolderIsRefusedBeforeAnythingIsWritten)
{
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", "carried"));
    TFolderLock Held;
    std::string Refusal = std::async(std::launch::async, [] {
        StatusLog Status;
        try {
            ConvertResource("r.fx", true, Status.Sink());
        } catch (const EConversionError& Error) {
            return std::string(Error.what()) + (Status.Texts.empty() ? "" : " (status changed)");
        }
        return std::string("converted");
    }).get();
    EXPECT_EQ(Refusal, FolderBusyMessage);
    EXPECT_EQ(FilesHere(), std::set<std::string>{"r.fx"});
}

}  // namespace
