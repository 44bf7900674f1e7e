// Conversions on real mounts that bend POSIX: one folder seen through two mounts (an
// overlay and its upper folder, a FUSE mirror and the folder it mirrors), a FUSE mirror
// that numbers inodes itself, reports size 0 or returns short reads, and sshfs against an
// sshd of the test's own on 127.0.0.1. Needs root (mounts); skipped, with the reason,
// where a mount cannot be made.
#include "call_hooks.h"
#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"
#include "test_support.h"
#include "tests/support/lirra_reference.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool RunShell(const std::string& Command)
{
    return std::system((Command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const fs::path& Path)
{
    return "'" + Path.string() + "'";
}

dev_t DeviceOf(const fs::path& Path)
{
    struct stat Status {};
    return ::stat(Path.c_str(), &Status) == 0 ? Status.st_dev : 0;
}

// Waits for a mount to appear on Point, which lies in Parent: up to a minute, a bound that
// only a mount that never comes reaches.
bool AwaitMount(const fs::path& Point, const fs::path& Parent)
{
    const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < GiveUp) {
        if (DeviceOf(Point) != 0 && DeviceOf(Point) != DeviceOf(Parent))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A child process started from a command line, stopped (and awaited) at the end.
class TDaemon {
public:
    bool Start(const std::vector<std::string>& Arguments)
    {
        Pid = fork();
        if (Pid == 0) {
            std::vector<char*> Argv;
            for (const std::string& Argument : Arguments)
                Argv.push_back(const_cast<char*>(Argument.c_str()));
            Argv.push_back(nullptr);
            int Null = ::open("/dev/null", O_RDWR);
            dup2(Null, 1);
            dup2(Null, 2);
            execv(Argv[0], Argv.data());
            _exit(127);
        }
        return Pid > 0;
    }

    // Waits for the process to end by itself (a FUSE daemon after its unmount), or ends it.
    void Stop(bool Kill)
    {
        if (Pid <= 0)
            return;
        if (Kill)
            ::kill(Pid, SIGTERM);
        for (int Try = 0; Try < 300; ++Try) {
            if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
                Pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
        Pid = -1;
    }

    // Whether it has not ended (nor been stopped) yet.
    bool Running()
    {
        if (Pid > 0 && waitpid(Pid, nullptr, WNOHANG) == Pid)
            Pid = -1;
        return Pid > 0;
    }

    ~TDaemon() { Stop(true); }

private:
    pid_t Pid = -1;
};

// Each case: a folder "folder" and the mount "view" that shows it, in a scratch folder.
class MountTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting needs root";
        Folder = Dir / "folder";
        View = Dir / "view";
        fs::create_directory(Folder);
        fs::create_directory(View);
    }

    void TearDown() override
    {
        CallHooks::DisarmAll();
        fs::current_path(Dir);
        if (Mounted && !RunShell("umount " + Quoted(View)))
            RunShell("umount -l " + Quoted(View));
        Daemon.Stop(false);
        // Never remove the folders through a mount that stayed.
        if (DeviceOf(View) == DeviceOf(Dir))
            ScratchDirTest::TearDown();
    }

    // The overlay: "folder" is its upper folder, "view" the merged one.
    void MountOverlay()
    {
        fs::create_directory(Dir / "lower");
        fs::create_directory(Dir / "work");
        ASSERT_TRUE(RunShell("mount -t overlay overlay -o lowerdir=" + Quoted(Dir / "lower") +
                             ",upperdir=" + Quoted(Folder) + ",workdir=" + Quoted(Dir / "work") + " " + Quoted(View)))
            << "mount -t overlay failed";
        Mounted = true;
    }

    // The FUSE mirror of "folder" on "view", with its options.
    void MountMirror(const std::vector<std::string>& Options)
    {
        if (!fs::exists("/dev/fuse"))
            GTEST_SKIP() << "no /dev/fuse";
        std::vector<std::string> Arguments = {MIRROR_FS};
        Arguments.insert(Arguments.end(), Options.begin(), Options.end());
        Arguments.insert(Arguments.end(), {Folder.string(), View.string(), "-f", "-s"});
        ASSERT_TRUE(Daemon.Start(Arguments));
        Mounted = true;
        ASSERT_TRUE(AwaitMount(View, Dir)) << "the mirror did not mount";
    }

    fs::path Folder;
    fs::path View;
    bool Mounted = false;
    TDaemon Daemon;
};

// ---- one file seen through two mounts ----

enum class TKind { Overlay, Mirror };

struct SecondViewCase {
    const char* Case;
    TKind Kind;
    bool NamedThroughView;  // the resource file named through the view, else through the folder
    bool Wrap;
};

void PrintTo(const SecondViewCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class SecondView : public MountTest, public ::testing::WithParamInterface<SecondViewCase> {};

// The resource file stores its own name, and the current directory is the other view of
// its folder: the output would be the resource file itself. It is refused, and the
// resource file stays whole.
TEST_P(SecondView, OfTheResourceFileIsRefusedAndTheFileStays)
{
    const std::string Contents = ResourceBytes("r.fx", VariedBytes(10000, true));
    WriteBytes("folder/r.fx", Contents);
    if (GetParam().Kind == TKind::Overlay)
        MountOverlay();
    else
        MountMirror({});
    if (HasFatalFailure() || IsSkipped())
        return;
    const fs::path Named = (GetParam().NamedThroughView ? View : Folder) / "r.fx";
    fs::current_path(GetParam().NamedThroughView ? Folder : View);
    StatusLog Status;
    // The resource file is named in another folder, so the text names the output by its
    // full path in the current directory.
    EXPECT_THROW_MSG(ConvertResource(Named.string(), GetParam().Wrap, Status.Sink()), EConversionError,
                     "出力ファイル「" + (fs::current_path() / "r.fx").string() +
                         "」は変換中のリソースファイルそのものです");
    EXPECT_TRUE(ReadBytes(Named.string()) == Contents) << "the resource file was changed";
    EXPECT_EQ(FilesHere(), std::set<std::string>{"r.fx"});
}

INSTANTIATE_TEST_SUITE_P(
    Views, SecondView,
    ::testing::Values(SecondViewCase{"OverlayUpperFileIntoTheMergedView", TKind::Overlay, false, false},
                      SecondViewCase{"OverlayMergedFileIntoTheUpperFolder", TKind::Overlay, true, false},
                      SecondViewCase{"OverlayWithTheWrap", TKind::Overlay, false, true},
                      SecondViewCase{"FolderFileIntoTheMirror", TKind::Mirror, false, false},
                      SecondViewCase{"MirroredFileIntoTheFolder", TKind::Mirror, true, false},
                      SecondViewCase{"MirrorWithTheWrap", TKind::Mirror, true, true}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// ---- a mirror that bends POSIX ----

struct BentCase {
    const char* Case;
    std::vector<std::string> Options;  // of mirror_fs
    bool Wrap;
};

void PrintTo(const BentCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class BentMirror : public MountTest, public ::testing::WithParamInterface<BentCase> {};

// The resource file and the output both on the mirror, an earlier output there too:
// afterwards the folder holds the resource file and the whole carried file (or its Lirra
// text), and nothing else.
TEST_P(BentMirror, ConvertsTheWholeFile)
{
    const std::string Carried = VariedBytes(300 * 1024, true);
    WriteBytes("folder/r.fx", ResourceBytes("OUT.TXT", Carried));
    WriteBytes("folder/OUT.TXT", "an earlier output");
    MountMirror(GetParam().Options);
    if (HasFatalFailure() || IsSkipped())
        return;
    fs::current_path(View);
    StatusLog Status;
    EXPECT_NO_THROW(ConvertResource("r.fx", GetParam().Wrap, Status.Sink()));
    fs::current_path(Folder);
    EXPECT_TRUE(ReadBytes("OUT.TXT") == (GetParam().Wrap ? ReferenceWrap(Carried) : Carried))
        << "OUT.TXT holds " << ReadBytes("OUT.TXT").size() << " bytes";
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.TXT"}));
}

INSTANTIATE_TEST_SUITE_P(
    Mirrors, BentMirror,
    ::testing::Values(BentCase{"SizeZero", {"--zero-size"}, false},
                      BentCase{"SizeZeroWithTheWrap", {"--zero-size"}, true},
                      BentCase{"ShortReads", {"--short-reads=100"}, false},
                      BentCase{"ShortReadsWithTheWrap", {"--short-reads=100"}, true},
                      BentCase{"NoRenameThatRefusesToReplace", {"--no-noreplace"}, true},
                      BentCase{"AllAtOnce", {"--zero-size", "--short-reads=1000", "--no-noreplace"}, true}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// A file system that reports size 0 still has the bytes that a byte 26 cuts off the text
// counted in the note, and the text is what comes before the mark.
TEST_F(MountTest, AnEndMarkOnAFileOfReportedSizeZeroStillReportsTheBytesItCutOff)
{
    const std::string Carried = VariedBytes(1000, true) + "\x1A" + VariedBytes(499, true);
    WriteBytes("folder/r.fx", ResourceBytes("OUT.TXT", Carried));
    MountMirror({"--zero-size"});
    if (HasFatalFailure() || IsSkipped())
        return;
    fs::current_path(View);
    StatusLog Status;
    const std::optional<TWrittenFile> Written = ConvertResource("r.fx", true, Status.Sink());
    ASSERT_TRUE(Written);
    EXPECT_EQ(Written->Note, "Lirra 形式のテキストは Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット "
                             "1000 の 0x1A から後ろの 500 バイトはテキストに入っていません");
    fs::current_path(Folder);
    EXPECT_TRUE(ReadBytes("OUT.TXT") == ReferenceWrap(Carried.substr(0, 1000)));
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.TXT"}));
}

// A copy stopped on a file system that reports size 0 cannot say that the output is whole
// or how much is missing: it says how much it holds, and that it may be incomplete.
TEST_F(MountTest, AStopOnAFileOfReportedSizeZeroSaysTheOutputMayBeIncomplete)
{
    const std::string Carried = VariedBytes(10000, true);
    WriteBytes("folder/r.fx", ResourceBytes("OUT.BIN", Carried));
    MountMirror({"--zero-size"});
    if (HasFatalFailure() || IsSkipped())
        return;
    fs::current_path(View);
    struct Stop {};
    std::vector<std::string> Stopped;
    TListSinks Sinks;
    Sinks.Progress = [](const TProgress& Reached) {
        if (Reached.Done >= 4096)
            throw Stop{};
    };
    Sinks.Finished = [&](const TFileOutcome& Outcome) { Stopped.push_back(Outcome.Text); };
    EXPECT_THROW(ConvertResourceList({"r.fx"}, false, Sinks), Stop);
    fs::current_path(Folder);
    ASSERT_FALSE(Stopped.empty());
    const std::size_t Held = ReadBytes("OUT.BIN").size();
    EXPECT_GE(Held, 4096u);
    EXPECT_EQ(Stopped.back(), "変換を中断しました。出力ファイル「OUT.BIN」は " + std::to_string(Held) +
                                  " バイトまで書き出したところです。リソースファイルの大きさが分からないため、"
                                  "不完全かもしれません");
}

// Where the move aside cannot refuse to replace and goes another way, a temporary file
// that another program really swaps is still refused, and the other file is not deleted.
TEST_F(MountTest, ASwappedTemporaryFileIsRefusedWithoutARenameThatRefusesToReplace)
{
    WriteBytes("folder/r.fx", ResourceBytes("OUT.TXT", VariedBytes(5000, true)));
    MountMirror({"--no-noreplace"});
    if (HasFatalFailure() || IsSkipped())
        return;
    fs::current_path(View);
    CallHooks::AfterRename = [](const char*, const char* NewName) {
        return std::strcmp(NewName, "tmp$$$OUT.TXT") == 0 && unlink(NewName) == 0 &&
               (WriteBytes(NewName, "another program's"), true);
    };
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource("r.fx", true, Status.Sink()), EConversionError,
                     "一時ファイル「tmp$$$OUT.TXT」が変換中に別のファイルに入れ替えられました。変換を中止します");
    EXPECT_EQ(ReadBytes("tmp$$$OUT.TXT"), "another program's");
}

// ---- sshfs ----

// A TCP port that nothing listens on now.
int FreePort()
{
    int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Size = sizeof Address;
    int Port = 0;
    if (::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0 &&
        ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Size) == 0)
        Port = ntohs(Address.sin_port);
    ::close(Socket);
    return Port;
}

bool Accepts(int Port)
{
    int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<std::uint16_t>(Port));
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool Connected = ::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
    ::close(Socket);
    return Connected;
}

// "view" is an sshfs mount, with its default options, of "folder" through an sshd on
// 127.0.0.1 that the test starts with a configuration and keys of its own.
class SshfsTest : public MountTest {
protected:
    void SetUp() override
    {
        MountTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* Tool : {"/usr/sbin/sshd", "/usr/bin/ssh-keygen", "/usr/bin/sshfs"})
            if (!fs::exists(Tool))
                GTEST_SKIP() << Tool << " is not installed";
        if (!fs::exists("/dev/fuse"))
            GTEST_SKIP() << "no /dev/fuse";
        const fs::path Keys = Dir / "ssh";
        fs::create_directory(Keys);
        fs::create_directories("/run/sshd");  // sshd's own empty folder for its unprivileged part
        ASSERT_TRUE(RunShell("ssh-keygen -q -t ed25519 -N '' -f " + Quoted(Keys / "host")));
        ASSERT_TRUE(RunShell("ssh-keygen -q -t ed25519 -N '' -f " + Quoted(Keys / "user")));
        fs::copy_file(Keys / "user.pub", Keys / "authorized_keys");
        // The port that FreePort found may be taken before sshd binds it (another test,
        // another program), and what answers on it then is not this sshd: a few ports are
        // tried before the setup gives up.
        bool Through = false;
        for (int Attempt = 0; Attempt < 5 && !Through; ++Attempt)
            Through = MountThroughSshd(Keys);
        ASSERT_TRUE(Through) << "sshd did not listen, or sshfs did not mount, on any of five ports";
        Mounted = true;
        ASSERT_TRUE(AwaitMount(View, Dir));
    }

    void TearDown() override
    {
        MountTest::TearDown();
        Sshd.Stop(true);
    }

    // Starts sshd on a free port and mounts "view" through it; false, with sshd stopped,
    // when sshd ends early or does not listen, or sshfs does not mount.
    bool MountThroughSshd(const fs::path& Keys)
    {
        const int Port = FreePort();
        if (Port == 0)
            return false;
        WriteBytes(
            (Keys / "sshd_config").string(),
            "Port " + std::to_string(Port) + "\nListenAddress 127.0.0.1\nHostKey " + (Keys / "host").string() +
                "\nAuthorizedKeysFile " + (Keys / "authorized_keys").string() +
                "\nPermitRootLogin prohibit-password\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                "StrictModes no\nUsePAM no\nPidFile none\nSubsystem sftp internal-sftp\n");
        if (!Sshd.Start({"/usr/sbin/sshd", "-D", "-e", "-f", (Keys / "sshd_config").string()}))
            return false;
        bool Listening = false;
        const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < GiveUp && Sshd.Running() && !(Listening = Accepts(Port)))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Listening && Sshd.Running() &&
            RunShell("timeout 60 sshfs -p " + std::to_string(Port) + " -o IdentityFile=" + Quoted(Keys / "user") +
                     " -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes root@127.0.0.1:" +
                     Quoted(Folder) + " " + Quoted(View)))
            return true;
        Sshd.Stop(true);
        return false;
    }

    TDaemon Sshd;
};

TEST_F(SshfsTest, TheWrapWorksAndLeavesNoTemporaryFile)
{
    const std::string Carried = VariedBytes(200 * 1024, true);
    WriteBytes("folder/r.fx", ResourceBytes("OUT.TXT", Carried));
    fs::current_path(View);
    StatusLog Status;
    EXPECT_NO_THROW(ConvertResource("r.fx", true, Status.Sink()));
    fs::current_path(Folder);
    EXPECT_TRUE(ReadBytes("OUT.TXT") == ReferenceWrap(Carried)) << "the output is not the Lirra text";
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.TXT"}));
}

TEST_F(SshfsTest, TheResourceFileThroughTheOtherViewIsRefusedAndStays)
{
    const std::string Contents = ResourceBytes("r.fx", VariedBytes(10000, true));
    WriteBytes("folder/r.fx", Contents);
    fs::current_path(View);
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource((Folder / "r.fx").string(), false, Status.Sink()), EConversionError,
                     "出力ファイル「" + (fs::current_path() / "r.fx").string() +
                         "」は変換中のリソースファイルそのものです");
    EXPECT_TRUE(ReadBytes((Folder / "r.fx").string()) == Contents);
}

}  // namespace
