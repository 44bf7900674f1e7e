/*
 * Converts resource files in a scratch directory where the output's name or folder is already
 * occupied or closed, then compares the exception or list outcome, the progress texts and the
 * bytes left on disk with what is expected. Steps that alter the whole process, namely the file
 * size limit, the user and the current directory, run in a forked child. The child answers through
 * its exit status, 0 for the expected course and 10 upwards for the step that went otherwise. The
 * parent then checks the files, which outlive the child.
 */
#include "conversion/resource.h"

#include "child_process.h"
#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"
#include "conversion/refusal_texts.h"
#include "conversion/resource_list.h"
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
    // A link to a missing target: a create that followed it would bring "nowhere" into being, so
    // the missing file at the end shows that it was not followed.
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
    // One log serves both conversions, so it also shows that the progress text is sent before the
    // output is refused.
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
    // The system follows "here" before it applies "..". With the scratch directory at /t/s,
    // "here/.." is /t, and "s/a.fx" leads back to the same folder. Striking out "here/.." as text
    // would leave "s/a.fx" below /t/s, which does not exist.
    EXPECT_THROW_MSG(
        ConvertResource("here/../" + Utf8Of(fs::current_path().filename()) + "/a.fx", false, Status.Sink()),
        EConversionError, "出力ファイル「OUT.BIN」" + Link);
}

TEST_F(ConvertResourceTest, PipeUnderTheStoredNameIsRefusedRatherThanWrittenInto)
{
    // Nobody reads this pipe, so a plain blocking open for writing would hang the test. The 200000
    // bytes exceed a Linux pipe's default capacity of 65536, so writing into it would hang as
    // well.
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
        // The limit lasts as long as the process, so the child takes it on after the parent has
        // written the input.
        if (!LimitFileSize(3000))
            return 10;
        StatusLog Log;
        try {
            ConvertResource("r.fx", false, Log.Sink());
        } catch (const EInOutError& Error) {
            bool KeptProgress = Log.Texts == std::vector<std::string>{"OUT.BIN" + Progress};
            // The error code is judged first: 13 means that the code was right but the progress
            // text was not the sole entry in the log.
            return Error.ErrorCode() == 223 ? (KeptProgress ? 0 : 13) : 12;
        }
        return 11;
    });
    EXPECT_EQ(Status, 0) << "10: no limit, 11: no exception, 12: wrong code, 13: status changed";
    EXPECT_EQ(ReadBytes("OUT.BIN"), Carried.substr(0, 3000));
}

}  // namespace

namespace {

// A failure on the output or its folder names them in a list's outcome; the one file's
// conversion raises the failure's own text, as before. Run as an unprivileged user, so
// that the permission bits stop it.
TEST_F(ConvertResourceTest, AFailureOnTheOutputOrItsFolderNamesIt)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "new"));
    fs::create_directory("closed");
    fs::create_directory("open");
    WriteBytes("open/A.BIN", "old");
    // The two folders fail differently. "closed" can be entered but takes no new file, while
    // "open" takes new files but its existing A.BIN is read-only.
    ASSERT_EQ(chmod("open/A.BIN", 0444), 0);
    ASSERT_EQ(chmod("closed", 0555), 0);
    ASSERT_EQ(chmod("open", 0777), 0);
    // The unprivileged child must still reach the scratch directory and read a.fx, or the refusal
    // would come from the input instead of the output.
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    ASSERT_EQ(chmod("a.fx", 0644), 0);
    // Absolute, because the child moves into another folder before it converts.
    const std::string Resource = (Dir / "a.fx").string();
    const std::string Denied = "ファイルへのアクセスが拒否されました";
    const std::vector<std::pair<std::string, std::string>> Expected{
        {"closed", "出力先のフォルダー「" + (Dir / "closed").string() + "」に「A.BIN」を作れません: " + Denied},
        {"open", "出力ファイル「" + (Dir / "open" / "A.BIN").string() + "」に書き込めません: " + Denied}};
    for (const auto& [Folder, Text] : Expected) {
        // Folder and Text are structured bindings, which a C++17 lambda cannot capture by plain
        // name, hence the references with initialisers.
        const int Status = RunInChild([&, &Folder = Folder, &Text = Text] {
            if (!DropPrivileges())
                return 10;
            fs::current_path(Dir / Folder);
            const std::vector<TFileOutcome> Outcomes = ConvertResourceList({Resource}, false, {});
            if (Outcomes.size() != 1 || Outcomes[0].Outcome != TOutcome::Failed || Outcomes[0].Text != Text)
                return 11;
            try {
                ConvertResource(Resource, false, [](const std::string&) {});
            } catch (const EInOutError& Failure) {
                return std::string(Failure.what()) == Denied ? 0 : 12;
            }
            return 13;
        });
        EXPECT_EQ(Status, 0) << Folder << ": 10: cannot drop privileges, 11: the list's text, 12: the one file's";
    }
    EXPECT_EQ(ReadBytes("open/A.BIN"), "old");
    chmod("closed", 0755);
}

// A list's resource file named through a symbolic link is one of its inputs all the same.
TEST_F(ConvertResourceTest, AListsInputNamedThroughALinkIsNeverWrittenOver)
{
    const std::string B = ResourceBytes("B.BIN", "b's bytes");
    WriteBytes("a.fx", ResourceBytes("b.fx", "a's bytes"));
    WriteBytes("b.fx", B);
    fs::create_directory("elsewhere");
    fs::create_symlink("../b.fx", "elsewhere/link.fx");
    // A hard link has no target to resolve: its path differs from b.fx although the file is the
    // same, so comparing resolved paths would not find the match.
    fs::create_hard_link("b.fx", "elsewhere/hard.fx");
    for (const char* Input : {"elsewhere/link.fx", "elsewhere/hard.fx"}) {
        const std::vector<TFileOutcome> Outcomes = ConvertResourceList({Input, "a.fx"}, false, {});
        ASSERT_EQ(Outcomes.size(), 2u);
        EXPECT_EQ(Outcomes[1].Outcome, TOutcome::Refused) << Input;
        // The refusal names the input as the list spelled it, not as the b.fx it leads to.
        EXPECT_EQ(Outcomes[1].Text, RefusalText::OutputIsResourceFileOfTheList("b.fx", Input, "a.fx")) << Input;
        EXPECT_EQ(ReadBytes("b.fx"), B);
    }
}

}  // namespace
