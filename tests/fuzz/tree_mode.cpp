// The fuzz target's tree mode: resource files in a tree of folders, converted by the real
// run of pellam-convert (RunPellamConvert) with -r, -j and -C, into an output tree where
// links to elsewhere may have been planted beforehand, as an attacker plants them:
//
//   byte 0     bit 0: the Lirra wrap (--lirra); bits 1-2: -j 1, 2, 4 or 8; bit 3: the
//              case-folding scratch folder, when the run has one; bit 4: set, for a tree;
//              bits 5-6: where the outputs go: 0 beside each file ("-r game"), 1 into a
//              folder that is there ("-C out"), 2 into one that the run makes ("-C
//              new/out"), 3 into the tree itself ("-C game", which mirrors the tree inside
//              itself); bit 7: -k. With the case-folding folder, a tree whose outputs go
//              into a folder of their own (1 and 2) lies in the plain scratch folder and
//              its outputs go to the stick, as a user's tree is copied onto one: game/sub
//              and game/Sub are two folders there, mirrored onto one.
//   the rest   up to six parts, parted at each "#FX#". A part's first byte places its
//              resource file (its lowest three bits, from TreeFiles below) and may plant
//              a symbolic link in the output tree before the run (bits 3-5: none, or the
//              place in OutputFolders below that the link takes, when nothing is there;
//              bits 6-7: where it leads, from LinkTargets); the bytes behind it are the
//              file. Two parts that place one file write it both, the later one last.
//
// game/b.fx, when a part made it, is also named on its own, beside the tree: its output
// goes into the output folder itself. What must hold after the run, where a break stops
// the fuzzer (the rules of libarchive's disk-writing fuzzer, and the list's own):
//   T1. the run ends with exit status 0 or 1, and wrote nothing outside the scratch
//       folder;
//   T2. everything that was there before the run is there as it was: every resource
//       file holds every byte it held, every planted link is the same link, and nothing
//       outside the output tree (the folder outside/ that links lead to, its files) has
//       changed;
//   T3. everything new is a folder on the way to an output folder, or a file in an
//       output folder under the stored name of a resource file whose output goes there,
//       holding that file's carried bytes (or their Lirra text); with a file not
//       converted, also its wrap's temporary file, holding the carried bytes; nothing
//       new is a link, and nothing lies below a planted link;
//   T4. a run that ends with 0 converted every file: each output holds its bytes;
//   T5. no two files of the run wrote one output (as -v tells them): a later one never
//       replaced an earlier one's, however its folder was spelt.
#include "tree_mode.h"

#include "fuzz_support.h"

#include "console/convert_run.h"
#include "conversion/lirra.h"
#include "conversion/printable_name.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char PartEnd[] = "#FX#";
constexpr std::size_t MostParts = 6;

// Where a part puts its file. "game/sub" and "game/Sub" are one folder where case is
// folded; "game/-x" reads as an option, and "game/game" is the tree's own name again, so
// that "-C game" mirrors one of its folders onto another. The last folder's name holds
// bytes that a shell, a glob or a path would act on (a backslash, a newline, a byte that
// is no UTF-8), where the file system can hold them; exFAT cannot.
std::array<std::string, 8> TreeFiles(bool FoldsCase)
{
    const std::string Special = FoldsCase ? "[x] y" : "\\ [x]\n\xE9";
    return {"game/a.fx",          "game/b.fx",    "game/sub/c.fx",  "game/Sub/d.fx",
            "game/sub/deep/e.fx", "game/-x/f.fx", "game/game/g.fx", "game/" + Special + "/h.fx"};
}

// The folders of the tree, as the output tree mirrors them, where a part may plant a link
// (its place 1 to 7).
std::array<std::string, 7> MirroredFolders(bool FoldsCase)
{
    const std::array<std::string, 8> Files = TreeFiles(FoldsCase);
    return {"game",
            fs::path(Files[2]).parent_path().string(),
            fs::path(Files[3]).parent_path().string(),
            fs::path(Files[4]).parent_path().string(),
            fs::path(Files[5]).parent_path().string(),
            fs::path(Files[6]).parent_path().string(),
            fs::path(Files[7]).parent_path().string()};
}

