#pragma once

// What the rules of a list remember of its files, across every output folder of a run:
// the outputs it has written and the resource files it was given, so that no output
// replaces either.

#include "conversion/file_look.h"
#include "conversion/folder.h"
#include "conversion/resource_list.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using TIdentityKey = std::pair<std::uint64_t, std::uint64_t>;

TIdentityKey KeyOf(const TFileIdentity& File);

// A name in an output folder, which the rules of a list compare across all the folders
// of a run: the folder by its identity, however it was named.
using TNameKey = std::pair<TIdentityKey, std::string>;

TNameKey NameKeyOf(const TFolder& Folder, const std::string& Name);

// An output that an earlier file of the list wrote: the resource file it came from and
// the name it wrote under.
struct TEarlierOutput {
    std::string ResourceFile;
    std::string OutputName;
};

// The outputs that earlier files of the list wrote, in every output folder of the run,
// each with the resource file it came from: by name, by the folded name for a folder
// that folds letter case (or does not say), and by identity for the other names of the
// same file (a hard link, an 8.3 short name). What it keeps of each output is its key and
// where the name of its resource file lies, among the list's files, which outlive it: a
// list of 100,000 files keeps a few megabytes.
class TOutputsOfTheList {
public:
    // The earlier output under Name in Folder; unless Exactly, also one under a name that
    // folds alike, where the folder folds case.
    std::optional<TEarlierOutput> WriterOf(const TFolder& Folder, const std::string& Name, bool Exactly = false) const;
    // The earlier output that Held is, under another name.
    std::optional<TEarlierOutput> WriterOf(const TFileIdentity& Held);
    // An output of ResourceFile (the name of a file of the list, which must outlive this)
    // in Folder, which outlives the list. One not Settled is still being written by a file
    // that runs beside others: its name counts, but its identity is asked only once it is
    // settled, since the wrap moves it meanwhile.
    void Add(const std::string& ResourceFile, const TFolder& Folder, const std::string& OutputName,
             bool Settled = true);

private:
    struct TWriter {
        const std::string* ResourceFile = nullptr;
        bool Settled = false;
    };
    using TByName = std::map<TNameKey, TWriter>;

    void LearnIdentities();
    bool MayFoldCase(const TFolder& Folder);

    TByName ByName;
    std::map<TNameKey, TEarlierOutput> ByFoldedName;
    std::map<TIdentityKey, TEarlierOutput> ByIdentity;
    // Whether each output folder folds case or does not say, asked once.
    std::map<TIdentityKey, bool> MayFold;
    // Settled names whose identities are not yet asked.
    std::vector<std::pair<const TFolder*, TByName::const_iterator>> Unlearned;
};

// The resource files of the list, which no output of the list may replace, learnt when a
// taken name first needs them: a list whose outputs are all new never opens one twice.
class TInputsOfTheList {
public:
    explicit TInputsOfTheList(const std::vector<TListFile>& AFiles) : Files(AFiles) {}

    // The file of the list that Held, under StoredName in Folder, is (by identity), or
    // that Held is likely to be (one header and size under the same name, which another
    // mount or a FUSE file system's numbering may show as another file), or that
    // StoredName names on a folder that folds case.
    std::optional<std::string> HeldAs(const TFolder& Folder, const std::string& StoredName, const TFileLook& Held);
    // The identity of FileName, a file of the list; none when it cannot be opened.
    std::optional<TFileIdentity> IdentityOf(const std::string& FileName);

private:
    struct TInput {
        std::string FileName;
        std::optional<TFileLook> Look;  // none where it cannot be opened as a disk file
    };

    void Learn();

    const std::vector<TListFile>& Files;
    bool Learnt = false;
    std::map<std::string, TFileIdentity> Identities;
    std::map<TIdentityKey, std::string> ByIdentity;
    std::multimap<std::string, TInput> ByFoldedLeaf;
};
