/*
 * Checks that a folder, once opened, stays the target of its file operations through its handle
 * and not through the text of its path. The tests lay out files and folders through the standard
 * library, act on them through a TFolder, then look at the result by path again, so that the two
 * routes check each other. Identity() tells whether two openings reached one folder, however it
 * was spelled. Failures take two forms, which the tests keep apart: a false or empty result for
 * outcomes such as a taken name, and an exception with a Windows code or the refused path for
 * others. Relative paths hang on the process's current directory, so a test that changes it sets
 * it back before it looks.
 */
#include "conversion/folder.h"
#include "conversion/in_out_error.h"
#include "conversion/system_file.h"
#include "conversion/win32/wide_names.h"
#include "test_support.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A folder held open by its handle, and the file operations relative to it, as the
// Windows file layer makes them: under Wine, on real folders.
namespace {

namespace fs = std::filesystem;

using FolderTest = ScratchDirTest;

// Writes Bytes into a new file Name of Folder through the folder's handle.
void CreateIn(const TFolder& Folder, const std::string& Name, const std::string& Bytes)
{
    TSystemFile File;
    // A failed ASSERT leaves this helper, not the test that called it, so the test runs on and its
    // own checks then fail on the missing bytes.
    ASSERT_TRUE(File.CreateNew(Folder, Name, TSystemFile::TAccess::WriteOnly)) << Name;
    File.WriteAll(Bytes.data(), Bytes.size());
    File.Close();
}

// Reads once, up to 1024 bytes, which is enough for the few bytes that these tests write; a longer
// file would come back cut short.
std::string ReadIn(const TFolder& Folder, const std::string& Name)
{
    TSystemFile File;
    File.OpenForReading(Folder, Name);
    std::string Bytes(1024, '\0');
    // The string is cut to the count that was read: a file holding "fresh" gives 5 characters, not
    // 1024 with zeros behind them.
    Bytes.resize(File.ReadSome(Bytes.data(), Bytes.size()));
    return Bytes;
}

// The names in Folder, as the standard library lists them by its path.
std::set<std::string> FilesIn(const std::string& Folder)
{
    // The path is walked anew on each call, so after a rename this shows whichever folder bears
    // the name now, while EntriesOf stays with the held one.
    std::set<std::string> Names;
    for (const fs::directory_entry& Entry : fs::directory_iterator(PathOf(Folder)))
        Names.insert(Utf8Of(Entry.path().filename()));
    return Names;
}

// Lists through the folder's handle. The map makes comparisons independent of the listing's order,
// but a name listed twice would show up as one.
std::map<std::string, TEntryKind> EntriesOf(const TFolder& Folder)
{
    std::map<std::string, TEntryKind> Entries;
    for (const TFolderEntry& Entry : FolderEntries(Folder))
        Entries[Entry.Name] = Entry.Kind;
    return Entries;
}

TEST_F(FolderTest, OpensFoldersByPathAndRefusesWhatIsNone)
{
    fs::create_directories("out/sub");
    WriteBytes("file.bin", "bytes");
    const TFolder Out = TFolder::Open("out");
    // The path is kept as it was given to Open, not turned into a full one.
    EXPECT_EQ(Out.Path(), "out");
    EXPECT_EQ(TFolder::Open((Dir / "OUT").string()).Identity(), Out.Identity()) << "any spelling, any path";
    EXPECT_EQ(TFolder::Open("out\\sub\\..").Identity(), Out.Identity());
    EXPECT_NE(TFolder::Open("out\\sub").Identity(), Out.Identity());
    // A try block in place of EXPECT_THROW, because the path carried by the exception is checked
    // too.
    try {
        (void)TFolder::Open("file.bin");
        ADD_FAILURE() << "a file was opened as a folder";
    } catch (const ENotAFolder& Refused) {
        EXPECT_EQ(Refused.Path, "file.bin");
    }
    // A missing last part and a missing part on the way to it give different codes, and both must
    // come through unchanged.
    EXPECT_EQ(CodeOf([] { (void)TFolder::Open("missing"); }), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CodeOf([] { (void)TFolder::Open("missing\\below"); }), ERROR_PATH_NOT_FOUND);
}

TEST_F(FolderTest, CurrentIsTheFolderOfNowWithItsFullPath)
{
    fs::create_directory("sub");
    const TFolder Here = TFolder::Current();
    EXPECT_EQ(PathOf(Here.Path()), fs::current_path());
    // The process now stands in sub while Here still holds the parent, so a name resolved against
    // the current directory would put the file into sub.
    fs::current_path("sub");
    CreateIn(Here, "made.bin", "here");
    // The checks below use relative names, so the process must be back in the scratch directory
    // before them.
    fs::current_path(Dir);
    EXPECT_EQ(ReadBytes("made.bin"), "here") << "a later change of the current directory does not move it";
    EXPECT_FALSE(Exists("sub/made.bin"));
}

TEST_F(FolderTest, OpenMakingMakesEachMissingFolderOnTheWay)
{
    // The first part of the path exists and the other two do not, so one call has to enter a
    // folder and then make two. The file inside shows that the existing folder was entered and not
    // replaced.
    fs::create_directory("have");
    WriteBytes("have/keep.bin", "kept");
    const TFolder Made = TFolder::OpenMaking("have\\new\\deeper");
    EXPECT_TRUE(fs::is_directory("have/new/deeper"));
    EXPECT_EQ(Made.Identity(), TFolder::Open("have\\new\\deeper").Identity());
    EXPECT_EQ(ReadBytes("have/keep.bin"), "kept");
    EXPECT_EQ(TFolder::OpenMaking("have").Identity(), TFolder::Open("have").Identity()) << "an existing one is opened";
    // Made before it is opened by its other path, which needs it there.
    const std::string FullPath = Utf8Of(Dir / "full\\path\\");
    // The path ends in a backslash; the empty part behind it must not be taken for one more folder
    // to make.
    const TFolder MadeByFullPath = TFolder::OpenMaking(FullPath);
    EXPECT_EQ(MadeByFullPath.Identity(), TFolder::Open("full\\path").Identity());
    WriteBytes("file.bin", "bytes");
    // A file as the last part is refused as no folder. With a file in the middle of the path, as
    // in the check below, some error is required but no particular code is.
    EXPECT_THROW((void)TFolder::OpenMaking("file.bin"), ENotAFolder);
    EXPECT_EQ(ReadBytes("file.bin"), "bytes");
    EXPECT_NE(CodeOf([] { (void)TFolder::OpenMaking("file.bin\\below"); }), 0);
}

TEST_F(FolderTest, SubfolderIsEnteredOrMadeAndNamedBehindItsParent)
{
    fs::create_directory("out");
    WriteBytes("out/file.bin", "bytes");
    const TFolder Out = TFolder::Open("out");
    // With false, a missing subfolder is an empty result and not an exception, and asking leaves
    // nothing behind on the disk.
    EXPECT_FALSE(Out.Subfolder("game", false)) << "missing, not made";
    EXPECT_FALSE(fs::exists("out/game"));
    const std::optional<TFolder> Game = Out.Subfolder("game", true);
    ASSERT_TRUE(Game);
    EXPECT_TRUE(fs::is_directory("out/game"));
    // The subfolder's path is the parent's path as it was given, a backslash and the name; one
    // level deeper, the same rule gives out\game\deeper.
    EXPECT_EQ(Game->Path(), "out\\game");
    EXPECT_EQ(Game->Identity(), TFolder::Open("out\\game").Identity());
    // Asking to make GAME beside game must find the existing folder, since the two names differ in
    // letter case alone.
    const std::optional<TFolder> Again = Out.Subfolder("GAME", true);
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->Identity(), Game->Identity()) << "an existing one is entered, in any letter case";
    EXPECT_EQ(Game->Subfolder("deeper", true)->Path(), "out\\game\\deeper");
    try {
        (void)Out.Subfolder("file.bin", true);
        ADD_FAILURE() << "a file was entered as a folder";
    } catch (const ENotAFolder& Refused) {
        // The refused path is built like a subfolder's own: the parent's path, then the name.
        EXPECT_EQ(Refused.Path, "out\\file.bin");
    }
    EXPECT_EQ(ReadBytes("out/file.bin"), "bytes");
}

