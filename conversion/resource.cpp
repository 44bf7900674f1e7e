#include "conversion/resource.h"

#include "conversion/block_file.h"
#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
#include "conversion/folder_lock.h"
#include "conversion/in_out_error.h"
#include "conversion/lirra.h"
#include "conversion/names_in_texts.h"
#include "conversion/refusal_texts.h"
#include "conversion/stored_name.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t MaxExtensionSize = 255;
constexpr std::size_t CopyBlockSize = 2048;

std::string ExtensionOf(const std::string& FileName)
{
    // UTF-8 has no "." inside a multi-byte character, so the byte search is exact.
    std::size_t Dot = FileName.rfind('.');
    if (Dot == std::string::npos)
        return FileName.substr(0, MaxExtensionSize);
    return FileName.substr(Dot + 1, MaxExtensionSize);
}

// Only a plain file on a disk is read: a pipe would hold the conversion, and a device
// such as /dev/urandom never ends.
void RefuseUnlessDiskFile(const TBlockFile& Resource, const std::string& FileName)
{
    if (!Resource.IsDiskFile())
        throw EConversionError(RefusalText::ResourceNotDiskFile(FileName));
}

// Reads up to Count bytes, as many reads as it takes: a read may return fewer bytes than
// asked before the end (FUSE file systems with direct I/O do). Fewer only at the end.
std::size_t ReadFully(TBlockFile& File, unsigned char* Buffer, std::size_t Count)
{
    std::size_t Done = 0;
    while (Done < Count) {
        const std::size_t Read = File.ReadBlock(Buffer + Done, Count - Done);
        if (Read == 0)
            break;
        Done += Read;
    }
    return Done;
}

TResourceHeader ReadHeader(TBlockFile& Resource)
{
    TResourceHeader Header;
    if (ReadFully(Resource, Header.Bytes, TResourceHeader::Size) < TResourceHeader::Size)
        throw EConversionError(RefusalText::HeaderTooShort());
    return Header;
}

// The wrap pass moves the output aside to its temporary name and must never find that
// name taken: by the resource file itself, or by a file left by a pass that was stopped.
// Both are refused before anything is written, so that the earlier output stays.
void RefuseTakenTemporaryName(const std::string& StoredName, const TBlockFile& Resource, const TNamesInTexts& Names)
{
    const std::string TemporaryName = LirraTemporaryName(StoredName);
    std::optional<TFileIdentity> Taken = IdentityOfName(TemporaryName);
    if (!Taken)
        return;
    if (*Taken == Resource.Identity())
        throw EConversionError(RefusalText::ResourceNamedLikeTemporary(Names.Of(TemporaryName)));
    throw EConversionError(RefusalText::LeftoverTemporary(Names.Of(TemporaryName)));
}

// A size that says less than was read is no size: some file systems report 0 for files
// whose length they do not know (FUSE with direct I/O, files over a network or device).
bool SizeIsKnown(std::int64_t Size)
{
    return Size >= static_cast<std::int64_t>(TResourceHeader::Size);
}

// Whether the open output is the resource file, or a copy of it that emptying would
// destroy. The identity settles most cases. It misses one file seen through two mounts
// that give it different devices (an overlay and its upper folder, a FUSE mirror of a
// folder) and, on FUSE file systems that number inodes themselves, two spellings or links
// of one name; so an output that holds the resource file's header and its size is taken
// for it, whatever its identity. An output that holds other bytes is another file.
bool IsTheResourceFile(TBlockFile& Output, const TBlockFile& Resource, const TResourceHeader& Header)
{
    if (Output.Identity() == Resource.Identity())
        return true;
    TResourceHeader Held;
    if (ReadFully(Output, Held.Bytes, TResourceHeader::Size) < TResourceHeader::Size ||
        std::memcmp(Held.Bytes, Header.Bytes, TResourceHeader::Size) != 0)
        return false;
    const std::int64_t OutputSize = Output.Size();
    const std::int64_t ResourceSize = Resource.Size();
    return OutputSize == ResourceSize || !SizeIsKnown(OutputSize) || !SizeIsKnown(ResourceSize);
}

// The open follows no symbolic link; one under the stored name is named as such.
void OpenOutput(TBlockFile& Output, const std::string& StoredName, const TNamesInTexts& Names)
{
    try {
        Output.OpenWithoutEmptying(StoredName);
    } catch (const EInOutError& Failure) {
        if (Failure.Cause() == std::errc::too_many_symbolic_link_levels)
            throw EConversionError(RefusalText::OutputIsSymbolicLink(Names.Of(StoredName)));
        throw;
    }
}

