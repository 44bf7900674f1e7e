#include "conversion/resource.h"

#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"
#include "child_process.h"
#include "test_support.h"

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

// Extraction cases that need POSIX means: symbolic links, pipes and a file size limit
// set in a forked child.
namespace {

using ConvertResourceTest = ScratchDirTest;

TEST_F(ConvertResourceTest, SymbolicLinkUnderTheStoredNameIsNotFollowed)
{
    WriteBytes("victim", "precious");
    fs::create_symlink("victim", "OUT.BIN");
    fs::create_symlink("nowhere", "GONE.BIN");
    WriteBytes("a.fx", ResourceBytes("OUT.BIN", "attack"));
    WriteBytes("b.fx", ResourceBytes("GONE.BIN", "attack"));
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource("a.fx", false, Status.Sink()), EConversionError,
                     "出力ファイル「OUT.BIN」はシンボリックリンクです (リンク先は上書きしません)");
    EXPECT_THROW_MSG(ConvertResource("b.fx", false, Status.Sink()), EConversionError,
                     "出力ファイル「GONE.BIN」はシンボリックリンクです (リンク先は上書きしません)");
    EXPECT_EQ(ReadBytes("victim"), "precious");
    EXPECT_FALSE(Exists("nowhere"));
    EXPECT_EQ(Status.Texts, (std::vector<std::string>{"OUT.BIN" + Progress, "GONE.BIN" + Progress}));
}

// A refusal names the output with the current directory's path when the resource file
// lies in another folder; a link to the current directory is this folder.
TEST_F(ConvertResourceTest, RefusalNamesTheOutputWithItsFolderWhenTheResourceIsElsewhere)
{
    fs::create_directories("res");
    fs::create_directory_symlink(fs::current_path(), "here");
    fs::create_symlink("victim", "OUT.BIN");
    WriteBytes("res/a.fx", ResourceBytes("OUT.BIN", "attack"));
    WriteBytes("a.fx", ResourceBytes("OUT.BIN", "attack"));
    StatusLog Status;
    const std::string Link = "はシンボリックリンクです (リンク先は上書きしません)";
    EXPECT_THROW_MSG(ConvertResource("res/a.fx", false, Status.Sink()), EConversionError,
                     "出力ファイル「" + Utf8Of(fs::current_path() / "OUT.BIN") + "」" + Link);
    EXPECT_THROW_MSG(ConvertResource("here/a.fx", false, Status.Sink()), EConversionError,
                     "出力ファイル「OUT.BIN」" + Link);
    EXPECT_THROW_MSG(ConvertResource("here/../" + Utf8Of(fs::current_path().filename()) + "/a.fx", false,
                                     Status.Sink()),
                     EConversionError, "出力ファイル「OUT.BIN」" + Link);
}

TEST_F(ConvertResourceTest, PipeUnderTheStoredNameIsRefusedRatherThanWrittenInto)
{
    ASSERT_EQ(mkfifo("OUT.BIN", 0666), 0);
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", VariedBytes(200000)));
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource("r.fx", false, Status.Sink()), EConversionError,
                     "出力ファイル「OUT.BIN」は通常のファイルではありません (パイプまたはデバイス)");
    EXPECT_EQ(Status.Texts, std::vector<std::string>{"OUT.BIN" + Progress});
}

TEST_F(ConvertResourceTest, WriteCutShortRaisesAndLeavesThePartialOutput)
{
    const std::string Carried = VariedBytes(5000);
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", Carried));
    int Status = RunInChild([] {
        if (!LimitFileSize(3000))
            return 10;
        StatusLog Log;
        try {
            ConvertResource("r.fx", false, Log.Sink());
        } catch (const EInOutError& Error) {
            bool KeptProgress = Log.Texts == std::vector<std::string>{"OUT.BIN" + Progress};
            return Error.ErrorCode() == 223 ? (KeptProgress ? 0 : 13) : 12;
        }
        return 11;
    });
    EXPECT_EQ(Status, 0) << "10: no limit, 11: no exception, 12: wrong code, 13: status changed";
    EXPECT_EQ(ReadBytes("OUT.BIN"), Carried.substr(0, 3000));
}

}  // namespace
