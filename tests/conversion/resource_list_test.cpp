/*
 * Checks how a list of resource files is converted in a scratch folder: which files give outputs,
 * which are refused, repeated or stopped, and what the sinks hear on the way. A typical test
 * writes its resource files, runs the list through ConvertResourceList or ConvertFiles, turns the
 * outcomes into one-line strings and compares them with the expected ones, then looks at the bytes
 * and names left in the folder. The current folder is shared by the test and the code under test,
 * so the sinks also serve as hooks: they add links, cut files short, release a lock or ask for a
 * stop at an exact moment of the run. Those hooks depend on the order in which the list calls its
 * sinks, Starting before a file's progress and Finished after it.
 */
#include "conversion/resource_list.h"

#include "conversion/conversion_error.h"
#include "conversion/folder.h"
#include "conversion/folder_lock.h"
#include "conversion/refusal_texts.h"
#include "test_support.h"

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using ResourceListTest = ScratchDirTest;

// One line per outcome, so that a whole list compares at once and a failure shows it.
std::string Line(const TFileOutcome& Outcome)
{
    // Each kind of outcome prints only the fields that matter to it: a conversion its output and
    // size, the others their Text. For a repeat the Text is the earlier spelling of the file, as
    // in "./a.fx repeats a.fx". A Note is not printed, so a test that cares about one must look at
    // the outcome itself.
    switch (Outcome.Outcome) {
    case TOutcome::Converted:
        return Outcome.FileName + " -> " + Outcome.OutputName + " " + std::to_string(Outcome.OutputSize);
    case TOutcome::NotResource:
        return Outcome.FileName + " not a resource file: " + Outcome.Text;
    case TOutcome::Refused:
        return Outcome.FileName + " refused: " + Outcome.Text;
    case TOutcome::Failed:
        return Outcome.FileName + " failed: " + Outcome.Text;
    case TOutcome::Stopped:
        return Outcome.FileName + " stopped: " + Outcome.Text;
    case TOutcome::Repeated:
        return Outcome.FileName + " repeats " + Outcome.Text;
    }
    // The switch has no default, so this is reached only by a value outside the cases above, and
    // it shows as a mismatch in the comparison.
    return "?";
}

// Keeps the order of the outcomes, so comparing the result with an expected vector checks their
// number and order as well as their texts.
std::vector<std::string> Lines(const std::vector<TFileOutcome>& Outcomes)
{
    std::vector<std::string> Result;
    for (const TFileOutcome& Outcome : Outcomes)
        Result.push_back(Line(Outcome));
    return Result;
}

// Everything the sinks heard, in order.
struct Heard {
    // One vector for the three sinks, so that the order between a start, a status and an end is
    // checked too, and not just the order within each kind.
    std::vector<std::string> Events;
    // The sinks hold a pointer to this object, so it must outlive the list's run and stay where it
    // is. Progress and WaitingForFolder are left unset; a test that needs them, or wants one of
    // these silent, changes the returned copy.
    TListSinks Sinks()
    {
        TListSinks Sinks;
        Sinks.Status = [this](const std::string& Text) { Events.push_back("status " + Text); };
        Sinks.Starting = [this](const TListPosition& At) {
            Events.push_back("(" + std::to_string(At.Number) + "/" + std::to_string(At.Count) + ") " + At.FileName);
        };
        Sinks.Finished = [this](const TFileOutcome& Outcome) { Events.push_back("done " + Line(Outcome)); };
        return Sinks;
    }
};

const std::string WrittenEarlier =
    "」は、この変換で先に「a.fx」から書き出したファイルです。上書きせずに残します (2 つのリソースファイルが同じ名前を格納しています)";

// The middle file carries no bytes: it must still count as converted, with an output of size 0 and
// the same three events as its neighbours.
TEST_F(ResourceListTest, ConvertsEachFileInTurnAndTellsWhichOfHowManyRuns)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", VariedBytes(5000)));
    WriteBytes("b.fx", ResourceBytes("B.BIN", ""));
    WriteBytes("c.fx", ResourceBytes("C.BIN", "xyz"));
    Heard Log;
    // The bool is the wrap switch, off here. The credit line is expected as a status after the
    // last file's end, and only because every file of this list was converted.
    auto Outcomes = ConvertResourceList({"a.fx", "b.fx", "c.fx"}, false, Log.Sinks());
    EXPECT_EQ(Lines(Outcomes), (std::vector<std::string>{"a.fx -> A.BIN 5000", "b.fx -> B.BIN 0", "c.fx -> C.BIN 3"}));
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"(1/3) a.fx", "status A.BIN" + Progress, "done a.fx -> A.BIN 5000",
                                                    "(2/3) b.fx", "status B.BIN" + Progress, "done b.fx -> B.BIN 0",
                                                    "(3/3) c.fx", "status C.BIN" + Progress, "done c.fx -> C.BIN 3",
                                                    std::string("status ") + CreditLine}));
    EXPECT_EQ(ReadBytes("A.BIN"), VariedBytes(5000));
    EXPECT_EQ(ReadBytes("C.BIN"), "xyz");
}

// The sizes show which file was measured: 57 carried bytes become 59 and 112 become 116, so a size
// taken before the wrap would fail here.
TEST_F(ResourceListTest, WithTheWrapEachOutputIsLirraTextAndItsSizeIsTheText)
{
    WriteBytes("a.fx", ResourceBytes("A.TXT", std::string(57, 'a')));
    WriteBytes("b.fx", ResourceBytes("B.TXT", std::string(112, 'b')));
    auto Outcomes = ConvertResourceList({"a.fx", "b.fx"}, true, {});
    EXPECT_EQ(Lines(Outcomes), (std::vector<std::string>{"a.fx -> A.TXT 59", "b.fx -> B.TXT 116"}));
    EXPECT_EQ(ReadBytes("A.TXT"), ReferenceWrap(std::string(57, 'a')));
    // The wrap works through a temporary file, and this exact set of names shows that none is left
    // behind after a success.
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"a.fx", "b.fx", "A.TXT", "B.TXT"}));
}

