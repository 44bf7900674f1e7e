// Conversions on exFAT, the file system of most USB sticks, mounted through FUSE as a
// Linux desktop mounts one. It folds letter case, gives two spellings of one file two
// inode numbers, and has neither hard links nor a rename that refuses to replace.
// Needs root, /dev/fuse, losetup, mkfs.exfat and mount.exfat-fuse; skipped otherwise.
#include "conversion/conversion_error.h"
#include "conversion/folder.h"
#include "conversion/folder_questions.h"
#include "conversion/refusal_texts.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"
#include "test_support.h"
#include "tests/support/lirra_reference.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The first line that a shell command prints, and whether it succeeded.
bool RunShell(const std::string& Command, std::string* FirstLine = nullptr)
{
    FILE* Output = popen((Command + " 2>/dev/null").c_str(), "r");
    if (!Output)
        return false;
    char Line[512] = {};
    if (FirstLine && fgets(Line, sizeof Line, Output)) {
        *FirstLine = Line;
        while (!FirstLine->empty() && FirstLine->back() == '\n')
            FirstLine->pop_back();
    }
    while (fgets(Line, sizeof Line, Output)) {
    }
    return pclose(Output) == 0;
}

std::string WhyExfatCannotBeMounted()
{
    if (geteuid() != 0)
        return "mounting needs root";
    if (!fs::exists("/dev/fuse"))
        return "no /dev/fuse";
    for (const char* Tool : {"losetup", "mkfs.exfat", "mount.exfat-fuse"})
        if (!RunShell(std::string("command -v ") + Tool))
            return std::string(Tool) + " is not installed";
    return "";
}

class ExfatTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        if (std::string Why = WhyExfatCannotBeMounted(); !Why.empty())
            GTEST_SKIP() << "no exFAT here: " << Why;
        Image = (Dir / "stick.img").string();
        Mount = (Dir / "stick").string();
        fs::create_directory(Mount);
        ASSERT_TRUE(RunShell("truncate -s 32M '" + Image + "' && mkfs.exfat '" + Image + "'")) << "mkfs.exfat failed";
        ASSERT_TRUE(RunShell("losetup -f --show '" + Image + "'", &Device) && !Device.empty()) << "no loop device";
        MountStick();
    }

    void TearDown() override
    {
        fs::current_path(Dir);
        if (Mounted)
            RunShell("umount '" + Mount + "'");
        if (!Device.empty())
            RunShell("losetup -d '" + Device + "'");
        ScratchDirTest::TearDown();
    }

    void MountStick()
    {
        ASSERT_TRUE(RunShell("mount.exfat-fuse '" + Device + "' '" + Mount + "'")) << "mount.exfat-fuse failed";
        Mounted = true;
        fs::current_path(Mount);
    }

    // Unmounts and mounts again, so that what is read afterwards comes from the stick,
    // not from any cache.
    void Remount()
    {
        fs::current_path(Dir);
        ASSERT_TRUE(RunShell("umount '" + Mount + "'"));
        Mounted = false;
        MountStick();
    }

    std::string Image;
    std::string Mount;
    std::string Device;
    bool Mounted = false;
};

// However the resource file is named and whichever spelling the stored name has, an
// output that is the resource file itself is refused, and the resource file survives.
struct SpellingCase {
    const char* Case;
    std::string OnDisk;   // the resource file's name on the stick, in folder "sub"
    std::string Stored;   // the name its header stores, in Shift-JIS
    std::string Shown;    // that name in UTF-8, as the refusal names it; "@" is the stick
    std::string Named;    // how the conversion is given the resource file; "@" is the stick
    std::string Current;  // the current directory; "@" is the stick
};