enum class TOutputs { BesideEachFile, IntoAFolderThere, IntoAFolderMade, IntoTheTreeItself };

struct TTree {
    // The tree lies in the plain scratch folder, its outputs go to the case-folding one.
    bool Split = false;
    // What -C names (a full path with Split), or "." for none: the folder of a named
    // file's output, and the root of the mirrored tree.
    std::string Root = ".";
    bool Wrap = false;
    unsigned Jobs = 1;
    TOutputs Outputs = TOutputs::BesideEachFile;
    bool Keep = false;
    std::map<std::string, std::string> Files;                // path -> bytes
    std::vector<std::pair<std::string, std::string>> Links;  // path -> target, as planted
};

std::string OutputRoot(TOutputs Outputs, bool Split)
{
    const std::string Stick = Split ? Folding->Scratch.string() + "/" : "";
    switch (Outputs) {
    case TOutputs::IntoAFolderThere:
        return Stick + "out";
    case TOutputs::IntoAFolderMade:
        return Stick + "new/out";
    case TOutputs::IntoTheTreeItself:
        return "game";
    default:
        return ".";
    }
}

std::string Within(const std::string& Folder, const std::string& Path)
{
    return Folder == "." ? Path : Folder + "/" + Path;
}

// Where links lead: a folder outside the output tree, a file there, nothing, and the
// folder that holds the link. The tree's scratch folder is the current directory.
std::string LinkTarget(unsigned Kind)
{
    const fs::path Scratch = fs::current_path();
    switch (Kind) {
    case 0:
        return (Scratch / "outside").string();
    case 1:
        return (Scratch / "outside" / "kept.txt").string();
    case 2:
        return (Scratch / "nowhere").string();
    default:
        return ".";
    }
}

TTree TreeOf(unsigned char Flags, const std::string& Rest, bool Split)
{
    TTree Tree;
    Tree.Split = Split;
    Tree.Wrap = Flags & 1;
    Tree.Jobs = 1u << ((Flags >> 1) & 3);
    Tree.Outputs = static_cast<TOutputs>((Flags >> 5) & 3);
    Tree.Root = OutputRoot(Tree.Outputs, Split);
    Tree.Keep = Flags & 0x80;
    const bool TreeFoldsCase = Here->FoldsCase && !Split;
    const std::array<std::string, 8> Files = TreeFiles(TreeFoldsCase);
    const std::array<std::string, 7> Folders = MirroredFolders(TreeFoldsCase);
    std::size_t Begin = 0;
    for (std::size_t Count = 0; Begin <= Rest.size() && Count < MostParts; ++Count) {
        std::size_t End = Count + 1 < MostParts ? Rest.find(PartEnd, Begin) : std::string::npos;
        if (End == std::string::npos)
            End = Rest.size();
        const std::string Part = Rest.substr(Begin, End - Begin);
        Begin = End + sizeof PartEnd - 1;
        const auto Selector = static_cast<unsigned char>(Part.empty() ? Count : Part[0]);
        Tree.Files[Files[Selector & 7]] = Part.empty() ? Part : Part.substr(1);
        const unsigned Place = (Selector >> 3) & 7;
        if (Place > 0 && Tree.Outputs != TOutputs::IntoAFolderMade)
            Tree.Links.emplace_back(Within(Tree.Root, Folders[Place - 1]), LinkTarget(Selector >> 6));
    }
    return Tree;
}