// Puts the one good file last, so that every kind of trouble before it has its chance to end the
// list early.
TEST_F(ResourceListTest, OneFileThatIsNotConvertedDoesNotStopTheOthers)
{
    WriteBytes("short.fx", "only a few bytes");
    WriteBytes("empty-name.fx", ResourceBytes("", "data"));
    WriteBytes("notes.txt", "text");
    WriteBytes("good.fx", ResourceBytes("GOOD.BIN", "good"));
    Heard Log;
    // DATA.FX is not on the disk, yet it is expected as "not a resource file" and not as missing
    // like missing.fx: the name is judged before the file is looked for, and here the capitals of
    // the extension count. The 16 bytes of short.fx are fewer than the 128 of a header, which
    // makes it a refusal and not a failure.
    auto Outcomes =
        ConvertResourceList({"missing.fx", "short.fx", "notes.txt", "DATA.FX", "good.fx"}, false, Log.Sinks());
    EXPECT_EQ(Lines(Outcomes), (std::vector<std::string>{
                                   "missing.fx failed: ファイルが見つかりません",
                                   "short.fx refused: リソースファイルが短すぎます (128 バイトのヘッダーがありません)",
                                   "notes.txt not a resource file: 変換の対象ではありません",
                                   "DATA.FX not a resource file: 変換の対象ではありません", "good.fx -> GOOD.BIN 4"}));
    // Not every file was converted, so the status keeps the last progress text.
    EXPECT_EQ(Log.Events.back(), "done good.fx -> GOOD.BIN 4");
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"short.fx", "empty-name.fx", "notes.txt", "good.fx", "GOOD.BIN"}));
}

// Two resource files that store one name: the first output stays, the second is refused
// before it writes anything, and a third file goes on.
class StoringOneName : public ResourceListTest, public ::testing::WithParamInterface<bool> {};

// The second content is longer than the first, so even a partial write over SAME.TXT would show in
// the comparison of its bytes.
TEST_P(StoringOneName, TheLaterFileIsRefusedAndTheFirstOutputStays)
{
    const bool Wrap = GetParam();
    WriteBytes("a.fx", ResourceBytes("SAME.TXT", "first"));
    WriteBytes("b.fx", ResourceBytes("SAME.TXT", "second, longer"));
    WriteBytes("c.fx", ResourceBytes("OTHER.TXT", "third"));
    auto Outcomes = ConvertResourceList({"a.fx", "b.fx", "c.fx"}, Wrap, {});
    EXPECT_EQ(Lines(Outcomes),
              (std::vector<std::string>{"a.fx -> SAME.TXT 5",
                                        "b.fx refused: 「b.fx」の出力ファイル「SAME.TXT" + WrittenEarlier,
                                        "c.fx -> OTHER.TXT 5"}));
    // A file refused before it began an output names none in its outcome; the name it wanted
    // appears in the refusal text alone.
    EXPECT_TRUE(Outcomes[1].OutputName.empty());
    EXPECT_EQ(ReadBytes("SAME.TXT"), "first");
    // With the wrap on, this also shows that the refused file left no temporary file.
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"a.fx", "b.fx", "c.fx", "SAME.TXT", "OTHER.TXT"}));
}

// Runs the test with false and with true, since the wrap takes its own path to the output and must
// keep the same rule.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheWrap, StoringOneName, ::testing::Bool());

// Resource files in another folder write here: the refusal names the output with this
// folder's path, so that the user looks where the first output is.
TEST_F(ResourceListTest, TheRefusalOfResourceFilesElsewhereNamesTheOutputWithItsFolder)
{
    std::filesystem::create_directories("res");
    WriteBytes(Utf8Of(std::filesystem::path("res") / "a.fx"), ResourceBytes("SAME.TXT", "first"));
    WriteBytes(Utf8Of(std::filesystem::path("res") / "b.fx"), ResourceBytes("SAME.TXT", "second"));
    const std::string A = Utf8Of(std::filesystem::path("res") / "a.fx");
    const std::string B = Utf8Of(std::filesystem::path("res") / "b.fx");
    // The full path is expected only in the refusal. The outcome of the first file still gives the
    // bare SAME.TXT, which is written to the current folder and not to res beside its resource
    // file.
    const std::string Shown = Utf8Of(std::filesystem::current_path() / "SAME.TXT");
    EXPECT_EQ(
        Lines(ConvertResourceList({A, B}, false, {})),
        (std::vector<std::string>{A + " -> SAME.TXT 5", B + " refused: 「" + B + "」の出力ファイル「" + Shown +
                                                            "」は、この変換で先に「" + A +
                                                            "」から書き出したファイルです。上書きせずに残します "
                                                            "(2 つのリソースファイルが同じ名前を格納しています)"}));
    EXPECT_EQ(ReadBytes("SAME.TXT"), "first");
}

// The counterpart of the refusals above: what protects an output is that this list wrote it, not
// that the name is taken. The old content has 11 bytes and the new one 3, so a file overwritten
// without being cut to its new length would fail the comparison.
TEST_F(ResourceListTest, AnOutputThatWasThereBeforeTheListIsReplaced)
{
    WriteBytes("OLD.BIN", "from before");
    WriteBytes("a.fx", ResourceBytes("OLD.BIN", "new"));
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx"}, false, {})), std::vector<std::string>{"a.fx -> OLD.BIN 3"});
    EXPECT_EQ(ReadBytes("OLD.BIN"), "new");
}

// ---- keeping old files: an output whose name is taken is never replaced ----

struct KeepCase {
    // Also becomes part of the test's name, which GoogleTest limits to letters, digits and, with
    // care, underscores.
    const char* Case;
    // Holds resource files and old outputs alike. The test reads all of them back afterwards, so
    // nothing listed here may be a file that the case expects to change.
    std::vector<std::pair<std::string, std::string>> Files;  // made before the list, in order
    std::vector<std::string> Names;
    bool Wrap;
    // The expected outcomes as Line prints them, one for each entry of Names and in that order.
    std::vector<std::string> Lines;
    std::set<std::string> Afterwards;  // what the folder holds
};