void PrintTo(const SpellingCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class ExfatSpelling : public ExfatTest, public ::testing::WithParamInterface<SpellingCase> {};

std::string OnStick(const std::string& Path, const std::string& Mount)
{
    return Path.empty() || Path[0] != '@' ? Path : Mount + Path.substr(1);
}

TEST_P(ExfatSpelling, TheResourceFileUnderAnotherSpellingIsRefusedAndSurvives)
{
    fs::create_directory("sub");
    const std::string Contents = ResourceBytes(GetParam().Stored, VariedBytes(5000));
    WriteBytes("sub/" + GetParam().OnDisk, Contents);
    fs::create_symlink(Mount + "/sub/" + GetParam().OnDisk, Dir / "link.fx");
    fs::current_path(OnStick(GetParam().Current, Mount));
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource(OnStick(GetParam().Named, Mount), false, Status.Sink()), EConversionError,
                     "出力ファイル「" + OnStick(GetParam().Shown, Mount) + "」は変換中のリソースファイルそのものです");
    Remount();
    EXPECT_EQ(ReadBytes("sub/" + GetParam().OnDisk), Contents);
    fs::current_path("sub");
    EXPECT_EQ(FilesHere(), std::set<std::string>{GetParam().OnDisk});
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, ExfatSpelling,
    ::testing::Values(SpellingCase{"StoredInUpperCase", "x.fx", "X.FX", "X.FX", "x.fx", "@/sub"},
                      SpellingCase{"ByItsFullPath", "x.fx", "X.FX", "X.FX", "@/sub/x.fx", "@/sub"},
                      SpellingCase{"TypedInAnotherCase", "B.fx", "B.fx", "B.fx", "b.fx", "@/sub"},
                      // Named from another folder, or through a spelling of this one that the file system
                      // gives an identity of its own: the refusal names the output by its full path.
                      SpellingCase{"FolderSpeltInAnotherCase", "X.fx", "x.fx", "@/sub/x.fx", "@/SUB/X.fx", "@/sub"},
                      SpellingCase{"ThroughALinkFromElsewhere", "Y.fx", "y.fx", "@/sub/y.fx", "@/../link.fx", "@/sub"},
                      SpellingCase{"FullWidthLetters", "ｘ.fx", "\x82\x77.fx", "Ｘ.fx", "ｘ.fx", "@/sub"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

TEST_F(ExfatTest, AnotherFileWhoseNameDiffersInCaseIsReplacedAsUsual)
{
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", "new"));
    WriteBytes("out.bin", "old");
    StatusLog Status;
    ConvertResource("r.fx", false, Status.Sink());
    Remount();
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "out.bin"}));
    EXPECT_EQ(ReadBytes("OUT.BIN"), "new");
}

TEST_F(ExfatTest, TheLirraWrapWorksWithoutHardLinks)
{
    const std::string Carried = VariedBytes(3000, true);
    WriteBytes("r.fx", ResourceBytes("OUT.TXT", Carried));
    StatusLog Status;
    ConvertResource("r.fx", true, Status.Sink());
    Remount();
    EXPECT_TRUE(ReadBytes("OUT.TXT") == ReferenceWrap(Carried)) << "the output is not the Lirra text";
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.TXT"}));
}

// The FUSE mount does not tell what it mounts, so the folder is asked through the other
// spelling of a file it holds: the stick folds case, the scratch folder does not, and
// nothing is made in either to tell.
TEST_F(ExfatTest, TheStickFoldsCaseAndTheScratchFolderDoesNot)
{
    WriteBytes("game.bin", "x");
    EXPECT_TRUE(FolderFoldsCase(TFolder::Current(), "game.bin"));
    EXPECT_EQ(FilesHere(), std::set<std::string>{"game.bin"});
    fs::current_path(Dir);
    WriteBytes("game.bin", "x");
    EXPECT_FALSE(FolderFoldsCase(TFolder::Current(), "game.bin"));
    EXPECT_FALSE(Exists("GAME.BIN"));
}

