#include "console/file_tree.h"

#include "console/console_texts.h"
#include "conversion/file_names.h"
#include "conversion/in_out_error.h"
#include "conversion/resource.h"
#include "front_end/utf8_paths.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

using Utf8Paths::PathOf;
using Utf8Paths::Utf8Of;
using Utf8Paths::Within;

// The name a named folder keeps in a mirrored tree: its last component, none for "." or
// ".." or a root.
std::string MirroredNameOf(const std::string& Folder)
{
    // "game/" has no last component once normalized, so the name comes from its parent path,
    // "game"; a root is its own parent and ends with no name.
    std::filesystem::path Path = PathOf(Folder).lexically_normal();
    if (!Path.has_filename())
        Path = Path.parent_path();
    const std::string Name = Utf8Of(Path.filename());
    return Name == "." || Name == ".." ? std::string() : Name;
}

// A backslash separates folders on Windows alone: on a POSIX system it is a byte of a name
// like any other, and a folder named "x\" is not "x".
bool IsSeparator(char Byte)
{
    return Byte == '/' || (Byte == '\\' && std::filesystem::path::preferred_separator == '\\');
}

std::string NormalFolder(const std::string& Folder)
{
    if (Folder.empty())
        return Folder;
    std::string Normal = Utf8Of(PathOf(Folder).lexically_normal());
    while (Normal.size() > 1 && IsSeparator(Normal.back()))
        Normal.pop_back();
    return Normal == "." ? std::string() : Normal;
}

class TGathering {
public:
    TGathering(bool ARecursive, TTreeOutputs AOutputs) : Recursive(ARecursive), Outputs(AOutputs) {}

    void Take(const std::string& Named)
    {
        if (!IsFolder(Named))
            return Add("", Named);
        if (!Recursive)
            return Gathered.NotGathered.push_back({Named, ConsoleText::FolderWithoutRecursive()});
        const std::string Mirrored = Outputs == TTreeOutputs::MirroredInOutputFolder ? MirroredNameOf(Named) : Named;
        std::vector<TFileIdentity> Above;
        Walk(Named, Mirrored, Above);
    }

    // Moves the groups out, so it is called once, after the last Take.
    TGatheredFiles Result() { return std::move(Gathered); }

private:
    // Folder: as the user reaches it; OutputFolder: where its files' outputs go.
    void Walk(const std::string& Folder, const std::string& OutputFolder, std::vector<TFileIdentity>& Above)
    {
        std::vector<TFolderEntry> Entries;
        std::optional<TFileIdentity> Identity;
        try {
            Identity = IdentityOfName(Folder);
            // A folder that holds itself further down (a bind mount of a folder above it)
            // is walked once.
            if (Identity && std::find(Above.begin(), Above.end(), *Identity) != Above.end())
                return;
            Entries = FolderEntries(Folder);
        } catch (const EInOutError& Failure) {
            return Gathered.NotGathered.push_back({Folder, Failure.what()});
        }
        std::sort(Entries.begin(), Entries.end(),
                  [](const TFolderEntry& First, const TFolderEntry& Second) { return First.Name < Second.Name; });
        for (const TFolderEntry& Entry : Entries)
            if (Entry.Kind == ekFile && FileKindOf(Entry.Name) == fkResource)
                Add(OutputFolder, Within(Folder, Entry.Name));
        // Above holds just the folders on the way down to this one, so a folder reached by two
        // separate ways is walked in both. The pop below has the same condition, which keeps the
        // two in step.
        if (Identity)
            Above.push_back(*Identity);
        for (const TFolderEntry& Entry : Entries)
            if (Entry.Kind == ekFolder)
                Walk(Within(Folder, Entry.Name), Within(OutputFolder, Entry.Name), Above);
        if (Identity)
            Above.pop_back();
    }

    void Add(const std::string& OutputFolder, const std::string& File)
    {
        const std::string Key = NormalFolder(OutputFolder);
        // The count of groups before the push is the index the new one gets; for a known key
        // emplace changes nothing and gives the old index.
        auto [Found, New] = GroupOf.emplace(Key, Gathered.Groups.size());
        if (New)
            Gathered.Groups.push_back({Key, {}});
        Gathered.Groups[Found->second].Files.push_back(File);
    }

    const bool Recursive;
    const TTreeOutputs Outputs;
    TGatheredFiles Gathered;
    std::map<std::string, std::size_t> GroupOf;
};

}  // namespace

TGatheredFiles GatherFiles(const std::vector<std::string>& Named, bool Recursive, TTreeOutputs Outputs)
{
    TGathering Gathering(Recursive, Outputs);
    for (const std::string& Name : Named)
        Gathering.Take(Name);
    return Gathering.Result();
}