// Every operation takes a bare name of the folder's own entries: nothing that reaches
// another folder.
TEST_F(FolderTest, NamesThatAreNoBareNamesAreRefused)
{
    // The files that the names below would reach do exist, inside and outside the folder. An
    // operation that followed such a name would thus find something, and the refusal cannot come
    // from a missing target.
    fs::create_directories("out/inner");
    WriteBytes("out/inner/x.bin", "inner");
    WriteBytes("x.bin", "outside");
    const TFolder Out = TFolder::Open("out");
    // Besides the empty name, the two dot names and both kinds of separator, the list has a colon,
    // which in a Windows path sets off a stream of a file or a drive.
    for (const std::string Name : {"", ".", "..", "inner\\x.bin", "inner/x.bin", "..\\x.bin", "inner:x.bin"}) {
        EXPECT_EQ(CodeOf([&] { (void)Out.Subfolder(Name, true); }), ERROR_INVALID_NAME) << Name;
        EXPECT_EQ(CodeOf([&] { (void)IdentityOfName(Out, Name); }), ERROR_INVALID_NAME) << Name;
        EXPECT_EQ(CodeOf([&] { (void)RenameFile(Out, Name, "renamed"); }), ERROR_INVALID_NAME) << Name;
        // The old name is a real entry here, so the refusal has to come from the new name; the
        // line above tests the old name in the same way.
        EXPECT_EQ(CodeOf([&] { (void)RenameFile(Out, "inner", Name); }), ERROR_INVALID_NAME) << Name;
        // EraseFile answers with false where the other operations throw, so a refused name looks
        // the same as a file that was not there.
        EXPECT_FALSE(EraseFile(Out, Name)) << Name;
        TSystemFile File;
        EXPECT_EQ(CodeOf([&] { File.OpenForReading(Out, Name); }), ERROR_INVALID_NAME) << Name;
        EXPECT_EQ(CodeOf([&] { File.OpenForWriting(Out, Name, TSystemFile::TAccess::WriteOnly); }), ERROR_INVALID_NAME)
            << Name;
        EXPECT_EQ(CodeOf([&] { (void)File.CreateNew(Out, Name, TSystemFile::TAccess::WriteOnly); }), ERROR_INVALID_NAME)
            << Name;
    }
    EXPECT_EQ(ReadBytes("out/inner/x.bin"), "inner");
    EXPECT_EQ(ReadBytes("x.bin"), "outside");
    // No file has appeared beside the folder, and x.bin has neither been moved nor deleted through
    // "..\x.bin".
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"out", "x.bin"}));
}

