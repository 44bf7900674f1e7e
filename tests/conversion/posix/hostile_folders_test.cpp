// Conversions in folders that other programs meddle with: pipes and devices where files
// are expected, files swapped or cut short at the worst moment, a second conversion
// running beside the first. Each case runs in a fresh folder, in a child process under an
// alarm, so that a conversion that blocks fails the case instead of hanging the suite.
#include "conversion/conversion_error.h"
#include "conversion/folder_lock.h"
#include "conversion/in_out_error.h"
#include "conversion/resource.h"
#include "call_hooks.h"
#include "child_process.h"
#include "test_support.h"
#include "tests/support/lirra_reference.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How a conversion ended: "ok", "refused: TEXT", "failed: CODE", or what went wrong with
// the child ("hung", "crashed").
std::string OutcomeOf(const std::function<void()>& Conversion, unsigned Seconds = 20)
{
    int Channel[2];
    if (pipe(Channel) != 0)
        return "no pipe";
    pid_t Child = fork();
    if (Child == 0) {
        close(Channel[0]);
        alarm(Seconds);
        std::string Outcome = "ok";
        try {
            Conversion();
        } catch (const EConversionError& Refusal) {
            Outcome = std::string("refused: ") + Refusal.what();
        } catch (const EInOutError& Failure) {
            Outcome = "failed: " + std::to_string(Failure.ErrorCode());
        } catch (const std::exception& Other) {
            Outcome = std::string("unexpected: ") + Other.what();
        }
        ssize_t Ignored = write(Channel[1], Outcome.data(), Outcome.size());
        static_cast<void>(Ignored);
        _exit(0);
    }
    CallHooks::DisarmAll();  // armed for the child alone
    close(Channel[1]);
    std::string Outcome;
    char Buffer[512];
    for (ssize_t Got; (Got = read(Channel[0], Buffer, sizeof Buffer)) > 0;)
        Outcome.append(Buffer, static_cast<std::size_t>(Got));
    close(Channel[0]);
    int Status = 0;
    waitpid(Child, &Status, 0);
    if (WIFSIGNALED(Status))
        return WTERMSIG(Status) == SIGALRM ? "hung" : "crashed";
    return Outcome;
}

bool StartsWith(const std::string& Text, const std::string& Start)
{
    return Text.compare(0, Start.size(), Start) == 0;
}

std::string Refused(const std::string& Text)
{
    return "refused: " + Text;
}

void Convert(const std::string& Name, bool Wrap)
{
    StatusLog Status;
    ConvertResource(Name, Wrap, Status.Sink());
}

class HostileFolderTest : public ScratchDirTest {
protected:
    void TearDown() override
    {
        CallHooks::DisarmAll();
        ScratchDirTest::TearDown();
    }
};

// ---- what lies under the resource file's name ----

struct InputCase {
    const char* Case;
    std::function<void()> Plant;  // puts something under the name "in.fx"
};

void PrintTo(const InputCase& Case, std::ostream* Out) { *Out << Case.Case; }

class InputThatIsNoFile : public HostileFolderTest, public ::testing::WithParamInterface<InputCase> {};

