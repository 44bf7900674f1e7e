#include "conversion/lirra.h"

#include "conversion/conversion_error.h"
#include "conversion/resource.h"
#include "test_support.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace {

const std::string CrLf = "\r\n";

std::string Repeat(std::size_t Count, char Byte)
{
    return std::string(Count, Byte);
}

std::string CutShort(long long Offset, long long Count)
{
    return "Lirra 形式のテキストは Ctrl+Z (0x1A) で終わっています。抽出したファイルのオフセット " +
           std::to_string(Offset) + " の 0x1A から後ろの " + std::to_string(Count) +
           " バイトはテキストに入っていません";
}

struct WrapCase {
    const char* Case;
    std::string Source;
    std::string Wrapped;
    std::string Note;  // set when bytes behind a byte 26 were left out of the text
};

void PrintTo(const WrapCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class LirraWrap : public ScratchDirTest, public ::testing::WithParamInterface<WrapCase> {};

// Through the whole conversion with the option ticked, as the window runs it. Bytes left
// behind a byte 26 are a note on a conversion that ended well, not a failure.
TEST_P(LirraWrap, GivesTheExactBytesAndLeavesNoTemporaryFile)
{
    WriteBytes("r.fx", ResourceBytes("OUT.TXT", GetParam().Source));
    StatusLog Status;
    const std::optional<TWrittenFile> Written = ConvertResource("r.fx", true, Status.Sink());
    ASSERT_TRUE(Written);
    EXPECT_EQ(Written->Note, GetParam().Note);
    EXPECT_EQ(Written->Name, "OUT.TXT");
    EXPECT_EQ(Written->Size, static_cast<std::int64_t>(GetParam().Wrapped.size()));
    EXPECT_EQ(Status.Texts, (std::vector<std::string>{"OUT.TXT" + Progress, CreditLine}));
    EXPECT_EQ(ReadBytes("OUT.TXT"), GetParam().Wrapped);
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "OUT.TXT"}));
}

// Text written to a stream as it comes, in pieces of any size: the same bytes and note as
// the pass through a temporary file.
class TStringStream : public TByteStream {
public:
    void Write(const unsigned char* Bytes, std::size_t Count) override
    {
        Text.append(reinterpret_cast<const char*>(Bytes), Count);
    }
    std::string Text;
};

