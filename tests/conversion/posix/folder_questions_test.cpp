// Whether an output folder folds letter case, as the rules of a run ask it: told without
// making, replacing or removing anything in the folder, so that no file of the user's is
// touched, and neither a file that the user keeps there nor a folder that the user may
// not add files to makes a folder that keeps case apart look as if it folded case.
#include "child_process.h"
#include "conversion/folder.h"
#include "conversion/folder_questions.h"
#include "conversion/resource_list.h"
#include "test_support.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What is made, removed or renamed in a folder while this lives, as the kernel tells it.
class TFolderWatch {
public:
    explicit TFolderWatch(const fs::path& Folder)
        : Queue(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          Watch(inotify_add_watch(Queue, Folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))
    {
    }
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;
    ~TFolderWatch() { ::close(Queue); }

    bool Watching() const { return Queue >= 0 && Watch >= 0; }

    // Every change told so far, "made NAME", "removed NAME" or "renamed NAME", in order.
    // The kernel queues each one as the call that makes it returns, so that once the run
    // has returned, every change it made is here.
    std::vector<std::string> Changes()
    {
        alignas(inotify_event) char Buffer[4096];
        for (;;) {
            const ssize_t Read = ::read(Queue, Buffer, sizeof Buffer);
            if (Read < 0 && errno == EINTR)
                continue;
            if (Read <= 0)
                break;
            for (ssize_t At = 0; At < Read;) {
                const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
                const char* What = (Event->mask & IN_CREATE)   ? "made "
                                   : (Event->mask & IN_DELETE) ? "removed "
                                                               : "renamed ";
                Told.push_back(What + std::string(Event->len > 0 ? Event->name : ""));
                At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
            }
        }
        return Told;
    }

private:
    int Queue = -1;
    int Watch = -1;
    std::vector<std::string> Told;
};

// A file that the user keeps in the output folder, under names that a file made to tell
// whether the folder folds case could have, in either case, or another spelling of the
// output.
class AUsersFile : public ScratchDirTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(AUsersFile, NeitherDecidesNorIsTouched)
{
    const std::string& Name = GetParam();
    WriteBytes(Name, "the user's own");
    WriteBytes("GAME.BIN", "an output of before");
    TFolderWatch Watch(Dir);
    ASSERT_TRUE(Watch.Watching());
    EXPECT_FALSE(FolderFoldsCase(TFolder::Current(), "GAME.BIN"));
    EXPECT_EQ(Watch.Changes(), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(Name), "the user's own");
}

// Two outputs whose names differ in case alone are two files here, and both are there
// from before (so that the run asks whether the folder folds case): each replaces its own
// file, neither is refused, and the run makes nothing in the folder.
TEST_P(AUsersFile, NeverMakesARunRefuseFalsely)
{
    const std::string& Name = GetParam();
    fs::create_directory("in");
    WriteBytes("in/a.fx", ResourceBytes("GAME.BIN", "upper"));
    WriteBytes("in/b.fx", ResourceBytes("game.bin", "lower"));
    for (const unsigned Jobs : {1u, 4u}) {
        const fs::path Out = Dir / ("out-" + std::to_string(Jobs));
        fs::create_directory(Out);
        for (const std::string& File : {Name, std::string("GAME.BIN"), std::string("game.bin")})
            WriteBytes(Utf8Of(Out / File), "from before");
        WriteBytes(Utf8Of(Out / Name), "the user's own");
        const TFolder Folder = TFolder::Open(Utf8Of(Out));
        TFolderWatch Watch(Out);
        ASSERT_TRUE(Watch.Watching());
        TListOptions Options;
        Options.Jobs = Jobs;
        const std::vector<TFileOutcome> Outcomes =
            ConvertFiles({{"in/a.fx", &Folder}, {"in/b.fx", &Folder}}, Options, {});
        ASSERT_EQ(Outcomes.size(), 2u);
        EXPECT_EQ(Outcomes[0].Outcome, TOutcome::Converted) << Outcomes[0].Text;
        EXPECT_EQ(Outcomes[1].Outcome, TOutcome::Converted) << Outcomes[1].Text;
        EXPECT_EQ(Watch.Changes(), std::vector<std::string>{}) << Jobs;
        EXPECT_EQ(ReadBytes(Utf8Of(Out / "GAME.BIN")), "upper");
        EXPECT_EQ(ReadBytes(Utf8Of(Out / "game.bin")), "lower");
        EXPECT_EQ(ReadBytes(Utf8Of(Out / Name)), "the user's own");
    }
}

INSTANTIATE_TEST_SUITE_P(Names, AUsersFile,
                         ::testing::Values(".pellam-case-probe", ".PELLAM-CASE-PROBE", "Game.Bin", "game.bin.probe",
                                           ".case-probe"),
                         [](const auto& Info) {
                             std::string Shown;
                             for (const char Byte : Info.param)
                                 Shown += std::isalnum(static_cast<unsigned char>(Byte)) ? Byte : '_';
                             return Shown + "_" + std::to_string(Info.index);
                         });

using FolderQuestionsTest = ScratchDirTest;

// A folder that the user may not add files to still takes new contents into the files it
// has: two outputs that differ in case alone replace their two files, neither refused.
// Permission bits stop root, so the run is made by an unprivileged user.
TEST_F(FolderQuestionsTest, AFolderThatTakesNoNewFileIsNotTakenToFoldCase)
{
    fs::permissions(Dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    fs::create_directory("in");
    WriteBytes("in/a.fx", ResourceBytes("GAME.BIN", "upper"));
    WriteBytes("in/b.fx", ResourceBytes("game.bin", "lower"));
    fs::create_directory("out");
    for (const char* Name : {"out/GAME.BIN", "out/game.bin"}) {
        WriteBytes(Name, "from before");
        fs::permissions(Name,
                        fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    }
    fs::permissions("out", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    TFolderWatch Watch(Dir / "out");
    ASSERT_TRUE(Watch.Watching());
    // The child's exit status: the outcome of b.fx, after a.fx's, or 10 when it cannot
    // drop its privileges, 11 when it may add files to the folder all the same.
    const int Status = RunInChild([] {
        if (!DropPrivileges())
            return 10;
        if (::access("out", W_OK) == 0)
            return 11;
        const TFolder Folder = TFolder::Open("out");
        TListOptions Options;
        const std::vector<TFileOutcome> Outcomes =
            ConvertFiles({{"in/a.fx", &Folder}, {"in/b.fx", &Folder}}, Options, {});
        if (Outcomes.size() != 2 || Outcomes[0].Outcome != TOutcome::Converted)
            return 20;
        return static_cast<int>(Outcomes[1].Outcome);
    });
    EXPECT_EQ(Status, static_cast<int>(TOutcome::Converted))
        << "10: cannot drop privileges; 11: the folder takes new files; 20: a.fx not converted; 2: b.fx refused";
    EXPECT_EQ(ReadBytes("out/GAME.BIN"), "upper");
    EXPECT_EQ(ReadBytes("out/game.bin"), "lower");
    EXPECT_EQ(Watch.Changes(), std::vector<std::string>{});
}

}  // namespace