// GoogleTest finds this by its argument type and uses it to describe the parameter; without it a
// failure would show the struct as raw bytes. It must therefore stay in the namespace of the
// struct, as must its siblings below.
void PrintTo(const KeepCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class KeepingOldFiles : public ResourceListTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepingOldFiles, KeepsWhatWasThereAndConvertsTheRest)
{
    for (const auto& [Name, Bytes] : GetParam().Files)
        WriteBytes(Name, Bytes);
    TListOptions Options;
    Options.WrapLines = GetParam().Wrap;
    Options.KeepOldFiles = true;
    EXPECT_EQ(Lines(ConvertResourceList(GetParam().Names, Options, {})), GetParam().Lines);
    EXPECT_EQ(FilesHere(), GetParam().Afterwards);
    // Covers the resource files as well as the old outputs: neither the inputs nor the kept files
    // may change by a byte.
    for (const auto& [Name, Bytes] : GetParam().Files)
        EXPECT_EQ(ReadBytes(Name), Bytes) << Name;
}

// Follows the output's name in the refusal, like WrittenEarlier. The two texts differ so that a
// case can tell which rule refused the file.
const std::string Kept = "」はすでにあるので、置き換えずに残します";

// Some cases pin which rule wins when two apply. A file named twice finds its own output there the
// second time, but is a repeat and not a kept file. Two files storing one name get the refusal
// that names a.fx, not the one for a file that was already there. The empty A.BIN shows that the
// existence of the file decides, not its size.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepingOldFiles,
    ::testing::Values(
        KeepCase{"AnOutputThatIsThereIsKept",
                 {{"a.fx", ResourceBytes("A.BIN", "new")}, {"b.fx", ResourceBytes("B.BIN", "bee")}, {"A.BIN", "older"}},
                 {"a.fx", "b.fx"},
                 false,
                 {"a.fx refused: 出力ファイル「A.BIN" + Kept, "b.fx -> B.BIN 3"},
                 {"a.fx", "b.fx", "A.BIN", "B.BIN"}},
        KeepCase{"WithTheWrapToo",
                 {{"a.fx", ResourceBytes("A.TXT", "new")}, {"A.TXT", "older"}},
                 {"a.fx"},
                 true,
                 {"a.fx refused: 出力ファイル「A.TXT" + Kept},
                 {"a.fx", "A.TXT"}},
        KeepCase{"AnEmptyFileIsKeptToo",
                 {{"a.fx", ResourceBytes("A.BIN", "new")}, {"A.BIN", ""}},
                 {"a.fx"},
                 false,
                 {"a.fx refused: 出力ファイル「A.BIN" + Kept},
                 {"a.fx", "A.BIN"}},
        KeepCase{"AFileNamedTwiceIsARepeat",
                 {{"a.fx", ResourceBytes("A.BIN", "once")}},
                 {"a.fx", "./a.fx"},
                 true,
                 {"a.fx -> A.BIN 4", "./a.fx repeats a.fx"},
                 {"a.fx", "A.BIN"}},
        KeepCase{"TwoFilesStoringOneName",
                 {{"a.fx", ResourceBytes("A.BIN", "first")}, {"again.fx", ResourceBytes("A.BIN", "second")}},
                 {"a.fx", "again.fx"},
                 false,
                 {"a.fx -> A.BIN 5", "again.fx refused: 「again.fx」の出力ファイル「A.BIN" + WrittenEarlier},
                 {"a.fx", "again.fx", "A.BIN"}}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// Passes default options, so it fixes that replacing is what happens unless KeepOldFiles is set.
TEST_F(ResourceListTest, WithoutKeepingAnOutputThatIsThereIsReplaced)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "new"));
    WriteBytes("A.BIN", "older");
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx"}, TListOptions{}, {})), std::vector<std::string>{"a.fx -> A.BIN 3"});
    EXPECT_EQ(ReadBytes("A.BIN"), "new");
}

// The same resource file named twice, in any spelling, is converted once: the second
// time is no failure, and the list ends on the credit line.
struct RepeatCase {
    const char* Case;
    // The word FULL asks for the absolute path of a.fx, which can be built only once the scratch
    // folder of the running test exists.
    std::string Again;  // the second name of a.fx
};