// Each spelling of a name has an inode number of its own here, so identities cannot tell
// that GAME.BIN and game.bin are one file: a list compares the folded names.
TEST_F(ExfatTest, AListNeverLetsOneSpellingReplaceAnother)
{
    WriteBytes("a.fx", ResourceBytes("GAME.BIN", "first"));
    WriteBytes("b.fx", ResourceBytes("game.bin", "second"));
    for (const bool Wrap : {false, true}) {
        const std::vector<TFileOutcome> Outcomes = ConvertResourceList({"a.fx", "b.fx"}, Wrap, {});
        ASSERT_EQ(Outcomes.size(), 2u);
        EXPECT_EQ(Outcomes[0].Outcome, TOutcome::Converted) << Outcomes[0].Text;
        EXPECT_EQ(Outcomes[1].Outcome, TOutcome::Refused);
        EXPECT_EQ(Outcomes[1].Text, RefusalText::WrittenEarlierInTheList("game.bin", "a.fx", "b.fx"));
        Remount();
        EXPECT_EQ(ReadBytes("GAME.BIN"), "first") << "wrap " << Wrap;
        EXPECT_EQ(FilesHere(), (std::set<std::string>{"a.fx", "b.fx", "GAME.BIN"}));
    }
}

// One run whose outputs go to the stick and to the plain scratch folder asks each folder
// whether it folds case: two names that differ in case alone are one file on the stick,
// and two files in the scratch folder.
TEST_F(ExfatTest, EachOutputFolderOfARunIsAskedWhetherItFoldsCase)
{
    const fs::path In = Dir / "in";
    fs::create_directories(In);
    fs::create_directories(Dir / "plain");
    const std::vector<std::pair<std::string, std::string>> Stored{
        {"a.fx", "GAME.BIN"}, {"b.fx", "game.bin"}, {"c.fx", "GAME.BIN"}, {"d.fx", "game.bin"}};
    for (const auto& [File, Name] : Stored)
        WriteBytes(Utf8Of(In / File), ResourceBytes(Name, File));
    const std::string A = Utf8Of(In / "a.fx");
    const std::string B = Utf8Of(In / "b.fx");
    const std::string C = Utf8Of(In / "c.fx");
    const std::string D = Utf8Of(In / "d.fx");
    for (const unsigned Jobs : {1u, 4u}) {
        TListOptions Options;
        Options.Jobs = Jobs;
        std::vector<TFileOutcome> Outcomes;
        {
            // Held for the run alone: the stick cannot be unmounted while a folder of it is open.
            const TFolder Stick = TFolder::Current();
            const TFolder Plain = TFolder::Open(Utf8Of(Dir / "plain"));
            Outcomes = ConvertFiles({{A, &Stick}, {B, &Plain}, {C, &Plain}, {D, &Stick}}, Options, {});
        }
        ASSERT_EQ(Outcomes.size(), 4u);
        EXPECT_EQ(Outcomes[0].Outcome, TOutcome::Converted) << Outcomes[0].Text;
        EXPECT_EQ(Outcomes[1].Outcome, TOutcome::Converted) << Outcomes[1].Text;
        EXPECT_EQ(Outcomes[2].Outcome, TOutcome::Converted) << Outcomes[2].Text;
        EXPECT_EQ(Outcomes[3].Outcome, TOutcome::Refused);
        EXPECT_EQ(Outcomes[3].Text, RefusalText::WrittenEarlierInTheList(Mount + "/game.bin", A, D));
        Remount();
        EXPECT_EQ(ReadBytes("GAME.BIN"), "a.fx") << Jobs << " at a time";
        EXPECT_EQ(FilesHere(), std::set<std::string>{"GAME.BIN"});
        EXPECT_EQ(ReadBytes(Utf8Of(Dir / "plain" / "game.bin")), "b.fx");
        EXPECT_EQ(ReadBytes(Utf8Of(Dir / "plain" / "GAME.BIN")), "c.fx");
        fs::remove("GAME.BIN");
    }
}

