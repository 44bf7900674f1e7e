// Conversions in folders that other programs meddle with: pipes and devices where files
// are expected, files swapped or cut short at the worst moment, a second conversion
// running beside the first. Each case runs in a fresh folder, in a child process under an
// alarm, so that a conversion that blocks fails the case instead of hanging the suite.
#include "call_hooks.h"
#include "child_process.h"
#include "conversion/conversion_error.h"
#include "conversion/folder.h"
#include "conversion/folder_lock.h"
#include "conversion/in_out_error.h"
#include "conversion/refusal_texts.h"
#include "conversion/resource.h"
#include "conversion/text_file.h"
#include "test_support.h"
#include "tests/support/lirra_reference.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How a conversion ended: "ok", "refused: TEXT", "failed: CODE", or what went wrong with
// the child ("hung", "crashed"). The hooks stay as they are in this process: a hook may
// call this while it runs.
std::string OutcomeInChild(const std::function<void()>& Conversion, unsigned Seconds = 20)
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

// The same, with the hooks armed for the child alone.
std::string OutcomeOf(const std::function<void()>& Conversion, unsigned Seconds = 20)
{
    std::string Outcome = OutcomeInChild(Conversion, Seconds);
    CallHooks::DisarmAll();
    return Outcome;
}

bool StartsWith(const std::string& Text, const std::string& Start)
{
    return Text.compare(0, Start.size(), Start) == 0;
}