// A pipe would hold the conversion for good, a device never ends (or ends anywhere):
// both are refused at once, with nothing written.
TEST_P(InputThatIsNoFile, IsRefusedAtOnceWithNothingWritten)
{
    GetParam().Plant();
    const std::set<std::string> Before = FilesHere();
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", true); }),
              Refused("「in.fx」は通常のファイルではありません (パイプ、デバイスまたはフォルダー)。"
                      "変換できるのはディスク上のファイルだけです"));
    EXPECT_EQ(FilesHere(), Before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputThatIsNoFile, ::testing::Values(
    InputCase{"Pipe", [] { ASSERT_EQ(mkfifo("in.fx", 0666), 0); }},
    InputCase{"LinkToRandomDevice", [] { fs::create_symlink("/dev/urandom", "in.fx"); }},
    InputCase{"LinkToZeroDevice", [] { fs::create_symlink("/dev/zero", "in.fx"); }},
    InputCase{"Folder", [] { fs::create_directory("in.fx"); }}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// ---- what appears under a name at the moment the conversion uses it ----

const std::string Carried = VariedBytes(10000, true);

struct MomentCase {
    const char* Case;
    bool Wrap;
    std::function<void()> Arm;  // arms a hook that acts at the moment
    std::string Outcome;        // the whole outcome, or its start when it ends in "*"
    std::map<std::string, std::string> AfterwardsHolds;  // files that must hold exactly this
    std::set<std::string> AfterwardsAbsent;
};

void PrintTo(const MomentCase& Case, std::ostream* Out) { *Out << Case.Case; }

class PlantedAtTheMoment : public HostileFolderTest, public ::testing::WithParamInterface<MomentCase> {};

TEST_P(PlantedAtTheMoment, NeverReportsSuccessWithWrongBytesOrLosesAFile)
{
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", Carried));
    WriteBytes("secret", "not to be copied");
    GetParam().Arm();
    const std::string Outcome = OutcomeOf([&] { Convert("in.fx", GetParam().Wrap); });
    const std::string& Expected = GetParam().Outcome;
    if (!Expected.empty() && Expected.back() == '*')
        EXPECT_TRUE(StartsWith(Outcome, Expected.substr(0, Expected.size() - 1))) << Outcome;
    else
        EXPECT_EQ(Outcome, Expected);
    for (const auto& [Name, Bytes] : GetParam().AfterwardsHolds)
        EXPECT_TRUE(ReadBytes(Name) == Bytes) << Name << " does not hold what it must";
    for (const std::string& Name : GetParam().AfterwardsAbsent)
        EXPECT_FALSE(Exists(Name)) << Name;
}

const std::string Resource = ResourceBytes("OUT.TXT", Carried);

INSTANTIATE_TEST_SUITE_P(Moments, PlantedAtTheMoment, ::testing::Values(
    // Between any look at the output's name and its open, another program links the
    // resource file there: the open file is checked, so the resource file is not emptied.
    MomentCase{"HardLinkToTheInputJustBeforeTheOutputOpens", false,
               [] {
                   CallHooks::BeforeOpen = [](const char* Path, int Flags) {
                       return std::strcmp(Path, "OUT.TXT") == 0 && (Flags & O_CREAT) && link("in.fx", "OUT.TXT") == 0;
                   };
               },
               Refused("出力ファイル「OUT.TXT」は変換中のリソースファイルそのものです"),
               {{"in.fx", Resource}, {"OUT.TXT", Resource}}, {}},
    // A pipe planted under the output's name once the wrap has moved it aside: the open
    // of the new output must fail at once rather than wait for a reader.
    MomentCase{"PipeUnderTheOutputNameAfterTheWrapMovedIt", true,
               [] {
                   CallHooks::AfterRename = [](const char*, const char* NewName) {
                       return std::strcmp(NewName, "tmp$$$OUT.TXT") == 0 && mkfifo("OUT.TXT", 0666) == 0;
                   };
               },
               "failed: *", {{"in.fx", Resource}, {"tmp$$$OUT.TXT", Carried}}, {}},
    // The temporary file swapped for a symbolic link to another file: the pass reads the
    // file it moved aside, or nothing, never the link's target.
    MomentCase{"TemporaryFileSwappedForALink", true,
               [] {
                   CallHooks::AfterRename = [](const char*, const char* NewName) {
                       return std::strcmp(NewName, "tmp$$$OUT.TXT") == 0 && unlink(NewName) == 0 &&
                              symlink("secret", NewName) == 0;
                   };
               },
               Refused("一時ファイル「tmp$$$OUT.TXT」が変換中に別のファイルに入れ替えられました。変換を中止します"),
               {{"in.fx", Resource}, {"secret", "not to be copied"}}, {"OUT.TXT"}},
    // Another program cuts the resource file short after two blocks: the output lacks
    // its end and must not pass for the carried file.
    MomentCase{"ResourceCutShortWhileRead", false,
               [] {
                   CallHooks::AfterRead = [Reads = 0](int, ssize_t) mutable {
                       return ++Reads == 3 && truncate("in.fx", 3000) == 0;
                   };
               },
               Refused("リソースファイルが読み込み中に短くなりました。出力ファイル「OUT.TXT」は 10000 バイトのうち "
                       "4096 バイトしかなく、不完全です"),
               {{"OUT.TXT", Carried.substr(0, 4096)}}, {}},
    // One that grows meanwhile is copied to its new end.
    MomentCase{"ResourceGrowingWhileRead", false,
               [] {
                   CallHooks::AfterRead = [Reads = 0](int, ssize_t) mutable {
                       if (++Reads != 3)
                           return false;
                       int Appending = ::open("in.fx", O_WRONLY | O_APPEND);
                       bool Done = Appending >= 0 && write(Appending, "TAIL", 4) == 4;
                       close(Appending);
                       return Done;
                   };
               },
               "ok", {{"OUT.TXT", Carried + "TAIL"}}, {}}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// ---- two conversions into one folder ----

TEST_F(HostileFolderTest, ASecondConversionIntoAHeldFolderIsRefusedWithNothingWritten)
{
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", "data"));
    TFolderLock Held;
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", true); }), Refused(FolderBusyMessage));
    EXPECT_EQ(FilesHere(), std::set<std::string>{"in.fx"});
}

TEST_F(HostileFolderTest, TheFolderIsFreeAgainOnceAConversionEnds)
{
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", "data"));
    WriteBytes("bad.fx", ResourceBytes("", "data"));
    EXPECT_TRUE(StartsWith(OutcomeOf([] { Convert("bad.fx", false); }), "refused: "));
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", true); }), "ok");
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", false); }), "ok");
}

// Where the folder's file system keeps no locks, the conversion goes on unguarded; any
// other failure to lock is a failure of the conversion.
struct LockFailureCase {
    const char* Case;
    int Errno;
    std::string Outcome;
};

void PrintTo(const LockFailureCase& Case, std::ostream* Out) { *Out << Case.Case; }

class FolderWithoutLocks : public HostileFolderTest, public ::testing::WithParamInterface<LockFailureCase> {};

TEST_P(FolderWithoutLocks, ConvertsUnguardedOrFails)
{
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", "data"));
    CallHooks::FlockFailure = GetParam().Errno;
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", true); }), GetParam().Outcome);
    EXPECT_EQ(Exists("OUT.TXT"), GetParam().Outcome == "ok");
}

INSTANTIATE_TEST_SUITE_P(Errnos, FolderWithoutLocks, ::testing::Values(
    LockFailureCase{"NoLocks", ENOLCK, "ok"},
    LockFailureCase{"NotSupported", EOPNOTSUPP, "ok"},
    LockFailureCase{"NetworkFolderOpenedForReading", EBADF, "ok"},
    LockFailureCase{"DeviceError", EIO, "failed: 1117"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// Polls until Ready() holds; false when the first conversion ended before it did.
bool AwaitMoment(const std::function<bool()>& Ready, pid_t First)
{
    for (;;) {
        if (Ready())
            return true;
        if (waitpid(First, nullptr, WNOHANG) == First)
            return false;
        usleep(200);
    }
}

// Two wrap conversions of one big file into one folder, the second started at several
// moments of the first: each either ends well with exactly the Lirra text or is refused.
TEST_F(HostileFolderTest, TwoWrapConversionsAtOnceNeverGiveWrongBytes)
{
    const std::string Big = VariedBytes(48 * 1024 * 1024, true);
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", Big));
    const std::string Expected = ReferenceWrap(Big);
    auto Size = [](const char* Name) {
        struct stat Status {};
        return ::stat(Name, &Status) == 0 ? Status.st_size : -1;
    };
    const std::vector<std::pair<const char*, std::function<bool()>>> Moments = {
        {"at once", [] { return true; }},
        {"halfway through the copy", [&] { return Size("OUT.TXT") > static_cast<off_t>(Big.size() / 2); }},
        {"during the wrap pass", [&] { return Size("tmp$$$OUT.TXT") >= 0; }},
    };
    int Overlapped = 0;
    for (const auto& [Moment, Ready] : Moments) {
        fs::remove("OUT.TXT");
        pid_t First = fork();
        if (First == 0) {
            alarm(120);
            try {
                Convert("in.fx", true);
                _exit(0);
            } catch (...) {
                _exit(1);
            }
        }
        bool During = AwaitMoment(Ready, First);
        const std::string Second = OutcomeOf([] { Convert("in.fx", true); }, 120);
        int Status = 0;
        waitpid(First, &Status, 0);
        if (During)
            ++Overlapped;
        EXPECT_TRUE(Second == "ok" || Second == Refused(FolderBusyMessage)) << Moment << ": " << Second;
        EXPECT_TRUE(Status == 0 || Second == "ok") << Moment << ": the first failed beside a second one";
        EXPECT_TRUE(ReadBytes("OUT.TXT") == Expected) << Moment << ": the output is not the Lirra text";
        EXPECT_FALSE(Exists("tmp$$$OUT.TXT")) << Moment;
    }
    EXPECT_GT(Overlapped, 0) << "no second conversion started while the first ran";
}

// ---- two spellings of one name ----

// Where the file system tells letter cases apart, x.fx and X.FX are two files, and the
// conversion writes the second beside the first.
TEST_F(HostileFolderTest, OnACaseSensitiveFileSystemTheOtherSpellingIsAnotherFile)
{
    const std::string Contents = ResourceBytes("X.FX", "carried");
    WriteBytes("x.fx", Contents);
    EXPECT_EQ(OutcomeOf([] { Convert("x.fx", false); }), "ok");
    EXPECT_EQ(ReadBytes("x.fx"), Contents);
    EXPECT_EQ(ReadBytes("X.FX"), "carried");
}

}  // namespace
