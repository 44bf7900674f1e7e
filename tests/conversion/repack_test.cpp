/*
 * Tests how an edited file is put back into the resource file it was converted from, through
 * RepackResource for one file and RepackFiles for a list. A typical case writes r.fx with
 * ResourceBytes, puts the edited file beside it under the stored name, repacks, and compares r.fx,
 * its backup r.fx~ and the names left in the folder. For a single file, a refusal arrives as
 * EConversionError with an exact text and a stop as an empty result; in a list both are told in
 * the file's outcome. Paths are relative, so the cases depend on the current directory being the
 * fixture's scratch folder.
 */
#include "conversion/repack.h"

#include "conversion/conversion_error.h"
#include "conversion/folder.h"
#include "conversion/in_out_error.h"
#include "conversion/resource.h"
#include "test_support.h"

#include <filesystem>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string CrLf = "\r\n";
// The same byte as \x1a in the literals below. In Lirra form the text stops before the first one
// in the data; in plain form it has no special meaning.
const char EndMark = 26;

class RepackTest : public ScratchDirTest {
protected:
    // Repacks r.fx from the edited file in the current directory.
    std::optional<TRepackedFile> Repack(const TRepackOptions& Options = {})
    {
        const TFolder Here = TFolder::Current();
        return RepackResource("r.fx", Here, Options, Status.Sink());
    }

    // Collects the status texts of the repacks made through Repack, so that a test can compare the
    // whole list.
    StatusLog Status;
};

// The carried file of a round trip: its size, where a byte 26 stands, and a CR LF placed
// in the data where the wrap would put one, or away from it.
struct RoundTripCase {
    std::size_t Size;
    // Without effect on an empty file. At size 1 the middle is index 0, so MarkFirst and
    // MarkInTheMiddle give the same bytes.
    enum { NoMark, MarkFirst, MarkInTheMiddle } Mark;
    // LineEndAtTheWrap puts a CR LF of the data at offsets 56 and 57, directly behind the one the
    // wrap inserts, so the repack has to drop the first pair and keep the second.
    enum { NoLineEnd, LineEndAtTheWrap, LineEndElsewhere } LineEnd;
    // Chooses both the form the conversion writes and the form the repack reads; the two must
    // agree for the bytes to come back.
    bool Lirra;
};

std::string Carried(const RoundTripCase& Case)
{
    std::string Bytes = VariedBytes(Case.Size, true);
    // Both bytes must fit: on 57 bytes the replace would lengthen the string to 58 and change the
    // size under test. Below 58 bytes the case therefore equals NoLineEnd.
    if (Case.LineEnd == RoundTripCase::LineEndAtTheWrap && Bytes.size() >= 58)
        Bytes.replace(56, 2, CrLf);
    if (Case.LineEnd == RoundTripCase::LineEndElsewhere && Bytes.size() >= 12)
        Bytes.replace(10, 2, CrLf);
    // The marks go in after the line ends and win where they meet: at 112 bytes the middle is
    // offset 56, so with LineEndAtTheWrap the data holds byte 26 followed by a lone LF.
    if (Case.Mark == RoundTripCase::MarkFirst && !Bytes.empty())
        Bytes[0] = EndMark;
    if (Case.Mark == RoundTripCase::MarkInTheMiddle && !Bytes.empty())
        Bytes[Bytes.size() / 2] = EndMark;
    return Bytes;
}

// Found by GoogleTest through the parameter's namespace. The enumerators print as numbers: "112
// bytes, mark 2, line end 1, Lirra" is MarkInTheMiddle with LineEndAtTheWrap.
void PrintTo(const RoundTripCase& Case, std::ostream* Out)
{
    *Out << Case.Size << " bytes, mark " << Case.Mark << ", line end " << Case.LineEnd
         << (Case.Lirra ? ", Lirra" : ", plain");
}

