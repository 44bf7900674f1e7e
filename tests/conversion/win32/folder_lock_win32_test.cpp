#include "conversion/folder.h"
#include "conversion/folder_lock.h"
#include "conversion/refusal_texts.h"

#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "test_support.h"

#include <windows.h>

#include <cstdlib>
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

constexpr char HoldFolderVariable[] = "PELLAM_TEST_HOLD_FOLDER_LOCK";

// This test program doubles as the other program that holds a folder: started with the
// variable naming a folder, it takes the lock there, says "held" on its output and keeps
// the lock until its input ends.
int HoldFolderLockIfAsked()
{
    const char* Folder = std::getenv(HoldFolderVariable);
    if (!Folder)
        return 0;
    int Status = 0;
    try {
        std::filesystem::current_path(PathOf(Folder));
        TFolderLock Lock(TFolder::Current());
        DWORD Written = 0;
        ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held", 4, &Written, nullptr);
        char Byte;
        DWORD Read = 0;
        while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &Byte, 1, &Read, nullptr) && Read > 0) {
        }
    } catch (...) {
        Status = 3;
    }
    ::ExitProcess(Status);
}
const int HoldingAtStart = HoldFolderLockIfAsked();

// The other program, holding the current folder once Start() returns.
class TLockHolder {
public:
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;
    TLockHolder() = default;
    ~TLockHolder()
    {
        for (HANDLE Handle : {Input, Output, Process.hProcess, Process.hThread})
            if (Handle)
                ::CloseHandle(Handle);
    }