void PrintTo(const RepeatCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class TheSameResourceFileTwice : public ResourceListTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(TheSameResourceFileTwice, IsConvertedOnceAndIsNoFailure)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "once"));
    // The folder must exist for the spelling "sub/../a.fx": on POSIX systems a path through a
    // missing folder does not resolve, even when the next step leaves it again.
    std::filesystem::create_directory("sub");
    const std::string Again =
        GetParam().Again == "FULL" ? Utf8Of(std::filesystem::current_path() / "a.fx") : GetParam().Again;
    // The second round finds the A.BIN of the first one already there. That does not matter, since
    // old outputs are replaced here and the rule about earlier outputs covers one list's run only.
    for (const bool Wrap : {false, true}) {
        Heard Log;
        const auto Outcomes = ConvertResourceList({"a.fx", Again}, Wrap, Log.Sinks());
        EXPECT_EQ(Lines(Outcomes), (std::vector<std::string>{"a.fx -> A.BIN 4", Again + " repeats a.fx"}));
        // A repeat counts as converted. That is what lets the list end on the credit line, checked
        // next, although one of its entries wrote nothing.
        EXPECT_TRUE(WasConverted(Outcomes[1]));
        EXPECT_EQ(Log.Events.back(), std::string("status ") + CreditLine);
        EXPECT_EQ(ReadBytes("A.BIN"), "once");
        EXPECT_EQ(FilesHere(), (std::set<std::string>{"a.fx", "sub", "A.BIN"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Spellings, TheSameResourceFileTwice,
                         ::testing::Values(RepeatCase{"SameName", "a.fx"}, RepeatCase{"DotSlash", "./a.fx"},
                                           RepeatCase{"ThroughAFolder", "sub/../a.fx"}, RepeatCase{"FullPath", "FULL"}),
                         [](const auto& Info) { return std::string(Info.param.Case); });

#if defined(_WIN32)
// These spellings name a.fx on Windows only. Where letter case counts, A.fx is a different file,
// and elsewhere a backslash is an ordinary character of a name.
INSTANTIATE_TEST_SUITE_P(WindowsSpellings, TheSameResourceFileTwice,
                         ::testing::Values(RepeatCase{"InAnotherCase", "A.fx"},
                                           RepeatCase{"WithBackslashes", "sub\\..\\a.fx"}),
                         [](const auto& Info) { return std::string(Info.param.Case); });
#endif

// A resource file that stores the name of another resource file of the list must not
// destroy it, whichever comes first; the refusal names both. The output stays refused
// when the list's file is named through a link.
struct OwnInputCase {
    const char* Case;
    // The names as given to the list; their spelling matters, because the refusal repeats it.
    std::vector<std::string> List;
    std::vector<std::string> Lines;
};

void PrintTo(const OwnInputCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class AListsOwnInput : public ResourceListTest, public ::testing::WithParamInterface<OwnInputCase> {};

// a.fx stores the name b.fx, so a plain conversion would replace the second resource file with the
// bytes of the first.
TEST_P(AListsOwnInput, IsNeverWrittenOver)
{
    const std::string A = ResourceBytes("b.fx", "a's carried bytes");
    const std::string B = ResourceBytes("B.BIN", "b's carried bytes");
    WriteBytes("a.fx", A);
    WriteBytes("b.fx", B);
    std::filesystem::create_directory("sub");
    for (const bool Wrap : {false, true}) {
        std::error_code Absent;
        // Removes the output of the first round so that both rounds start from the same folder. In
        // the first round there is nothing to remove, which is no error.
        std::filesystem::remove("B.BIN", Absent);
        EXPECT_EQ(Lines(ConvertResourceList(GetParam().List, Wrap, {})), GetParam().Lines) << "wrap " << Wrap;
        // Both inputs are compared whole, headers included, after each round.
        EXPECT_EQ(ReadBytes("a.fx"), A);
        EXPECT_EQ(ReadBytes("b.fx"), B);
    }
}

// The middle of the refusal, between the output's name and the name of the resource file it would
// destroy. The second name is the list's own spelling, so the cases end it with "b.fx", "./b.fx"
// or "sub/../b.fx".
const std::string OwnInput = "」は、この変換のリソースファイル「";

// With a.fx first, b.fx has not run yet when the refusal is due, so the list must know the names
// of the files still to come. The other orders and spellings show that the match is made on the
// file and not on the text of its name. The 17 is the length of "b's carried bytes", the same with
// and without the wrap.
INSTANTIATE_TEST_SUITE_P(
    Orders, AListsOwnInput,
    ::testing::Values(OwnInputCase{"TheInputBefore",
                                   {"a.fx", "b.fx"},
                                   {"a.fx refused: 「a.fx」の出力ファイル「b.fx" + OwnInput +
                                        "b.fx」です。上書きせずに残します",
                                    "b.fx -> B.BIN 17"}},
                      OwnInputCase{"TheInputAfter",
                                   {"b.fx", "a.fx"},
                                   {"b.fx -> B.BIN 17", "a.fx refused: 「a.fx」の出力ファイル「b.fx" + OwnInput +
                                                            "b.fx」です。上書きせずに残します"}},
                      OwnInputCase{"TheInputInAnotherSpelling",
                                   {"./b.fx", "a.fx"},
                                   {"./b.fx -> B.BIN 17", "a.fx refused: 「a.fx」の出力ファイル「b.fx" + OwnInput +
                                                              "./b.fx」です。上書きせずに残します"}},
                      OwnInputCase{"TheInputThroughAFolder",
                                   {"sub/../b.fx", "a.fx"},
                                   {"sub/../b.fx -> B.BIN 17", "a.fx refused: 「a.fx」の出力ファイル「b.fx" + OwnInput +
                                                                   "sub/../b.fx」です。上書きせずに残します"}}),
    [](const auto& Info) { return std::string(Info.param.Case); });

// One file alone whose stored name is another resource file replaces it, as it replaces
// any existing file: nothing says that file is wanted.
TEST_F(ResourceListTest, OneFileAloneReplacesAResourceFileOutsideTheList)
{
    WriteBytes("a.fx", ResourceBytes("b.fx", "a's carried bytes"));
    WriteBytes("b.fx", ResourceBytes("B.BIN", "b's carried bytes"));
    // The same pair of files as in the tests above, but b.fx is not in the list, and this alone
    // turns the refusal into a conversion.
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx"}, false, {})), std::vector<std::string>{"a.fx -> b.fx 17"});
    EXPECT_EQ(ReadBytes("b.fx"), "a's carried bytes");
}

// The wrap's temporary name of a later file may be the output of an earlier one: the
// refusal names the file that wrote it, instead of calling it a leftover to delete.
TEST_F(ResourceListTest, ATemporaryNameThatAnEarlierFileWroteNamesThatFile)
{
    // The temporary name is "tmp$$$" followed by the output's name, so the wrap of X.TXT needs
    // exactly the file that a.fx stores.
    WriteBytes("a.fx", ResourceBytes("tmp$$$X.TXT", "first"));
    WriteBytes("b.fx", ResourceBytes("X.TXT", "second"));
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx", "b.fx"}, true, {})),
              (std::vector<std::string>{
                  "a.fx -> tmp$$$X.TXT 5",
                  "b.fx refused: " + RefusalText::TemporaryWrittenEarlierInTheList("tmp$$$X.TXT", "a.fx", "b.fx")}));
    EXPECT_EQ(ReadBytes("tmp$$$X.TXT"), "first");
    // The refusal must come before the extraction: X.TXT would otherwise be left behind, extracted
    // but not wrapped.
    EXPECT_FALSE(Exists("X.TXT"));
}

// A temporary name that is a resource file of the list is refused naming that file.
TEST_F(ResourceListTest, ATemporaryNameThatIsAResourceFileOfTheListIsRefused)
{
    const std::string Input = ResourceBytes("OTHER.BIN", "an input");
    WriteBytes("tmp$$$X.fx", Input);
    // Storing X.fx makes the temporary name tmp$$$X.fx, which is the second entry of the list.
    // That entry has not run yet when b.fx is refused, and it must still convert afterwards from
    // unharmed bytes.
    WriteBytes("b.fx", ResourceBytes("X.fx", "second"));
    EXPECT_EQ(Lines(ConvertResourceList({"b.fx", "tmp$$$X.fx"}, true, {})),
              (std::vector<std::string>{
                  "b.fx refused: " + RefusalText::TemporaryIsResourceFileOfTheList("tmp$$$X.fx", "tmp$$$X.fx", "b.fx"),
                  "tmp$$$X.fx -> OTHER.BIN 8"}));
    EXPECT_EQ(ReadBytes("tmp$$$X.fx"), Input);
}

// Another name of an output written earlier (a hard link here; a file system that folds
// letter case gives the same) is the same file, told by its identity: with the wrap, the
// identity of the text, not of the extracted file that it replaced.
class AnotherNameOfAnEarlierOutput : public ResourceListTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnotherNameOfAnEarlierOutput, IsRefusedToo)
{
    const bool Wrap = GetParam();
    WriteBytes("a.fx", ResourceBytes("A.BIN", "first"));
    WriteBytes("b.fx", ResourceBytes("ALIAS.BIN", "second"));
    WriteBytes("c.fx", ResourceBytes("C.BIN", "third"));
    TListSinks Sinks;
    // The link can be made only once A.BIN exists, so it waits for the start of the third file.
    // Positions count from 1, and the third entry is b.fx, which stores ALIAS.BIN. Writing to that
    // name would change A.BIN through the link.
    Sinks.Starting = [](const TListPosition& At) {
        if (At.Number == 3)
            std::filesystem::create_hard_link("A.BIN", "ALIAS.BIN");
    };
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx", "c.fx", "b.fx"}, Wrap, Sinks)),
              (std::vector<std::string>{
                  "a.fx -> A.BIN 5", "c.fx -> C.BIN 5",
                  "b.fx refused: " + RefusalText::OtherNameOfAnEarlierOutput("ALIAS.BIN", "A.BIN", "a.fx", "b.fx")}));
    EXPECT_EQ(ReadBytes("A.BIN"), "first");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheWrap, AnotherNameOfAnEarlierOutput, ::testing::Bool());

// The identities of earlier outputs are learnt when a taken name first needs them, and
// again for the outputs written after that.
TEST_F(ResourceListTest, AnOutputWrittenAfterTheFirstTakenNameIsKnownToo)
{
    WriteBytes("OLD.BIN", "from before");
    WriteBytes("a.fx", ResourceBytes("A.BIN", "first"));
    // Forces the identities to be learnt early: OLD.BIN is taken when b.fx runs, and at that
    // moment A.BIN is the only output of the list. C.BIN comes later, so a set of identities
    // learnt once and not extended would miss it, and d.fx would write over it through ALIAS.BIN.
    WriteBytes("b.fx", ResourceBytes("OLD.BIN", "second"));
    WriteBytes("c.fx", ResourceBytes("C.BIN", "third"));
    WriteBytes("d.fx", ResourceBytes("ALIAS.BIN", "fourth"));
    TListSinks Sinks;
    Sinks.Starting = [](const TListPosition& At) {
        // By the start of the fourth file C.BIN is finished, so the link points at its final
        // identity.
        if (At.Number == 4)
            std::filesystem::create_hard_link("C.BIN", "ALIAS.BIN");
    };
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx", "b.fx", "c.fx", "d.fx"}, false, Sinks)),
              (std::vector<std::string>{
                  "a.fx -> A.BIN 5", "b.fx -> OLD.BIN 6", "c.fx -> C.BIN 5",
                  "d.fx refused: " + RefusalText::OtherNameOfAnEarlierOutput("ALIAS.BIN", "C.BIN", "c.fx", "d.fx")}));
    EXPECT_EQ(ReadBytes("C.BIN"), "third");
}