std::vector<RoundTripCase> RoundTripCases()
{
    std::vector<RoundTripCase> Cases;
    // The sizes lie around the 56-byte line: none, one short, exact, one over, two full lines. The
    // last, 6145, is three times 2048 and one byte; 2048 is 36 lines and 32 bytes, so lines there
    // run across multiples of 2048.
    for (std::size_t Size : {0, 1, 55, 56, 57, 112, 2048 * 3 + 1})
        for (auto Mark : {RoundTripCase::NoMark, RoundTripCase::MarkFirst, RoundTripCase::MarkInTheMiddle})
            for (auto LineEnd :
                 {RoundTripCase::NoLineEnd, RoundTripCase::LineEndAtTheWrap, RoundTripCase::LineEndElsewhere})
                for (bool Lirra : {false, true})
                    Cases.push_back({Size, Mark, LineEnd, Lirra});
    return Cases;
}

// RepackTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring that base in a second time.
class RoundTrip : public RepackTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Converted and repacked unchanged, the resource file is the original to the byte, and the
// backup is the original too.
TEST_P(RoundTrip, GivesBackTheOriginalByteForByte)
{
    const std::string Original = ResourceBytes("OUT.BIN", Carried(GetParam()));
    WriteBytes("r.fx", Original);
    // Leaves OUT.BIN in the current directory, where Repack looks for the edited file by its
    // stored name.
    ASSERT_TRUE(ConvertResource("r.fx", GetParam().Lirra, [](const std::string&) {}));
    TRepackOptions Options;
    Options.FromLirra = GetParam().Lirra;
    const std::optional<TRepackedFile> Repacked = Repack(Options);
    ASSERT_TRUE(Repacked);
    // With Lirra and a byte 26 in the data, OUT.BIN lacks everything from that byte on. The tail
    // can only come from the r.fx being replaced, so it has to be taken from there before the
    // original is lost.
    EXPECT_EQ(ReadBytes("r.fx"), Original);
    EXPECT_EQ(ReadBytes("r.fx~"), Original);
    // Size is that of the whole resource file, header included: an empty carried file gives 128.
    EXPECT_EQ(Repacked->Size, static_cast<std::int64_t>(Original.size()));
    EXPECT_EQ(Repacked->StoredName, "OUT.BIN");
    // The exact set also shows that no temporary file is left behind.
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "r.fx~", "OUT.BIN"}));
}

