// Fuzzes conversions of one resource file and of lists of two to four, from one input:
//
//   byte 0     bit 0: the Lirra wrap; bits 1-2: how many resource files, less one (1 to 4);
//              bit 3: convert in the case-folding scratch folder, when the run has one
//   the rest   the resource files, parted at each "#FX#" (at most count - 1 times: fewer
//              parts give fewer files). A part's first byte names its file (its lowest
//              three bits, from FileNames below); the bytes behind it are the file. An
//              empty part is an empty file, named by the part's place in the list.
//
// Two parts that name one file write it both, the later one last, and the list names it
// twice. One file goes through ConvertResource; two or more through ConvertResourceList.
//
// Each input runs in an emptied scratch folder that a folder of its own holds. The
// case-folding folder is on an exFAT stick that scripts/run-fuzz.sh mounts through FUSE
// when it runs as root, and names with the PELLAM_FUZZ_CASE_FOLDING_FOLDER environment
// variable; without it, bit 3 is ignored. What must hold after every list, where a break
// stops the fuzzer:
//   1. no file was written outside the scratch folder;
//   2. every resource file of the list holds the bytes it held before the list began;
//   3. the output of each file reported converted holds that file's carried bytes (or
//      their Lirra text) when the list ends: no later file of the list replaced it;
//   4. a file refused or failed changed no file but its own output and that output's
//      temporary name, and a file not converted for any other reason changed nothing;
//   5. a list where no file was refused or failed leaves no "tmp$$$" file but the list's
//      own files and outputs;
//   6. nothing else was written: every file in the folder is a resource file of the list,
//      an output that a file of it named, or the temporary file of a refused or failed one.
// A single file ends in one of three ways: converted, with the carried bytes (or their
// Lirra text) under the stored name and nothing else written; a refusal before anything is
// written; or a failure of the library's own kinds, with nothing written either.
//
// With PELLAM_FUZZ_KEEP_GOING set, a break is printed and the input given up, but the run
// goes on: for measuring coverage over a corpus that breaks the rules, where an abort
// would lose the profile. scripts/run-fuzz.sh counts the breaks in its log.
#include "conversion/code_page_932.h"
#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"
#include "conversion/lirra.h"
#include "conversion/resource.h"
#include "conversion/resource_list.h"
#include "conversion/stored_name.h"
#include "tests/support/lirra_reference.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <map>
#include <optional>
#include <set>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wctype.h>

namespace fs = std::filesystem;

