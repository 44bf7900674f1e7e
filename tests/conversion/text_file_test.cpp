/*
 * Exercises TTextFile on real files in a scratch directory, in both directions. Reading is checked
 * against a table where the text stops at the first byte 26 or at the file's end, once byte by
 * byte and once through the bulk calls, which must agree. Writing is checked by reading the
 * finished file back raw after Close. Sizes are taken from the buffer's own size, so that refills
 * and flushes happen in the middle of the data. The last tests cover the count past the mark,
 * emptying on creation, and errors.
 */
#include "conversion/text_file.h"

#include "conversion/in_out_error.h"
#include "test_support.h"

namespace {

using TextFileTest = ScratchDirTest;

// Reads the text the way a reader loop does: until the end test is true.
std::string ReadText(TTextFile& File)
{
    std::string Text;
    // AtEnd has to be asked before each read: at the end ReadByte returns 26, which would be added
    // to the text as if it were data.
    while (!File.AtEnd())
        Text += static_cast<char>(File.ReadByte());
    return Text;
}

// Contents is the whole file, and Text is the part a reader should get, without the byte 26 that
// ends it.
struct TextCase {
    const char* Case;
    std::string Contents;
    std::string Text;
};

void PrintTo(const TextCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class TextFileReading : public TextFileTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextFileReading, EndsAtTheFileEndOrTheFirstByte26)
{
    WriteBytes("text", GetParam().Contents);
    TTextFile File;
    File.OpenForReading("text");
    EXPECT_EQ(ReadText(File), GetParam().Text);
    // Position stops in front of the mark while Size covers the whole file: for "AB", byte 26,
    // "CD" they are 2 and 5.
    EXPECT_EQ(File.Position(), static_cast<std::int64_t>(GetParam().Text.size()));
    // The end is for good: reading on gives 26 and moves nowhere.
    EXPECT_EQ(File.ReadByte(), 26);
    EXPECT_EQ(File.ReadByte(), 26);
    EXPECT_TRUE(File.AtEnd());
    EXPECT_EQ(File.Size(), static_cast<std::int64_t>(GetParam().Contents.size()));
    File.Close();
}

const std::size_t Buffer = TTextFile::BufferSize;
// Two full buffers and 7 bytes more, so the last refill is a partial one. Byte 26 is kept out
// because it would end the text early.
const std::string Long = VariedBytes(2 * Buffer + 7, true);

// The last two rows put the mark on either side of a refill: at index Buffer, the first byte of
// the second buffer, and at index Buffer - 1, the last of the first. More data follows in both, so
// reading past the mark would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileReading,
    ::testing::Values(
        TextCase{"Empty", "", ""},
        TextCase{"FirstByte26",
                 std::string("\x1a"
                             "ABC"),
                 ""},
        TextCase{"Byte26InTheMiddle",
                 std::string("AB\x1a"
                             "CD"),
                 "AB"},
        TextCase{"Byte26Last", std::string("ABC\x1a"), "ABC"},
        TextCase{"CrLfAndZeroBytesAreData", std::string("a\r\n\0b", 5), std::string("a\r\n\0b", 5)},
        TextCase{"AcrossBufferRefills", Long, Long},
        TextCase{"Byte26FirstInASecondBuffer", Long.substr(0, Buffer) + "\x1a" + Long, Long.substr(0, Buffer)},
        TextCase{"Byte26LastInTheFirstBuffer", Long.substr(0, Buffer - 1) + "\x1a" + Long, Long.substr(0, Buffer - 1)}),
    [](const auto& Info) { return std::string(Info.param.Case); });

TEST_F(TextFileTest, WritesBytesAndLineEndsAcrossBufferFlushes)
{
    std::string Expected;
    TTextFile File;
    File.Create("out");
    for (std::size_t I = 0; I < 3 * Buffer; ++I) {
        // The low byte of I * 7 runs through all 256 values before repeating, as 7 is odd. Byte 26
        // is among them (150 * 7 = 1050 = 4 * 256 + 26) and must be written like the others.
        unsigned char Byte = static_cast<unsigned char>(I * 7);
        File.WriteByte(Byte);
        Expected += static_cast<char>(Byte);
        // True after 1000, 2000 and so on data bytes; the two bytes of the line end are not
        // counted in I.
        if (I % 1000 == 999) {
            File.WriteLineEnd();
            Expected += "\r\n";
        }
    }
    File.Close();
    EXPECT_EQ(ReadBytes("out"), Expected);
}