// With a new stored name only the stored name's field differs.
TEST_P(RoundTrip, WithANewNameOnlyTheNameFieldDiffers)
{
    const std::string Original = ResourceBytes("OUT.BIN", Carried(GetParam()));
    WriteBytes("r.fx", Original);
    ASSERT_TRUE(ConvertResource("r.fx", GetParam().Lirra, [](const std::string&) {}));
    TRepackOptions Options;
    Options.FromLirra = GetParam().Lirra;
    Options.NewStoredName = "NEW.DAT";
    // The edited file is still found as OUT.BIN, the name stored so far; the new name affects only
    // what is written into the header.
    ASSERT_TRUE(Repack(Options));
    std::string Expected = Original;
    // Seven characters and nine zero bytes make up the 16-byte field at offset 64, so the length
    // stays the same and nothing of the old name may remain.
    Expected.replace(64, 16, std::string("NEW.DAT") + std::string(9, '\0'));
    EXPECT_EQ(ReadBytes("r.fx"), Expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip, ::testing::ValuesIn(RoundTripCases()));

// An edited file takes the carried file's place whatever its length; from Lirra text the
// original's bytes from its first byte 26 on follow the edited text, and the note says so.
struct EditCase {
    // Free text, spaces included, because it is only printed; without a name generator the
    // instantiation numbers its tests.
    const char* Case;
    std::string Carried;
    std::string Edited;  // the output as the user left it
    bool Lirra;
    // The data expected behind the header: the edited text without the wrap's line ends, then the
    // original's tail if there is one.
    std::string NewCarried;
    // Empty unless something besides the mark itself was carried over. "old\x1a" gets its mark
    // back silently, while "old text\x1a" with "tail" behind it reports offset 8 and 5 bytes, the
    // mark included.
    std::string Note;
};

void PrintTo(const EditCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class EditedOutput : public RepackTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditedOutput, TakesTheCarriedFilesPlace)
{
    WriteBytes("r.fx", ResourceBytes("OUT.TXT", GetParam().Carried));
    WriteBytes("OUT.TXT", GetParam().Edited);
    TRepackOptions Options;
    Options.FromLirra = GetParam().Lirra;
    const std::optional<TRepackedFile> Repacked = Repack(Options);
    ASSERT_TRUE(Repacked);
    // The whole file is compared, so after a shorter or emptied edit no byte of the old data may
    // remain at the end.
    EXPECT_EQ(ReadBytes("r.fx"), ResourceBytes("OUT.TXT", GetParam().NewCarried));
    EXPECT_EQ(Repacked->Note, GetParam().Note);
    // Exactly one status text is expected; the note about a kept tail is part of the result and
    // must not appear here.
    EXPECT_EQ(Status.Texts, std::vector<std::string>{"r.fx 再梱包中..."});
}

// One full line of wrapped text. Line56.substr(4) behind "ab\r\n" is again 4 + 52 = 56 bytes.
const std::string Line56(56, 'a');
const std::string Line56b(56, 'b');

// A CR LF belongs to the wrap only when it follows 56 bytes. "ab\r\n" and 52 letters are thus one
// full line whose inner CR LF is data and stays, while the next CR LF is dropped. Behind a full
// last line the CR LF may be there or not, with the same result.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditedOutput,
    ::testing::Values(
        EditCase{"plain, longer", "old", "a longer new file", false, "a longer new file", ""},
        EditCase{"plain, emptied", "old", "", false, "", ""},
        EditCase{"plain, a byte 26 is a byte like any", "old\x1atail", "new\x1a", false, "new\x1a", ""},
        EditCase{"Lirra, the tail kept behind a shorter text",
                 "old text\x1a"
                 "tail",
                 "new", true, "new\x1atail",
                 "Lirra 形式のテキストの後ろに、元のリソースファイルの中身のオフセット 8 の Ctrl+Z (0x1A) から後ろの 5 "
                 "バイトを付けました"},
        EditCase{"Lirra, a lone end mark needs no note", "old\x1a", "new", true, "new\x1a", ""},
        EditCase{"Lirra, two lines", "x", Line56 + CrLf + "bb", true, Line56 + "bb", ""},
        EditCase{"Lirra, a CR LF of the data inside a line", "x", "ab\r\n" + Line56.substr(4) + CrLf + "c", true,
                 "ab\r\n" + Line56.substr(4) + "c", ""},
        EditCase{"Lirra, a full last line without its line end", "x", Line56 + CrLf + Line56b, true, Line56 + Line56b,
                 ""},
        EditCase{"Lirra, a full last line with its line end", "x", Line56 + CrLf, true, Line56, ""},
        EditCase{"Lirra, empty", "x\x1ay", "", true, "\x1ay",
                 "Lirra 形式のテキストの後ろに、元のリソースファイルの中身のオフセット 1 の Ctrl+Z (0x1A) から後ろの 2 "
                 "バイトを付けました"}));

// Texts that the wrap never makes are refused, naming the first wrong line as an editor
// shows it, and the original is left as it was.
struct MalformedCase {
    const char* Case;
    std::string Text;
    // The number of the wrong line and the reason; the test puts the common part with the file's
    // name in front.
    std::string Why;  // what follows the common part of the refusal
};

void PrintTo(const MalformedCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class MalformedLirra : public RepackTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedLirra, IsRefusedNamingTheLine)
{
    // Has a tail behind byte 26, so the refusal is tested on an original whose tail an accepted
    // text would have been given.
    const std::string Original = ResourceBytes("OUT.TXT", "original\x1a"
                                                          "tail");
    WriteBytes("r.fx", Original);
    WriteBytes("OUT.TXT", GetParam().Text);
    TRepackOptions Options;
    Options.FromLirra = true;
    EXPECT_THROW_MSG(Repack(Options), EConversionError,
                     "編集したファイル「OUT.TXT」は Lirra 形式のテキストになっていません: " + GetParam().Why);
    EXPECT_EQ(ReadBytes("r.fx"), Original);
    // Neither a backup nor a temporary file may remain after the refusal.
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.TXT"}));
}