// What the output's name opened must be a plain file that is not the resource file,
// checked on the open file before it is emptied; the open itself follows no symbolic
// link and does not wait on a pipe.
void RefuseUnsafeOutput(TBlockFile& Output, const std::string& StoredName, const TBlockFile& Resource,
                        const TResourceHeader& Header, const TNamesInTexts& Names)
{
    if (!Output.IsDiskFile())
        throw EConversionError(RefusalText::OutputNotDiskFile(Names.Of(StoredName)));
    if (IsTheResourceFile(Output, Resource, Header))
        throw EConversionError(RefusalText::OutputIsResourceFile(Names.Of(StoredName)));
}

// Opens the output empty. Where no file has the stored name, it is created new: then it
// is the conversion's own, a plain file and empty, and needs neither the checks nor the
// emptying, which matters when many small files are converted, as each costs system calls.
// A name that is taken is opened without emptying and checked on the open file first.
// Claim, when given, hears of the output before anything of it is lost.
void OpenOutputEmpty(TBlockFile& Output, const std::string& StoredName, const TBlockFile& Resource,
                     const TResourceHeader& Header, const TNamesInTexts& Names, const OutputClaim& Claim)
{
    if (Output.CreateNew(StoredName)) {
        if (Claim)
            Claim(StoredName, std::nullopt);
        return;
    }
    OpenOutput(Output, StoredName, Names);
    RefuseUnsafeOutput(Output, StoredName, Resource, Header, Names);
    if (Claim)
        Claim(StoredName, Output.Identity());
    Output.Empty();
}

// Copies the rest of Source in blocks, of the Expected bytes; returns the number of bytes
// copied.
std::int64_t CopyRest(TBlockFile& Source, TBlockFile& Target, std::int64_t Expected, const ProgressSink& Progress)
{
    std::array<unsigned char, CopyBlockSize> Block;
    TProgress Copied{TProgress::TPass::Extraction, 0, Expected};
    if (Progress)
        Progress(Copied);
    // The copy reads until a read returns nothing, never stopping on the size alone: the
    // file may have grown, and some file systems do not know its length and report 0
    // (FUSE with direct I/O, files over a network). That costs one read at the end.
    for (;;) {
        std::size_t Read = Source.ReadBlock(Block.data(), Block.size());
        if (Read == 0)  // the end, or the file was cut short meanwhile
            break;
        Target.WriteBlock(Block.data(), Read);
        Copied.Done += static_cast<std::int64_t>(Read);
        if (Progress)
            Progress(Copied);
    }
    return Copied.Done;
}

// Another program cut the resource file short while it was read: the output lacks its
// end, and must not pass for the carried file.
void RefuseShrunkCopy(std::int64_t Copied, std::int64_t Expected, const std::string& StoredName,
                      const TNamesInTexts& Names)
{
    if (Copied < Expected)
        throw EConversionError(RefusalText::ResourceShrunk(Names.Of(StoredName), Expected, Copied));
}

}  // namespace

TFileKind FileKindOf(const std::string& FileName)
{
    std::string Extension = ExtensionOf(FileName);
    if (Extension == "fx")
        return fkResource;
    if (Extension == "txt")
        return fkText;
    return fkNone;
}

std::optional<TWrittenFile> ConvertResource(const std::string& FileName, bool WrapLines, const StatusSink& Status,
                                            const ProgressSink& Progress)
{
    if (FileKindOf(FileName) != fkResource)
        return std::nullopt;

    TFolderLock OutputFolder;
    TWrittenFile Written = ConvertResourceInLockedFolder(FileName, WrapLines, Status, Progress);
    Status(CreditLine);
    return Written;
}

TWrittenFile ConvertResourceInLockedFolder(const std::string& FileName, bool WrapLines, const StatusSink& Status,
                                           const ProgressSink& Progress, const OutputClaim& Claim)
{
    const TNamesInTexts Names(FileName);
    TBlockFile Resource;
    Resource.OpenForReading(FileName);
    RefuseUnlessDiskFile(Resource, FileName);
    const std::int64_t SizeAtOpen = Resource.Size();
    const TResourceHeader Header = ReadHeader(Resource);
    std::string StoredName = StoredNameOf(Header);
    if (WrapLines)
        RefuseTakenTemporaryName(StoredName, Resource, Names);
    Status(StoredName + " 出力中...");

    TBlockFile Output;
    OpenOutputEmpty(Output, StoredName, Resource, Header, Names, Claim);
    const std::int64_t Expected = std::max<std::int64_t>(0, SizeAtOpen - static_cast<std::int64_t>(TResourceHeader::Size));
    std::int64_t Copied = CopyRest(Resource, Output, Expected, Progress);
    // The wrap makes sure that it reads the file written here.
    const std::optional<TFileIdentity> Extracted = WrapLines ? std::optional(Output.Identity()) : std::nullopt;
    Output.Close();
    Resource.Close();
    RefuseShrunkCopy(Copied, Expected, StoredName, Names);

    if (Extracted)
        return WrapToLirraText(StoredName, *Extracted, Progress, Names);
    return TWrittenFile{StoredName, Copied, {}};
}
