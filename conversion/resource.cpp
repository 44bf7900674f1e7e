#include "conversion/resource.h"

#include "conversion/block_file.h"
#include "conversion/conversion_error.h"
#include "conversion/failure_subject.h"
#include "conversion/folder.h"
#include "conversion/folder_lock.h"
#include "conversion/folder_questions.h"
#include "conversion/in_out_error.h"
#include "conversion/letter_case.h"
#include "conversion/lirra.h"
#include "conversion/list_run.h"
#include "conversion/names_in_texts.h"
#include "conversion/opened_resource.h"
#include "conversion/path_parts.h"
#include "conversion/refusal_texts.h"
#include "conversion/stored_name.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t MaxExtensionSize = 255;
constexpr std::size_t CopyBlockSize = 2048;

// The extension is looked for in the file's own name alone, so that "fx", "./fx" and
// "/path/fx" are one file, and a full stop in a folder's name is none of its business.
std::string_view ExtensionOf(std::string_view FileName)
{
    const std::string_view Leaf = LeafNameOf(FileName);
    // UTF-8 has no "." inside a multi-byte character, so the byte search is exact.
    const std::size_t Dot = Leaf.rfind('.');
    if (Dot == std::string_view::npos)
        return Leaf.substr(0, MaxExtensionSize);
    return Leaf.substr(Dot + 1, MaxExtensionSize);
}

// Only a plain file on a disk is read: a pipe would hold the conversion, and a device
// such as /dev/urandom never ends.
void RefuseUnlessDiskFile(const TBlockFile& Resource, const std::string& FileName)
{
    if (!Resource.IsDiskFile())
        throw EConversionError(RefusalText::ResourceNotDiskFile(FileName));
}

TResourceHeader ReadHeader(TBlockFile& Resource)
{
    TResourceHeader Header;
    if (Resource.ReadFully(Header.Bytes, TResourceHeader::Size) < TResourceHeader::Size)
        throw EConversionError(RefusalText::HeaderTooShort());
    return Header;
}

// Opens FileName, a plain file on a disk, reads its header and checks its stored name.
// BeforeTheHeader checks the opened file before anything of it is read.
template <class TCheck>
void OpenResource(TOpenedResource& Resource, const std::string& FileName, TCheck&& BeforeTheHeader)
{
    Resource.File.OpenForReading(FileName);
    RefuseUnlessDiskFile(Resource.File, FileName);
    BeforeTheHeader(Resource.File);
    Resource.SizeAtOpen = Resource.File.SizeAtOpen();
    Resource.Header = ReadHeader(Resource.File);
    Resource.StoredName = StoredNameOf(Resource.Header);
}

// The wrap pass moves the output aside to its temporary name and must never find that
// name taken: by the resource file itself, or by a file left by a pass that was stopped.
// Both are refused before anything is written, so that the earlier output stays.
// A caller that knows the file under the name for one of its own hears of it first.
void RefuseTakenTemporaryName(const TFolder& Output, const std::string& StoredName, const TBlockFile& Resource,
                              const TNamesInTexts& Names, const TConversionChecks& Checks)
{
    const std::string TemporaryName = LirraTemporaryName(StoredName);
    std::optional<TFileIdentity> Taken = IdentityOfName(Output, TemporaryName);
    if (!Taken)
        return;
    if (*Taken == Resource.Identity())
        throw EConversionError(RefusalText::ResourceNamedLikeTemporary(Names.Of(TemporaryName)));
    if (Checks.TakenTemporary)
        Checks.TakenTemporary(TemporaryName, *Taken);
    throw EConversionError(RefusalText::LeftoverTemporary(Names.Of(TemporaryName)));
}

// Whether the output's name, in the output folder, is another spelling of the resource
// file's: on a folder that folds case, "IN.fx" is "in.fx". Asked of the names, since such
// a file system may tell the two spellings apart by identity and keep stale content for
// each.
bool NamesTheResourceFile(const TFolder& Output, const std::string& StoredName, const std::string& FileName)
{
    const std::string Leaf(LeafNameOf(FileName));
    if (FoldedName(Leaf) != FoldedName(StoredName) || !LiesInFolder(FileName, Output))
        return false;
    return Leaf == StoredName || FolderFoldsCase(Output, Leaf);
}

// The open follows no symbolic link; one under the stored name is named as such.
void OpenOutput(const TFolder& Folder, TBlockFile& Output, const std::string& StoredName, const TNamesInTexts& Names)
{
    try {
        Output.OpenWithoutEmptying(Folder, StoredName);
    } catch (const EInOutError& Failure) {
        if (Failure.Cause() == std::errc::too_many_symbolic_link_levels)
            throw EConversionError(RefusalText::OutputIsSymbolicLink(Names.Of(StoredName)));
        throw;
    }
}