// Ends only the refusals about a line's length; those about a lone CR, a lone LF or byte 26 have
// their own wording.
const std::string LengthRule = " (最後の行のほかは 56 バイトで、後に CR LF が続きます)";

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedLirra,
    ::testing::Values(
        MalformedCase{"a line too long", Line56 + "x" + CrLf + "end", "1 行目が 57 バイトです" + LengthRule},
        MalformedCase{"a line too short", Line56 + CrLf + "short" + CrLf + Line56b + CrLf,
                      "2 行目が 5 バイトです" + LengthRule},
        MalformedCase{"a line one byte short", Line56.substr(1) + CrLf + Line56b + CrLf,
                      "1 行目が 55 バイトです" + LengthRule},
        MalformedCase{"a short line after a line end of the data",
                      "ab\r\n" + Line56.substr(4) + CrLf + "xyz" + CrLf + Line56b + CrLf,
                      "3 行目が 3 バイトです" + LengthRule},
        MalformedCase{"a lone LF", Line56 + "\n" + "end", "1 行目が CR LF ではなく LF だけで終わっています"},
        MalformedCase{"a lone CR", Line56 + CrLf + Line56b + "\r" + "end",
                      "2 行目が CR LF ではなく CR だけで終わっています"},
        MalformedCase{"a lone CR at the end", Line56 + "\r", "1 行目が CR LF ではなく CR だけで終わっています"},
        MalformedCase{"an end mark",
                      Line56 + CrLf +
                          "ab\x1a"
                          "cd",
                      "2 行目に Ctrl+Z (0x1A) があります (テキストの終わりの印で、テキストの中には置けません)"}));

// The stored name asked for is checked as a conversion checks a stored name.
struct NameCase {
    const char* Case;
    std::string Name;
    std::string Refusal;
};

void PrintTo(const NameCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class NewStoredName : public RepackTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NewStoredName, IsRefusedBeforeAnythingIsWritten)
{
    const std::string Original = ResourceBytes("OUT.BIN", "old");
    WriteBytes("r.fx", Original);
    // A usable edited file is in place, so only the requested name can cause the refusal.
    WriteBytes("OUT.BIN", "new");
    TRepackOptions Options;
    // An empty string set here is refused as an empty name, whereas options that set no new name
    // keep the stored one.
    Options.NewStoredName = GetParam().Name;
    EXPECT_THROW_MSG(Repack(Options), EConversionError, GetParam().Refusal);
    EXPECT_EQ(ReadBytes("r.fx"), Original);
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.BIN"}));
}

// The limit of 16 counts bytes in code page 932, not characters: nine hiragana take 18. The last
// three refusals speak of the stored name, not of the new one, as they come from the rules for
// names found in a header.
INSTANTIATE_TEST_SUITE_P(
    Names, NewStoredName,
    ::testing::Values(
        NameCase{"empty", "", "新しく格納する名前が空です"},
        NameCase{
            "seventeen bytes", "ABCDEFGHIJKLMNOPQ",
            "新しく格納する名前「ABCDEFGHIJKLMNOPQ」は Shift-JIS で 17 バイトあり、ヘッダーの 16 バイトに収まりません"},
        NameCase{"nine two-byte characters", "あいうえおかきくけ",
                 "新しく格納する名前「あいうえおかきくけ」は Shift-JIS で 18 バイトあり、ヘッダーの 16 "
                 "バイトに収まりません"},
        NameCase{"outside code page 932", "\xF0\x9F\x98\x80.TXT",
                 "新しく格納する名前「\xF0\x9F\x98\x80.TXT」は Shift-JIS (CP932) で書けない文字を含んでいます"},
        NameCase{"a path", "DIR/A.TXT", "格納された名前「DIR/A.TXT」にパスの区切り (\\ / :) が含まれています"},
        NameCase{"a hidden name", ".profile",
                 "格納された名前「.profile」は「.」で始まっています。隠しファイルの名前で、リソースファイルが格納"
                 "する名前ではないので、書き出しません"},
        NameCase{"a control byte", "A\tB",
                 "格納された名前「A\\x09B」に Windows のファイル名に使えない制御文字 (0x09) が含まれています"}));

