/*
 * Runs each fuzz input in a numbered scratch folder inside a jail folder, and supplies what is
 * needed to judge the result: snapshots of the folder, name comparison and the output and name
 * that are due. MakePlace creates a jail, EnterNewScratch makes the working folder current, and
 * LeaveScratch deletes it. Here selects the place in use and must be set before the functions that
 * read it, such as SameName and StateOfScratch. Broken rules end in Stop and setup failures in
 * Fatal.
 */
#include "fuzz_support.h"

#include "conversion/code_page_932.h"
#include "conversion/resource.h"
#include "conversion/stored_name.h"
#include "tests/support/lirra_reference.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

namespace fs = std::filesystem;

TPlace Plain;
// Empty when no case-folding folder is in use; cleanup and the outside check then skip it.
std::optional<TPlace> Folding;
TPlace* Here = nullptr;

bool KeepGoing = false;
std::map<std::string, int> Breaks;
// Stop prints this as it stands, with no line end added.
std::string RunDescription;

void RemovePlaces()
{
    std::error_code Ignored;
    // Steps out first, since the current folder may lie inside a jail about to be deleted.
    fs::current_path(fs::temp_directory_path(), Ignored);
    if (!Plain.Jail.empty())
        fs::remove_all(Plain.Jail, Ignored);
    if (Folding)
        fs::remove_all(Folding->Jail, Ignored);
}

[[noreturn]] void Stop(const std::string& Why)
{
    // Throwing leaves the folders in place, so the caller can record the break and go on to the
    // next input.
    if (KeepGoing)
        throw TBreak{Why};
    std::fprintf(stderr, "resource_fuzz: %s\n%s", Why.c_str(), RunDescription.c_str());
    RemovePlaces();
    std::abort();
}

// Ignores KeepGoing, so a setup failure is never counted as a broken rule.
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
    // The fstat call is itself the request for the length; Status is not read afterwards.
    if (File < 0 || ::fstat(File, &Status) != 0)
        Fatal("cannot read " + Path.string() + ": " + std::strerror(errno));
    // Offset 0 with length 0 means the whole file.
    if (Fresh)
        ::posix_fadvise(File, 0, 0, POSIX_FADV_DONTNEED);
    std::string Bytes;
    char Block[4096];
    for (;;) {
        const ssize_t Read = ::read(File, Block, sizeof Block);
        // A signal interrupted the read before any byte arrived, so it is simply tried again.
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
    // Flushing here brings out errors that the destructor would swallow; the stream state also
    // still holds an earlier failure to open or write.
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

// While this is null, Folded falls back to the program's current locale.
locale_t Utf8Locale = nullptr;

// Decodes each character, upcases it and encodes it again. In a UTF-8 locale é, C3 A9, becomes
// U+00E9, then U+00C9, then C3 89.
std::string Folded(const std::string& Name)
{
    std::string Result;
    for (std::size_t At = 0; At < Name.size();) {
        const auto Lead = static_cast<unsigned char>(Name[At]);
        const std::size_t Length = Lead < 0x80 ? 1 : Lead >> 5 == 6 ? 2 : Lead >> 4 == 14 ? 3 : Lead >> 3 == 30 ? 4 : 0;
        // A byte that cannot lead a sequence, or a sequence cut off by the end, gives back the
        // whole name untouched, dropping what was already upcased.
        if (Length == 0 || At + Length > Name.size())
            return Name;
        char32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
        for (std::size_t I = 1; I < Length; ++I)
            Code = (Code << 6) | (static_cast<unsigned char>(Name[At + I]) & 0x3F);
        At += Length;
        const auto Upper = static_cast<char32_t>(Utf8Locale ? towupper_l(static_cast<wint_t>(Code), Utf8Locale)
                                                            : towupper(static_cast<wint_t>(Code)));
        // The length is chosen anew from the upper-case letter, which may need fewer or more bytes
        // than the original: two-byte ı (U+0131) upcases to plain I.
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

bool SameName(const std::string& One, const std::string& Other)
{
    return One == Other || (Here->FoldsCase && Folded(One) == Folded(Other));
}

TFolderState StateOfScratch()
{
    TFolderState State;
    // Links to folders are not descended into, though is_directory follows them and so marks them
    // as folders.
    for (const auto& Entry : fs::recursive_directory_iterator(Here->Scratch)) {
        const std::string Name = Entry.path().lexically_relative(Here->Scratch).generic_string();
        // The mark starts with a zero byte, so its length is passed explicitly; built from the
        // pointer alone it would be empty and look like an empty file.
        State[Name] = Entry.is_directory() ? std::string(FolderMark, sizeof FolderMark - 1)
                                           : Contents(Entry.path(), Here->FoldsCase);
    }
    return State;
}

// The iterator points into State, which must outlive it; State.end() means no entry.
TFolderState::const_iterator Find(const TFolderState& State, const std::string& Name)
{
    auto Exact = State.find(Name);
    if (Exact != State.end() || !Here->FoldsCase)
        return Exact;
    // The map is ordered by exact bytes, so a match in another case needs a scan.
    return std::find_if(State.begin(), State.end(), [&](const auto& Entry) { return SameName(Entry.first, Name); });
}

void EnterNewScratch()
{
    EnterNewScratch(*Here);
}

void EnterNewScratch(TPlace& Place)
{
    // Counting up before use makes the first folder scratch-1, and no number comes twice in a
    // place.
    Place.Scratch = Place.Jail / ("scratch-" + std::to_string(++Place.Inputs));
    fs::create_directory(Place.Scratch);
    fs::current_path(Place.Scratch);
}

void LeaveScratch()
{
    LeaveScratch(*Here);
}

void LeaveScratch(TPlace& Place)
{
    // The scratch folder must not be the current one when it is deleted.
    fs::current_path(Place.Jail);
    fs::remove_all(Place.Scratch);
    // An empty path tells CheckNothingOutsideScratch to expect an empty jail.
    Place.Scratch.clear();
}

void CheckNothingOutsideScratch()
{
    // Checks both places, not just the one Here points to.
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

std::string ExpectedOutput(const std::string& Resource, bool Wrap)
{
    // The size test keeps substr from throwing on a file shorter than a header; a header alone
    // carries nothing.
    const std::string Carried = Resource.size() > TResourceHeader::Size ? Resource.substr(TResourceHeader::Size) : "";
    return Wrap ? ReferenceWrap(Carried) : Carried;
}

// Empty both for a file too short for a header and for a name that does not decode.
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
        // Without the unsigned step, bytes from 0x80 up could turn negative and print as FFFFFF95
        // instead of 95.
        const auto Byte = static_cast<unsigned char>(Character);
        // The backslash is escaped too, so an escape in the report cannot be confused with literal
        // text.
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

TPlace MakePlace(const fs::path& Under)
{
    std::string Template = (Under / "pellam-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's inside Template itself, which then holds the real path.
    if (!mkdtemp(Template.data()))
        Fatal("cannot make a scratch folder in " + Under.string());
    // FoldsCase stays false here; the caller sets it for a case-folding folder.
    TPlace Place;
    Place.Jail = Template;
    return Place;
}
