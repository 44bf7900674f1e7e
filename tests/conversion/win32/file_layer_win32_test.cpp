#include "conversion/block_file.h"
#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
#include "conversion/in_out_error.h"
#include "conversion/resource.h"
#include "conversion/system_file.h"
#include "conversion/text_file.h"
#include "conversion/win32/os_error.h"
#include "conversion/win32/wide_names.h"
#include "test_support.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

// The Windows file interface as the file layer meets it: GetLastError() codes kept as
// they are, binary handles, wide names and file identity.
namespace {

using FileLayerTest = ScratchDirTest;

// A handle that the test holds on a file, as another program would.
class THeldFile {
public:
    THeldFile(const std::wstring& Name, DWORD Share)
        : Handle(::CreateFileW(Name.c_str(), GENERIC_READ | GENERIC_WRITE, Share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;
    ~THeldFile()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(Handle);
    }
    bool IsOpen() const { return Handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE Handle;
};

// The EInOutError that Operation raises; a default one (code 0) when it raises none.
EInOutError ErrorOf(const std::function<void()>& Operation)
{
    try {
        Operation();
    } catch (const EInOutError& Error) {
        return Error;
    }
    return EInOutError(0);
}

struct FailureCase {
    const char* Case;
    std::function<void()> Prepare;
    std::function<void()> Operation;
    std::int32_t Code;
};

void PrintTo(const FailureCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class FileLayerFailure : public FileLayerTest, public ::testing::WithParamInterface<FailureCase> {};

// The code is GetLastError() of the failed call, and the cause is that same Windows error.
TEST_P(FileLayerFailure, RaisesTheWindowsCodeWithItsCause)
{
    GetParam().Prepare();
    const EInOutError Error = ErrorOf(GetParam().Operation);
    EXPECT_EQ(Error.ErrorCode(), GetParam().Code);
    EXPECT_EQ(Error.Cause(), std::error_code(GetParam().Code, std::system_category()));
    EXPECT_EQ(std::string(Error.what()), EInOutError::MessageFor(GetParam().Code));
}

void MakeFolder()
{
    std::filesystem::create_directory("folder");
}
void MakeFile()
{
    WriteBytes("plain", "x");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FileLayerFailure,
    ::testing::Values(
        FailureCase{"MissingFileOnRead", [] {}, [] { TBlockFile().OpenForReading("missing.fx"); }, 2},
        FailureCase{"MissingFolderOnRead", [] {}, [] { TBlockFile().OpenForReading("nofolder\\a.fx"); }, 3},
        FailureCase{"MissingFolderOnCreate", [] {}, [] { TBlockFile().Create("nofolder/a.bin"); }, 3},
        FailureCase{"FileUsedAsFolder", MakeFile, [] { TBlockFile().OpenForReading("plain\\a.fx"); }, 3},
        FailureCase{"EmptyName", [] {}, [] { TBlockFile().OpenForReading(""); }, 3},
        FailureCase{"FolderOpenedForReading", MakeFolder, [] { TBlockFile().OpenForReading("folder"); }, 5},
        FailureCase{"FolderOpenedForWriting", MakeFolder, [] { TTextFile().Create("folder"); }, 5},
        FailureCase{"WildcardInName", [] {}, [] { TBlockFile().OpenForReading("a?b.fx"); }, 123},
        FailureCase{"RenameOfAMissingFile", [] {}, [] { static_cast<void>(RenameFile("missing", "new")); }, 2},
        FailureCase{"IdentityOfABadName", [] {}, [] { IdentityOfName("a|b"); }, 123}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// No fixed code for an overlong name: Windows says 206, Wine 2. Whatever the system
// says is what the error carries.
TEST_F(FileLayerTest, OverlongNameRaisesTheSystemsOwnCode)
{
    const std::string Name(300, 'n');
    ::SetLastError(NO_ERROR);
    HANDLE Direct = ::CreateFileW(std::wstring(Name.begin(), Name.end()).c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_EQ(Direct, INVALID_HANDLE_VALUE) << "a 300-character name was created";
    const auto Expected = static_cast<std::int32_t>(::GetLastError());
    ASSERT_NE(Expected, 0);
    const EInOutError Error = ErrorOf([&] { TBlockFile().Create(Name); });
    EXPECT_EQ(Error.ErrorCode(), Expected);
    EXPECT_EQ(Error.Cause(), std::error_code(Expected, std::system_category()));
    EXPECT_TRUE(FilesHere().empty());
}

// Both of Windows' ways of saying that the disk is full read as 101, each kept as the
// cause; every other error goes through as it is.
TEST(WindowsError, NoRoomOnTheDiskReads101AndKeepsTheCause)
{
    for (unsigned long Error : {112ul, 39ul}) {
        const EInOutError Raised = ErrorOf([&] { RaiseWindowsError(Error); });
        EXPECT_EQ(Raised.ErrorCode(), 101) << Error;
        EXPECT_STREQ(Raised.what(), "ディスクがいっぱいです");
        EXPECT_EQ(Raised.Cause(), std::error_code(static_cast<int>(Error), std::system_category()));
    }
    for (unsigned long Error : {2ul, 3ul, 5ul, 32ul, 123ul, 206ul, 1117ul})
        EXPECT_EQ(ErrorOf([&] { RaiseWindowsError(Error); }).ErrorCode(), static_cast<std::int32_t>(Error));
}

// Another program holds the file open and shares nothing: every way in gets 32.
TEST_F(FileLayerTest, FileHeldWithoutSharingRaises32)
{
    WriteBytes("held.fx", ResourceBytes("OUT.BIN", "carried"));
    THeldFile Holder(L"held.fx", 0);
    ASSERT_TRUE(Holder.IsOpen());
    EXPECT_EQ(ErrorOf([] { TBlockFile().OpenForReading("held.fx"); }).ErrorCode(), 32);
    EXPECT_EQ(ErrorOf([] { TBlockFile().Create("held.fx"); }).ErrorCode(), 32);
    EXPECT_EQ(ErrorOf([] { static_cast<void>(RenameFile("held.fx", "moved.fx")); }).ErrorCode(), 32);
    EXPECT_FALSE(EraseFile("held.fx"));
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource("held.fx", false, Status.Sink()), EInOutError, "I/O エラー (32)");
    EXPECT_EQ(FilesHere(), std::set<std::string>{"held.fx"});
}

// A file shared for reading, writing and deleting, as editors and viewers open them,
// can still be read and moved; the wrap renames the file it is reading.
TEST_F(FileLayerTest, FileHeldWithSharingCanBeReadAndMoved)
{
    WriteBytes("shared.bin", "abc");
    THeldFile Holder(L"shared.bin", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(Holder.IsOpen());
    TBlockFile File;
    File.OpenForReading("shared.bin");
    EXPECT_TRUE(RenameFile("shared.bin", "moved.bin"));
    char Block[8];
    EXPECT_EQ(std::string(Block, File.ReadBlock(Block, sizeof Block)), "abc");
}

// Bytes 10, 13 and 26 pass both ways untouched: no text mode anywhere.
TEST_F(FileLayerTest, HandlesAreBinary)
{
    const std::string Bytes("a\n\r\n\x1a\r\rz\n", 9);
    TBlockFile Out;
    Out.Create("binary");
    Out.WriteBlock(Bytes.data(), Bytes.size());
    Out.Close();
    EXPECT_EQ(ReadBytes("binary"), Bytes);
    EXPECT_EQ(std::filesystem::file_size("binary"), Bytes.size());

    TBlockFile In;
    In.OpenForReading("binary");
    char Block[16];
    EXPECT_EQ(std::string(Block, In.ReadBlock(Block, sizeof Block)), Bytes);

    TTextFile Text;
    Text.Create("text");
    for (char Byte : std::string("\n\r\n", 3))
        Text.WriteByte(static_cast<unsigned char>(Byte));
    Text.WriteLineEnd();
    Text.Close();
    EXPECT_EQ(ReadBytes("text"), "\n\r\n\r\n");
}

TEST_F(FileLayerTest, RenameNeverReplacesAndEraseSaysWhetherItDeleted)
{
    WriteBytes("old", "old");
    WriteBytes("taken", "taken");
    EXPECT_FALSE(RenameFile("old", "taken"));
    EXPECT_FALSE(RenameFile("old", "TAKEN")) << "a name that differs in case alone is the same name";
    EXPECT_EQ(ReadBytes("old"), "old");
    EXPECT_EQ(ReadBytes("taken"), "taken");
    EXPECT_TRUE(RenameFile("old", "new"));
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"new", "taken"}));
    EXPECT_TRUE(EraseFile("new"));
    EXPECT_FALSE(EraseFile("new"));
    EXPECT_FALSE(EraseFile("a?b"));

    ASSERT_TRUE(::SetFileAttributesW(L"taken", FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(EraseFile("taken")) << "a read-only file is not deleted";
    EXPECT_EQ(ReadBytes("taken"), "taken");
    ::SetFileAttributesW(L"taken", FILE_ATTRIBUTE_NORMAL);
}

// The identity of a name is that of the file it opens, whatever the spelling's case; the
// folder listing tells the exact spelling apart.
TEST_F(FileLayerTest, IdentityCoversEverySpelling)
{
    WriteBytes("Data.Bin", "x");
    TSystemFile File;
    File.OpenForReading("Data.Bin");
    ASSERT_TRUE(File.IsDiskFile());
    const TFileIdentity Identity = File.Identity();
    EXPECT_EQ(IdentityOfName("Data.Bin"), Identity);
    EXPECT_EQ(IdentityOfName("DATA.BIN"), Identity);
    EXPECT_EQ(IdentityOfName(Utf8Of(Dir / "data.bin")), Identity);
    EXPECT_NE(IdentityOfName("."), Identity);
    EXPECT_EQ(IdentityOfName("."), IdentityOfName(Utf8Of(Dir)));
    EXPECT_EQ(IdentityOfName("missing"), std::nullopt);
    EXPECT_EQ(IdentityOfName("nofolder\\missing"), std::nullopt);
}

// The output "self.fx" that a resource file "Self.fx" stores is the resource file itself
// on a folder that ignores case.
TEST_F(FileLayerTest, OutputSpeltInAnotherCaseIsStillTheResourceFile)
{
    const std::string Contents = ResourceBytes("self.fx", VariedBytes(3000));
    WriteBytes("Self.fx", Contents);
    StatusLog Status;
    try {
        ConvertResource("Self.fx", false, Status.Sink());
        ADD_FAILURE() << "the resource file was converted over itself";
    } catch (const EConversionError& Error) {
        EXPECT_NE(std::string(Error.what()).find("は変換中のリソースファイルそのものです"), std::string::npos)
            << Error.what();
    }
    EXPECT_EQ(ReadBytes("Self.fx"), Contents);
    EXPECT_EQ(FilesHere(), std::set<std::string>{"Self.fx"});
}

TEST_F(FileLayerTest, FilesAndFoldersAreToldApart)
{
    WriteBytes("plain", "x");
    std::filesystem::create_directory("folder");
    TSystemFile File;
    File.OpenForReading("plain");
    EXPECT_TRUE(File.IsDiskFile());
    File.OpenForWriting("plain", TSystemFile::TAccess::WriteOnly);
    EXPECT_TRUE(File.IsDiskFile());
    File.Truncate();
    EXPECT_EQ(File.Size(), 0);
    TSystemFile Folder;
    EXPECT_EQ(CodeOf([&] { Folder.OpenForReading("folder"); }), 5) << "a folder opened as a file";
    EXPECT_EQ(CodeOf([&] { Folder.OpenForWriting("folder", TSystemFile::TAccess::WriteOnly); }), 5);
}

// A symbolic link under the output name is opened as itself and refused, never followed.
TEST_F(FileLayerTest, SymbolicLinkUnderTheOutputNameIsNotWrittenThrough)
{
    WriteBytes("victim", "precious");
    if (!::CreateSymbolicLinkW(L"OUT.BIN", L"victim", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "this system makes no symbolic links here (error " << ::GetLastError() << ")";
    const DWORD Attributes = ::GetFileAttributesW(L"OUT.BIN");
    if (Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "the link does not show as a reparse point (Wine makes a Unix symbolic link of it)";
    TSystemFile File;
    File.OpenForWriting("OUT.BIN", TSystemFile::TAccess::WriteOnly);
    EXPECT_FALSE(File.IsDiskFile());
    File.Close();
    EXPECT_EQ(ReadBytes("victim"), "precious");
}

// The output name may be the 8.3 short name of an existing file with a long name: that is
// the file itself, under another of its names, not a link, and it is written.
TEST_F(FileLayerTest, ShortNameOfAnExistingLongNamedFileIsWrittenAsThatFile)
{
    const std::wstring Long = L"long output name.bin";
    WriteBytes("long output name.bin", "old");
    wchar_t Short[MAX_PATH] = {};
    const DWORD Length = ::GetShortPathNameW(Long.c_str(), Short, MAX_PATH);
    if (Length == 0 || Length >= MAX_PATH || Long == Short)
        GTEST_SKIP() << "the file system gives the file no short name here";
    TSystemFile File;
    File.OpenForWriting(NarrowNameOrRaise(Short), TSystemFile::TAccess::WriteOnly);
    EXPECT_TRUE(File.IsDiskFile());
    File.Truncate();
    File.WriteAll("new", 3);
    File.Close();
    EXPECT_EQ(ReadBytes("long output name.bin"), "new");
    EXPECT_EQ(FilesHere(), std::set<std::string>{"long output name.bin"});
}

// Under Wine a Unix symbolic link shows no reparse point, and the file opened under its
// name is its target: it is refused all the same, as on a POSIX system, with or without
// the wrap, and nothing outside the folder is written or created. The links are made on
// the Unix side before the run (unix_links.sh), since Wine's CreateSymbolicLinkW makes
// none.
TEST_F(FileLayerTest, UnixSymbolicLinkUnderTheOutputNameIsRefused)
{
    const char* Links = std::getenv("PELLAM_UNIX_LINKS");
    if (!Links || !*Links)
        GTEST_SKIP() << "no Unix links made for this run (CTest makes them under Wine with unix_links.sh)";
    std::string Folder = std::string("Z:") + Links;
    std::replace(Folder.begin(), Folder.end(), '/', '\\');
    ASSERT_TRUE(std::filesystem::is_directory(PathOf(Folder + "\\folder"))) << Folder;
    std::filesystem::current_path(PathOf(Folder + "\\folder"));
    WriteBytes("a.fx", ResourceBytes("OUT.BIN", "attack"));
    WriteBytes("b.fx", ResourceBytes("GONE.BIN", "attack"));
    for (bool Wrap : {false, true}) {
        StatusLog Status;
        EXPECT_THROW_MSG(ConvertResource("a.fx", Wrap, Status.Sink()), EConversionError,
                         "出力ファイル「OUT.BIN」はシンボリックリンクです (リンク先は上書きしません)");
        EXPECT_THROW_MSG(ConvertResource("b.fx", Wrap, Status.Sink()), EConversionError,
                         "出力ファイル「GONE.BIN」はシンボリックリンクです (リンク先は上書きしません)");
    }
    std::filesystem::current_path(PathOf(Folder + "\\outside"));
    EXPECT_EQ(ReadBytes("victim"), "precious");
    EXPECT_EQ(FilesHere(), std::set<std::string>{"victim"});
    std::filesystem::current_path(Dir);
}

// What a name opens need not be a file on a disk: a device or a pipe's other end is
// refused before anything is read from it or written.
TEST_F(FileLayerTest, InputThatIsADeviceOrAPipeIsRefused)
{
    const std::wstring PipeName = L"\\\\.\\pipe\\pellam-test-" + std::to_wstring(::GetCurrentProcessId()) + L".fx";
    HANDLE Pipe = ::CreateNamedPipeW(PipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(Pipe, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
    const std::string Pipe8 = Utf8Of(std::filesystem::path(PipeName));
    const std::string NotOnDisk =
        "は通常のファイルではありません (パイプ、デバイスまたはフォルダー)。変換できるのはディスク上のファイルだけです";
    for (const std::string& Name : {std::string("NUL.fx"), Pipe8}) {
        StatusLog Status;
        EXPECT_THROW_MSG(ConvertResource(Name, false, Status.Sink()), EConversionError, "「" + Name + "」" + NotOnDisk);
        EXPECT_TRUE(Status.Texts.empty());
    }
    ::CloseHandle(Pipe);
    EXPECT_TRUE(FilesHere().empty());
}

// The test run says which ANSI code page it set up; a run that meant to show names
// right under another code page is worthless if it did not get it.
TEST(AnsiCodePage, IsTheOneTheRunSetUp)
{
    const char* Expected = std::getenv("PELLAM_EXPECTED_ANSI_CODE_PAGE");
    ASSERT_NE(Expected, nullptr) << "the test run names no code page";
    EXPECT_EQ(std::to_string(::GetACP()), Expected);
}

struct NameCase {
    const char* Case;
    std::string StoredName;  // code page 932 bytes
    std::wstring OnDisk;     // the name Windows lists
    std::string Utf8;
};

void PrintTo(const NameCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class TwoByteStoredName : public FileLayerTest, public ::testing::WithParamInterface<NameCase> {};

// The output's name, as Windows lists it in UTF-16, is the stored name's characters,
// whatever the ANSI code page of the system.
TEST_P(TwoByteStoredName, IsWrittenUnderTheRightName)
{
    WriteBytes("r.fx", ResourceBytes(GetParam().StoredName, "carried"));
    StatusLog Status;
    ConvertResource("r.fx", true, Status.Sink());
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", GetParam().Utf8}));
    WIN32_FIND_DATAW Found{};
    HANDLE Search = ::FindFirstFileW(GetParam().OnDisk.c_str(), &Found);
    ASSERT_NE(Search, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
    ::FindClose(Search);
    EXPECT_TRUE(std::wstring(Found.cFileName) == GetParam().OnDisk);
    EXPECT_EQ(ReadBytes(GetParam().Utf8), "carried");
    EXPECT_EQ(Status.Texts.front(), GetParam().Utf8 + Progress);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TwoByteStoredName,
    ::testing::Values(NameCase{"Kanji", "\x93\xfa\x96\x7b\x8c\xea.txt", L"\u65e5\u672c\u8a9e.txt", "日本語.txt"},
                      NameCase{"BackslashAsTrailByte", "\x95\x5c\x8e\xa6.fx", L"\u8868\u793a.fx", "表示.fx"},
                      NameCase{"HalfWidthKatakana", "\xb1\xb2\xb3.bin", L"\uff71\uff72\uff73.bin", "ｱｲｳ.bin"},
                      NameCase{"WaveDashAndCircledOne", "\x81\x60\x87\x40.dat", L"\uff5e\u2460.dat", "～①.dat"}),
    [](const auto& Info) { return std::string(Info.param.Case); });

}  // namespace