namespace {

// The names a part may give its resource file. "B.fx" is "b.fx" on a folder that folds
// letter case, and "A.FX" is "a.fx" there, though its extension makes it no resource file
// anywhere; "tmp$$$a.fx" is the temporary name of an output "a.fx", and "res/e.fx" lies in
// a folder of its own.
constexpr std::array<const char*, 8> FileNames = {"a.fx", "b.fx",       "c.fx",     "d.fx",
                                                  "B.fx", "tmp$$$a.fx", "res/e.fx", "A.FX"};
constexpr char PartEnd[] = "#FX#";
constexpr char SubFolder[] = "res";

// A folder that holds the scratch folder of the running input and nothing else. Each input
// has a scratch folder of its own, deleted once it has run: on exFAT through FUSE, a file
// deleted under one spelling of its name cannot be created again under another one in the
// same folder for as long as the system keeps the node of that spelling.
struct TPlace {
    fs::path Jail;
    fs::path Scratch;  // empty between inputs
    bool FoldsCase = false;
    unsigned Inputs = 0;
};

TPlace Plain;
std::optional<TPlace> Folding;
TPlace* Here = nullptr;  // where the running input converts

bool KeepGoing = false;
std::map<std::string, int> Breaks;  // with KeepGoing: each break, and how many inputs broke it
std::string RunDescription;         // what the running input converts, for the break's report

struct TBreak {
    std::string Why;
};

// At the end of the run, and before an abort, which skips what atexit() registered: the
// input that broke a rule is kept by libFuzzer, and runs again from nothing.
void RemovePlaces()
{
    std::error_code Ignored;
    fs::current_path(fs::temp_directory_path(), Ignored);
    if (!Plain.Jail.empty())
        fs::remove_all(Plain.Jail, Ignored);
    if (Folding)
        fs::remove_all(Folding->Jail, Ignored);
}

[[noreturn]] void Stop(const std::string& Why)
{
    if (KeepGoing)
        throw TBreak{Why};
    std::fprintf(stderr, "resource_fuzz: %s\n%s", Why.c_str(), RunDescription.c_str());
    RemovePlaces();
    std::abort();
}

// The fuzzer's own setup failed: no input is to blame, and no run can go on.
[[noreturn]] void Fatal(const std::string& Why)
{
    std::fprintf(stderr, "resource_fuzz: %s\n", Why.c_str());
    RemovePlaces();
    std::abort();
}

// The bytes of a file as the file system holds them. exFAT through FUSE gives each
// spelling of a name a node of its own in the kernel, which keeps the pages it read and
// the length it last heard of for each node, and a write through another spelling changes
// neither: so on the case-folding folder the length is asked for and the pages are let go
// before the read. (Letting them go on the plain folder would cost a write to the disk.)
std::string Contents(const fs::path& Path, bool Fresh)
{
    const int File = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat Status {};
    if (File < 0 || ::fstat(File, &Status) != 0)
        Fatal("cannot read " + Path.string() + ": " + std::strerror(errno));
    if (Fresh)
        ::posix_fadvise(File, 0, 0, POSIX_FADV_DONTNEED);
    std::string Bytes;
    char Block[4096];
    for (;;) {
        const ssize_t Read = ::read(File, Block, sizeof Block);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
            Fatal("cannot read " + Path.string() + ": " + std::strerror(errno));
        if (Read == 0)
            break;
        Bytes.append(Block, static_cast<std::size_t>(Read));
    }
    ::close(File);
    return Bytes;
}

void WriteFile(const fs::path& Path, const std::string& Bytes)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out.flush())
        Fatal("cannot write the input file " + Path.string() + ": " + std::strerror(errno));
}

std::set<std::string> NamesIn(const fs::path& Folder)
{
    std::set<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder))
        Names.insert(Entry.path().filename().string());
    return Names;
}

// A name as a folder that folds letter case compares it: exFAT's table upcases every
// letter that Unicode gives an upper case, as towupper() does in a UTF-8 locale; bytes
// that are no UTF-8 compare as they are.
locale_t Utf8Locale = nullptr;

std::string Folded(const std::string& Name)
{
    std::string Result;
    for (std::size_t At = 0; At < Name.size();) {
        const auto Lead = static_cast<unsigned char>(Name[At]);
        const std::size_t Length = Lead < 0x80 ? 1 : Lead >> 5 == 6 ? 2 : Lead >> 4 == 14 ? 3 : Lead >> 3 == 30 ? 4 : 0;
        if (Length == 0 || At + Length > Name.size())
            return Name;
        char32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
        for (std::size_t I = 1; I < Length; ++I)
            Code = (Code << 6) | (static_cast<unsigned char>(Name[At + I]) & 0x3F);
        At += Length;
        const auto Upper = static_cast<char32_t>(Utf8Locale ? towupper_l(static_cast<wint_t>(Code), Utf8Locale)
                                                            : towupper(static_cast<wint_t>(Code)));
        if (Upper < 0x80) {
            Result += static_cast<char>(Upper);
        } else if (Upper < 0x800) {
            Result += static_cast<char>(0xC0 | (Upper >> 6));
            Result += static_cast<char>(0x80 | (Upper & 0x3F));
        } else if (Upper < 0x10000) {
            Result += static_cast<char>(0xE0 | (Upper >> 12));
            Result += static_cast<char>(0x80 | ((Upper >> 6) & 0x3F));
            Result += static_cast<char>(0x80 | (Upper & 0x3F));
        } else {
            Result += static_cast<char>(0xF0 | (Upper >> 18));
            Result += static_cast<char>(0x80 | ((Upper >> 12) & 0x3F));
            Result += static_cast<char>(0x80 | ((Upper >> 6) & 0x3F));
            Result += static_cast<char>(0x80 | (Upper & 0x3F));
        }
    }
    return Result;
}