// What the output's name opened must be a plain file that is not the resource file,
// checked on the open file before it is emptied; the open itself follows no symbolic
// link and does not wait on a pipe.
// Returns the look of what was opened, read through the descriptor that will write it.
TFileLook RefuseUnsafeOutput(const TFolder& Folder, TBlockFile& Output, const std::string& StoredName,
                             const std::string& FileName, const TFileLook& Resource, const TNamesInTexts& Names)
{
    if (!Output.IsDiskFile())
        throw EConversionError(RefusalText::OutputNotDiskFile(Names.Of(StoredName)));
    const TFileLook Held = LookOfUnreadFile(Output);
    if (LooksAlike(Held, Resource) || NamesTheResourceFile(Folder, StoredName, FileName))
        throw EConversionError(RefusalText::OutputIsResourceFile(Names.Of(StoredName)));
    return Held;
}

// Opens the output empty. Where no file has the stored name, it is created new: then it
// is the conversion's own, a plain file and empty, and needs neither the checks nor the
// emptying, which matters when many small files are converted, as each costs system calls.
// A name that is taken is opened without emptying and checked on the open file first.
// The caller's checks hear of the output before anything of it is lost. False when the
// caller asked for a stop meanwhile: the output is then left as it was.
[[nodiscard]] bool OpenOutputEmpty(const TFolder& Folder, TBlockFile& Output, const std::string& StoredName,
                                   const std::string& FileName, const TBlockFile& Resource,
                                   const TResourceHeader& Header, const TNamesInTexts& Names,
                                   const TConversionChecks& Checks)
{
    const bool Created = About([&] { return RefusalText::CreatingOutputIn(Folder.Path(), StoredName); },
                               [&] { return Output.CreateNew(Folder, StoredName); });
    if (Created) {
        if (Checks.NewOutput)
            Checks.NewOutput(StoredName);
        return true;
    }
    if (Checks.TakenName)
        Checks.TakenName(StoredName);
    if (Checks.Stop.stop_requested())
        return false;
    const auto Subject = [&] { return RefusalText::WritingOutput(Names.Of(StoredName)); };
    About(Subject, [&] { OpenOutput(Folder, Output, StoredName, Names); });
    const TFileLook ResourceLook = LookOfReadFile(Resource, Header);
    const TFileLook Held = RefuseUnsafeOutput(Folder, Output, StoredName, FileName, ResourceLook, Names);
    if (Checks.TakenOutput)
        Checks.TakenOutput(StoredName, Held, ResourceLook);
    if (Checks.Stop.stop_requested())
        return false;
    About(Subject, [&] { Output.Empty(); });
    return true;
}

// Takes each block that the copy reads.
using TBlockSink = std::function<void(const unsigned char* Block, std::size_t Count)>;