// A file refused after it began its output has written there: another name of that
// output is refused too.
TEST_F(ResourceListTest, TheOutputOfAFileRefusedMidwayIsAnEarlierOutputToo)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", VariedBytes(10000)));
    WriteBytes("b.fx", ResourceBytes("ALIAS.BIN", "second"));
    TListSinks Sinks;
    Sinks.Progress = [](const TProgress& Reached) {
        // Leaves the 128 bytes of the header and the 2048 already copied, so the next read finds
        // the end although the header promised 10000. The test for equality relies on a progress
        // report at exactly 2048.
        if (Reached.Done == 2048)  // another program cuts the resource file short
            std::filesystem::resize_file("a.fx", 128 + 2048);
    };
    Sinks.Starting = [](const TListPosition& At) {
        if (At.Number == 2)
            std::filesystem::create_hard_link("A.BIN", "ALIAS.BIN");
    };
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx", "b.fx"}, false, Sinks)),
              (std::vector<std::string>{
                  "a.fx refused: " + RefusalText::ResourceShrunk("A.BIN", 10000, 2048),
                  "b.fx refused: " + RefusalText::OtherNameOfAnEarlierOutput("ALIAS.BIN", "A.BIN", "a.fx", "b.fx")}));
    // The incomplete output stays in the folder as it was at the cut, and that is why its other
    // name has to be protected.
    EXPECT_EQ(ReadBytes("A.BIN").size(), 2048u);
}

// A wrap that fails once the output is moved aside leaves the extracted file under the
// temporary name, and says so: a later file of the list that stores that very name must
// not write over it.
TEST_F(ResourceListTest, TheTemporaryFileOfAFailedWrapIsAnEarlierOutputToo)
{
    // 409600 bytes are enough for the wrap to report progress between its start and its end, which
    // the sink below needs.
    const std::string Big = VariedBytes(400 * 1024, true);
    WriteBytes("a.fx", ResourceBytes("X.TXT", Big));
    WriteBytes("b.fx", ResourceBytes("tmp$$$X.TXT", "second"));
    TListSinks Sinks;
    Sinks.Progress = [](const TProgress& Reached) {
        // Waits for the wrap pass, when the extracted file already lies under its temporary name,
        // and acts strictly inside it: cut before the first read or after the last one, the file
        // would not run short in the middle of the wrap.
        if (Reached.Pass == TProgress::TPass::Wrap && Reached.Done > 0 && Reached.Done < Reached.Total)
            std::filesystem::resize_file("tmp$$$X.TXT", 200000);  // another program cuts it short
    };
    const auto Outcomes = ConvertResourceList({"a.fx", "b.fx"}, true, Sinks);
    // An assertion that ends the test, since the lines below index both outcomes.
    ASSERT_EQ(Outcomes.size(), 2u);
    EXPECT_EQ(Outcomes[0].Outcome, TOutcome::Refused) << Outcomes[0].Text;
    EXPECT_NE(Outcomes[0].Text.find("一時ファイルは削除していません"), std::string::npos) << Outcomes[0].Text;
    EXPECT_EQ(Line(Outcomes[1]), "b.fx refused: 「b.fx」の出力ファイル「tmp$$$X.TXT" + WrittenEarlier);
    // Compared inside EXPECT_TRUE, so that a mismatch prints the message and not two texts of some
    // 200000 bytes.
    EXPECT_TRUE(ReadBytes("tmp$$$X.TXT") == Big.substr(0, 200000)) << "the extracted file must stay";
}