TEST_P(LirraWrap, ToAStreamInPiecesOfAnySizeGivesTheSameText)
{
    const std::string& Source = GetParam().Source;
    for (const std::size_t Piece : {std::size_t(1), std::size_t(7), std::size_t(56), std::size_t(2048)}) {
        TStringStream Stream;
        TLirraStream Lirra(Stream);
        for (std::size_t At = 0; At < Source.size(); At += Piece)
            Lirra.Take(reinterpret_cast<const unsigned char*>(Source.data()) + At, std::min(Piece, Source.size() - At));
        const TWrittenFile Written = Lirra.Written("OUT.TXT");
        EXPECT_EQ(Stream.Text, GetParam().Wrapped) << Piece;
        EXPECT_EQ(Written.Size, static_cast<std::int64_t>(GetParam().Wrapped.size())) << Piece;
        EXPECT_EQ(Written.Note, GetParam().Note) << Piece;
        EXPECT_EQ(Written.Name, "OUT.TXT");
    }
    EXPECT_EQ(FilesHere(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Sources, LirraWrap,
    ::testing::Values(
        WrapCase{"Empty", "", "", ""}, WrapCase{"Bytes55", Repeat(55, 'a'), Repeat(55, 'a'), ""},
        WrapCase{"Bytes56", Repeat(56, 'a'), Repeat(56, 'a') + CrLf, ""},
        WrapCase{"Bytes57", Repeat(56, 'a') + "b", Repeat(56, 'a') + CrLf + "b", ""},
        WrapCase{"Bytes111", Repeat(56, 'a') + Repeat(55, 'b'), Repeat(56, 'a') + CrLf + Repeat(55, 'b'), ""},
        WrapCase{"Bytes112", Repeat(56, 'a') + Repeat(56, 'b'), Repeat(56, 'a') + CrLf + Repeat(56, 'b') + CrLf, ""},
        WrapCase{"Bytes113", Repeat(56, 'a') + Repeat(56, 'b') + "c",
                 Repeat(56, 'a') + CrLf + Repeat(56, 'b') + CrLf + "c", ""},
        WrapCase{"OwnCrLfCountsAsTwoBytes", "ab\r\n" + Repeat(60, 'x'),
                 "ab\r\n" + Repeat(52, 'x') + CrLf + Repeat(8, 'x'), ""},
        WrapCase{"TwoByteCharacterIsSplit", Repeat(55, 'a') + "\x95\x5c" + "b",
                 Repeat(55, 'a') + "\x95" + CrLf + "\x5c" + "b", ""},
        WrapCase{"ZeroBytesAreData", std::string(3, '\0'), std::string(3, '\0'), ""},
        WrapCase{"OnlyByte26", "\x1a", "", ""},
        WrapCase{"Byte26Last", Repeat(60, 'x') + "\x1a", Repeat(56, 'x') + CrLf + Repeat(4, 'x'), ""},
        WrapCase{"Byte26First", "\x1a" + Repeat(9, 'y'), "", CutShort(0, 10)},
        WrapCase{"Byte26InTheMiddle", Repeat(60, 'x') + "\x1a" + Repeat(10, 'y'),
                 Repeat(56, 'x') + CrLf + Repeat(4, 'x'), CutShort(60, 11)},
        WrapCase{"Byte26TwiceAtTheEnd", Repeat(3, 'x') + "\x1a\x1a", Repeat(3, 'x'), CutShort(3, 2)}),
    [](const auto& Info) { return std::string(Info.param.Case); });

using LirraWrapTest = ScratchDirTest;

TEST_F(LirraWrapTest, LargeFileMatchesTheReference)
{
    const std::string Source = VariedBytes(5 * 1024 * 1024 + 13, true);
    WriteBytes("OUT.BIN", Source);
    WrapToLirraText("OUT.BIN");
    const std::string Wrapped = ReadBytes("OUT.BIN");
    EXPECT_EQ(Wrapped.size(), Source.size() + 2 * (Source.size() / 56));
    EXPECT_TRUE(Wrapped == ReferenceWrap(Source)) << "wrapped bytes differ from the reference";
    EXPECT_EQ(FilesHere(), std::set<std::string>{"OUT.BIN"});
}

// A pass stopped before its delete leaves the finished text and the temporary file: the
// next wrap must refuse before it extracts anything over that text.
TEST_F(LirraWrapTest, LeftoverTemporaryFileStopsTheConversionBeforeAnyChange)
{
    WriteBytes("r.fx", ResourceBytes("OUT.TXT", Repeat(100, 'c')));
    const std::string EarlierText = ReferenceWrap(Repeat(100, 'c'));
    WriteBytes("OUT.TXT", EarlierText);
    WriteBytes("tmp$$$OUT.TXT", "left by an earlier pass");
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource("r.fx", true, Status.Sink()), EConversionError,
                     "一時ファイル「tmp$$$OUT.TXT」が残っています (前の Lirra 形式への変換が途中で終わったものです)。"
                     "中身を確かめて、要らなければ削除してから変換し直してください");
    EXPECT_EQ(ReadBytes("OUT.TXT"), EarlierText) << "the earlier output stays byte for byte";
    EXPECT_EQ(ReadBytes("tmp$$$OUT.TXT"), "left by an earlier pass");
    EXPECT_TRUE(Status.Texts.empty());
}

// The refusal of a leftover temporary file names it with the current directory's path when
// the resource file lies in another folder, so that the user looks where the file is; by
// its name alone when the resource file lies here, however its name spells this folder.
struct LeftoverCase {
    const char* Case;
    bool ResourceElsewhere;  // in the folder "res" below the current directory
    bool FullPath;           // named by its full path rather than relatively
    bool DotFolder;          // named as "./game.fx"
    bool FolderShown;
};

void PrintTo(const LeftoverCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class LeftoverNamed : public ScratchDirTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverNamed, WithItsFolderWhereTheResourceFileIsElsewhere)
{
    const LeftoverCase& Case = GetParam();
    std::filesystem::create_directories(Dir / "res");
    const std::filesystem::path Folder =
        Case.ResourceElsewhere ? std::filesystem::path("res") : std::filesystem::path();
    std::filesystem::path Resource = Folder / "game.fx";
    if (Case.FullPath)
        Resource = std::filesystem::current_path() / Resource;
    else if (Case.DotFolder)
        Resource = std::filesystem::path(".") / Resource;
    WriteBytes(Utf8Of(Resource), ResourceBytes("OUT.TXT", "text"));
    WriteBytes("tmp$$$OUT.TXT", "left by an earlier pass");
    const std::string Shown =
        Case.FolderShown ? Utf8Of(std::filesystem::current_path() / "tmp$$$OUT.TXT") : std::string("tmp$$$OUT.TXT");
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResource(Utf8Of(Resource), true, Status.Sink()), EConversionError,
                     "一時ファイル「" + Shown +
                         "」が残っています (前の Lirra 形式への変換が途中で終わったものです)。"
                         "中身を確かめて、要らなければ削除してから変換し直してください");
}