// Whether two paths in the scratch folder name one file where the input runs.
bool SameName(const std::string& One, const std::string& Other)
{
    return One == Other || (Here->FoldsCase && Folded(One) == Folded(Other));
}

// Every file and folder in the scratch folder, by its path from there, with its bytes.
using TFolderState = std::map<std::string, std::string>;
constexpr char FolderMark[] = "\0(folder)";

TFolderState StateOfScratch()
{
    TFolderState State;
    for (const auto& Entry : fs::recursive_directory_iterator(Here->Scratch)) {
        const std::string Name = Entry.path().lexically_relative(Here->Scratch).generic_string();
        State[Name] = Entry.is_directory() ? std::string(FolderMark, sizeof FolderMark - 1)
                                           : Contents(Entry.path(), Here->FoldsCase);
    }
    return State;
}

// The entry of State that Name denotes, if any.
TFolderState::const_iterator Find(const TFolderState& State, const std::string& Name)
{
    auto Exact = State.find(Name);
    if (Exact != State.end() || !Here->FoldsCase)
        return Exact;
    return std::find_if(State.begin(), State.end(), [&](const auto& Entry) { return SameName(Entry.first, Name); });
}

void EnterNewScratch()
{
    TPlace& Place = *Here;
    Place.Scratch = Place.Jail / ("scratch-" + std::to_string(++Place.Inputs));
    fs::create_directory(Place.Scratch);
    fs::current_path(Place.Scratch);
}

void LeaveScratch()
{
    TPlace& Place = *Here;
    fs::current_path(Place.Jail);
    fs::remove_all(Place.Scratch);
    Place.Scratch.clear();
}

void CheckNothingOutsideScratch()
{
    for (const TPlace* Place : {&Plain, Folding ? &*Folding : nullptr}) {
        if (!Place)
            continue;
        std::set<std::string> Expected;
        if (!Place->Scratch.empty())
            Expected.insert(Place->Scratch.filename().string());
        if (NamesIn(Place->Jail) != Expected)
            Stop("1. a file was written outside the scratch folder");
    }
}

// A resource file as a part of the input gave it.
struct TPart {
    std::string FileName;
    std::string Bytes;
};

std::vector<TPart> PartsOf(const std::string& Rest, std::size_t Count)
{
    std::vector<TPart> Parts;
    std::size_t Begin = 0;
    while (Begin <= Rest.size()) {
        std::size_t End = Parts.size() + 1 < Count ? Rest.find(PartEnd, Begin) : std::string::npos;
        if (End == std::string::npos)
            End = Rest.size();
        const std::string Part = Rest.substr(Begin, End - Begin);
        const std::size_t Name = Part.empty() ? Parts.size() : static_cast<unsigned char>(Part[0]) & 7;
        Parts.push_back({FileNames[Name], Part.empty() ? Part : Part.substr(1)});
        Begin = End + sizeof PartEnd - 1;
    }
    return Parts;
}

// What a resource file's conversion must write: its carried bytes, or their Lirra text.
std::string ExpectedOutput(const std::string& Resource, bool Wrap)
{
    const std::string Carried = Resource.size() > TResourceHeader::Size ? Resource.substr(TResourceHeader::Size) : "";
    return Wrap ? ReferenceWrap(Carried) : Carried;
}

// The name the output must have had, when the header names one at all.
std::string ExpectedName(const std::string& Resource)
{
    if (Resource.size() < TResourceHeader::Size)
        return "";
    TResourceHeader Header;
    std::memcpy(Header.Bytes, Resource.data(), TResourceHeader::Size);
    return DecodeCodePage932(RawStoredName(Header)).value_or("");
}

std::string Printable(const std::string& Bytes)
{
    std::string Shown;
    for (char Character : Bytes) {
        const auto Byte = static_cast<unsigned char>(Character);
        if (Byte >= 0x20 && Byte < 0x7F && Byte != '\\') {
            Shown += Character;
        } else {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\x%02X", Byte);
            Shown += Escape;
        }
    }
    return Shown;
}