// A name of 16 bytes fills the field with no terminator; a shorter one is zero-filled.
TEST_F(RepackTest, ANewNameOfSixteenBytesFillsTheField)
{
    WriteBytes("r.fx", ResourceBytes("A", "old"));
    WriteBytes("A", "new");
    TRepackOptions Options;
    Options.NewStoredName = "ソースファイル.TXT";  // 7 two-byte characters and 4 bytes: 18
    // The refusal leaves r.fx and the edited file A as they were, so the next repack can use them
    // again.
    EXPECT_THROW(Repack(Options), EConversionError);
    Options.NewStoredName = "データ一覧表.TXT";  // 6 two-byte characters and 4 bytes: 16
    const std::optional<TRepackedFile> Repacked = Repack(Options);
    ASSERT_TRUE(Repacked);
    EXPECT_EQ(Repacked->StoredName, "データ一覧表.TXT");
    const std::string Bytes = ReadBytes("r.fx");
    // Twelve bytes for the six characters and four for ".TXT". The sixth character ends in 0x5C,
    // the code of a backslash, and must still not be taken for a path separator.
    EXPECT_EQ(Bytes.substr(64, 16), "\x83\x66\x81\x5B\x83\x5E\x88\xEA\x97\x97\x95\x5C.TXT");
    // Data starts directly behind the 128-byte header, even with a name field that is full.
    EXPECT_EQ(Bytes.substr(128), "new");
}

TEST_F(RepackTest, AMissingEditedFileIsRefused)
{
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", "old"));
    EXPECT_THROW_MSG(
        Repack(), EConversionError,
        "編集したファイル「OUT.BIN」がありません (変換で書き出したファイルを、その名前のまま編集してください)");
    // The refusal must come without a backup having been made.
    EXPECT_EQ(FilesHere(), std::set<std::string>{"r.fx"});
}

TEST_F(RepackTest, TheOriginalAsItsOwnEditedFileIsRefused)
{
    // With r.fx as its stored name, the edited file looked for in the current folder is the
    // resource file itself.
    const std::string Original = ResourceBytes("r.fx", "old");
    WriteBytes("r.fx", Original);
    EXPECT_THROW_MSG(Repack(), EConversionError, "編集したファイル「r.fx」は元のリソースファイルそのものです");
    EXPECT_EQ(ReadBytes("r.fx"), Original);
    EXPECT_EQ(FilesHere(), std::set<std::string>{"r.fx"});
}

TEST_F(RepackTest, TheBackupAsTheEditedFileIsRefused)
{
    WriteBytes("r.fx", ResourceBytes("r.fx~", "old"));
    // With a backup, the original would be written over the very file that supplies the new data,
    // hence the refusal.
    WriteBytes("r.fx~", "an earlier backup");
    EXPECT_THROW_MSG(Repack(), EConversionError,
                     "編集したファイル「r.fx~」は、再梱包で元のリソースファイルに置き換えるバックアップ「r.fx~」です");
    TRepackOptions Options;
    // Without a backup r.fx~ is not replaced, so it may serve as the edited file and its text goes
    // into r.fx.
    Options.MakeBackup = false;
    ASSERT_TRUE(Repack(Options));
    EXPECT_EQ(ReadBytes("r.fx"), ResourceBytes("r.fx~", "an earlier backup"));
}

TEST_F(RepackTest, TheOutputOfAnotherFolderIsTakenAndNamedWithItsFolder)
{
    fs::create_directory("edited");
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", "old"));
    WriteBytes("edited/OUT.BIN", "new");
    const TFolder Edited = TFolder::Open("edited");
    ASSERT_TRUE(RepackResource("r.fx", Edited, {}, Status.Sink()));
    EXPECT_EQ(ReadBytes("r.fx"), ResourceBytes("OUT.BIN", "new"));
    // Only the file goes; the folder stays, so the second call gets as far as the missing file,
    // whose message must show the folder.
    fs::remove("edited/OUT.BIN");
#ifdef _WIN32
    const std::string Shown = "edited\\OUT.BIN";  // the folder and the name joined as the system joins them
#else
    const std::string Shown = "edited/OUT.BIN";
#endif
    EXPECT_THROW_MSG(RepackResource("r.fx", Edited, {}, Status.Sink()), EConversionError,
                     "編集したファイル「" + Shown +
                         "」がありません (変換で書き出したファイルを、その名前のまま編集してください)");
}

