// Fuzzes conversions of one resource file and of lists of two to four, and of trees (bit 4
// of the first byte, tree_mode.cpp), from one input:
//
//   byte 0     bit 0: the Lirra wrap; bits 1-2: how many resource files, less one (1 to 4);
//              bit 3: convert in the case-folding scratch folder, when the run has one;
//              bit 4: clear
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
#include "fuzz_support.h"
#include "tree_mode.h"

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

// One resource file or a list of them, as the input's first byte and the rest say.
void ConvertFilesOf(unsigned char Flags, const std::string& Rest)
{
    const bool Wrap = Flags & 1;
    const std::size_t Count = ((Flags >> 1) & 3) + 1;
    const std::vector<TPart> Parts = PartsOf(Rest, Count);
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
    Here = (Data[0] & 8) && Folding ? &*Folding : &Plain;
    const std::string Rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    EnterNewScratch();
    try {
        if (Data[0] & TreeModeFlag)
            ConvertTree(Data[0], Rest);
        else
            ConvertFilesOf(Data[0], Rest);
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
