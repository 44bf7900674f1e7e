// A conversion written to a stream (pellam-convert -O): the bytes that a conversion into
// a file writes, or its Lirra text, and no file.
#include "conversion/resource.h"

#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
#include "conversion/in_out_error.h"
#include "test_support.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace {

// Collects what it is given; raises once it holds FailAfter bytes, if given.
class TCollected : public TByteStream {
public:
    void Write(const unsigned char* Bytes, std::size_t Count) override
    {
        if (FailAfter && Bytes_.size() + Count > *FailAfter)
            throw std::runtime_error("stream full");
        Bytes_.append(reinterpret_cast<const char*>(Bytes), Count);
        ++Writes;
    }
    std::optional<TFileIdentity> FileIdentity() const override { return Identity; }

    std::string Bytes_;
    std::size_t Writes = 0;
    std::optional<std::size_t> FailAfter;
    std::optional<TFileIdentity> Identity;
};

struct StreamCase {
    const char* Case;
    std::string Carried;
};

void PrintTo(const StreamCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class ToAStream : public ScratchDirTest, public ::testing::WithParamInterface<StreamCase> {};

// Against the conversion into a file, whose bytes and Lirra text other suites check, and
// against the reference wrap: the same bytes, the same size, the same note.
TEST_P(ToAStream, WritesWhatTheConversionIntoAFileWrites)
{
    const std::string& Carried = GetParam().Carried;
    WriteBytes("r.fx", ResourceBytes("R.TXT", Carried));
    for (const bool Wrap : {false, true}) {
        TCollected Stream;
        StatusLog Status;
        const TWrittenFile Written = ConvertResourceToStream("r.fx", Wrap, Stream, Status.Sink()).value();
        EXPECT_EQ(FilesHere(), std::set<std::string>{"r.fx"});
        EXPECT_EQ(Status.Texts, std::vector<std::string>{"R.TXT" + Progress});
        EXPECT_EQ(Stream.Bytes_, Wrap ? ReferenceWrap(Carried) : Carried) << Wrap;
        const std::optional<TWrittenFile> InAFile = ConvertResource("r.fx", Wrap, [](const std::string&) {});
        ASSERT_TRUE(InAFile);
        EXPECT_EQ(ReadBytes("R.TXT"), Stream.Bytes_);
        EXPECT_EQ(Written.Name, InAFile->Name);
        EXPECT_EQ(Written.Size, InAFile->Size);
        EXPECT_EQ(Written.Note, InAFile->Note);
        EXPECT_TRUE(std::filesystem::remove("R.TXT"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Carried, ToAStream,
    ::testing::Values(StreamCase{"Nothing", ""}, StreamCase{"OneLineLessOneByte", std::string(55, 'a')},
                      StreamCase{"OneLine", std::string(56, 'a')},
                      StreamCase{"OneLineAndOneByte", std::string(57, 'a')},
                      StreamCase{"LinesAcrossBlocks", VariedBytes(3 * 2048 + 1, true)},
                      StreamCase{"CrAndLfCountAsBytes", std::string(30, '\r') + std::string(40, '\n')},
                      StreamCase{"AMarkAtTheEnd", std::string(100, 'x') + "\x1A"},
                      StreamCase{"AMarkInTheSecondBlock", std::string(3000, 'x') + "\x1A" + std::string(5000, 'y')},
                      StreamCase{"AMarkAtTheStart", "\x1A" + std::string(10, 'y')},
                      StreamCase{"VariedBytesWithMarks", VariedBytes(20000)}),
    [](const auto& Info) { return std::string(Info.param.Case); });

using StreamTest = ScratchDirTest;

TEST_F(StreamTest, ARefusedFileWritesNothingToTheStream)
{
    WriteBytes("short.fx", "too short");
    WriteBytes("hidden.fx", ResourceBytes(".profile", "x"));
    TCollected Stream;
    StatusLog Status;
    EXPECT_THROW_MSG(ConvertResourceToStream("short.fx", false, Stream, Status.Sink()), EConversionError,
                     "リソースファイルが短すぎます (128 バイトのヘッダーがありません)");
    EXPECT_THROW(ConvertResourceToStream("hidden.fx", true, Stream, Status.Sink()), EConversionError);
    EXPECT_EQ(CodeOf([&] { ConvertResourceToStream("missing.fx", false, Stream, Status.Sink()); }), 2);
    EXPECT_EQ(Stream.Writes, 0u);
    EXPECT_TRUE(Status.Texts.empty());
}

// "pellam-convert -O a.fx >> a.fx" would copy the file into itself for ever.
TEST_F(StreamTest, AStreamIntoTheResourceFileItselfIsRefused)
{
    WriteBytes("r.fx", ResourceBytes("R.BIN", "data"));
    TCollected Stream;
    Stream.Identity = IdentityOfName("r.fx");
    ASSERT_TRUE(Stream.Identity);
    EXPECT_THROW_MSG(
        ConvertResourceToStream("r.fx", false, Stream, {}), EConversionError,
        "書き出し先は変換中のリソースファイルそのものです (書き出すほどリソースファイルが伸びて、終わりません)");
    EXPECT_EQ(Stream.Writes, 0u);
    WriteBytes("other.fx", ResourceBytes("O.BIN", "more"));
    EXPECT_EQ(ConvertResourceToStream("other.fx", false, Stream, [](const std::string&) {}).value().Size, 4);
}

// The copy reads in blocks of 2048 bytes, and hears of each as a conversion into a file
// does; a stream that fails ends the conversion with its own exception.
TEST_F(StreamTest, ProgressComesBlockByBlockAndAFailingStreamEndsTheConversion)
{
    WriteBytes("r.fx", ResourceBytes("R.BIN", VariedBytes(5000)));
    TCollected Stream;
    std::vector<std::int64_t> Done;
    ConvertResourceToStream(
        "r.fx", false, Stream, [](const std::string&) {},
        [&](const TProgress& Reached) { Done.push_back(Reached.Done); });
    EXPECT_EQ(Done, (std::vector<std::int64_t>{0, 2048, 4096, 5000}));
    EXPECT_EQ(Stream.Writes, 3u);
    WriteBytes("text.fx", ResourceBytes("T.TXT", VariedBytes(5000, true)));
    TCollected Full;
    Full.FailAfter = 3000;
    EXPECT_THROW(ConvertResourceToStream("text.fx", true, Full, [](const std::string&) {}), std::runtime_error);
    EXPECT_LE(Full.Bytes_.size(), 3000u);
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"r.fx", "text.fx"}));
}

// A stop asked for between blocks ends the copy there as a value: what went to the stream
// stays, nothing more is read, and no output is reported.
TEST_F(StreamTest, AStopEndsTheCopyAfterTheBlockThatHeardIt)
{
    const std::string Carried = VariedBytes(5000, true);
    WriteBytes("r.fx", ResourceBytes("R.TXT", Carried));
    for (const bool Wrap : {false, true}) {
        TCollected Stream;
        std::stop_source Stop;
        const std::optional<TWrittenFile> Written = ConvertResourceToStream(
            "r.fx", Wrap, Stream, [](const std::string&) {},
            [&](const TProgress& Reached) {
                if (Reached.Done >= 2048)
                    Stop.request_stop();
            },
            Stop.get_token());
        EXPECT_FALSE(Written) << Wrap;
        const std::string FirstBlock = Carried.substr(0, 2048);
        EXPECT_EQ(Stream.Bytes_, Wrap ? ReferenceWrap(FirstBlock) : FirstBlock) << Wrap;
    }
}

}  // namespace
