#include "conversion/current_folder.h"

#include "conversion/file_names.h"
#include "conversion/path_parts.h"
#include "conversion/system_file.h"

#include <exception>
#include <optional>

namespace {

// Made and removed at once. No output has its name: a stored name never begins with ".".
constexpr char ProbeName[] = ".pellam-case-probe";
constexpr char ProbeNameUpper[] = ".PELLAM-CASE-PROBE";

// Whether Folder, a folder part that ends in its separator, is the current directory,
// told by identity. "." behind it takes a link to a folder as the folder it leads to.
bool IsCurrentFolder(const std::string& Folder)
{
    try {
        const std::optional<TFileIdentity> Named = IdentityOfName(Folder + ".");
        return Named && Named == IdentityOfName(".");
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool LiesInCurrentFolder(const std::string& FileName)
{
    const std::optional<std::string> Folder = FolderPartOf(FileName);
    return !Folder || IsCurrentFolder(*Folder);
}

bool CurrentFolderFoldsCase()
{
    try {
        if (IdentityOfName(ProbeNameUpper))  // taken already: the folder cannot be asked by trying
            return true;
        TSystemFile Probe;
        if (!Probe.CreateNew(ProbeName, TSystemFile::TAccess::WriteOnly))
            return true;
        Probe.Close();
        const bool Folds = IdentityOfName(ProbeNameUpper).has_value();
        static_cast<void>(EraseFile(ProbeName));
        return Folds;
    } catch (const std::exception&) {
        static_cast<void>(EraseFile(ProbeName));
        return true;
    }
}