bool EndsWith(const std::string& Text, const std::string& End)
{
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// Whether a descriptor reads the resource file "in.fx" of the case's folder.
bool IsResourceFile(int Descriptor)
{
    return EndsWith(CallHooks::PathOfDescriptor(Descriptor), "/in.fx");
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

void PrintTo(const InputCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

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

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputThatIsNoFile,
    ::testing::Values(InputCase{"Pipe", [] { ASSERT_EQ(mkfifo("in.fx", 0666), 0); }},
                      InputCase{"LinkToRandomDevice", [] { fs::create_symlink("/dev/urandom", "in.fx"); }},
                      InputCase{"LinkToZeroDevice", [] { fs::create_symlink("/dev/zero", "in.fx"); }},
                      InputCase{"Folder", [] { fs::create_directory("in.fx"); }}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// ---- what appears under a name at the moment the conversion uses it ----

const std::string Carried = VariedBytes(10000, true);

struct MomentCase {
    const char* Case;
    bool Wrap;
    std::function<void()> Arm;                           // arms a hook that acts at the moment
    std::string Outcome;                                 // the whole outcome, or its start when it ends in "*"
    std::map<std::string, std::string> AfterwardsHolds;  // files that must hold exactly this
    std::set<std::string> AfterwardsAbsent;
};

void PrintTo(const MomentCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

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

INSTANTIATE_TEST_SUITE_P(
    Moments, PlantedAtTheMoment,
    ::testing::Values(
        // Between any look at the output's name and its open, another program links the
        // resource file there: the open file is checked, so the resource file is not emptied.
        MomentCase{"HardLinkToTheInputJustBeforeTheOutputOpens",
                   false,
                   [] {
                       CallHooks::BeforeOpen = [](const char* Path, int Flags) {
                           return std::strcmp(Path, "OUT.TXT") == 0 && (Flags & O_CREAT) &&
                                  link("in.fx", "OUT.TXT") == 0;
                       };
                   },
                   Refused("出力ファイル「OUT.TXT」は変換中のリソースファイルそのものです"),
                   {{"in.fx", Resource}, {"OUT.TXT", Resource}},
                   {}},
        // Between the extraction and the wrap, another program puts its own file under the
        // output's name: the wrap must not take it for the extracted file.
        MomentCase{"OutputSwappedBeforeTheWrapOpensIt",
                   true,
                   [] {
                       CallHooks::BeforeOpen = [](const char* Path, int Flags) {
                           return std::strcmp(Path, "OUT.TXT") == 0 && !(Flags & O_CREAT) && unlink("OUT.TXT") == 0 &&
                                  link("secret", "OUT.TXT") == 0;
                       };
                   },
                   Refused("出力ファイル「OUT.TXT」が変換中に別のファイルに入れ替えられました。変換を中止します"),
                   {{"in.fx", Resource}, {"secret", "not to be copied"}, {"OUT.TXT", "not to be copied"}},
                   {"tmp$$$OUT.TXT"}},
        // Once the wrap has moved the output aside, a pipe or another program's file planted
        // under the freed name is neither waited on nor written into.
        MomentCase{"PipeUnderTheOutputNameAfterTheWrapMovedIt",
                   true,
                   [] {
                       CallHooks::AfterRename = [](const char*, const char* NewName) {
                           return std::strcmp(NewName, "tmp$$$OUT.TXT") == 0 && mkfifo("OUT.TXT", 0666) == 0;
                       };
                   },
                   Refused("変換中に出力ファイル「OUT.TXT」の名前に別のファイルが置かれました。変換を中止します"
                           " (抽出したファイルは一時ファイル「tmp$$$OUT.TXT」に残っています)"),
                   {{"in.fx", Resource}, {"tmp$$$OUT.TXT", Carried}},
                   {}},
        MomentCase{"HardLinkUnderTheOutputNameAfterTheWrapMovedIt",
                   true,
                   [] {
                       CallHooks::AfterRename = [](const char*, const char* NewName) {
                           return std::strcmp(NewName, "tmp$$$OUT.TXT") == 0 && link("secret", "OUT.TXT") == 0;
                       };
                   },
                   "refused: *",
                   {{"in.fx", Resource}, {"tmp$$$OUT.TXT", Carried}, {"secret", "not to be copied"}},
                   {}},
        // The temporary file moved away during the pass and a link planted under its name:
        // the text is still made from the file moved aside, and the final delete leaves the
        // name alone, since it no longer denotes that file.
        MomentCase{"TemporaryNameTakenOverDuringThePass",
                   true,
                   [] {
                       CallHooks::BeforeOpen = [](const char* Path, int Flags) {
                           return std::strcmp(Path, "OUT.TXT") == 0 && (Flags & O_EXCL) &&
                                  rename("tmp$$$OUT.TXT", "moved") == 0 && symlink("secret", "tmp$$$OUT.TXT") == 0;
                       };
                   },
                   "ok",
                   {{"OUT.TXT", ReferenceWrap(Carried)},
                    {"moved", Carried},
                    {"tmp$$$OUT.TXT", "not to be copied"},
                    {"secret", "not to be copied"}},
                   {}},
        // The temporary file swapped for a symbolic link to another file: the pass reads the
        // file it moved aside, or nothing, never the link's target.
        MomentCase{"TemporaryFileSwappedForALink",
                   true,
                   [] {
                       CallHooks::AfterRename = [](const char*, const char* NewName) {
                           return std::strcmp(NewName, "tmp$$$OUT.TXT") == 0 && unlink(NewName) == 0 &&
                                  symlink("secret", NewName) == 0;
                       };
                   },
                   Refused("一時ファイル「tmp$$$OUT.TXT」が変換中に別のファイルに入れ替えられました。変換を中止します"),
                   {{"in.fx", Resource}, {"secret", "not to be copied"}},
                   {"OUT.TXT"}},
        // Another program cuts the resource file short after two blocks: the output lacks
        // its end and must not pass for the carried file.
        MomentCase{"ResourceCutShortWhileRead",
                   false,
                   [] {
                       CallHooks::AfterRead = [Reads = 0](int Descriptor, ssize_t) mutable {
                           return IsResourceFile(Descriptor) && ++Reads == 3 && truncate("in.fx", 3000) == 0;
                       };
                   },
                   Refused("リソースファイルが読み込み中に短くなりました。出力ファイル「OUT.TXT」は 10000 バイトのうち "
                           "4096 バイトしかなく、不完全です"),
                   {{"OUT.TXT", Carried.substr(0, 4096)}},
                   {}},
        // One that grows meanwhile is copied to its new end.
        MomentCase{"ResourceGrowingWhileRead",
                   false,
                   [] {
                       CallHooks::AfterRead = [Reads = 0](int Descriptor, ssize_t) mutable {
                           if (!IsResourceFile(Descriptor) || ++Reads != 3)
                               return false;
                           int Appending = ::open("in.fx", O_WRONLY | O_APPEND);
                           bool Done = Appending >= 0 && write(Appending, "TAIL", 4) == 4;
                           close(Appending);
                           return Done;
                       };
                   },
                   "ok",
                   {{"OUT.TXT", Carried + "TAIL"}},
                   {}}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// Another program cuts the temporary file short while the wrap pass reads it: the pass
// counts what it read against the size the file had when it opened it, fails, and keeps
// the temporary file.
TEST_F(HostileFolderTest, TemporaryFileCutShortDuringTheWrapFailsAndStays)
{
    const std::string Big = VariedBytes(400 * 1024, true);
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", Big));
    CallHooks::AfterRead = [](int Descriptor, ssize_t Result) {
        return Result > 0 && EndsWith(CallHooks::PathOfDescriptor(Descriptor), "/tmp$$$OUT.TXT") &&
               truncate("tmp$$$OUT.TXT", 100000) == 0;
    };
    const std::string Outcome = OutcomeOf([] { Convert("in.fx", true); });
    const auto FirstRead = static_cast<std::size_t>(TTextFile::BufferSize);
    EXPECT_EQ(
        Outcome,
        Refused("一時ファイル「tmp$$$OUT.TXT」が Lirra 形式への変換中に短くなりました。出力ファイル「OUT.TXT」は " +
                std::to_string(Big.size()) + " バイトのうち " + std::to_string(FirstRead) +
                " バイトしか変換されておらず、不完全です (一時ファイルは削除していません)"));
    EXPECT_TRUE(ReadBytes("tmp$$$OUT.TXT") == Big.substr(0, 100000)) << "the temporary file must stay";
    EXPECT_TRUE(ReadBytes("OUT.TXT") == ReferenceWrap(Big.substr(0, FirstRead)));
}

// A read may return fewer bytes than asked before the end: the header is read until it
// has its 128 bytes, and the copy until a read returns nothing.
class ShortReadsOfTheResource : public HostileFolderTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ShortReadsOfTheResource, StillGiveTheWholeCarriedFile)
{
    const std::string CarriedFile = VariedBytes(5000, true);
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", CarriedFile));
    CallHooks::ShortReads = {"/in.fx", GetParam()};
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", false); }), "ok");
    EXPECT_TRUE(ReadBytes("OUT.TXT") == CarriedFile);
    CallHooks::ShortReads = {"/in.fx", GetParam()};
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", true); }), "ok");
    EXPECT_TRUE(ReadBytes("OUT.TXT") == ReferenceWrap(CarriedFile));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortReadsOfTheResource, ::testing::Values(1, 50, 127, 1000));

// ---- two conversions into one folder ----

TEST_F(HostileFolderTest, ASecondConversionIntoAHeldFolderIsRefusedWithNothingWritten)
{
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", "data"));
    TFolderLock Held(TFolder::Current());
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", true); }), Refused(RefusalText::FolderBusy()));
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

void PrintTo(const LockFailureCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class FolderWithoutLocks : public HostileFolderTest, public ::testing::WithParamInterface<LockFailureCase> {};

TEST_P(FolderWithoutLocks, ConvertsUnguardedOrFails)
{
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", "data"));
    CallHooks::FlockFailure = GetParam().Errno;
    EXPECT_EQ(OutcomeOf([] { Convert("in.fx", true); }), GetParam().Outcome);
    EXPECT_EQ(Exists("OUT.TXT"), GetParam().Outcome == "ok");
}

INSTANTIATE_TEST_SUITE_P(Errnos, FolderWithoutLocks,
                         ::testing::Values(LockFailureCase{"NoLocks", ENOLCK, "ok"},
                                           LockFailureCase{"NotSupported", EOPNOTSUPP, "ok"},
                                           LockFailureCase{"NetworkFolderOpenedForReading", EBADF, "ok"},
                                           LockFailureCase{"DeviceError", EIO, "failed: 1117"}),
                         [](const auto& Info) { return std::string(Info.param.Case); });

// A folder that may be written but not read cannot be locked, and is written all the
// same.
TEST_F(HostileFolderTest, AFolderThatCannotBeReadIsWrittenUnguarded)
{
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", "data"));
    fs::create_directory("dropbox");
    ASSERT_EQ(chmod("dropbox", 0333), 0);
    ASSERT_EQ(chmod("in.fx", 0644), 0);
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    const std::string ResourcePath = (Dir / "in.fx").string();
    const std::string Outcome = OutcomeOf([&] {
        if (!DropPrivileges() || chdir("dropbox") != 0)
            throw std::runtime_error("cannot become another user in the drop box");
        Convert(ResourcePath, false);
    });
    chmod("dropbox", 0755);
    EXPECT_EQ(Outcome, "ok");
    EXPECT_EQ(ReadBytes("dropbox/OUT.TXT"), "data");
}

// Two wrap conversions of one file into one folder, the second run to its end at a given
// moment of the first by a hook in the first. Started before the first holds the folder,
// the second converts and the first converts again after it; started later, it is
// refused. Either way the output is exactly the Lirra text and no temporary file stays.
struct SecondConversionMoment {
    const char* Moment;
    std::function<void(std::function<void()> StartSecond)> Arm;
    std::string SecondOutcome;
};

TEST_F(HostileFolderTest, TwoWrapConversionsAtOnceNeverGiveWrongBytes)
{
    const std::string LargeCarried = VariedBytes(64 * 1024, true);
    WriteBytes("in.fx", ResourceBytes("OUT.TXT", LargeCarried));
    const std::string Expected = ReferenceWrap(LargeCarried);
    auto Size = [](const char* Name) {
        struct stat Status {};
        return ::stat(Name, &Status) == 0 ? Status.st_size : -1;
    };
    const off_t Half = static_cast<off_t>(LargeCarried.size() / 2);
    const std::vector<SecondConversionMoment> Moments = {
        {"before the first locks the folder",
         [](auto StartSecond) {
             CallHooks::BeforeOpen = [=](const char* Path, int Flags) {
                 return std::strcmp(Path, ".") == 0 && (Flags & O_DIRECTORY) && (StartSecond(), true);
             };
         },
         "ok"},
        {"halfway through the copy",
         [&](auto StartSecond) {
             CallHooks::AfterRead = [=](int, ssize_t) { return Size("OUT.TXT") >= Half && (StartSecond(), true); };
         },
         Refused(RefusalText::FolderBusy())},
        {"once the wrap has moved the output aside",
         [](auto StartSecond) {
             CallHooks::AfterRename = [=](const char*, const char* NewName) {
                 return std::strcmp(NewName, "tmp$$$OUT.TXT") == 0 && (StartSecond(), true);
             };
         },
         Refused(RefusalText::FolderBusy())},
        {"as the wrap creates the output anew",
         [](auto StartSecond) {
             CallHooks::BeforeOpen = [=](const char* Path, int Flags) {
                 return std::strcmp(Path, "OUT.TXT") == 0 && (Flags & O_EXCL) && (StartSecond(), true);
             };
         },
         Refused(RefusalText::FolderBusy())},
    };
    // Each case by name, not unpacked: clang before 16 cannot capture unpacked names.
    for (const SecondConversionMoment& Case : Moments) {
        fs::remove("OUT.TXT");
        const std::string First = OutcomeOf([&] {
            std::string Second = "never started: the moment did not come";
            Case.Arm([&Second] { Second = OutcomeInChild([] { Convert("in.fx", true); }); });
            Convert("in.fx", true);
            if (Second != Case.SecondOutcome)
                throw std::runtime_error("the second conversion: " + Second);
        });
        EXPECT_EQ(First, "ok") << Case.Moment;
        EXPECT_TRUE(ReadBytes("OUT.TXT") == Expected) << Case.Moment << ": the output is not the Lirra text";
        EXPECT_FALSE(Exists("tmp$$$OUT.TXT")) << Case.Moment;
    }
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