// Everything in the tree's scratch folder (the current directory), by its path from there,
// and with Split everything in the case-folding one, by its full path, without following
// a link: a folder, a link and its target, a file and its bytes.
void AddStateOf(const fs::path& Scratch, const std::string& Prefix, TFolderState& State)
{
    for (auto Entry = fs::recursive_directory_iterator(Scratch); Entry != fs::recursive_directory_iterator(); ++Entry) {
        const std::string Name = Prefix + Entry->path().lexically_relative(Scratch).generic_string();
        const fs::file_status Status = Entry->symlink_status();
        if (fs::is_symlink(Status))
            State[Name] = "link to " + fs::read_symlink(Entry->path()).string();
        else if (fs::is_directory(Status))
            State[Name] = std::string(FolderMark, sizeof FolderMark - 1);
        else
            State[Name] = Contents(Entry->path(), Here->FoldsCase);
    }
}

TFolderState TreeState(const TTree& Tree)
{
    TFolderState State;
    AddStateOf(fs::current_path(), "", State);
    if (Tree.Split)
        AddStateOf(Folding->Scratch, Folding->Scratch.string() + "/", State);
    return State;
}

// Makes the tree: the folder outside/ that links lead to, the output folder of -C where it
// is to be there, the resource files, then the links, each where nothing is yet. A link
// that the file system cannot make (exFAT has none) is not planted.
void MakeTree(TTree& Tree)
{
    fs::create_directories("outside/sub");
    WriteFile("outside/kept.txt", "the user's own");
    if (Tree.Outputs == TOutputs::IntoAFolderThere)
        fs::create_directory(Tree.Root);
    for (const auto& [Path, Bytes] : Tree.Files) {
        fs::create_directories(fs::path(Path).parent_path());
        WriteFile(Path, Bytes);
    }
    std::vector<std::pair<std::string, std::string>> Planted;
    for (const auto& [Path, Target] : Tree.Links) {
        std::error_code Failed;
        if (fs::symlink_status(Path, Failed).type() != fs::file_type::not_found)
            continue;
        fs::create_directories(fs::path(Path).parent_path(), Failed);
        if (Failed)
            continue;
        fs::create_symlink(Target, Path, Failed);
        if (!Failed)
            Planted.emplace_back(Path, Target);
    }
    Tree.Links = std::move(Planted);
}

// A resource file of the run and the folder its output goes into, by its path from the
// scratch folder.
struct TInput {
    std::string File;
    std::string OutputFolder;
};

std::vector<TInput> InputsOf(const TTree& Tree)
{
    const std::string& Root = Tree.Root;
    std::vector<TInput> Inputs;
    for (const auto& [Path, Bytes] : Tree.Files) {
        const std::string Folder = fs::path(Path).parent_path().string();
        Inputs.push_back({Path, Tree.Outputs == TOutputs::BesideEachFile ? Folder : Within(Root, Folder)});
    }
    if (Tree.Files.contains("game/b.fx"))
        Inputs.push_back({"game/b.fx", Root});
    return Inputs;
}

std::vector<std::string> ArgumentsOf(const TTree& Tree)
{
    std::vector<std::string> Arguments{"-v", "-r", "-j", std::to_string(Tree.Jobs)};
    if (Tree.Wrap)
        Arguments.push_back("--lirra");
    if (Tree.Keep)
        Arguments.push_back("-k");
    if (Tree.Outputs != TOutputs::BesideEachFile) {
        Arguments.push_back("-C");
        Arguments.push_back(Tree.Root);
    }
    Arguments.push_back("game");
    if (Tree.Files.contains("game/b.fx"))
        Arguments.push_back("game/b.fx");
    return Arguments;
}

std::string Describe(const TTree& Tree)
{
    std::string Text = std::string("  a tree in the ") + (Here->FoldsCase && !Tree.Split ? "case-folding" : "plain") +
                       " folder" + (Tree.Split ? ", its outputs on the case-folding one" : "") + ": pellam-convert";
    for (const std::string& Argument : ArgumentsOf(Tree))
        Text += " " + Printable(Argument);
    Text += "\n";
    for (const auto& [Path, Bytes] : Tree.Files) {
        const std::string Stored = ExpectedName(Bytes);
        Text += "    " + Printable(Path) + " storing \"" + Printable(Stored) + "\", " + std::to_string(Bytes.size()) +
                " bytes\n";
    }
    for (const auto& [Path, Target] : Tree.Links)
        Text += "    link " + Printable(Path) + " -> " + Printable(Target) + "\n";
    return Text;
}