#if defined(_WIN32)
// Windows folds letter case in names: a stored name that differs from an earlier one in
// case alone names the earlier output.
TEST_F(ResourceListTest, ANameThatDiffersInCaseAloneNamesTheEarlierOutput)
{
    WriteBytes("a.fx", ResourceBytes("GAME.BIN", "first"));
    WriteBytes("b.fx", ResourceBytes("game.bin", "second"));
    // The refusal shows the name as b.fx stores it, game.bin, not the spelling under which the
    // file was written.
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx", "b.fx"}, false, {})),
              (std::vector<std::string>{"a.fx -> GAME.BIN 5",
                                        "b.fx refused: 「b.fx」の出力ファイル「game.bin" + WrittenEarlier}));
    EXPECT_EQ(ReadBytes("GAME.BIN"), "first");
}
#endif

// A text cut at a byte 26 is converted, with its note kept for the user, and it is an
// output of the list like any other.
TEST_F(ResourceListTest, ATextCutAtAByte26IsConvertedWithItsNote)
{
    // The byte 26 is added as a separate character because a hex escape takes in every hex digit
    // after it: inside one literal, the "be" of "behind" would become part of the number.
    WriteBytes("a.fx", ResourceBytes("CUT.TXT", std::string("text") + '\x1A' + "behind"));
    WriteBytes("b.fx", ResourceBytes("CUT.TXT", "another"));
    auto Outcomes = ConvertResourceList({"a.fx", "b.fx"}, true, {});
    ASSERT_EQ(Outcomes.size(), 2u);
    EXPECT_EQ(Outcomes[0].Outcome, TOutcome::Converted);
    EXPECT_EQ(Outcomes[0].OutputName, "CUT.TXT");
    // "text" fills offsets 0 to 3, so the cut is at offset 4 and the output has 4 bytes. Behind it
    // lie the byte 26 itself and the 6 bytes of "behind", the 7 that the note counts.
    EXPECT_EQ(Outcomes[0].OutputSize, 4);
    EXPECT_NE(Outcomes[0].Note.find("オフセット 4 の 0x1A から後ろの 7 バイト"), std::string::npos) << Outcomes[0].Note;
    // The cut is told in Note and not in Text, which keeps it apart from the reasons of refusals
    // and failures.
    EXPECT_TRUE(Outcomes[0].Text.empty());
    EXPECT_EQ(Line(Outcomes[1]), "b.fx refused: 「b.fx」の出力ファイル「CUT.TXT" + WrittenEarlier);
    EXPECT_EQ(ReadBytes("CUT.TXT"), "text");
}

// ---- the folder lock ----

TEST_F(ResourceListTest, TheFolderIsHeldFromTheFirstResourceFileToTheEndOfTheList)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "a"));
    WriteBytes("b.fx", ResourceBytes("B.BIN", "b"));
    WriteBytes("other.fx", ResourceBytes("OTHER.BIN", "o"));
    std::vector<std::string> SecondConversion;
    TListSinks Sinks;
    Sinks.Starting = [&](const TListPosition&) {
        try {
            // Tries to take the lock that the list itself uses. When it succeeds, it is released
            // at the end of the try block, before the list goes on, so the attempt does not
            // disturb the conversion. A second lock is refused even within one process.
            TFolderLock Second(TFolder::Current());
            SecondConversion.push_back("taken");
        } catch (const EConversionError& Refusal) {
            SecondConversion.push_back(Refusal.what());
        }
    };
    ConvertResourceList({"notes.txt", "a.fx", "b.fx"}, false, Sinks);
    // Before the first resource file nothing is held; from then on the list holds it.
    EXPECT_EQ(SecondConversion, (std::vector<std::string>{"taken", "taken", RefusalText::FolderBusy()}));
    // A further conversion succeeds once the list has returned, which shows that the lock ended
    // with it.
    ConvertResource("other.fx", false, [](const std::string&) {});
    EXPECT_EQ(ReadBytes("OTHER.BIN"), "o");
}

TEST_F(ResourceListTest, InAFolderThatAnotherConversionHoldsEachResourceFileIsRefused)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "a"));
    WriteBytes("b.fx", ResourceBytes("B.BIN", "b"));
    TFolderLock Held(TFolder::Current());
    // No WaitingForFolder sink is set, so the list does not wait: each file is refused in turn,
    // and the second is tried although the first was refused.
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx", "b.fx"}, false, {})),
              (std::vector<std::string>{std::string("a.fx refused: ") + RefusalText::FolderBusy(),
                                        std::string("b.fx refused: ") + RefusalText::FolderBusy()}));
    EXPECT_EQ(FilesHere(), (std::set<std::string>{"a.fx", "b.fx"}));
}

TEST_F(ResourceListTest, WithAWaitingSinkTheListWaitsUntilTheFolderIsFree)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "a"));
    // Optional, so that the sink can release the lock in the middle of the list's run and not only
    // at the end of the scope.
    std::optional<TFolderLock> Held;
    Held.emplace(TFolder::Current());
    int Calls = 0;
    TListSinks Sinks;
    Sinks.WaitingForFolder = [&] {
        // The other conversion ends while this one waits.
        if (++Calls == 3)
            Held.reset();
    };
    EXPECT_EQ(Lines(ConvertResourceList({"a.fx"}, false, Sinks)), std::vector<std::string>{"a.fx -> A.BIN 1"});
    EXPECT_EQ(Calls, 3);
}