// Copies the rest of Source in blocks, of the Expected bytes, to Write; returns the number
// of bytes copied, none when Stop was asked for after a block.
std::optional<std::int64_t> CopyRest(TBlockFile& Source, const TBlockSink& Write, std::int64_t Expected,
                                     const ProgressSink& Progress, const std::stop_token& Stop)
{
    std::array<unsigned char, CopyBlockSize> Block;
    TProgress Copied{TProgress::TPass::Extraction, 0, Expected};
    if (Progress)
        Progress(Copied);
    if (Stop.stop_requested())
        return std::nullopt;
    // The copy ends at the size the open saw, as the end test before each read says; some
    // file systems do not know a file's length and report 0 (FUSE with direct I/O, files
    // over a network), and there it reads until a read returns nothing.
    while (Expected <= 0 || Copied.Done < Expected) {
        std::size_t Read = Source.ReadBlock(Block.data(), Block.size());
        if (Read == 0)  // the end, or the file was cut short meanwhile
            break;
        Write(Block.data(), Read);
        Copied.Done += static_cast<std::int64_t>(Read);
        if (Progress)
            Progress(Copied);
        if (Stop.stop_requested())
            return std::nullopt;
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

std::int64_t TOpenedResource::CarriedSize() const
{
    return std::max<std::int64_t>(0, SizeAtOpen - static_cast<std::int64_t>(TResourceHeader::Size));
}

void OpenResource(TOpenedResource& Resource, const std::string& FileName)
{
    OpenResource(Resource, FileName, [](const TBlockFile&) {});
}

std::string WritingStatus(const std::string& StoredName)
{
    return StoredName + " 出力中...";
}

TFileKind FileKindOf(const std::string& FileName)
{
    const std::string_view Extension = ExtensionOf(FileName);
    if (Extension == "fx")
        return fkResource;
    if (Extension == "txt")
        return fkText;
    return fkNone;
}

std::optional<TWrittenFile> ConvertResourceToStream(const std::string& FileName, bool WrapLines, TByteStream& Stream,
                                                    const StatusSink& Status, const ProgressSink& Progress,
                                                    const std::stop_token& Stop)
{
    const TNamesInTexts Names;  // no file of the current directory is named
    TOpenedResource Opened;
    OpenResource(Opened, FileName, [&Stream](const TBlockFile& File) {
        if (std::optional<TFileIdentity> Into = Stream.FileIdentity(); Into && *Into == File.Identity())
            throw EConversionError(RefusalText::StreamIsResourceFile());
    });
    TBlockFile& Resource = Opened.File;
    const std::string& StoredName = Opened.StoredName;
    Status(WritingStatus(StoredName));
    const std::int64_t Expected = Opened.CarriedSize();
    TWrittenFile Written;
    if (WrapLines) {
        TLirraStream Text(Stream);
        const std::optional<std::int64_t> Copied = CopyRest(
            Resource, [&](const unsigned char* Block, std::size_t Count) { Text.Take(Block, Count); }, Expected,
            Progress, Stop);
        if (!Copied)
            return std::nullopt;
        RefuseShrunkCopy(*Copied, Expected, StoredName, Names);
        Written = Text.Written(StoredName);
    } else {
        const std::optional<std::int64_t> Copied = CopyRest(
            Resource, [&](const unsigned char* Block, std::size_t Count) { Stream.Write(Block, Count); }, Expected,
            Progress, Stop);
        if (!Copied)
            return std::nullopt;
        RefuseShrunkCopy(*Copied, Expected, StoredName, Names);
        Written = TWrittenFile{StoredName, *Copied, {}};
    }
    Resource.Close();
    return Written;
}

TResourceEntry ReadResourceEntry(const std::string& FileName)
{
    TOpenedResource Opened;
    OpenResource(Opened, FileName);
    return {Opened.StoredName, Opened.CarriedSize()};
}

std::optional<TWrittenFile> ConvertResource(const std::string& FileName, bool WrapLines, const StatusSink& Status,
                                            const ProgressSink& Progress)
{
    if (FileKindOf(FileName) != fkResource)
        return std::nullopt;

    const TFolder Output = TFolder::Current();
    return ConvertResource(FileName, Output, WrapLines, Status, Progress);
}

std::optional<TWrittenFile> ConvertResource(const std::string& FileName, const TFolder& Output, bool WrapLines,
                                            const StatusSink& Status, const ProgressSink& Progress)
{
    // A list of one, whose refusal or failure is raised as it came.
    const std::vector<TListFile> Files{{FileName, &Output}};
    TListOptions Options;
    Options.WrapLines = WrapLines;
    TListSinks Sinks;
    Sinks.Status = Status;
    Sinks.Progress = Progress;
    const TFileOutcome Outcome = TListRun(Files, Options, Sinks, TListRun::TFailures::Raised).Convert(Files.front());
    if (Outcome.Outcome == TOutcome::NotResource)
        return std::nullopt;
    Status(CreditLine);
    return TWrittenFile{Outcome.OutputName, Outcome.OutputSize, Outcome.Note};
}

std::optional<TWrittenFile> ConvertResourceInLockedFolder(const std::string& FileName, const TFolder& Output,
                                                          bool WrapLines, const StatusSink& Status,
                                                          const ProgressSink& Progress, const TConversionChecks& Checks)
{
    TOpenedResource Opened;
    OpenResource(Opened, FileName);
    return ConvertOpenedResource(Opened, FileName, Output, WrapLines, Status, Progress, Checks);
}

std::optional<TWrittenFile> ConvertOpenedResource(TOpenedResource& Opened, const std::string& FileName,
                                                  const TFolder& Output, bool WrapLines, const StatusSink& Status,
                                                  const ProgressSink& Progress, const TConversionChecks& Checks)
{
    const TNamesInTexts Names(FileName, Output);
    TBlockFile& Resource = Opened.File;
    const TResourceHeader& Header = Opened.Header;
    const std::string& StoredName = Opened.StoredName;
    if (Checks.OutputNamed)
        Checks.OutputNamed(StoredName);
    if (Checks.Stop.stop_requested())
        return std::nullopt;
    if (WrapLines)
        RefuseTakenTemporaryName(Output, StoredName, Resource, Names, Checks);
    Status(WritingStatus(StoredName));

    TBlockFile Written;
    if (!OpenOutputEmpty(Output, Written, StoredName, FileName, Resource, Header, Names, Checks))
        return std::nullopt;
    const std::int64_t Expected = Opened.CarriedSize();
    const auto Subject = [&] { return RefusalText::WritingOutput(Names.Of(StoredName)); };
    const std::optional<std::int64_t> Copied = CopyRest(
        Resource,
        [&](const unsigned char* Block, std::size_t Count) {
            About(Subject, [&] { Written.WriteBlock(Block, Count); });
        },
        Expected, Progress, Checks.Stop);
    if (!Copied)
        return std::nullopt;
    // The wrap makes sure that it reads the file written here.
    const std::optional<TFileIdentity> Extracted = WrapLines ? std::optional(Written.Identity()) : std::nullopt;
    About(Subject, [&] { Written.Close(); });
    Resource.Close();
    RefuseShrunkCopy(*Copied, Expected, StoredName, Names);

    if (Extracted)
        return About(Subject,
                     [&] { return WrapToLirraText(Output, StoredName, *Extracted, Progress, Names, Checks.Stop); });
    return TWrittenFile{StoredName, *Copied, {}};
}
