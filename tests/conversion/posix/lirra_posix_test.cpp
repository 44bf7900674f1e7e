#include "conversion/lirra.h"

#include "child_process.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"
#include "test_support.h"

#include <string>
#include <vector>

// The wrap's cases that need a file size limit set in a forked child.
namespace {

using LirraWrapTest = ScratchDirTest;

// The wrapped text (3000 bytes and 53 line ends) outgrows a 3100-byte file size limit.
TEST_F(LirraWrapTest, FailureDuringThePassLeavesBothFilesAndTheProgressText)
{
    const std::string Carried = VariedBytes(3000, true);
    WriteBytes("r.fx", ResourceBytes("OUT.TXT", Carried));
    int Status = RunInChild([] {
        if (!LimitFileSize(3100))
            return 10;
        StatusLog Log;
        std::int32_t Code = CodeOf([&] { ConvertResource("r.fx", true, Log.Sink()); });
        if (Code != 223)
            return 11;
        return Log.Texts == std::vector<std::string>{"OUT.TXT" + Progress} ? 0 : 12;
    });
    EXPECT_EQ(Status, 0) << "10: no limit, 11: not code 223, 12: status changed";
    EXPECT_EQ(ReadBytes("tmp$$$OUT.TXT"), Carried) << "the temporary file stays";
    EXPECT_EQ(ReadBytes("OUT.TXT"), ReferenceWrap(Carried).substr(0, 3100)) << "the partial output stays";
}

// A list tells where the wrap that failed left the whole extracted file, besides naming
// the output it could not write.
TEST_F(LirraWrapTest, AFailedWrapInAListNamesTheTemporaryFileThatHoldsTheExtractedFile)
{
    const std::string Carried = VariedBytes(3000, true);
    WriteBytes("r.fx", ResourceBytes("OUT.TXT", Carried));
    int Status = RunInChild([] {
        if (!LimitFileSize(3100))
            return 10;
        const std::vector<TFileOutcome> Outcomes = ConvertResourceList({"r.fx"}, true, {});
        if (Outcomes.size() != 1 || Outcomes[0].Outcome != TOutcome::Failed)
            return 11;
        const std::string Expected =
            "出力ファイル「OUT.TXT」に書き込めません (抽出したファイルは一時ファイル「tmp$$$OUT.TXT」に残っています): ";
        return Outcomes[0].Text.starts_with(Expected) ? 0 : 12;
    });
    EXPECT_EQ(Status, 0) << "10: no limit, 11: not a failure, 12: the text does not name the temporary file";
    EXPECT_EQ(ReadBytes("tmp$$$OUT.TXT"), Carried);
}

}  // namespace