std::string Describe(const std::vector<TPart>& Parts, bool Wrap)
{
    std::string Text = std::string("  in the ") + (Here->FoldsCase ? "case-folding" : "plain") + " folder, " +
                       (Wrap ? "with" : "without") + " the wrap:\n";
    for (const TPart& Part : Parts) {
        std::string Stored = "(too short)";
        if (Part.Bytes.size() >= TResourceHeader::Size) {
            TResourceHeader Header;
            std::memcpy(Header.Bytes, Part.Bytes.data(), TResourceHeader::Size);
            Stored = "\"" + Printable(RawStoredName(Header)) + "\"";
        }
        Text += "    " + Part.FileName + " storing " + Stored + ", " + std::to_string(Part.Bytes.size()) + " bytes\n";
    }
    return Text;
}

const char* OutcomeName(TOutcome Outcome)
{
    switch (Outcome) {
    case TOutcome::Converted:
        return "converted";
    case TOutcome::NotResource:
        return "not a resource file";
    case TOutcome::Refused:
        return "refused";
    case TOutcome::Failed:
        return "failed";
    case TOutcome::Stopped:
        return "stopped";
    default:
        return "not converted (an outcome of its own)";
    }
}

// A note comes with a wrapped text that a byte 26 ended with more than that byte behind it,
// and with nothing else.
void CheckNote(const std::string& Resource, bool Wrap, const std::string& Note)
{
    const std::string Carried = Resource.substr(TResourceHeader::Size);
    const std::size_t EndMark = Carried.find('\x1A');
    const bool Cut = Wrap && EndMark != std::string::npos && Carried.size() - EndMark > 1;
    if (Cut == Note.empty())
        Stop(Cut ? "a text cut at a byte 26 came without its note" : "a note came with a whole output");
}

// Whether Name is Output or Output's temporary name.
bool IsOutputOrItsTemporary(const std::string& Name, const std::string& Output)
{
    return !Output.empty() && (SameName(Name, Output) || SameName(Name, LirraTemporaryName(Output)));
}

// Invariant 4, between the start of a file of the list and its end. A file refused or
// failed may have written its own output (a resource file cut short meanwhile) and the
// temporary file of its wrap; a file not converted for another reason (not a resource
// file, or named again) writes nothing at all.
void CheckFileOfTheList(const TFolderState& Before, const TFolderState& After, const TFileOutcome& Outcome)
{
    const bool MayWriteItsOutput = Outcome.Outcome == TOutcome::Refused || Outcome.Outcome == TOutcome::Failed;
    const std::string Own = MayWriteItsOutput ? Outcome.OutputName : "";
    for (const auto& [Name, Bytes] : Before) {
        if (IsOutputOrItsTemporary(Name, Own))
            continue;
        auto Now = After.find(Name);
        if (Now == After.end() || Now->second != Bytes)
            Stop(std::string("4. ") + Outcome.FileName + ", " + OutcomeName(Outcome.Outcome) + ", changed " + Name +
                 ": " + Outcome.Text);
    }
    for (const auto& Entry : After)
        if (!Before.count(Entry.first) && !IsOutputOrItsTemporary(Entry.first, Own))
            Stop(std::string("4. ") + Outcome.FileName + ", " + OutcomeName(Outcome.Outcome) + ", wrote " +
                 Entry.first + ": " + Outcome.Text);
}