// A resource file in another folder gets its temporary file and backup in that folder.
TEST_F(RepackTest, AResourceFileInAFolderIsReplacedThere)
{
    fs::create_directory("game");
    WriteBytes("game/r.fx", ResourceBytes("OUT.BIN", "old"));
    WriteBytes("OUT.BIN", "new");
    const TFolder Here = TFolder::Current();
    const std::optional<TRepackedFile> Repacked = RepackResource("game/r.fx", Here, {}, Status.Sink());
    ASSERT_TRUE(Repacked);
    // The name is reported as it was passed in, folder included.
    EXPECT_EQ(Repacked->FileName, "game/r.fx");
    EXPECT_EQ(ReadBytes("game/r.fx"), ResourceBytes("OUT.BIN", "new"));
    EXPECT_EQ(ReadBytes("game/r.fx~"), ResourceBytes("OUT.BIN", "old"));
    // FilesHere lists the folder game but not what is inside it, so a backup or temporary file
    // made in the current directory would show up here.
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"game", "OUT.BIN"}));
}

// An earlier backup is replaced; kept, it refuses the repack; without a backup it stays.
TEST_F(RepackTest, AnEarlierBackupIsReplacedUnlessKept)
{
    WriteBytes("r.fx", ResourceBytes("OUT.BIN", "first"));
    WriteBytes("r.fx~", "earlier");
    WriteBytes("OUT.BIN", "second");
    // The three repacks run one after another on the same files, each relying on what the one
    // before left: a refusal, a repack without backup, then one with default options.
    TRepackOptions Keep;
    Keep.KeepOldBackup = true;
    EXPECT_THROW_MSG(Repack(Keep), EConversionError,
                     "バックアップ「r.fx~」はすでにあるので、置き換えずに残します (再梱包していません)");
    EXPECT_EQ(ReadBytes("r.fx~"), "earlier");
    TRepackOptions NoBackup;
    NoBackup.MakeBackup = false;
    ASSERT_TRUE(Repack(NoBackup));
    EXPECT_EQ(ReadBytes("r.fx"), ResourceBytes("OUT.BIN", "second"));
    EXPECT_EQ(ReadBytes("r.fx~"), "earlier");
    WriteBytes("OUT.BIN", "third");
    ASSERT_TRUE(Repack());
    // The backup holds r.fx as it was just before this repack, "second", and neither "earlier" nor
    // "first".
    EXPECT_EQ(ReadBytes("r.fx~"), ResourceBytes("OUT.BIN", "second"));
    EXPECT_EQ(ReadBytes("r.fx"), ResourceBytes("OUT.BIN", "third"));
}

// A file left by a repack that did not end names itself, and nothing is written.
TEST_F(RepackTest, ALeftoverTemporaryFileIsNamedAndKept)
{
    const std::string Original = ResourceBytes("OUT.BIN", "old");
    WriteBytes("r.fx", Original);
    WriteBytes("OUT.BIN", "new");
    // The temporary name is tmp$$$ followed by the resource file's name, so it is the same each
    // time and a leftover blocks the next repack of r.fx.
    WriteBytes("tmp$$$r.fx", "left");
    EXPECT_THROW_MSG(Repack(), EConversionError,
                     "一時ファイル「tmp$$$r.fx」が残っています (前の再梱包が途中で終わったものです)。"
                     "中身を確かめて、要らなければ削除してから再梱包し直してください");
    EXPECT_EQ(ReadBytes("r.fx"), Original);
    EXPECT_EQ(ReadBytes("tmp$$$r.fx"), "left");
}