INSTANTIATE_TEST_SUITE_P(Spellings, LeftoverNamed,
                         ::testing::Values(LeftoverCase{"BareNameHere", false, false, false, false},
                                           LeftoverCase{"DotFolderHere", false, false, true, false},
                                           LeftoverCase{"FullPathHere", false, true, false, false},
                                           LeftoverCase{"RelativeNameElsewhere", true, false, false, true},
                                           LeftoverCase{"FullPathElsewhere", true, true, false, true}),
                         [](const auto& Info) { return std::string(Info.param.Case); });

TEST_F(LirraWrapTest, ResourceFileNamedLikeTheTemporaryFileSurvives)
{
    const std::string Resource = ResourceBytes("OUT.TXT", Repeat(70, 'r'));
    WriteBytes("tmp$$$OUT.TXT", Resource);
    StatusLog Status;
    // The name's kind is not "fx", so nothing is done with it under this name ...
    ConvertResource("tmp$$$OUT.TXT", true, Status.Sink());
    EXPECT_TRUE(Status.Texts.empty());
    // ... but through a hard link with the extension it is converted, and the pass must
    // not move the output over the resource file.
    std::filesystem::create_hard_link("tmp$$$OUT.TXT", "r.fx");
    EXPECT_THROW_MSG(ConvertResource("r.fx", true, Status.Sink()), EConversionError,
                     "リソースファイルの名前「tmp$$$OUT.TXT」は Lirra 形式への変換が使う一時ファイルの名前と同じです。"
                     "リソースファイルの名前を変えてから変換してください");
    EXPECT_EQ(ReadBytes("tmp$$$OUT.TXT"), Resource);
    EXPECT_FALSE(Exists("OUT.TXT")) << "refused before anything is written";
    // Without the wrap the name is no temporary file, and the conversion goes ahead.
    ConvertResource("r.fx", false, Status.Sink());
    EXPECT_EQ(ReadBytes("OUT.TXT"), Repeat(70, 'r'));
}

TEST_F(LirraWrapTest, MissingOutputRaisesFileNotFound)
{
    EXPECT_EQ(CodeOf([] { WrapToLirraText("NOT.HERE"); }), 2);
    EXPECT_TRUE(FilesHere().empty());
}

}  // namespace