// A tree whose folders "Sub" and "SUB" are mirrored onto the stick writes both into one
// folder there, which the file system may give an identity for each spelling: the later
// of two files storing one name is refused, not let replace the earlier one's output.
TEST_F(ExfatTest, TwoSpellingsOfOneFolderAreOneOutputFolder)
{
    const fs::path In = Dir / "in";
    fs::create_directories(In / "Sub");
    fs::create_directories(In / "SUB");
    WriteBytes(Utf8Of(In / "Sub" / "a.fx"), ResourceBytes("A.BIN", "first"));
    WriteBytes(Utf8Of(In / "SUB" / "a.fx"), ResourceBytes("A.BIN", "second"));
    const std::string First = Utf8Of(In / "Sub" / "a.fx");
    const std::string Second = Utf8Of(In / "SUB" / "a.fx");
    for (const unsigned Jobs : {1u, 4u}) {
        TListOptions Options;
        Options.Jobs = Jobs;
        std::vector<TFileOutcome> Outcomes;
        {
            const TFolder Stick = TFolder::Current();
            const std::optional<TFolder> Sub = Stick.Subfolder("Sub", true);
            const std::optional<TFolder> Upper = Stick.Subfolder("SUB", true);
            ASSERT_TRUE(Sub && Upper);
            Outcomes = ConvertFiles({{First, &*Sub}, {Second, &*Upper}}, Options, {});
        }
        ASSERT_EQ(Outcomes.size(), 2u);
        EXPECT_EQ(Outcomes[0].Outcome, TOutcome::Converted) << Outcomes[0].Text;
        EXPECT_EQ(Outcomes[1].Outcome, TOutcome::Refused) << Outcomes[1].Text;
        Remount();
        EXPECT_EQ(FilesHere(), std::set<std::string>{"Sub"});
        EXPECT_EQ(ReadBytes("Sub/A.BIN"), "first") << Jobs << " at a time";
        fs::remove_all("Sub");
    }
}

// A stored name that is a resource file of the list in another case is that file.
TEST_F(ExfatTest, AListNeverWritesOverItsOwnInputInAnotherCase)
{
    const std::string B = ResourceBytes("B.BIN", "b's bytes");
    WriteBytes("a.fx", ResourceBytes("B.fx", "a's bytes"));
    WriteBytes("b.fx", B);
    const std::vector<TFileOutcome> Outcomes = ConvertResourceList({"b.fx", "a.fx"}, false, {});
    ASSERT_EQ(Outcomes.size(), 2u);
    EXPECT_EQ(Outcomes[1].Outcome, TOutcome::Refused);
    EXPECT_EQ(Outcomes[1].Text, RefusalText::OutputIsResourceFileOfTheList("B.fx", "b.fx", "a.fx"));
    Remount();
    EXPECT_EQ(ReadBytes("b.fx"), B);
}

// The kernel keeps what it read through one spelling, and another spelling's writes
// leave it stale: after a refused run, a resource file replaced by one of the same size
// whose header differs in a byte must still be refused, not emptied.
TEST_F(ExfatTest, AResourceFileReplacedAfterARefusalIsStillRefused)
{
    std::string Resource = ResourceBytes("iN.fx", "carried!!");
    WriteBytes("in.fx", Resource);
    const std::string Refusal = RefusalText::OutputIsResourceFile("iN.fx");
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource("in.fx", false, Status.Sink()), EConversionError, Refusal);
    Resource[0] = static_cast<char>(Resource[0] ^ 0x55);
    fs::remove("in.fx");
    WriteBytes("in.fx", Resource);
    EXPECT_THROW_MSG(ConvertResource("in.fx", false, Status.Sink()), EConversionError, Refusal);
    Remount();
    EXPECT_EQ(ReadBytes("in.fx"), Resource);
}

// exFAT cannot hold "?" in a name, and says the file is not found: the failure names the
// output and its folder, not the resource file, which is there.
TEST_F(ExfatTest, ANameTheStickCannotHoldIsToldAsTheOutputsFailure)
{
    WriteBytes("x.fx", ResourceBytes("A?B", "carried"));
    const std::vector<TFileOutcome> Outcomes = ConvertResourceList({"x.fx"}, false, {});
    ASSERT_EQ(Outcomes.size(), 1u);
    EXPECT_EQ(Outcomes[0].Outcome, TOutcome::Failed);
    EXPECT_EQ(Outcomes[0].Text,
              RefusalText::FailureAbout(RefusalText::CreatingOutputIn(Mount, "A?B"), "ファイルが見つかりません"));
}

}  // namespace