    // Starts it and waits for its word; false when it never came.
    bool Start(const std::filesystem::path& Folder)
    {
        SECURITY_ATTRIBUTES Inherited{sizeof Inherited, nullptr, TRUE};
        HANDLE ChildInput = nullptr, ChildOutput = nullptr;
        if (!::CreatePipe(&ChildInput, &Input, &Inherited, 0) || !::CreatePipe(&Output, &ChildOutput, &Inherited, 0))
            return false;
        ::SetHandleInformation(Input, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(Output, HANDLE_FLAG_INHERIT, 0);
        wchar_t Program[MAX_PATH];
        ::GetModuleFileNameW(nullptr, Program, MAX_PATH);
        ::SetEnvironmentVariableA(HoldFolderVariable, Utf8Of(Folder).c_str());
        STARTUPINFOW Startup{};
        Startup.cb = sizeof Startup;
        Startup.dwFlags = STARTF_USESTDHANDLES;
        Startup.hStdInput = ChildInput;
        Startup.hStdOutput = ChildOutput;
        Startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        std::wstring CommandLine = L"\"" + std::wstring(Program) + L"\"";
        const BOOL Started = ::CreateProcessW(Program, CommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                              &Startup, &Process);
        ::SetEnvironmentVariableA(HoldFolderVariable, nullptr);
        ::CloseHandle(ChildInput);
        ::CloseHandle(ChildOutput);
        if (!Started)
            return false;
        char Word[4];
        DWORD Read = 0, Total = 0;
        while (Total < sizeof Word && ::ReadFile(Output, Word + Total, sizeof Word - Total, &Read, nullptr) && Read > 0)
            Total += Read;
        return Total == sizeof Word && std::string(Word, sizeof Word) == "held";
    }

    // Ends its input, so that it lets the folder go and exits; returns its exit status.
    DWORD Release()
    {
        ::CloseHandle(Input);
        Input = nullptr;
        return WaitForExit();
    }

    // Kills it while it holds the folder.
    DWORD Kill()
    {
        ::TerminateProcess(Process.hProcess, 9);
        return WaitForExit();
    }

private:
    DWORD WaitForExit()
    {
        DWORD Status = 255;
        if (::WaitForSingleObject(Process.hProcess, 60000) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(Process.hProcess, &Status);
        return Status;
    }

    HANDLE Input = nullptr;
    HANDLE Output = nullptr;
    PROCESS_INFORMATION Process{};
};

// What taking the lock on another thread gives: nothing, or the refusal's text.
std::optional<std::string> TryLockOnAnotherThread()
{
    return std::async(std::launch::async,
                      []() -> std::optional<std::string> {
                          try {
                              TFolderLock Lock(TFolder::Current());
                              return std::nullopt;
                          } catch (const EConversionError& Refusal) {
                              return std::string(Refusal.what());
                          }
                      })
        .get();
}

TEST_F(FolderLockTest, SecondLockIsRefusedOnAnotherThreadAndOnTheSameOne)
{
    std::optional<TFolderLock> Held;
    Held.emplace(TFolder::Current());
    EXPECT_EQ(TryLockOnAnotherThread(), RefusalText::FolderBusy());
    EXPECT_THROW_MSG(TFolderLock{TFolder::Current()}, EConversionError, RefusalText::FolderBusy());
    Held.reset();
    EXPECT_EQ(TryLockOnAnotherThread(), std::nullopt) << "the lock goes with its object";
    TFolderLock Again(TFolder::Current());
}

TEST_F(FolderLockTest, FolderHeldByAnotherProgramIsRefusedUntilItLetsGo)
{
    ASSERT_EQ(HoldingAtStart, 0);
    TLockHolder Other;
    ASSERT_TRUE(Other.Start(Dir)) << "the other program did not take the lock";
    EXPECT_THROW_MSG(TFolderLock{TFolder::Current()}, EConversionError, RefusalText::FolderBusy());
    EXPECT_EQ(Other.Release(), 0u);
    TFolderLock Free(TFolder::Current());
}

// A program that dies holding the folder does not leave it locked.
TEST_F(FolderLockTest, FolderOfAProgramThatWasKilledIsFreeAgain)
{
    TLockHolder Other;
    ASSERT_TRUE(Other.Start(Dir)) << "the other program did not take the lock";
    EXPECT_THROW_MSG(TFolderLock{TFolder::Current()}, EConversionError, RefusalText::FolderBusy());
    EXPECT_EQ(Other.Kill(), 9u);
    TFolderLock Free(TFolder::Current());
}

// The lock names the folder by its identity, not by the path that reached it.
TEST_F(FolderLockTest, SameFolderReachedByAnotherPathIsTheSameLock)
{
    std::filesystem::create_directory("sub");
    TFolderLock Held(TFolder::Current());
    std::filesystem::current_path("sub/..");
    EXPECT_EQ(TryLockOnAnotherThread(), RefusalText::FolderBusy());
    std::filesystem::current_path(Dir / "sub");
    EXPECT_EQ(TryLockOnAnotherThread(), std::nullopt) << "another folder is free";
    std::filesystem::current_path(Dir);
}

// The lock is the given folder's, whatever the current directory is: a folder held while
// the process works elsewhere is refused by any path to it, and the current one is free.
TEST_F(FolderLockTest, LockIsTheGivenFoldersNotTheCurrentOnes)
{
    std::filesystem::create_directories("out/sub");
    TFolderLock Held(TFolder::Open("out"));
    EXPECT_THROW_MSG(TFolderLock(TFolder::Open("out\\sub\\..")), EConversionError, RefusalText::FolderBusy());
    EXPECT_THROW_MSG(TFolderLock(TFolder::Open((Dir / "OUT").string())), EConversionError, RefusalText::FolderBusy());
    EXPECT_THROW_MSG(TFolderLock(*TFolder::Current().Subfolder("out", false)), EConversionError,
                     RefusalText::FolderBusy());
    EXPECT_EQ(TryLockOnAnotherThread(), std::nullopt) << "the current directory is another";
    TFolderLock Below(TFolder::Open("out\\sub"));
}

// A conversion started from a second thread while the folder is held writes nothing.
TEST_F(FolderLockTest, ConversionIntoAHeldFolderIsRefusedBeforeAnythingIsWritten)
{
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", "carried"));
    TFolderLock Held(TFolder::Current());
    std::string Refusal = std::async(std::launch::async, [] {
                              StatusLog Status;
                              try {
                                  ConvertResource("r.fx", true, Status.Sink());
                              } catch (const EConversionError& Error) {
                                  return std::string(Error.what()) + (Status.Texts.empty() ? "" : " (status changed)");
                              }
                              return std::string("converted");
                          }).get();
    EXPECT_EQ(Refusal, RefusalText::FolderBusy());
    EXPECT_EQ(FilesHere(), std::set<std::string>{"r.fx"});
}

}  // namespace