// The bulk calls must see and write exactly what the byte calls do.
TEST_P(TextFileReading, BulkReadingGivesTheSameText)
{
    WriteBytes("text", GetParam().Contents);
    TTextFile File;
    File.OpenForReading("text");
    std::string Text;
    // BufferedText offers the bytes at hand and Skip moves past them. An empty piece means the end
    // of the text, so the loop needs no other test.
    for (auto Piece = File.BufferedText(); !Piece.empty(); Piece = File.BufferedText()) {
        EXPECT_FALSE(File.AtEnd());
        Text.append(reinterpret_cast<const char*>(Piece.data()), Piece.size());
        File.Skip(Piece.size());
    }
    EXPECT_TRUE(File.AtEnd());
    EXPECT_EQ(Text, GetParam().Text);
    EXPECT_EQ(File.Position(), static_cast<std::int64_t>(GetParam().Text.size()));
}

TEST_F(TextFileTest, BulkWritesMatchByteWritesAcrossFlushes)
{
    const std::string Bytes = VariedBytes(3 * Buffer + 11);
    TTextFile File;
    File.Create("out");
    const auto* Data = reinterpret_cast<const unsigned char*>(Bytes.data());
    std::size_t Done = 0;
    // The first three pieces add up to Buffer - 1 bytes, so the 56 that follow straddle the
    // boundary, 1 before it and 55 after. All five make 2 * Buffer + 55, which leaves Buffer - 44
    // for the byte calls below and mixes both ways of writing in one file.
    for (std::size_t Piece : {std::size_t{0}, std::size_t{1}, Buffer - 2, std::size_t{56}, Buffer}) {
        File.WriteBytes(Data + Done, Piece);
        Done += Piece;
    }
    for (; Done < Bytes.size(); ++Done)
        File.WriteByte(Data[Done]);
    File.Close();
    // Compared inside EXPECT_TRUE, so a mismatch doesn't print both long strings.
    EXPECT_TRUE(ReadBytes("out") == Bytes);
}

// Past the end of the text, the rest of the file is counted by reading it, byte 26 and
// all, across the buffer's refills.
TEST_F(TextFileTest, CountToEndCountsTheBytesFromTheMarkOn)
{
    const std::string Rest = "\x1A" + VariedBytes(TTextFile::BufferSize + 300);
    WriteBytes("t.txt", "AB" + Rest);
    TTextFile File;
    File.OpenForReading("t.txt");
    EXPECT_EQ(File.ReadByte(), 'A');
    EXPECT_EQ(File.ReadByte(), 'B');
    EXPECT_TRUE(File.AtEndMark());
    // AtEndMark has not consumed the mark, so it is counted too: 1 + BufferSize + 300. Counting
    // moves to the file's end, which is why the second call gives 0.
    EXPECT_EQ(File.CountToEnd(), static_cast<std::int64_t>(Rest.size()));
    EXPECT_EQ(File.CountToEnd(), 0);
    EXPECT_FALSE(File.AtEndMark()) << "the end of the file is no mark";
    File.Close();
}

TEST_F(TextFileTest, CreateEmptiesAnExistingFile)
{
    // The old contents are longer than the new, so any byte left over would show after the "n".
    WriteBytes("out", "old contents");
    TTextFile File;
    File.Create("out");
    File.WriteByte('n');
    File.Close();
    EXPECT_EQ(ReadBytes("out"), "n");
}

// 103 is for a file that is not open, 104 for reading from one open for writing, and 105 for
// writing to one open for reading. AtEnd counts as reading here. The contents are compared at the
// end to prove that the refused calls changed neither file.
TEST_F(TextFileTest, WrongModeRaisesItsOwnCodes)
{
    WriteBytes("in", "abc");
    TTextFile Closed, Input, Output;
    Input.OpenForReading("in");
    Output.Create("out");
    EXPECT_EQ(CodeOf([&] { Closed.ReadByte(); }), 103);
    EXPECT_EQ(CodeOf([&] { Closed.WriteByte('x'); }), 103);
    EXPECT_EQ(CodeOf([&] { Closed.Close(); }), 103);
    EXPECT_EQ(CodeOf([&] { Output.AtEnd(); }), 104);
    EXPECT_EQ(CodeOf([&] { Output.ReadByte(); }), 104);
    EXPECT_EQ(CodeOf([&] { Input.WriteByte('x'); }), 105);
    EXPECT_EQ(CodeOf([&] { Input.WriteLineEnd(); }), 105);
    Input.Close();
    Output.Close();
    EXPECT_EQ(ReadBytes("in"), "abc");
    EXPECT_EQ(ReadBytes("out"), "");
}

TEST_F(TextFileTest, MissingFileRaises2)
{
    TTextFile File;
    EXPECT_THROW_MSG(File.OpenForReading("missing"), EInOutError, "ファイルが見つかりません");
}

}  // namespace
