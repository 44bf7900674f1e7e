// Conversions on exFAT, the file system of most USB sticks, mounted through FUSE as a
// Linux desktop mounts one. It folds letter case, gives two spellings of one file two
// inode numbers, and has neither hard links nor a rename that refuses to replace.
// Needs root, /dev/fuse, losetup, mkfs.exfat and mount.exfat-fuse; skipped otherwise.
#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "test_support.h"
#include "tests/support/lirra_reference.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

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

TEST_F(ExfatTest, TheInputUnderItsUpperCaseSpellingIsRefusedAndSurvives)
{
    const std::string Contents = ResourceBytes("X.FX", VariedBytes(5000));
    WriteBytes("x.fx", Contents);
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource("x.fx", false, Status.Sink()), EConversionError,
                     "出力ファイル「X.FX」は変換中のリソースファイルそのものです");
    // Named through its full path as well.
    EXPECT_THROW(ConvertResource(Mount + "/x.fx", false, Status.Sink()), EConversionError) << "by its full path";
    Remount();
    EXPECT_EQ(ReadBytes("x.fx"), Contents);
    EXPECT_EQ(FilesHere(), std::set<std::string>{"x.fx"});
}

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

}  // namespace