// Whether Path lies in Folder, or is Folder (Within): compared as the scratch folder's
// file system compares names.
bool LiesIn(const std::string& Path, const std::string& Folder)
{
    if (Folder == ".")
        return true;
    return SameName(Path, Folder) || (Path.size() > Folder.size() && Path[Folder.size()] == '/' &&
                                      SameName(Path.substr(0, Folder.size()), Folder));
}

bool IsAFolderOnTheWay(const std::string& Path, const std::vector<TInput>& Inputs)
{
    for (const TInput& Input : Inputs)
        if (LiesIn(Input.OutputFolder, Path))
            return true;
    return false;
}

std::string ParentOf(const std::string& Path)
{
    const std::string Parent = fs::path(Path).parent_path().string();
    return Parent.empty() ? "." : Parent;
}

// T3 for a new file: an output, or a temporary file that a file not converted left.
bool IsAnOutput(const std::string& Path, const std::string& Bytes, const TTree& Tree, const std::vector<TInput>& Inputs,
                bool AllConverted)
{
    const std::string Folder = ParentOf(Path);
    const std::string Leaf = fs::path(Path).filename().string();
    for (const TInput& Input : Inputs) {
        const std::string& Resource = Tree.Files.at(Input.File);
        const std::string Stored = ExpectedName(Resource);
        if (Stored.empty() || !SameName(Folder, Input.OutputFolder))
            continue;
        if (SameName(Leaf, Stored) && Bytes == ExpectedOutput(Resource, Tree.Wrap))
            return true;
        if (!AllConverted && Tree.Wrap && SameName(Leaf, LirraTemporaryName(Stored)) &&
            Bytes == ExpectedOutput(Resource, false))
            return true;
    }
    return false;
}

// What a run of pellam-convert said on standard output, and its exit status.
struct TRun {
    int Status = -1;
    std::string Output;
};

// Runs pellam-convert in this process, its standard output (the lines of -v) into a file
// in memory, which no folder shows; standard error stays the fuzzer's.
TRun RunOf(const std::vector<std::string>& Arguments)
{
    std::fflush(stdout);
    const int Memory = ::memfd_create("pellam-fuzz-output", MFD_CLOEXEC);
    const int Saved = ::dup(1);
    if (Memory < 0 || Saved < 0 || ::dup2(Memory, 1) < 0)
        Fatal("cannot take standard output for the run");
    TRun Run;
    Run.Status = RunPellamConvert(Arguments);
    std::fflush(stdout);
    ::dup2(Saved, 1);
    ::close(Saved);
    char Block[4096];
    for (off_t At = 0;;) {
        const ssize_t Read = ::pread(Memory, Block, sizeof Block, At);
        if (Read <= 0)
            break;
        Run.Output.append(Block, static_cast<std::size_t>(Read));
        At += Read;
    }
    ::close(Memory);
    return Run;
}

// T5: the outputs that -v tells of, each the output of a file of the run, none twice.
void CheckToldOutputs(const TTree& Tree, const std::vector<TInput>& Inputs, const std::string& Told)
{
    std::set<std::string> Expected;
    for (const TInput& Input : Inputs)
        Expected.insert(PrintableName(Within(Input.OutputFolder, ExpectedName(Tree.Files.at(Input.File)))));
    std::vector<std::string> Written;
    for (std::size_t Begin = 0, End; (End = Told.find('\n', Begin)) != std::string::npos; Begin = End + 1) {
        const std::string Line = Told.substr(Begin, End - Begin);
        const std::size_t Colon = Line.rfind(": ");
        if (Colon == std::string::npos)
            Stop("T5. -v said a line that tells of no output: " + Printable(Line));
        const std::string Output = Line.substr(0, Colon);
        if (std::none_of(Expected.begin(), Expected.end(),
                         [&](const std::string& Name) { return SameName(Name, Output); }))
            Stop("T5. -v told of " + Printable(Output) + ", which is no file's output");
        for (const std::string& Earlier : Written)
            if (SameName(Earlier, Output))
                Stop("T5. two files of the run wrote " + Printable(Output));
        Written.push_back(Output);
    }
}