// A stop between blocks leaves the original as it was and no temporary file.
TEST_F(RepackTest, AStopBetweenBlocksLeavesTheOriginal)
{
    for (bool Lirra : {false, true}) {
        const std::string Original = ResourceBytes("OUT.BIN", VariedBytes(3 * 2048, true));
        WriteBytes("r.fx", Original);
        ASSERT_TRUE(ConvertResource("r.fx", Lirra, [](const std::string&) {}));
        // A requested stop cannot be withdrawn, so each round needs a source of its own.
        std::stop_source Stop;
        TRepackOptions Options;
        Options.FromLirra = Lirra;
        Options.Stop = Stop.get_token();
        int Blocks = 0;
        const TFolder Here = TFolder::Current();
        const std::optional<TRepackedFile> Repacked = RepackResource(
            "r.fx", Here, Options, [](const std::string&) {},
            [&](const TProgress& Reached) {
                // A report with Done at 0 has no data behind it and is not counted. The request
                // comes in the second counted report, while part of the 3 * 2048 bytes is still to
                // be done.
                if (Reached.Done > 0 && ++Blocks == 2)
                    Stop.request_stop();
            });
        // A stop is no error: the result is empty and nothing is thrown.
        EXPECT_FALSE(Repacked);
        // No counted report may follow the request, so the number stays at 2.
        EXPECT_EQ(Blocks, 2);
        EXPECT_EQ(ReadBytes("r.fx"), Original);
        EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.BIN"}));
    }
}

TEST_F(RepackTest, AFileTooShortForAHeaderIsRefused)
{
    // One byte short of the header, the longest file that must be refused for its length.
    WriteBytes("r.fx", std::string(127, 'x'));
    EXPECT_THROW_MSG(Repack(), EConversionError, "リソースファイルが短すぎます (128 バイトのヘッダーがありません)");
    EXPECT_EQ(FilesHere(), std::set<std::string>{"r.fx"});
}

// The list: each file's outcome, the same file named twice repacked once, an edited file
// that is a resource file of the list refused, a name that is no resource file reported.
class RepackListTest : public RepackTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RepackListTest, TellsEachFileInTheListsOrder)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "old a"));
    WriteBytes("A.BIN", "new a");
    WriteBytes("b.fx", ResourceBytes("c.fx", "old b"));  // its edited file is c.fx, of the list
    WriteBytes("c.fx", ResourceBytes("C.BIN", "old c"));
    WriteBytes("C.BIN", "new c");
    const std::string OldB = ReadBytes("b.fx");
    const std::string OldC = ReadBytes("c.fx");
    const TFolder Here = TFolder::Current();
    // The entries point to Here, which therefore has to outlive RepackFiles. c.fx comes after
    // b.fx, so refusing b.fx takes knowledge of the whole list, not just of the files already
    // done. note.txt is never created.
    const std::vector<TRepackFile> Files{
        {"a.fx", &Here}, {"b.fx", &Here}, {"c.fx", &Here}, {"./a.fx", &Here}, {"note.txt", &Here}};
    TRepackOptions Options;
    Options.Jobs = GetParam();
    TRepackSinks Sinks;
    // Both sinks append here without a lock, so the test relies on RepackFiles not calling them at
    // the same time.
    std::vector<std::string> Heard;
    Sinks.Starting = [&](const TListPosition& Position) {
        Heard.push_back(std::to_string(Position.Number) + "/" + std::to_string(Position.Count) + " " +
                        Position.FileName);
    };
    Sinks.Finished = [&](const TRepackOutcome& Outcome) { Heard.push_back("end " + Outcome.File.FileName); };
    const std::vector<TRepackOutcome> Outcomes = RepackFiles(Files, Options, Sinks);
    ASSERT_EQ(Outcomes.size(), 5U);
    EXPECT_EQ(Outcomes[0].File.Outcome, TOutcome::Converted);
    EXPECT_EQ(Outcomes[0].File.OutputName, "a.fx");
    // 128 bytes of header and the 5 of "new a".
    EXPECT_EQ(Outcomes[0].File.OutputSize, 133);
    EXPECT_EQ(Outcomes[0].StoredName, "A.BIN");
    EXPECT_EQ(Outcomes[1].File.Outcome, TOutcome::Refused);
    EXPECT_EQ(Outcomes[1].File.Text, "編集したファイル「c.fx」は、この再梱包のリソースファイル「c.fx」です");
    // Refusing b.fx does not affect c.fx, which is repacked from its own edited file.
    EXPECT_EQ(Outcomes[2].File.Outcome, TOutcome::Converted);
    EXPECT_EQ(Outcomes[3].File.Outcome, TOutcome::Repeated);
    // For a repeated file the text is the name under which the list had it first.
    EXPECT_EQ(Outcomes[3].File.Text, "a.fx");
    EXPECT_EQ(Outcomes[4].File.Outcome, TOutcome::NotResource);
    EXPECT_EQ(ReadBytes("a.fx"), ResourceBytes("A.BIN", "new a"));
    EXPECT_EQ(ReadBytes("b.fx"), OldB);
    EXPECT_EQ(ReadBytes("c.fx"), ResourceBytes("C.BIN", "new c"));
    EXPECT_EQ(ReadBytes("c.fx~"), OldC);
    // Only one job fixes how starts and ends alternate. With four, files may start before earlier
    // ones end, so just the order of the ends is checked below.
    if (GetParam() == 1) {
        EXPECT_EQ(Heard,
                  (std::vector<std::string>{"1/5 a.fx", "end a.fx", "2/5 b.fx", "end b.fx", "3/5 c.fx", "end c.fx",
                                            "4/5 ./a.fx", "end ./a.fx", "5/5 note.txt", "end note.txt"}));
    }
    std::vector<std::string> Ends;
    for (const std::string& Line : Heard)
        if (Line.starts_with("end "))
            Ends.push_back(Line);
    EXPECT_EQ(Ends, (std::vector<std::string>{"end a.fx", "end b.fx", "end c.fx", "end ./a.fx", "end note.txt"}));
}