void ConvertList(const std::vector<TPart>& Parts, bool Wrap)
{
    std::vector<std::string> List;
    for (const TPart& Part : Parts)
        List.push_back(Part.FileName);
    const TFolderState Before = StateOfScratch();

    // What the folder held when the running file started: the list does nothing between
    // the end of one file and the start of the next, so that is what the previous one left.
    TFolderState AtStart = Before;
    std::string Status;
    TListSinks Sinks;
    Sinks.Status = [&](const std::string& Text) { Status = Text; };
    Sinks.Finished = [&](const TFileOutcome& Outcome) {
        RunDescription += "    " + Outcome.FileName + ": " + OutcomeName(Outcome.Outcome) +
                          (Outcome.OutputName.empty() ? "" : " into " + Outcome.OutputName) +
                          (Outcome.Text.empty() ? "" : ", " + Outcome.Text) + "\n";
        if (Outcome.Outcome == TOutcome::Stopped)
            Stop(Outcome.FileName + " was stopped, though no sink raised");
        TFolderState AtEnd = StateOfScratch();
        if (Outcome.Outcome != TOutcome::Converted)
            CheckFileOfTheList(AtStart, AtEnd, Outcome);
        AtStart = std::move(AtEnd);
    };
    const std::vector<TFileOutcome> Outcomes = ConvertResourceList(List, Wrap, Sinks);
    if (Outcomes.size() != List.size())
        Stop("the list reported " + std::to_string(Outcomes.size()) + " outcomes for " + std::to_string(List.size()) +
             " files");

    const TFolderState After = StateOfScratch();
    CheckNothingOutsideScratch();
    for (const std::string& FileName : List) {
        auto Then = Find(Before, FileName);
        auto Now = Find(After, FileName);
        if (Now == After.end() || Now->second != Then->second)
            Stop("2. the list changed its own resource file " + FileName);
    }
    bool RefusedOrFailed = false;
    bool AllConverted = true;
    for (std::size_t I = 0; I < List.size(); ++I) {
        const TFileOutcome& Outcome = Outcomes[I];
        if (Outcome.FileName != List[I])
            Stop("outcome " + std::to_string(I + 1) + " is of " + Outcome.FileName + ", not of " + List[I]);
        RefusedOrFailed =
            RefusedOrFailed || Outcome.Outcome == TOutcome::Refused || Outcome.Outcome == TOutcome::Failed;
        AllConverted = AllConverted && Outcome.Outcome == TOutcome::Converted;
        if (Outcome.Outcome != TOutcome::Converted)
            continue;
        const std::string& Resource = Find(Before, List[I])->second;
        if (Outcome.OutputName != ExpectedName(Resource) || Outcome.OutputName.empty())
            Stop(List[I] + " was converted into " + Outcome.OutputName + ", which is not its stored name");
        const std::string Expected = ExpectedOutput(Resource, Wrap);
        auto Output = Find(After, Outcome.OutputName);
        if (Output == After.end() || Output->second != Expected)
            Stop("3. the output " + Outcome.OutputName + " of " + List[I] +
                 " does not hold its carried bytes when the list ends");
        if (Outcome.OutputSize != static_cast<std::int64_t>(Expected.size()))
            Stop("the size reported for " + Outcome.OutputName + " is not its length");
        CheckNote(Resource, Wrap, Outcome.Note);
    }
    if (AllConverted && Status != CreditLine)
        Stop("a list whose every file was converted did not end on the credit line");

    for (const auto& Entry : After) {
        const std::string Leaf = fs::path(Entry.first).filename().string();
        const bool Listed =
            std::any_of(List.begin(), List.end(), [&](const std::string& Name) { return SameName(Name, Entry.first); });
        bool Output = false;
        bool Temporary = false;
        for (const TFileOutcome& Outcome : Outcomes) {
            Output = Output || (!Outcome.OutputName.empty() && SameName(Entry.first, Outcome.OutputName));
            Temporary = Temporary || ((Outcome.Outcome == TOutcome::Refused || Outcome.Outcome == TOutcome::Failed) &&
                                      IsOutputOrItsTemporary(Entry.first, Outcome.OutputName));
        }
        if (!RefusedOrFailed && Leaf.rfind("tmp$$$", 0) == 0 && !Listed && !Output)
            Stop("5. a list with no file refused or failed left " + Entry.first);
        if (!Before.count(Entry.first) && !Output && !Temporary)
            Stop("6. the list wrote " + Entry.first + ", which no file of it named");
    }
}