TEST_F(FolderTest, FilesAreMadeOpenedRenamedAndDeletedInTheFolder)
{
    fs::create_directory("out");
    const TFolder Out = TFolder::Open("out");
    CreateIn(Out, "new.bin", "fresh");
    EXPECT_EQ(ReadBytes("out/new.bin"), "fresh");
    EXPECT_FALSE(Exists("new.bin"));
    TSystemFile File;
    // A taken name is an ordinary answer, false, and the bytes of the existing file stay as they
    // were.
    EXPECT_FALSE(File.CreateNew(Out, "new.bin", TSystemFile::TAccess::WriteOnly)) << "the name is taken";
    EXPECT_EQ(ReadBytes("out/new.bin"), "fresh");

    // Unlike CreateNew, this opens an existing file as it is: the size is still 5, the length of
    // "fresh".
    File.OpenForWriting(Out, "new.bin", TSystemFile::TAccess::ReadWrite);
    EXPECT_EQ(File.Size(), 5) << "an existing file keeps its bytes";
    // The identity read from the open file and the one looked up by name must agree, since either
    // may be compared with the other.
    EXPECT_EQ(File.Identity(), IdentityOfName(Out, "new.bin"));
    // Without this cut, writing the 4 bytes of "over" onto "fresh" would leave "overh".
    File.Truncate();
    File.WriteAll("over", 4);
    File.Close();
    // OpenForWriting makes the file when the name is free; closed with nothing written, it stays
    // empty.
    File.OpenForWriting(Out, "made.bin", TSystemFile::TAccess::WriteOnly);
    File.Close();
    EXPECT_EQ(ReadBytes("out/new.bin"), "over");
    EXPECT_EQ(ReadBytes("out/made.bin"), "");

    // A taken new name gives false and leaves both files alone, whereas a missing old name, tried
    // further down, is an exception with its code.
    EXPECT_FALSE(RenameFile(Out, "new.bin", "made.bin")) << "never replaces";
    EXPECT_EQ(ReadBytes("out/made.bin"), "");
    EXPECT_TRUE(RenameFile(Out, "new.bin", "moved.bin"));
    EXPECT_EQ(ReadBytes("out/moved.bin"), "over");
    EXPECT_FALSE(Exists("out/new.bin"));
    EXPECT_EQ(CodeOf([&] { (void)RenameFile(Out, "new.bin", "again.bin"); }), ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(EraseFile(Out, "moved.bin"));
    EXPECT_FALSE(Exists("out/moved.bin"));
    EXPECT_FALSE(EraseFile(Out, "moved.bin")) << "already gone";
    // Looking up a missing name gives an empty identity and no exception.
    EXPECT_FALSE(IdentityOfName(Out, "moved.bin"));
    EXPECT_EQ(EntriesOf(Out), (std::map<std::string, TEntryKind>{{"made.bin", ekFile}}));
}

TEST_F(FolderTest, OpenFailuresKeepTheWindowsCodes)
{
    fs::create_directories("out/folder");
    const TFolder Out = TFolder::Open("out");
    TSystemFile File;
    EXPECT_EQ(CodeOf([&] { File.OpenForReading(Out, "missing.bin"); }), ERROR_FILE_NOT_FOUND);
    // Windows reports the opening of a folder as a file as a denied access, and the code is passed
    // on as it is.
    EXPECT_EQ(CodeOf([&] { File.OpenForReading(Out, "folder"); }), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CodeOf([&] { File.OpenForWriting(Out, "folder", TSystemFile::TAccess::WriteOnly); }),
              ERROR_ACCESS_DENIED);
    // Anything that bears the name makes it taken, a folder as well as a file.
    EXPECT_FALSE(File.CreateNew(Out, "folder", TSystemFile::TAccess::WriteOnly)) << "taken by a folder";
    EXPECT_FALSE(EraseFile(Out, "folder")) << "a folder is no file to delete";
    EXPECT_TRUE(fs::is_directory("out/folder"));
    EXPECT_TRUE(IdentityOfName(Out, "folder")) << "a folder has an identity too";
}

// The Windows file interface folds letter case: two spellings of a name are one file,
// in every operation.
TEST_F(FolderTest, NamesOfTwoSpellingsAreOneFile)
{
    fs::create_directory("out");
    const TFolder Out = TFolder::Open("out");
    EXPECT_EQ(FileSystemFoldsCase(Out), true);
    CreateIn(Out, "Case.bin", "first");
    TSystemFile File;
    EXPECT_FALSE(File.CreateNew(Out, "CASE.BIN", TSystemFile::TAccess::WriteOnly));
    EXPECT_EQ(ReadIn(Out, "cAsE.BiN"), "first");
    EXPECT_EQ(IdentityOfName(Out, "case.bin"), IdentityOfName(Out, "Case.bin"));
    CreateIn(Out, "other.bin", "second");
    // The new name differs from Case.bin in letter case alone, so it counts as taken and the file
    // is not replaced.
    EXPECT_FALSE(RenameFile(Out, "other.bin", "CASE.bin"));
    EXPECT_EQ(ReadBytes("out/Case.bin"), "first");
    EXPECT_TRUE(RenameFile(Out, "OTHER.BIN", "third.bin"));
    EXPECT_TRUE(EraseFile(Out, "THIRD.BIN"));
    // The listing gives back the spelling that the file was made with, although it was also looked
    // up under others.
    EXPECT_EQ(EntriesOf(Out), (std::map<std::string, TEntryKind>{{"Case.bin", ekFile}}));
    // An ASSERT, because the next line dereferences the result of entering this folder without
    // looking.
    ASSERT_TRUE(Out.Subfolder("Sub", true));
    EXPECT_EQ(Out.Subfolder("SUB", false)->Identity(), Out.Subfolder("sub", true)->Identity());
}

// What is made through the folder's handle lands in that folder, even when the folder
// was renamed, and another planted under its old name, while it was held.
TEST_F(FolderTest, FilesLandInTheHeldFolderAfterItWasRenamed)
{
    fs::create_directory("out");
    WriteBytes("out/old.bin", "old");
    const TFolder Out = TFolder::Open("out");
    // The move goes by path, behind the back of the open handle. Where the system refuses it,
    // there is no renamed folder to test, so the test is skipped.
    if (!::MoveFileExW(L"out", L"moved", 0))
        GTEST_SKIP() << "the file system does not rename a folder held open (" << ::GetLastError() << ")";
    fs::create_directory("out");
    // What a path walked again would find instead of the held folder's own files.
    WriteBytes("out/old.bin", "planted");
    // The held folder has no file of this name, so gone.bin in the handle's listing below would
    // betray that the old path was walked again.
    WriteBytes("out/gone.bin", "planted");
    CreateIn(Out, "new.bin", "new");
    TSystemFile File;
    File.OpenForWriting(Out, "written.bin", TSystemFile::TAccess::WriteOnly);
    File.WriteAll("written", 7);
    File.Close();
    EXPECT_EQ(ReadIn(Out, "old.bin"), "old");
    EXPECT_EQ(EntriesOf(Out),
              (std::map<std::string, TEntryKind>{{"new.bin", ekFile}, {"written.bin", ekFile}, {"old.bin", ekFile}}));
    EXPECT_EQ(ReadBytes("moved/new.bin"), "new");
    EXPECT_EQ(ReadBytes("moved/written.bin"), "written");
    // The identity belongs to the folder and moves with it, so the handle opened as out equals a
    // fresh opening of moved.
    EXPECT_EQ(Out.Identity(), TFolder::Open("moved").Identity());
    EXPECT_EQ(FilesIn("out"), (std::set<std::string>{"old.bin", "gone.bin"})) << "nothing was made under the old name";
}

// A rename, a deletion or a new subfolder in a held folder that was renamed acts on the
// held folder's own files, or fails (Wine renames, deletes and makes folders by the path
// that a folder or file had when it was opened, and cannot once the folder has moved);
// never on the folder now under the old name.
TEST_F(FolderTest, RenamesDeletionsAndSubfoldersNeverReachTheFolderUnderTheOldName)
{
    fs::create_directory("out");
    WriteBytes("out/old.bin", "old");
    WriteBytes("out/gone.bin", "gone");
    const TFolder Out = TFolder::Open("out");
    if (!::MoveFileExW(L"out", L"moved", 0))
        GTEST_SKIP() << "the file system does not rename a folder held open (" << ::GetLastError() << ")";
    fs::create_directory("out");
    WriteBytes("out/old.bin", "planted");
    WriteBytes("out/gone.bin", "planted");
    // Keeps which of the two allowed outcomes came about; the checks at the end expect renamed.bin
    // if it is true and old.bin if it is false.
    bool Renamed = false;
    try {
        Renamed = RenameFile(Out, "old.bin", "renamed.bin");
    } catch (const EInOutError&) {
    }
    (void)EraseFile(Out, "gone.bin");
    // Stays empty if the subfolder cannot be entered. Once it is set, deep.bin must be found
    // inside the moved folder, so a failed write after a successful entry fails the test.
    std::optional<TFolder> Sub;
    try {
        Sub = Out.Subfolder("sub", true);
        CreateIn(*Sub, "deep.bin", "deep");
    } catch (const EInOutError&) {
    }
    // This holds for either outcome: no renamed.bin, no sub and no missing file in the folder that
    // now has the old name.
    EXPECT_EQ(FilesIn("out"), (std::set<std::string>{"old.bin", "gone.bin"}));
    EXPECT_EQ(ReadBytes("out/old.bin"), "planted");
    EXPECT_EQ(ReadBytes("out/gone.bin"), "planted");
    // Names whose presence depends on the outcome are taken out of the set, which leaves just the
    // file that was to be renamed, under one of its two names.
    std::set<std::string> Held = FilesIn("moved");
    Held.erase("gone.bin");
    // Wine makes the subfolder in the held folder, then fails to open it by its path.
    Held.erase("sub");
    if (Sub) {
        EXPECT_EQ(ReadBytes("moved/sub/deep.bin"), "deep");
    }
    EXPECT_EQ(Held, (std::set<std::string>{Renamed ? "renamed.bin" : "old.bin"}));
    EXPECT_EQ(ReadBytes(Renamed ? "moved/renamed.bin" : "moved/old.bin"), "old");
    // The deletion may have failed, but then the file must still hold its own bytes and not the
    // planted ones.
    if (Exists("moved/gone.bin")) {
        EXPECT_EQ(ReadBytes("moved/gone.bin"), "gone");
    }
}

TEST_F(FolderTest, EntriesAreListedWithTheirKindsAcrossManyReads)
{
    fs::create_directories("out/folder");
    const TFolder Out = TFolder::Open("out");
    std::map<std::string, TEntryKind> Expected{{"folder", ekFolder}};
    // Far more than one read of the listing brings.
    for (int Index = 0; Index < 1500; ++Index) {
        const std::string Name = "a resource file of a long name " + std::to_string(Index) + ".bin";
        CreateIn(Out, Name, "");
        Expected[Name] = ekFile;
    }
    // A name outside ASCII has to survive the way to the wide characters of Windows and back to
    // UTF-8.
    CreateIn(Out, "日本語.bin", "");
    Expected["日本語.bin"] = ekFile;
    EXPECT_EQ(EntriesOf(Out), Expected);
    EXPECT_EQ(EntriesOf(Out), Expected) << "a second listing of the same folder starts from its beginning";
    // An empty folder lists as empty, so the "." and ".." entries that Windows reports must have
    // been left out.
    EXPECT_TRUE(EntriesOf(*Out.Subfolder("folder", false)).empty());
}

// A junction planted under a subfolder's name is refused, and nothing is made through it.
TEST_F(FolderTest, AJunctionIsRefusedAsASubfolder)
{
    // The future junction starts as an ordinary empty folder, because Windows sets a mount point
    // on an empty one.
    fs::create_directories("out/planted");
    fs::create_directory("outside");
    const std::wstring Target = L"\\??\\" + fs::absolute("outside").wstring();
    const std::wstring Shown = fs::absolute("outside").wstring();
    // A mount point's reparse data, as FSCTL_SET_REPARSE_POINT takes it: the tag, the data's
    // length, then the offsets and lengths of the two names, and both names, each ended.
    const std::size_t NamesBytes = (Target.size() + 1 + Shown.size() + 1) * sizeof(wchar_t);
    // The 16 bytes are the tag (4), the length (2), two reserved bytes and four 16-bit fields for
    // the names (8). The vector starts zeroed, which leaves the reserved bytes at zero.
    std::vector<unsigned char> Data(16 + NamesBytes);
    const auto Put16 = [&](std::size_t At, std::size_t Value) {
        const auto Word = static_cast<WORD>(Value);
        std::memcpy(&Data[At], &Word, 2);
    };
    const DWORD Tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(&Data[0], &Tag, 4);
    // The length counts what follows the first 8 bytes: the four fields and both names.
    Put16(4, 8 + NamesBytes);
    Put16(8, 0);
    // Lengths are in bytes and leave out the ending zero, while offsets step over it. A target of
    // 10 characters has length 20, the second name has offset 22, and that name is copied to byte
    // 16 + 22 = 38.
    Put16(10, Target.size() * sizeof(wchar_t));
    Put16(12, (Target.size() + 1) * sizeof(wchar_t));
    Put16(14, Shown.size() * sizeof(wchar_t));
    std::memcpy(&Data[16], Target.c_str(), (Target.size() + 1) * sizeof(wchar_t));
    std::memcpy(&Data[16 + (Target.size() + 1) * sizeof(wchar_t)], Shown.c_str(), (Shown.size() + 1) * sizeof(wchar_t));
    // Backup semantics are needed to open a folder at all, and the reparse flag opens the folder
    // itself instead of what it may lead to.
    HANDLE Planted = ::CreateFileW(L"out\\planted", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(Planted, INVALID_HANDLE_VALUE);
    DWORD Returned = 0;
    const BOOL Made = ::DeviceIoControl(Planted, FSCTL_SET_REPARSE_POINT, Data.data(), static_cast<DWORD>(Data.size()),
                                        nullptr, 0, &Returned, nullptr);
    // Read before the handle is closed, since a later call may change the last error.
    const DWORD Error = ::GetLastError();
    ::CloseHandle(Planted);
    if (!Made)
        GTEST_SKIP() << "the file system makes no junction (" << Error << ")";
    const TFolder Out = TFolder::Open("out");
    // The refusal must not depend on Make: the link is neither reported as missing nor entered as
    // an existing folder.
    for (bool Make : {false, true}) {
        try {
            (void)Out.Subfolder("planted", Make);
            ADD_FAILURE() << "a junction was entered";
        } catch (const ELinkedFolder& Refused) {
            EXPECT_EQ(Refused.Path, "out\\planted");
        }
    }
    EXPECT_TRUE(fs::is_empty("outside"));
}

// A directory symbolic link, where the system makes one.
TEST_F(FolderTest, ADirectorySymbolicLinkIsRefusedAsASubfolder)
{
    fs::create_directory("out");
    fs::create_directory("outside");
    // The target is absolute, as a relative one would be resolved from the link's own folder, out.
    // The second condition also skips the test when a link was made but cannot be followed.
    if (!::CreateSymbolicLinkW(L"out\\planted", fs::absolute("outside").wstring().c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        !fs::exists("out/planted"))
        GTEST_SKIP() << "the system makes no directory symbolic link here (" << ::GetLastError() << ")";
    const TFolder Out = TFolder::Open("out");
    EXPECT_THROW((void)Out.Subfolder("planted", true), ELinkedFolder);
    EXPECT_TRUE(fs::is_empty("outside"));
}

// The Unix links that unix_links.sh made: under Wine a Unix symbolic link shows as what it
// leads to, with no mark of a link, and is still refused.
class UnixLinkTest : public FolderTest {
protected:
    // A skip or a failed ASSERT in here keeps the test body from running, so the tests can rely on
    // Folder being set.
    void SetUp() override
    {
        FolderTest::SetUp();
        const char* Links = std::getenv("PELLAM_UNIX_LINKS");
        if (!Links || !*Links)
            GTEST_SKIP() << "no Unix links made for this run (CTest makes them under Wine with unix_links.sh)";
        // Wine by default shows the Unix root as drive Z:, so a Unix path /tmp/links becomes
        // Z:\tmp\links once the slashes are turned.
        Folder = std::string("Z:") + Links;
        std::replace(Folder.begin(), Folder.end(), '/', '\\');
        ASSERT_TRUE(fs::is_directory(PathOf(Folder + "\\tree"))) << Folder;
    }

    // The folder of the links as a Windows path with no backslash at its end; it lies where the
    // environment says, not in the scratch directory that each test works in.
    std::string Folder;
};

TEST_F(UnixLinkTest, ALinkToAFolderIsRefusedAsASubfolderWhereverItLeads)
{
    const TFolder Tree = TFolder::Open(Folder + "\\tree");
    // AWAY asks for a link in another letter case: a search for links by exact name would miss it.
    // The refusal names the path in the spelling that was asked for.
    for (const std::string Name : {"away", "beside", "AWAY"})
        for (bool Make : {false, true}) {
            try {
                (void)Tree.Subfolder(Name, Make);
                ADD_FAILURE() << Name << " was entered";
            } catch (const ELinkedFolder& Refused) {
                EXPECT_EQ(Refused.Path, Folder + "\\tree\\" + Name);
            }
        }
    // Wine shows a link that leads nowhere as no entry at all: a folder is not made
    // under its name, nor where it leads.
    try {
        (void)Tree.Subfolder("nowhere", true);
        ADD_FAILURE() << "a folder was made under a link to nowhere";
    } catch (const ELinkedFolder& Refused) {
        EXPECT_EQ(Refused.Path, Folder + "\\tree\\nowhere");
    }
    EXPECT_FALSE(fs::exists(PathOf(Folder + "\\outside\\gone")));
    // The counterpart to the refusals: a folder that is no link, in the same tree, is still
    // entered.
    EXPECT_TRUE(Tree.Subfolder("real", false)) << "a real folder is entered";
    EXPECT_TRUE(Tree.Subfolder("REAL", false)) << "in any letter case";
    EXPECT_EQ(ReadBytes(Folder + "\\outside\\victim"), "precious");
    EXPECT_TRUE(fs::is_empty(PathOf(Folder + "\\tree\\real")));
}

TEST_F(UnixLinkTest, AFileLinkUnderAnOutputNameIsNeverWrittenThrough)
{
    const TFolder Links = TFolder::Open(Folder + "\\folder");
    TSystemFile File;
    for (const char* Name : {"OUT.BIN", "GONE.BIN"}) {
        // Opening for writing fails with a code, while CreateNew just reports the name as taken; a
        // caller has to handle both forms.
        EXPECT_EQ(CodeOf([&] { File.OpenForWriting(Links, Name, TSystemFile::TAccess::WriteOnly); }),
                  ERROR_CANT_RESOLVE_FILENAME)
            << Name;
        EXPECT_FALSE(File.CreateNew(Links, Name, TSystemFile::TAccess::WriteOnly)) << Name;
    }
    EXPECT_EQ(ReadBytes(Folder + "\\outside\\victim"), "precious");
    // Writing through a link to a missing file would make that file, so its absence is checked as
    // well as the bytes of the existing one.
    EXPECT_FALSE(fs::exists(PathOf(Folder + "\\outside\\none")));
    // A link is followed for reading, as the open of an input by its path follows one.
    EXPECT_EQ(ReadIn(Links, "OUT.BIN"), "precious");
}

}  // namespace