// A stop asked for by Starting leaves that file and the later ones unbegun; with several
// jobs the earlier file, which may still run, ends whole or leaves its original.
TEST_P(RepackListTest, AStopFromStartingBeginsNoOtherFile)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "old a"));
    WriteBytes("A.BIN", "new a");
    WriteBytes("b.fx", ResourceBytes("B.BIN", "old b"));
    WriteBytes("B.BIN", "new b");
    const TFolder Here = TFolder::Current();
    std::stop_source Stop;
    TRepackOptions Options;
    Options.Jobs = GetParam();
    Options.Stop = Stop.get_token();
    TRepackSinks Sinks;
    Sinks.Starting = [&](const TListPosition& Position) {
        // With one job a.fx has ended by now; with four it may still be running and see the stop
        // too.
        if (Position.Number == 2)
            Stop.request_stop();
    };
    const std::vector<TRepackOutcome> Outcomes = RepackFiles({{"a.fx", &Here}, {"b.fx", &Here}}, Options, Sinks);
    // b.fx gets no outcome at all, not even Stopped, which is kept for a file that was begun.
    ASSERT_EQ(Outcomes.size(), 1U);
    if (GetParam() == 1) {
        EXPECT_EQ(Outcomes[0].File.Outcome, TOutcome::Converted);
    }
    if (Outcomes[0].File.Outcome == TOutcome::Converted) {
        EXPECT_EQ(ReadBytes("a.fx"), ResourceBytes("A.BIN", "new a"));
    } else {
        EXPECT_EQ(Outcomes[0].File.Outcome, TOutcome::Stopped);
        EXPECT_EQ(Outcomes[0].File.Text, "再梱包を中断しました。リソースファイル「a.fx」は元のままです");
        EXPECT_EQ(ReadBytes("a.fx"), ResourceBytes("A.BIN", "old a"));
    }
    EXPECT_EQ(ReadBytes("b.fx"), ResourceBytes("B.BIN", "old b"));
    // A backup would show that work on b.fx had started.
    EXPECT_FALSE(Exists("b.fx~"));
}

// One job gives a fixed sequence; four let the files of a list overlap.
INSTANTIATE_TEST_SUITE_P(Jobs, RepackListTest, ::testing::Values(1U, 4U));

}  // namespace
