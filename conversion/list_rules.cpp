/*
 * Tells whether a name or file that a conversion is about to write to was written earlier in the
 * list or is one of its resource files. TOutputsOfTheList is filled by Add as outputs come; its
 * name maps answer at once, while settled names queue up until a question by identity makes
 * LearnIdentities look them up. TInputsOfTheList opens the resource files in Learn, at its first
 * question, and answers from its maps after that. Both compare files by the volume and index pair
 * from KeyOf.
 */
#include "conversion/list_rules.h"

#include "conversion/block_file.h"
#include "conversion/folder_questions.h"
#include "conversion/in_out_error.h"
#include "conversion/letter_case.h"
#include "conversion/path_parts.h"
#include "conversion/resource.h"

TIdentityKey KeyOf(const TFileIdentity& File)
{
    return {File.Volume, File.Index};
}

TNameKey NameKeyOf(const TFolder& Folder, const std::string& Name)
{
    return {KeyOf(Folder.Identity()), Name};
}

std::optional<TEarlierOutput> TOutputsOfTheList::WriterOf(const TFolder& Folder, const std::string& Name,
                                                          bool Exactly) const
{
    // The exact spelling goes first, so that an output is credited to its own writer and not to
    // one whose name only folds alike.
    if (auto Named = ByName.find(NameKeyOf(Folder, Name)); Named != ByName.end())
        return TEarlierOutput{*Named->second.ResourceFile, Name};
    if (Exactly)
        return std::nullopt;
    auto Folded = ByFoldedName.find(NameKeyOf(Folder, FoldedName(Name)));
    // The map also has entries for folders that did not say whether they fold case, so a match
    // counts only once the folder confirms it for the recorded name.
    if (Folded != ByFoldedName.end() && FolderFoldsCase(Folder, Folded->second.OutputName))
        return Folded->second;
    return std::nullopt;
}

std::optional<TEarlierOutput> TOutputsOfTheList::WriterOf(const TFileIdentity& Held)
{
    LearnIdentities();
    auto Same = ByIdentity.find(KeyOf(Held));
    if (Same == ByIdentity.end())
        return std::nullopt;
    return Same->second;
}

void TOutputsOfTheList::Add(const std::string& ResourceFile, const TFolder& Folder, const std::string& OutputName,
                            bool Settled)
{
    // A name that is already there keeps its first writer; adding it again can only settle it.
    const auto [Added, New] = ByName.emplace(NameKeyOf(Folder, OutputName), TWriter{&ResourceFile, false});
    if (New && MayFoldCase(Folder))
        ByFoldedName.emplace(NameKeyOf(Folder, FoldedName(OutputName)), TEarlierOutput{ResourceFile, OutputName});
    // A name claimed while its file ran and added again at its end is queued here once. The stored
    // iterator stays valid, since inserting into a std::map invalidates none.
    if (Settled && !Added->second.Settled) {
        Added->second.Settled = true;
        Unlearned.emplace_back(&Folder, Added);
    }
}

bool TOutputsOfTheList::MayFoldCase(const TFolder& Folder)
{
    const auto [Known, New] = MayFold.try_emplace(KeyOf(Folder.Identity()), true);
    // No answer counts as folding: the extra entries cost little, as WriterOf asks the folder
    // again before it uses one.
    if (New)
        Known->second = FileSystemFoldsCase(Folder).value_or(true);
    return Known->second;
}

// The identities of the outputs are asked for only when a name that was taken needs
// them: on Windows each costs a round trip, and most lists never need one. What each
// name holds now is taken: the wrap deletes the extracted file, whose identity the
// system may give the next new file.
void TOutputsOfTheList::LearnIdentities()
{
    for (const auto& [Folder, Named] : Unlearned) {
        const std::string& Name = Named->first.second;
        std::optional<TFileIdentity> Output;
        try {
            Output = IdentityOfName(*Folder, Name);
        } catch (const EInOutError&) {
        }
        // An output whose identity could not be had is still found by name, but is not asked about
        // again, as the queue is emptied below.
        if (Output)
            ByIdentity.emplace(KeyOf(*Output), TEarlierOutput{*Named->second.ResourceFile, Name});
    }
    Unlearned.clear();
    Unlearned.shrink_to_fit();
}

std::optional<std::string> TInputsOfTheList::HeldAs(const TFolder& Folder, const std::string& StoredName,
                                                    const TFileLook& Held)
{
    Learn();
    if (auto Same = ByIdentity.find(KeyOf(Held.Identity)); Same != ByIdentity.end())
        return Same->second;
    const std::string Folded = FoldedName(StoredName);
    // Only inputs whose leaf name folds like StoredName are compared further, by look and then by
    // path.
    for (auto [Next, End] = ByFoldedLeaf.equal_range(Folded); Next != End; ++Next) {
        const TInput& Input = Next->second;
        if (Input.Look && LooksAlike(*Input.Look, Held))
            return Input.FileName;
        const std::string Leaf(LeafNameOf(Input.FileName));
        // This also finds an input that could not be opened and so has no look.
        if (LiesInFolder(Input.FileName, Folder) && (Leaf == StoredName || FolderFoldsCase(Folder, Leaf)))
            return Input.FileName;
    }
    return std::nullopt;
}

std::optional<TFileIdentity> TInputsOfTheList::IdentityOf(const std::string& FileName)
{
    Learn();
    auto Found = Identities.find(FileName);
    if (Found == Identities.end())
        return std::nullopt;
    return Found->second;
}

namespace {

std::optional<TFileLook> LookOfResourceFile(const std::string& FileName)
{
    // A file that cannot be opened gives no look instead of an error, so it does not keep the
    // others from being learnt.
    try {
        TBlockFile File;
        File.OpenForReading(FileName);
        if (!File.IsDiskFile())
            return std::nullopt;
        return LookOfUnreadFile(File);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

}  // namespace

void TInputsOfTheList::Learn()
{
    if (Learnt)
        return;
    Learnt = true;
    for (const TListFile& File : Files) {
        const std::string& FileName = File.FileName;
        // A name listed twice is opened once if its first opening gave a look.
        if (FileKindOf(FileName) != fkResource || Identities.contains(FileName))
            continue;
        TInput Input{FileName, LookOfResourceFile(FileName)};
        if (Input.Look) {
            Identities.emplace(FileName, Input.Look->Identity);
            // When several names lead to one file, the first in the list is the one reported.
            ByIdentity.emplace(KeyOf(Input.Look->Identity), FileName);
        }
        ByFoldedLeaf.emplace(FoldedName(LeafNameOf(FileName)), std::move(Input));
    }
}