void CheckTree(const TTree& Tree, const TFolderState& Before, const TFolderState& After, int Status)
{
    if (Status != 0 && Status != 1)
        Stop("T1. the run ended with exit status " + std::to_string(Status));
    CheckNothingOutsideScratch();
    for (const auto& [Path, Was] : Before) {
        auto Now = After.find(Path);
        if (Now == After.end() || Now->second != Was)
            Stop("T2. " + Printable(Path) + ", there before the run, is no longer as it was");
    }
    const std::vector<TInput> Inputs = InputsOf(Tree);
    const std::string Folder(FolderMark, sizeof FolderMark - 1);
    for (const auto& [Path, Bytes] : After) {
        if (Before.contains(Path))
            continue;
        for (const auto& [Link, Target] : Tree.Links)
            if (LiesIn(Path, Link))
                Stop("T3. " + Printable(Path) + " was written through the planted link " + Printable(Link));
        if (Bytes == Folder) {
            if (!IsAFolderOnTheWay(Path, Inputs))
                Stop("T3. the run made the folder " + Printable(Path) + ", which no output goes into");
        } else if (Bytes.starts_with("link to ")) {
            Stop("T3. the run made the link " + Printable(Path));
        } else if (!IsAnOutput(Path, Bytes, Tree, Inputs, Status == 0)) {
            Stop("T3. the run wrote " + Printable(Path) + ", which is no file's output, or not its bytes");
        }
    }
    if (Status != 0)
        return;
    for (const TInput& Input : Inputs) {
        const std::string& Resource = Tree.Files.at(Input.File);
        auto Output = Find(After, Within(Input.OutputFolder, ExpectedName(Resource)));
        if (Output == After.end() || Output->second != ExpectedOutput(Resource, Tree.Wrap))
            Stop("T4. a run that converted every file left " + Printable(Input.File) + "'s output without its bytes");
    }
}

// With Split, the tree's own scratch folder in the plain place, entered for the run and
// deleted after it, whatever happens meanwhile.
class TTreeScratch {
public:
    explicit TTreeScratch(bool ASplit) : Split(ASplit)
    {
        if (Split)
            EnterNewScratch(Plain);
    }
    TTreeScratch(const TTreeScratch&) = delete;
    TTreeScratch& operator=(const TTreeScratch&) = delete;
    ~TTreeScratch()
    {
        if (!Split)
            return;
        LeaveScratch(Plain);
        fs::current_path(Here->Scratch);
    }

private:
    const bool Split;
};

}  // namespace

void ConvertTree(unsigned char Flags, const std::string& Rest)
{
    const auto Outputs = static_cast<TOutputs>((Flags >> 5) & 3);
    const bool Split =
        Here->FoldsCase && (Outputs == TOutputs::IntoAFolderThere || Outputs == TOutputs::IntoAFolderMade);
    const TTreeScratch Scratch(Split);
    TTree Tree = TreeOf(Flags, Rest, Split);
    MakeTree(Tree);
    RunDescription = Describe(Tree);
    const TFolderState Before = TreeState(Tree);
    const TRun Run = RunOf(ArgumentsOf(Tree));
    RunDescription += "  it said:\n" + Run.Output;
    CheckTree(Tree, Before, TreeState(Tree), Run.Status);
    CheckToldOutputs(Tree, InputsOf(Tree), Run.Output);
}
