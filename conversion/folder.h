#pragma once

#include "conversion/file_names.h"
#include "conversion/system_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A folder held open for a run: outputs are made, opened, looked at, renamed and deleted
// relative to its handle (POSIX: a descriptor opened with O_DIRECTORY, and the *at()
// calls; Windows: a folder HANDLE, and opens relative to it), never by a path that the
// system walks again for every call. Renaming the folder, or planting a link on its path,
// while a run writes into it cannot send an output elsewhere. Names given to its
// operations are bare names of its entries, in UTF-8.
class TFolder {
public:
    // Opens the folder that Path names, relative to the current directory or full.
    // Links on Path itself are followed: the user named it. A Path that names something
    // that is no folder raises ENotAFolder; other failures raise EInOutError.
    static TFolder Open(const std::string& Path);
    // The same, making the folder first, and each missing folder on its way, as an
    // archiver's output folder option does.
    static TFolder OpenMaking(const std::string& Path);
    // The current directory, as it is now: later changes of it do not move this folder.
    static TFolder Current();

    // The entry Name of this folder, as a folder, made first when it is missing and Make
    // is set; none when it is missing and Make is not. Never entered through a link: a
    // symbolic link, junction or other reparse point under Name raises ELinkedFolder, and
    // a file that is no folder ENotAFolder.
    std::optional<TFolder> Subfolder(const std::string& Name, bool Make) const;

    TFolder(TFolder&& Other) noexcept;
    TFolder& operator=(TFolder&& Other) noexcept;
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    ~TFolder();

    // The folder's identity, as its handle tells it (asked once, when it was opened).
    const TFileIdentity& Identity() const noexcept { return FolderIdentity; }
    // The folder as the user would find it, for texts: the path it was opened by (its
    // full path for Current()), with each subfolder's name behind it.
    const std::string& Path() const noexcept { return ShownPath; }
    // The system's handle, for the file layer of the same system alone.
    std::intptr_t NativeHandle() const noexcept { return Handle; }

private:
    TFolder(std::intptr_t AHandle, std::string AShownPath);

    static constexpr std::intptr_t NoHandle = -1;
    std::intptr_t Handle = NoHandle;
    std::string ShownPath;
    TFileIdentity FolderIdentity;
};

// The name given to TFolder::Open() names a file that is no folder.
struct ENotAFolder {
    std::string Path;  // as it was given
};

// A folder of the output tree is a link (a symbolic link, a junction or another reparse
// point), which the run does not write through, as tar refuses to.
struct ELinkedFolder {
    std::string Path;  // the link's path, as TFolder::Path() gives folders
};

// The operations by name of file_names.h, relative to a folder; Name is a bare name.

// Moves a file to a new name in the same folder, never replacing another file. Returns
// false, having changed nothing, when the new name is taken; any other failure raises
// EInOutError.
[[nodiscard]] bool RenameFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName);

// Moves a file to a new name in the same folder in one step, replacing the file that the
// new name holds, if any: what the new name denotes is at every moment either that file
// or the moved one, never nothing. A failure raises EInOutError, having changed nothing.
void ReplaceFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName);

// Gives the file OldName a second name NewName in the same folder (a hard link); the
// name is not followed when it is a symbolic link. Returns false, having changed nothing,
// when NewName is taken, and none when the file system keeps no second names for a file
// (FAT, exFAT) or refuses them; any other failure raises EInOutError.
std::optional<bool> LinkFile(const TFolder& Folder, const std::string& OldName, const std::string& NewName);

// Deletes a file. Returns whether it was deleted; never raises.
[[nodiscard]] bool EraseFile(const TFolder& Folder, const std::string& Name);

// The identity of the entry Name, without following a link; nothing when no entry has
// that name. Other failures raise EInOutError.
std::optional<TFileIdentity> IdentityOfName(const TFolder& Folder, const std::string& Name);

// The entries of the folder, but "." and "..", in the order the system gives them.
std::vector<TFolderEntry> FolderEntries(const TFolder& Folder);

// Whether the folder's file system takes two names that differ in letter case alone for
// one file, as the file system itself tells it (POSIX: the type of the file system, and
// ext4's per-folder casefold flag; Windows: the volume's file system, whose names its file
// interface compares without letter case, but in a folder marked case-sensitive); none
// where it does not tell (a FUSE mount, a network file system, a share whose server
// decides). Asks nothing of the folder's entries, and never raises.
std::optional<bool> FileSystemFoldsCase(const TFolder& Folder);