TEST_F(ResourceListTest, AStopEndsTheWaitForAFolderWithNothingWritten)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "a"));
    TFolderLock Held(TFolder::Current());
    std::vector<std::string> Finished;
    std::stop_source Stop;
    TListSinks Sinks;
    Sinks.WaitingForFolder = [&Stop] { Stop.request_stop(); };
    Sinks.Finished = [&](const TFileOutcome& Outcome) { Finished.push_back(Line(Outcome)); };
    TListOptions Options;
    Options.Stop = Stop.get_token();
    // One outcome for two names: the stop ends the list at a.fx, and b.fx, which does not even
    // exist here, is not reached and so not reported as missing.
    EXPECT_EQ(ConvertResourceList({"a.fx", "b.fx"}, Options, Sinks).size(), 1u);
    EXPECT_EQ(Finished,
              std::vector<std::string>{"a.fx stopped: 変換を中断しました。このファイルからは何も書き出していません"});
    EXPECT_EQ(FilesHere(), std::set<std::string>{"a.fx"});
}

TEST_F(ResourceListTest, AWaitingSinkThatRaisesGivesUpTheWaitWithNothingWritten)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "a"));
    TFolderLock Held(TFolder::Current());
    std::vector<std::string> Finished;
    TListSinks Sinks;
    Sinks.WaitingForFolder = [] { throw std::runtime_error("stop"); };
    Sinks.Finished = [&](const TFileOutcome& Outcome) { Finished.push_back(Line(Outcome)); };
    // The sink's exception leaves the list unchanged in type, but a.fx, which had begun, is still
    // told of as stopped first. Both ways of ending the wait give the same Finished text.
    EXPECT_THROW(ConvertResourceList({"a.fx", "b.fx"}, false, Sinks), std::runtime_error);
    EXPECT_EQ(Finished,
              std::vector<std::string>{"a.fx stopped: 変換を中断しました。このファイルからは何も書き出していません"});
    EXPECT_EQ(FilesHere(), std::set<std::string>{"a.fx"});
}

// ---- stopping from the progress sink: a stop asked of the list's token, or a sink
// that fails ----

struct StopCase {
    const char* Case;
    bool Wrap;
    // The pass in which the stop is asked for; it also decides which file the test expects to hold
    // the carried bytes afterwards.
    TProgress::TPass Pass;
    std::int64_t AfterBytes;  // the sink raises once the pass has read this many
    // What follows the common opening "変換を中断しました。" in the outcome's text.
    std::string Text;
};

void PrintTo(const StopCase& Case, std::ostream* Out)
{
    *Out << Case.Case;
}

class StopFromTheProgressSink : public ResourceListTest,
                                public ::testing::WithParamInterface<std::tuple<StopCase, bool>> {};

TEST_P(StopFromTheProgressSink, EndsTheListSaysWhatIsIncompleteAndRemovesNothing)
{
    // Named one by one: clang 14, which lints the tree, cannot capture a structured binding.
    const StopCase& Case = std::get<0>(GetParam());
    const bool ByToken = std::get<1>(GetParam());
    const std::string Carried = VariedBytes(10000, true);
    WriteBytes("a.fx", ResourceBytes("A.TXT", "done"));
    WriteBytes("b.fx", ResourceBytes("B.TXT", Carried));
    WriteBytes("c.fx", ResourceBytes("C.TXT", "never"));
    // Derives from nothing, so the test also fails if the list lets through only standard
    // exceptions or wraps them in another type.
    struct Failure {};
    std::stop_source Stop;
    Heard Log;
    TListSinks Sinks = Log.Sinks();
    // Silences the status events. The condition in Progress relies on this: the last event stays
    // "(2/3) b.fx" for as long as b.fx runs only if no status is recorded after it.
    Sinks.Status = {};
    Sinks.Progress = [&](const TProgress& Reached) {
        // The check of the last event keeps a.fx out of it. Its 4 bytes would otherwise already
        // satisfy the cases with a limit of 0 or 1 and stop the list one file too early.
        if (Reached.Pass == Case.Pass && Reached.Done >= Case.AfterBytes && Log.Events.back() == "(2/3) b.fx") {
            if (!ByToken)
                throw Failure{};
            Stop.request_stop();
        }
    };
    TListOptions Options;
    Options.WrapLines = Case.Wrap;
    Options.Stop = Stop.get_token();
    // A stop by token returns normally with the outcomes so far, a.fx converted and b.fx stopped;
    // c.fx has none. A sink's failure gives no return value, so there the events below are the
    // only account of the files.
    if (ByToken)
        EXPECT_EQ(ConvertResourceList({"a.fx", "b.fx", "c.fx"}, Options, Sinks).size(), 2u);
    else
        EXPECT_THROW(ConvertResourceList({"a.fx", "b.fx", "c.fx"}, Options, Sinks), Failure);
    // The same events are expected for both ways of stopping, and c.fx appears in none of them.
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"(1/3) a.fx", "done a.fx -> A.TXT 4", "(2/3) b.fx",
                                                    "done b.fx stopped: 変換を中断しました。" + Case.Text}));
    if (Case.Pass == TProgress::TPass::Extraction) {
        // The output holds exactly the bytes reported at the stop: 4096 in one case, and with a
        // limit of 0 an empty file that exists nevertheless.
        EXPECT_EQ(ReadBytes("B.TXT"), Carried.substr(0, static_cast<std::size_t>(Case.AfterBytes)));
        EXPECT_EQ(FilesHere(), (std::set<std::string>{"a.fx", "b.fx", "c.fx", "A.TXT", "B.TXT"}));
    } else {
        // A stop in the wrap keeps the complete extracted file under its temporary name, so
        // nothing carried is lost although B.TXT is incomplete.
        EXPECT_EQ(ReadBytes("tmp$$$B.TXT"), Carried);
        EXPECT_EQ(FilesHere(), (std::set<std::string>{"a.fx", "b.fx", "c.fx", "A.TXT", "B.TXT", "tmp$$$B.TXT"}));
    }
}

