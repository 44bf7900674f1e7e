#include "conversion/folder_questions.h"

#include "conversion/file_names.h"
#include "conversion/letter_case.h"
#include "conversion/path_parts.h"
#include "conversion/system_file.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// Whether Folder, a folder part that ends in its separator, is the held folder, told by
// identity. "." behind it takes a link to a folder as the folder it leads to.
bool IsFolder(const std::string& FolderPart, const TFolder& Folder)
{
    try {
        const std::optional<TFileIdentity> Named = IdentityOfName(FolderPart + ".");
        return Named && *Named == Folder.Identity();
    } catch (const std::exception&) {
        return false;
    }
}

// Another spelling of Name that folds alike: its upper-case form, or where Name is upper
// case already, its ASCII letters made lower case. None when Name has no letter to change.
std::optional<std::string> OtherSpellingOf(const std::string& Name)
{
    std::string Other = FoldedName(Name);
    if (Other == Name)
        std::transform(Other.begin(), Other.end(), Other.begin(), [](char Byte) {
            return Byte >= 'A' && Byte <= 'Z' ? static_cast<char>(Byte - 'A' + 'a') : Byte;
        });
    if (Other == Name)
        return std::nullopt;
    return Other;
}

bool Lists(const TFolder& Folder, const std::string& Name)
{
    const std::vector<TFolderEntry> Entries = FolderEntries(Folder);
    return std::any_of(Entries.begin(), Entries.end(), [&](const TFolderEntry& Entry) { return Entry.Name == Name; });
}

}  // namespace

bool LiesInFolder(const std::string& FileName, const TFolder& Folder)
{
    const std::optional<std::string> FolderPart = FolderPartOf(FileName);
    return IsFolder(FolderPart.value_or(std::string()), Folder);
}

bool FolderFoldsCase(const TFolder& Folder, const std::string& ExistingName)
{
    if (const std::optional<bool> Told = FileSystemFoldsCase(Folder))
        return *Told;
    const std::optional<std::string> Other = OtherSpellingOf(ExistingName);
    if (!Other)
        return true;
    try {
        if (!IdentityOfName(Folder, ExistingName))
            return false;
        // Some FUSE file systems that fold case number each spelling as a file of its
        // own, so the identities of the two spellings cannot tell; the listing does.
        return IdentityOfName(Folder, *Other).has_value() && !Lists(Folder, *Other);
    } catch (const std::exception&) {
        return true;
    }
}
