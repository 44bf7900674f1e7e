// Writes the fuzzer's seed corpus into the folder named by its argument: inputs that reach
// each path of a conversion, of one resource file, of lists and of trees, in the layout
// that resource_fuzz.cpp and tree_mode.cpp read: a byte of flags, then the resource files,
// each behind the byte that names it and parted by "#FX#".
#include "tests/support/resource_fixture.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The names that resource_fuzz.cpp gives a part, by their number there.
enum TFileName : char { A = 0, B = 1, C = 2, D = 3, UpperB = 4, TemporaryOfA = 5, InFolder = 6, UpperA = 7 };

enum TWhere { Plain, CaseFolding };

struct TFile {
    TFileName Name;
    std::string Stored;   // the stored name field, in Shift-JIS
    std::string Carried;  // the carried file
};

// One input: the flags byte, then each resource file behind the byte that names it. A
// resource file of fewer than 128 bytes is given as its bytes alone (Stored empty).
std::string Input(bool Wrap, TWhere Where, const std::vector<TFile>& Files)
{
    const auto Flags = static_cast<char>((Wrap ? 1 : 0) | ((Files.size() - 1) << 1) | (Where == CaseFolding ? 8 : 0));
    std::string Bytes(1, Flags);
    for (std::size_t I = 0; I < Files.size(); ++I) {
        if (I > 0)
            Bytes += "#FX#";
        Bytes += Files[I].Name;
        Bytes += Files[I].Stored.empty() ? Files[I].Carried : ResourceBytes(Files[I].Stored, Files[I].Carried);
    }
    return Bytes;
}

// Each list input, on the plain folder and again on the case-folding one.
void BothFolders(std::vector<std::string>& Seeds, bool Wrap, const std::vector<TFile>& Files)
{
    Seeds.push_back(Input(Wrap, Plain, Files));
    Seeds.push_back(Input(Wrap, CaseFolding, Files));
}

// The tree mode's files, by their number in tree_mode.cpp, and where its outputs go.
enum TTreeFile : char { GameA = 0, GameB = 1, Sub = 2, UpperSub = 3, Deep = 4, Dash = 5, GameGame = 6, Special = 7 };
enum TOutputs { BesideEachFile = 0, IntoAFolderThere = 1, IntoAFolderMade = 2, IntoTheTreeItself = 3 };
// The link that a part plants before the run: none, or at a folder of the output tree
// (1 the tree's own, 2 sub, 3 Sub, 4 sub/deep, 5 -x, 6 game, 7 the special one), leading
// to a folder outside it, a file there, nothing, or the folder that holds the link.
enum TLinkTarget { ToAFolder = 0, ToAFile = 1, ToNothing = 2, ToItsOwnFolder = 3 };

struct TTreePart {
    TTreeFile File;
    std::string Stored;
    std::string Carried;
    int LinkPlace = 0;
    TLinkTarget LinkTarget = ToAFolder;
};

// One input of the tree mode: -j Jobs (1, 2, 4 or 8) and the outputs' place in the flags.
std::string TreeInput(bool Wrap, TWhere Where, int Jobs, TOutputs Outputs, bool Keep,
                      const std::vector<TTreePart>& Parts)
{
    const int JobsBits = Jobs >= 8 ? 3 : Jobs >= 4 ? 2 : Jobs >= 2 ? 1 : 0;
    const auto Flags = static_cast<char>((Wrap ? 1 : 0) | (JobsBits << 1) | (Where == CaseFolding ? 8 : 0) | 0x10 |
                                         (Outputs << 5) | (Keep ? 0x80 : 0));
    std::string Bytes(1, Flags);
    for (std::size_t I = 0; I < Parts.size(); ++I) {
        if (I > 0)
            Bytes += "#FX#";
        Bytes += static_cast<char>(Parts[I].File | (Parts[I].LinkPlace << 3) | (Parts[I].LinkTarget << 6));
        Bytes += ResourceBytes(Parts[I].Stored, Parts[I].Carried);
    }
    return Bytes;
}