// Each moment runs once by token and once by failure. Two cases stop at the same 10000 bytes and
// differ in the wrap alone: without it the output is finished, with it the file is extracted but
// not yet the text that was asked for, and the messages must say so.
INSTANTIATE_TEST_SUITE_P(
    Cases, StopFromTheProgressSink,
    ::testing::Combine(
        ::testing::Values(
            StopCase{"DuringTheCopy", false, TProgress::TPass::Extraction, 4096,
                     "出力ファイル「B.TXT」は 10000 バイトのうち 4096 バイトまでしか書き出しておらず、不完全です"},
            StopCase{"BeforeTheFirstBlock", false, TProgress::TPass::Extraction, 0,
                     "出力ファイル「B.TXT」は 10000 バイトのうち 0 バイトまでしか書き出しておらず、不完全です"},
            StopCase{"AtTheEndOfTheCopy", false, TProgress::TPass::Extraction, 10000,
                     "出力ファイル「B.TXT」は書き出しを終えています"},
            StopCase{"AtTheEndOfTheCopyBeforeTheWrap", true, TProgress::TPass::Extraction, 10000,
                     "出力ファイル「B.TXT」は抽出を終えたところで、Lirra 形式のテキストにはなっていません"},
            StopCase{
                "DuringTheWrap", true, TProgress::TPass::Wrap, 1,
                "出力ファイル「B.TXT」は Lirra 形式への変換の途中で、不完全です。抽出したファイルは一時ファイル「tmp$$$B.TXT」に残っています"}),
        ::testing::Bool()),
    [](const auto& Info) {
        return std::string(std::get<0>(Info.param).Case) + (std::get<1>(Info.param) ? "ByToken" : "BySinkFailure");
    });

// ---- where the outputs go: a stream, or nowhere for a listing ----

// Collects what it is given.
class TCollected : public TByteStream {
public:
    void Write(const unsigned char* Bytes, std::size_t Count) override
    {
        Bytes_.append(reinterpret_cast<const char*>(Bytes), Count);
    }
    // There is no file behind this stream, so it has no identity to give.
    std::optional<TFileIdentity> FileIdentity() const override { return std::nullopt; }
    std::string Bytes_;
};

// A listing reads the headers alone and writes nothing; a stream takes every output one
// after another and no file is written; both tell each file's outcome as a conversion
// into a folder does, and neither locks a folder.
TEST_F(ResourceListTest, OutputsGoToAStreamOrNowhere)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", "first"));
    WriteBytes("b.fx", ResourceBytes("B.TXT", std::string(57, 'b')));
    WriteBytes("short.fx", "too short for a header");
    WriteBytes("notes.txt", "text");
    const std::vector<std::string> Names{"a.fx", "notes.txt", "short.fx", "b.fx"};
    std::vector<TListFile> Files;
    for (const std::string& Name : Names)
        Files.push_back({Name, nullptr});
    // Makes any attempt to lock visible: with no waiting sink, a list that needed the folder would
    // refuse its resource files as busy and the expected lines would not match.
    const TFolderLock Held(TFolder::Current());  // another conversion holds the folder
    const std::set<std::string> Before = FilesHere();

    TListOptions Listing;
    // For a listing, the size comes from the header: b.fx shows 57 although none of its data is
    // copied.
    Listing.Outputs = TNowhere{};
    const std::vector<std::string> Listed = Lines(ConvertFiles(Files, Listing, {}));
    ASSERT_EQ(Listed.size(), 4u);
    EXPECT_EQ(Listed[0], "a.fx -> A.BIN 5");
    EXPECT_EQ(Listed[1], "notes.txt not a resource file: " + RefusalText::NotResource());
    EXPECT_TRUE(Listed[2].starts_with("short.fx refused: ")) << Listed[2];
    EXPECT_EQ(Listed[3], "b.fx -> B.TXT 57");

    for (const bool Wrap : {false, true}) {
        // A fresh stream for each round, since it only appends and would otherwise still hold the
        // unwrapped bytes in the second one.
        TCollected Stream;
        TListOptions ToStream;
        ToStream.Outputs = TToStream{&Stream};
        ToStream.WrapLines = Wrap;
        // Several files may run at once, yet the stream must receive whole outputs in the order of
        // the list.
        ToStream.Jobs = 4;
        const std::vector<std::string> Written = Lines(ConvertFiles(Files, ToStream, {}));
        EXPECT_EQ(Written[0], "a.fx -> A.BIN 5");
        EXPECT_EQ(Written[3], Wrap ? "b.fx -> B.TXT 59" : "b.fx -> B.TXT 57");
        // The two files that are not converted add nothing between the outputs. With the wrap, the
        // short "first" goes through unchanged while the 57 bytes of b.fx become 59.
        EXPECT_EQ(Stream.Bytes_, "first" + (Wrap ? ReferenceWrap(std::string(57, 'b')) : std::string(57, 'b')));
    }
    EXPECT_EQ(FilesHere(), Before);
}

// A stream stopped between blocks says how much of the running file went to it.
TEST_F(ResourceListTest, AStreamStoppedSaysHowMuchOfTheFileWentToIt)
{
    WriteBytes("a.fx", ResourceBytes("A.BIN", VariedBytes(5000)));
    WriteBytes("b.fx", ResourceBytes("B.BIN", "never"));
    TCollected Stream;
    std::stop_source Stop;
    TListSinks Sinks;
    Sinks.Progress = [&Stop](const TProgress& Reached) {
        // The stop is asked for from within the report at 2048 bytes, so no further block may
        // reach the stream; the text and the collected bytes must agree on that number.
        if (Reached.Done >= 2048)
            Stop.request_stop();
    };
    TListOptions Options;
    Options.Outputs = TToStream{&Stream};
    Options.Stop = Stop.get_token();
    // A single line is expected, because b.fx never begins and therefore has no outcome.
    EXPECT_EQ(Lines(ConvertFiles({{"a.fx", nullptr}, {"b.fx", nullptr}}, Options, Sinks)),
              std::vector<std::string>{"a.fx stopped: " + RefusalText::StoppedInTheStream(2048)});
    EXPECT_EQ(Stream.Bytes_, VariedBytes(5000).substr(0, 2048));
}

}  // namespace