void ConvertOne(const TPart& Part, bool Wrap)
{
    const TFolderState Before = StateOfScratch();
    std::string Status;
    try {
        const std::optional<TWrittenFile> Written =
            ConvertResource(Part.FileName, Wrap, [&](const std::string& Text) { Status = Text; });
        if (!Written) {
            if (FileKindOf(Part.FileName) == fkResource)
                Stop("a resource file was taken for another kind of file");
            if (StateOfScratch() != Before)
                Stop("a file that is no resource file was written");
        } else {
            if (Status != CreditLine)
                Stop("a success did not end on the credit line");
            const std::string Name = ExpectedName(Part.Bytes);
            if (Written->Name != Name || Name.empty())
                Stop("the output was named " + Written->Name + ", not with its stored name");
            TFolderState Expected = Before;
            auto Held = Find(Before, Name);
            Expected[Held == Before.end() ? Name : Held->first] = ExpectedOutput(Part.Bytes, Wrap);
            if (StateOfScratch() != Expected)
                Stop("a success left other files than the resource file and its output, or wrong bytes");
            CheckNote(Part.Bytes, Wrap, Written->Note);
        }
    } catch (const EConversionError& Refusal) {
        // A text cut at a byte 26 is a success with a note, so every refusal comes before
        // anything is written.
        if (StateOfScratch() != Before)
            Stop("a refusal left files behind: " + std::string(Refusal.what()));
    } catch (const EInOutError& Failure) {
        // Names the file system cannot hold (too long in UTF-8, or a character that exFAT
        // refuses) fail to open.
        if (StateOfScratch() != Before)
            Stop("a failed open left files behind: " + std::string(Failure.what()));
    }
    CheckNothingOutsideScratch();
}

TPlace MakePlace(const fs::path& Under)
{
    std::string Template = (Under / "pellam-fuzz-XXXXXX").string();
    if (!mkdtemp(Template.data()))
        Fatal("cannot make a scratch folder in " + Under.string());
    TPlace Place;
    Place.Jail = Template;
    return Place;
}

void AtExit()
{
    RemovePlaces();
    for (const auto& [Why, Inputs] : Breaks)
        std::fprintf(stderr, "resource_fuzz: broken by %d inputs: %s\n", Inputs, Why.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KeepGoing = std::getenv("PELLAM_FUZZ_KEEP_GOING") != nullptr;
    Utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    Plain = MakePlace(fs::temp_directory_path());
    if (const char* Folder = std::getenv("PELLAM_FUZZ_CASE_FOLDING_FOLDER"); Folder && *Folder) {
        Folding = MakePlace(Folder);
        Folding->FoldsCase = true;
        // A folder that keeps letter case apart would check nothing of what the inputs ask for.
        WriteFile(Folding->Jail / "Fold", "");
        if (!fs::exists(Folding->Jail / "fOLD"))
            Fatal(std::string(Folder) + " does not fold letter case");
        fs::remove(Folding->Jail / "Fold");
        std::fprintf(stderr, "resource_fuzz: the case-folding scratch folders are in %s\n", Folding->Jail.c_str());
    } else {
        std::fprintf(stderr, "resource_fuzz: no case-folding folder: every input runs in the plain one\n");
    }
    std::atexit(AtExit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const bool Wrap = Data[0] & 1;
    const std::size_t Count = ((Data[0] >> 1) & 3) + 1;
    Here = (Data[0] & 8) && Folding ? &*Folding : &Plain;
    const std::vector<TPart> Parts = PartsOf(std::string(reinterpret_cast<const char*>(Data) + 1, Size - 1), Count);

    EnterNewScratch();
    try {
        for (const TPart& Part : Parts) {
            if (Part.FileName.find('/') != std::string::npos)
                fs::create_directory(SubFolder);
            WriteFile(Part.FileName, Part.Bytes);
        }
        RunDescription = Describe(Parts, Wrap);
        if (Parts.size() == 1)
            ConvertOne(Parts[0], Wrap);
        else
            ConvertList(Parts, Wrap);
    } catch (const TBreak& Break) {
        // The first few in full; then only counted, for the summary at the end.
        static int Shown = 0;
        if (Shown++ < 20)
            std::fprintf(stderr, "resource_fuzz: broken: %s\n%s", Break.Why.c_str(), RunDescription.c_str());
        ++Breaks[Break.Why.substr(0, Break.Why.find(':'))];
    }
    LeaveScratch();
    return 0;
}