void BothFolders(std::vector<std::string>& Seeds, bool Wrap, int Jobs, TOutputs Outputs, bool Keep,
                 const std::vector<TTreePart>& Parts)
{
    Seeds.push_back(TreeInput(Wrap, Plain, Jobs, Outputs, Keep, Parts));
    Seeds.push_back(TreeInput(Wrap, CaseFolding, Jobs, Outputs, Keep, Parts));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path Folder = argv[1];
    std::filesystem::create_directories(Folder);
    const std::string Line(56, 'L');
    const std::string Cut = std::string("text\x1A") + "behind";
    // ＧＡＭＥ and ｇａｍｅ in Shift-JIS: full-width letters, which exFAT folds too.
    const std::string WideUpper = "\x82\x66\x82\x60\x82\x6C\x82\x64";
    const std::string WideLower = "\x82\x87\x82\x81\x82\x8D\x82\x85";

    std::vector<std::string> Seeds = {
        // One resource file: each way a conversion ends.
        Input(false, Plain, {{A, "OUT.BIN", "carried bytes"}}),
        Input(true, Plain, {{A, "OUT.TXT", Line + Line + "tail"}}),
        Input(true, Plain, {{A, "CUT.TXT", Cut}}),
        Input(false, Plain, {{A, "\x95\x5C\x8E\xA6.BIN", "two-byte name"}}),  // 表示: 0x5C as a trail byte
        Input(false, Plain, {{A, "SIXTEEN_BYTES.AB", ""}}),
        Input(false, Plain, {{A, "", std::string(100, 'h')}}),  // shorter than a header
        Input(false, Plain, {{A, std::string(1, '\0'), "no name"}}),
        Input(false, Plain, {{A, "../up", "path"}}),
        Input(true, Plain, {{A, "a.fx", "itself"}}),
        Input(false, Plain, {{UpperA, "OUT.BIN", "no resource file by its name"}}),
        Input(false, Plain, {{InFolder, "OUT.BIN", "from another folder"}}),
        Input(true, Plain, {{TemporaryOfA, "a.fx", "named like its own temporary file"}}),
        Input(false, CaseFolding, {{A, "A.FX", "itself in another case"}}),
        Input(true, CaseFolding, {{A, "OUT.TXT", Line + "tail"}}),
        Input(false, CaseFolding, {{A, "X*Y.BIN", "a name that exFAT cannot hold"}}),
    };

    // Lists whose stored names are all different.
    BothFolders(Seeds, false, {{A, "A.BIN", "first"}, {B, "B.BIN", "second"}});
    BothFolders(Seeds, true, {{A, "A.TXT", Line + "a"}, {B, "B.TXT", Cut}, {C, "C.TXT", ""}});
    BothFolders(Seeds, false, {{A, "A.BIN", "1"}, {B, "B.BIN", "2"}, {C, "C.BIN", "3"}, {InFolder, "E.BIN", "4"}});
    // A later file storing an earlier file's name: refused, the first output stays.
    BothFolders(Seeds, false, {{A, "SAME.TXT", "first"}, {B, "SAME.TXT", "second, longer"}, {C, "OTHER.TXT", "third"}});
    BothFolders(Seeds, true, {{A, "SAME.TXT", "first"}, {B, "SAME.TXT", "second"}, {C, "OTHER.TXT", "third"}});
    // An output named like a resource file of the list, before it and after it.
    BothFolders(Seeds, false, {{A, "b.fx", "over the next file"}, {B, "OUT.BIN", "second"}});
    BothFolders(Seeds, true, {{A, "b.fx", "over the next file"}, {B, "OUT.BIN", "second"}});
    BothFolders(Seeds, false, {{B, "OUT.BIN", "first"}, {A, "b.fx", "over the file before"}});
    BothFolders(Seeds, false, {{A, "B.fx", "over the next file, in another case"}, {B, "OUT.BIN", "second"}});
    BothFolders(Seeds, false, {{B, "B.fx", "over the next file"}, {UpperB, "b.fx", "over the file before"}});
    BothFolders(Seeds, false, {{A, "X.BIN", "first"}, {B, "res\\e.fx", "no folders"}, {InFolder, "e.fx", "elsewhere"}});
    // Stored names that differ in letter case alone: two files on the plain folder, one on
    // the case-folding folder, where the second must not replace the first.
    BothFolders(Seeds, false, {{A, "GAME.BIN", "first"}, {B, "game.bin", "second"}});
    BothFolders(Seeds, true, {{A, "GAME.TXT", "first"}, {B, "game.txt", "second"}, {C, "Game.Txt", "third"}});
    BothFolders(Seeds, false, {{A, WideUpper, "first"}, {B, WideLower, "second"}});
    // The same resource file named twice: converted once.
    BothFolders(Seeds, false, {{A, "A.BIN", "once"}, {A, "A.BIN", "once"}});
    BothFolders(Seeds, true, {{A, "A.TXT", "once"}, {B, "B.TXT", "two"}, {A, "A.TXT", "once"}});
    BothFolders(Seeds, false, {{A, "A.BIN", "once"}, {UpperA, "A.BIN", "once"}});
    // The wrap's temporary names: an output under another one's temporary name, before
    // and after it, and a resource file under the temporary name of an output.
    BothFolders(Seeds, true, {{A, "X.TXT", "first"}, {B, "tmp$$$X.TXT", "second"}});
    BothFolders(Seeds, true, {{A, "tmp$$$X.TXT", "first"}, {B, "X.TXT", "second"}});
    BothFolders(Seeds, true, {{B, "OUT.TXT", "first"}, {TemporaryOfA, "a.fx", "second"}, {A, "A.TXT", "third"}});
    BothFolders(Seeds, true,
                {{A, "OUT.TXT", "first"}, {B, "a.fx", "over a listed file"}, {TemporaryOfA, "T.TXT", "x"}});
    // Files that are refused or not read at all among converted ones.
    BothFolders(
        Seeds, false,
        {{A, "", "short"}, {UpperA, "A.BIN", "no resource file"}, {B, "../B.BIN", "path"}, {C, "C.BIN", "converted"}});
    BothFolders(Seeds, true,
                {{A, "OUT.TXT", Line + Line}, {B, "", std::string(10, 'x')}, {C, "c.fx", "itself"}, {D, "D.TXT", Cut}});

    // Trees: mirrored, beside each file, into a folder made, into the tree itself; with
    // links planted in the output tree, leading out of it, to a file, to nothing, back.
    const std::vector<TTreePart> Tree{{GameA, "A.BIN", "alpha"},
                                      {Sub, "C.TXT", Line + "c"},
                                      {Deep, "E.BIN", "deep"},
                                      {Special, "H.BIN", "special"},
                                      {GameB, "B.BIN", "named twice"}};
    BothFolders(Seeds, false, 2, IntoAFolderThere, false, Tree);
    BothFolders(Seeds, true, 4, BesideEachFile, false, Tree);
    BothFolders(Seeds, false, 8, IntoAFolderMade, false, Tree);
    BothFolders(
        Seeds, false, 1, IntoTheTreeItself, false,
        {{GameA, "A.BIN", "alpha"}, {GameGame, "G.BIN", "the tree's name again"}, {GameB, "a.fx", "onto a.fx"}});
    BothFolders(Seeds, false, 2, IntoAFolderThere, false,
                {{GameA, "A.BIN", "through the tree's own folder", 1, ToAFolder}, {Sub, "C.BIN", "sub"}});
    BothFolders(Seeds, true, 4, IntoAFolderThere, false,
                {{GameA, "A.TXT", "beside"}, {Sub, "C.TXT", "into a file", 2, ToAFile}, {Deep, "E.TXT", "below"}});
    BothFolders(Seeds, false, 8, IntoAFolderThere, true,
                {{Deep, "E.BIN", "into nothing", 4, ToNothing}, {Dash, "F.BIN", "back", 5, ToItsOwnFolder}});
    BothFolders(Seeds, false, 2, BesideEachFile, false,
                {{GameA, "A.BIN", "beside"}, {Dash, "F.BIN", "a link in the tree", 2, ToAFolder}});
    BothFolders(Seeds, false, 2, IntoTheTreeItself, false,
                {{GameA, "A.BIN", "into itself"}, {Sub, "C.BIN", "a link where game/game/sub goes", 6, ToAFolder}});
    // Sub and sub: one folder where case is folded, where two files storing one name must
    // not replace each other, and two folders elsewhere.
    BothFolders(Seeds, false, 4, IntoAFolderThere, false,
                {{Sub, "SAME.BIN", "first"}, {UpperSub, "SAME.BIN", "second"}, {GameA, "a.BIN", "x"}});
    BothFolders(Seeds, true, 1, IntoAFolderThere, true, {{Sub, "SAME.TXT", "first"}, {UpperSub, "same.txt", "second"}});

    for (std::size_t I = 0; I < Seeds.size(); ++I) {
        std::ofstream Out(Folder / ("seed-" + std::to_string(I)), std::ios::binary);
        Out << Seeds[I];
        if (!Out)
            return 1;
    }
    return 0;
}
