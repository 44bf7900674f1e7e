#include "conversion/repack.h"

#include "call_hooks.h"
#include "child_process.h"
#include "conversion/conversion_error.h"
#include "conversion/folder.h"
#include "conversion/in_out_error.h"
#include "test_support.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RepackPosixTest : public ScratchDirTest {
protected:
    void TearDown() override
    {
        CallHooks::DisarmAll();
        ScratchDirTest::TearDown();
    }

    static std::optional<TRepackedFile> Repack(const TRepackOptions& Options = {})
    {
        const TFolder Here = TFolder::Current();
        return RepackResource("r.fx", Here, Options, [](const std::string&) {});
    }

    static ino_t InodeOf(const std::string& Name)
    {
        struct stat Status {};
        return ::lstat(Name.c_str(), &Status) == 0 ? Status.st_ino : 0;
    }
};

// The child's exit status for a repack that raised EInOutError about What: 0, or what went
// otherwise.
int FailsWritingAbout(const std::string& What)
{
    try {
        const TFolder Here = TFolder::Current();
        RepackResource("r.fx", Here, {}, [](const std::string&) {});
    } catch (const EInOutError& Failure) {
        return Failure.Subject() == What ? 0 : 12;
    }
    return 11;
}

// A disk that fills while the new file is written: the original stays whole, and neither
// the temporary file nor a backup is left.
TEST_F(RepackPosixTest, AFullDiskMidwayLeavesTheOriginalWhole)
{
    const std::string Original = ResourceBytes("OUT.BIN", VariedBytes(5000));
    WriteBytes("r.fx", Original);
    WriteBytes("OUT.BIN", VariedBytes(6000));
    const int Status = RunInChild([] {
        if (!LimitFileSize(3000))
            return 10;
        return FailsWritingAbout(
            "新しいリソースファイル (一時ファイル「tmp$$$r.fx」) に書き込めません。元のリソースファイルはそのままです");
    });
    EXPECT_EQ(Status, 0) << "10: no limit, 11: no failure, 12: another subject";
    EXPECT_EQ(ReadBytes("r.fx"), Original);
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.BIN"}));
}

// Where the file system keeps no second names the backup is a copy; a disk that fills
// during the copy leaves the original and the earlier backup as they were.
TEST_F(RepackPosixTest, WithoutSecondNamesTheBackupIsACopy)
{
    const std::string Original = ResourceBytes("OUT.BIN", VariedBytes(5000));
    WriteBytes("r.fx", Original);
    WriteBytes("r.fx~", "earlier");
    WriteBytes("OUT.BIN", "short");
    CallHooks::LinkFailure = EPERM;
    const int Status = RunInChild([] {
        if (!LimitFileSize(3000))
            return 10;
        return FailsWritingAbout("バックアップ「r.fx~」を作れません。元のリソースファイルはそのままです");
    });
    EXPECT_EQ(Status, 0) << "10: no limit, 11: no failure, 12: another subject";
    EXPECT_EQ(ReadBytes("r.fx"), Original);
    EXPECT_EQ(ReadBytes("r.fx~"), "earlier");
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "r.fx~", "OUT.BIN"}));

    const ino_t OriginalInode = InodeOf("r.fx");
    ASSERT_TRUE(Repack());
    EXPECT_EQ(ReadBytes("r.fx~"), Original);
    EXPECT_NE(InodeOf("r.fx~"), OriginalInode);
    EXPECT_EQ(ReadBytes("r.fx"), ResourceBytes("OUT.BIN", "short"));
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "r.fx~", "OUT.BIN"}));
}

// At each rename the names hold whole files: the backup is the original once it is made,
// and the original's name holds the original until the new file takes it at once.
TEST_F(RepackPosixTest, EachRenameLeavesEveryNameWhole)
{
    const std::string Original = ResourceBytes("OUT.BIN", VariedBytes(3000));
    const std::string New = ResourceBytes("OUT.BIN", VariedBytes(4000, true));
    WriteBytes("r.fx", Original);
    WriteBytes("r.fx~", "earlier");
    WriteBytes("OUT.BIN", New.substr(128));
    const ino_t OriginalInode = InodeOf("r.fx");
    std::vector<std::string> Seen;
    CallHooks::AfterRename = [&](const char* OldName, const char* NewName) {
        Seen.push_back(std::string(OldName) + " > " + NewName + ": " +
                       (ReadBytes("r.fx") == Original ? "original" : "") + (ReadBytes("r.fx") == New ? "new" : "") +
                       ", backup " + (ReadBytes("r.fx~") == Original ? "original" : "earlier"));
        return false;
    };
    ASSERT_TRUE(Repack());
    EXPECT_EQ(Seen, (std::vector<std::string>{"tmp$$$r.fx~ > r.fx~: original, backup original",
                                              "tmp$$$r.fx > r.fx: new, backup original"}));
    EXPECT_EQ(InodeOf("r.fx~"), OriginalInode);  // a second name, no copy
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "r.fx~", "OUT.BIN"}));
}

// Another program that puts its own file under the original's name meanwhile keeps it.
TEST_F(RepackPosixTest, AnOriginalSwappedMeanwhileIsKept)
{
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", "old"));
    WriteBytes("OUT.BIN", "new");
    WriteBytes("planted", "another program's");
    CallHooks::BeforeOpen = [](const char* Path, int Flags) {
        if (std::strcmp(Path, "tmp$$$r.fx") != 0 || (Flags & O_CREAT) == 0)
            return false;
        fs::rename("planted", "r.fx");
        return true;
    };
    EXPECT_THROW_MSG(Repack(), EConversionError,
                     "リソースファイル「r.fx」が再梱包中に別のファイルに入れ替えられました。再梱包を中止します "
                     "(入れ替えたファイルはそのままです)");
    EXPECT_EQ(ReadBytes("r.fx"), "another program's");
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.BIN"}));
}

// The rename would replace the link, not the file that was read: refused.
TEST_F(RepackPosixTest, AnOriginalThatIsASymbolicLinkIsRefused)
{
    WriteBytes("real.fx", ResourceBytes("OUT.BIN", "old"));
    fs::create_symlink("real.fx", "r.fx");
    WriteBytes("OUT.BIN", "new");
    EXPECT_THROW_MSG(Repack(), EConversionError,
                     "リソースファイル「r.fx」の名前が、開いたファイルとは別のものを指しています "
                     "(シンボリックリンクか、入れ替えられたファイルです)。再梱包しません");
    EXPECT_TRUE(fs::is_symlink("r.fx"));
    EXPECT_EQ(ReadBytes("real.fx"), ResourceBytes("OUT.BIN", "old"));
}

// An edited file that is a pipe would hold the repack; refused before anything is written.
TEST_F(RepackPosixTest, AnEditedFileThatIsAPipeIsRefused)
{
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", "old"));
    ASSERT_EQ(::mkfifo("OUT.BIN", 0600), 0);
    EXPECT_THROW_MSG(Repack(), EConversionError,
                     "編集したファイル「OUT.BIN」は通常のファイルではありません (パイプ、デバイスまたはフォルダー)");
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.BIN"}));
}

}  // namespace
