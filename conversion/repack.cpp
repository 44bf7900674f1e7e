#include "conversion/repack.h"

#include "conversion/block_file.h"
#include "conversion/code_page_932.h"
#include "conversion/conversion_error.h"
#include "conversion/failure_subject.h"
#include "conversion/in_out_error.h"
#include "conversion/lirra.h"
#include "conversion/lirra_unwrap.h"
#include "conversion/names_in_texts.h"
#include "conversion/path_parts.h"
#include "conversion/refusal_texts.h"
#include "conversion/repack_texts.h"
#include "conversion/text_file.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <utility>

namespace {

constexpr std::size_t BlockSize = 2048;
using TBlock = std::array<unsigned char, BlockSize>;

// Where the original lies: the folder held for the run, which takes the temporary file,
// the backup and the rename, and the original's own name in it.
struct TPlace {
    explicit TPlace(const std::string& FileName)
        : FolderPart(FolderPartOf(FileName).value_or("")),
          Folder(FolderPart.empty() ? TFolder::Current() : TFolder::Open(FolderPart)), Leaf(LeafNameOf(FileName))
    {
    }

    // A name of the folder as the user reaches it, for texts.
    std::string Shown(const std::string& Name) const { return FolderPart + Name; }

    std::string FolderPart;
    TFolder Folder;
    std::string Leaf;
};

// A file of the repack's own under a temporary name beside the original: deleted at the
// end unless it was given its place, and then only while the name still denotes it.
class TTemporaryFile {
public:
    TTemporaryFile(const TFolder& AFolder, std::string AName) : Folder(AFolder), Name(std::move(AName)) {}
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile()
    {
        if (!Made || Placed)
            return;
        try {
            if (Open)
                File.Close();
            if (IdentityOfName(Folder, Name) == Identity)
                static_cast<void>(EraseFile(Folder, Name));
        } catch (...) {  // a temporary file that cannot be deleted stays, and the next repack names it
        }
    }

    // False, having made nothing, when the name is taken.
    [[nodiscard]] bool Create()
    {
        if (!File.CreateNew(Folder, Name))
            return false;
        Made = Open = true;
        Identity = File.Identity();
        return true;
    }

    // A file that another call made under the name (a second name of the original), the
    // repack's own from now on.
    void Adopt()
    {
        if (const std::optional<TFileIdentity> Linked = IdentityOfName(Folder, Name)) {
            Identity = *Linked;
            Made = true;
        }
    }

    // Onto the disk, and closed.
    void Finish()
    {
        File.FlushToDisk();
        Open = false;
        File.Close();
    }

    // Renamed over Target: from here on the file is Target's, and is never deleted.
    void PlaceAs(const std::string& Target)
    {
        ReplaceFile(Folder, Name, Target);
        Placed = true;
    }

    TBlockFile File;
    TFileIdentity Identity;

private:
    const TFolder& Folder;
    const std::string Name;
    bool Made = false;
    bool Open = false;
    bool Placed = false;
};

// Writes bytes to a file in blocks of BlockSize, whatever pieces they come in.
class TBlockWriter {
public:
    explicit TBlockWriter(TBlockFile& AFile) : File(AFile) {}

    void Write(std::span<const unsigned char> Bytes)
    {
        Pending.insert(Pending.end(), Bytes.begin(), Bytes.end());
        std::size_t Done = 0;
        for (; Pending.size() - Done >= BlockSize; Done += BlockSize)
            File.WriteBlock(Pending.data() + Done, BlockSize);
        Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(Done));
        Written += static_cast<std::int64_t>(Bytes.size());
    }

    void Flush()
    {
        if (!Pending.empty())
            File.WriteBlock(Pending.data(), Pending.size());
        Pending.clear();
    }

    std::int64_t Size() const { return Written; }

private:
    TBlockFile& File;
    std::vector<unsigned char> Pending;
    std::int64_t Written = 0;
};

// The original's carried bytes from its first byte 26 on, which a Lirra text never holds:
// found by reading the carried file up to that byte, and then copied from there.
class TOriginalTail {
public:
    // Reads Original, past its header, up to its first byte 26.
    explicit TOriginalTail(TBlockFile& AOriginal) : Original(AOriginal)
    {
        TBlock Block;
        while (const std::size_t Read = Original.ReadBlock(Block.data(), Block.size())) {
            const std::span<const unsigned char> Bytes(Block.data(), Read);
            const std::span<const unsigned char> Text = TextPartOf(Bytes);
            if (Text.size() < Bytes.size()) {
                Mark = Before + static_cast<std::int64_t>(Text.size());
                First.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(Text.size()), Bytes.end());
                return;
            }
            Before += static_cast<std::int64_t>(Read);
        }
    }

    // Writes the tail; returns how many bytes it held.
    std::int64_t WriteTo(TBlockWriter& Writer)
    {
        if (!Mark)
            return 0;
        std::int64_t Copied = static_cast<std::int64_t>(First.size());
        Writer.Write(First);
        TBlock Block;
        while (const std::size_t Read = Original.ReadBlock(Block.data(), Block.size())) {
            Writer.Write({Block.data(), Read});
            Copied += static_cast<std::int64_t>(Read);
        }
        return Copied;
    }

    // The offset in the carried file of its first byte 26; none when it holds none.
    std::optional<std::int64_t> MarkOffset() const { return Mark; }

private:
    TBlockFile& Original;
    std::int64_t Before = 0;
    std::optional<std::int64_t> Mark;
    std::vector<unsigned char> First;
};

// The edited file, open for reading, under its name in the edited folder.
struct TEdited {
    const TFolder& Folder;
    std::string Name;
    std::string Shown;  // as the texts name it
    TBlockFile File;
};

void OpenEdited(TEdited& Edited)
{
    try {
        Edited.File.OpenForReading(Edited.Folder, Edited.Name);
    } catch (EInOutError& Failure) {
        if (Failure.ErrorCode() == InOutCode::FileNotFound || Failure.ErrorCode() == InOutCode::BadFileName)
            throw EConversionError(RepackText::EditedMissing(Edited.Shown));
        Failure.SetSubject(RepackText::ReadingEdited(Edited.Shown));
        throw;
    }
    if (!Edited.File.IsDiskFile())
        throw EConversionError(RepackText::EditedNotDiskFile(Edited.Shown));
}

// The refusal of a Lirra text that is not as the wrap makes it, naming the line as an
// editor shows it: the text is read again from its start up to that line's end.
[[noreturn]] void RefuseLirraText(const TEdited& Edited, const TLirraFault& Fault)
{
    TBlockFile Text;
    Text.OpenForReading(Edited.Folder, Edited.Name);
    TTextLineFinder Finder(Fault.Offset);
    TBlock Block;
    while (const std::size_t Read = Text.ReadBlock(Block.data(), Block.size()))
        if (Finder.Take({Block.data(), Read}))
            break;
    const TTextLine Line = Finder.Line();
    if (Fault.Kind == TLirraFault::TKind::EndMark)
        throw EConversionError(RepackText::LirraHoldsEndMark(Edited.Shown, Line.Number));
    const bool FullLine = Line.Length == static_cast<std::int64_t>(::LirraLineLength);
    if (FullLine && Line.End == TTextLine::TEnd::CarriageReturn)
        throw EConversionError(RepackText::LirraLoneLineEnd(Edited.Shown, Line.Number, "CR"));
    if (FullLine && Line.End == TTextLine::TEnd::LineFeed)
        throw EConversionError(RepackText::LirraLoneLineEnd(Edited.Shown, Line.Number, "LF"));
    throw EConversionError(RepackText::LirraLineLength(Edited.Shown, Line.Number, Line.Length));
}

// The edited file's bytes as they are, block after block; false when Stop came first.
[[nodiscard]] bool CopyEdited(TEdited& Edited, TBlockWriter& Writer, const ProgressSink& Progress,
                              const std::stop_token& Stop)
{
    TProgress Copied{TProgress::TPass::Extraction, 0, Edited.File.Size()};
    if (Progress)
        Progress(Copied);
    TBlock Block;
    for (;;) {
        const std::size_t Read = About([&] { return RepackText::ReadingEdited(Edited.Shown); },
                                       [&] { return Edited.File.ReadBlock(Block.data(), Block.size()); });
        if (Read == 0)
            return true;
        Writer.Write({Block.data(), Read});
        Copied.Done += static_cast<std::int64_t>(Read);
        if (Progress)
            Progress(Copied);
        if (Stop.stop_requested())
            return false;
    }
}

// The data of the edited Lirra text, block after block; false when Stop came first.
[[nodiscard]] bool UnwrapEdited(TEdited& Edited, TBlockWriter& Writer, const ProgressSink& Progress,
                                const std::stop_token& Stop)
{
    TProgress Read{TProgress::TPass::Wrap, 0, Edited.File.Size()};
    if (Progress)
        Progress(Read);
    TLirraUnwrap Unwrap;
    TBlock Block;
    std::vector<unsigned char> Data;
    Data.reserve(BlockSize);
    for (;;) {
        const std::size_t Count = About([&] { return RepackText::ReadingEdited(Edited.Shown); },
                                        [&] { return Edited.File.ReadBlock(Block.data(), Block.size()); });
        if (Count == 0)
            break;
        Data.clear();
        if (const std::optional<TLirraFault> Fault = Unwrap.Take({Block.data(), Count}, Data))
            RefuseLirraText(Edited, *Fault);
        Writer.Write(Data);
        Read.Done += static_cast<std::int64_t>(Count);
        if (Progress)
            Progress(Read);
        if (Stop.stop_requested())
            return false;
    }
    if (const std::optional<TLirraFault> Fault = Unwrap.Finish())
        RefuseLirraText(Edited, *Fault);
    return true;
}

// Keeps the original under its backup name: a second name of it where the file system
// keeps them, else a copy, first under a temporary name of its own and then renamed over
// the earlier backup, so that the backup's name too holds a whole file at every moment.
void MakeBackup(const TPlace& Place, const TFileIdentity& Original)
{
    const std::string Backup = BackupNameOf(Place.Leaf);
    const auto Subject = [&] { return RepackText::MakingBackup(Place.Shown(Backup)); };
    TTemporaryFile Copy(Place.Folder, RepackTemporaryName(Backup));
    About(Subject, [&] {
        if (const std::optional<bool> Linked = LinkFile(Place.Folder, Place.Leaf, RepackTemporaryName(Backup))) {
            if (!*Linked)
                throw EConversionError(RepackText::LeftoverTemporary(Place.Shown(RepackTemporaryName(Backup))));
            Copy.Adopt();
        } else {
            TBlockFile Source;
            Source.OpenForReading(Place.Folder, Place.Leaf);
            if (Source.Identity() != Original)
                throw EConversionError(RepackText::OriginalSwapped(Place.Shown(Place.Leaf)));
            if (!Copy.Create())
                throw EConversionError(RepackText::LeftoverTemporary(Place.Shown(RepackTemporaryName(Backup))));
            TBlock Block;
            while (const std::size_t Read = Source.ReadBlock(Block.data(), Block.size()))
                Copy.File.WriteBlock(Block.data(), Read);
            Copy.Finish();
        }
        Copy.PlaceAs(Backup);
    });
}

}  // namespace

std::string BackupNameOf(const std::string& Leaf)
{
    return Leaf + "~";
}

std::string RepackTemporaryName(const std::string& Leaf)
{
    return "tmp$$$" + Leaf;
}

TResourceHeader WithStoredName(const TResourceHeader& Original, const std::string& NewName)
{
    if (NewName.empty())
        throw EConversionError(RepackText::NewNameEmpty());
    const std::optional<std::string> Encoded = EncodeCodePage932(NewName);
    if (!Encoded || DecodeCodePage932(*Encoded) != NewName || Encoded->find('\0') != std::string::npos)
        throw EConversionError(RepackText::NewNameNotCodePage932(NewName));
    if (Encoded->size() > TResourceHeader::StoredNameSize)
        throw EConversionError(RepackText::NewNameTooLong(NewName, static_cast<std::int64_t>(Encoded->size())));
    TResourceHeader Header = Original;
    unsigned char* Field = Header.Bytes + TResourceHeader::StoredNameOffset;
    // A name of all 16 bytes has no terminator: the field ends it.
    std::fill(Field, Field + TResourceHeader::StoredNameSize, 0);
    std::copy(Encoded->begin(), Encoded->end(), Field);
    StoredNameOf(Header);  // refuses as the conversion would refuse it
    return Header;
}

std::optional<TRepackedFile> RepackResource(const std::string& FileName, const TFolder& EditedFolder,
                                            const TRepackOptions& Options, const StatusSink& Status,
                                            const ProgressSink& Progress, const TRepackChecks& Checks)
{
    const TPlace Place(FileName);
    TBlockFile Original;
    Original.OpenForReading(Place.Folder, Place.Leaf);
    if (!Original.IsDiskFile())
        throw EConversionError(RefusalText::ResourceNotDiskFile(FileName));
    const TFileIdentity OriginalIdentity = Original.Identity();
    // The rename replaces what the name denotes: that must be the file that was read.
    if (IdentityOfName(Place.Folder, Place.Leaf) != OriginalIdentity)
        throw EConversionError(RepackText::OriginalNotWhatItsNameDenotes(FileName));
    if (Checks.OriginalOpened)
        Checks.OriginalOpened(OriginalIdentity);
    TResourceHeader Header;
    if (Original.ReadFully(Header.Bytes, TResourceHeader::Size) < TResourceHeader::Size)
        throw EConversionError(RefusalText::HeaderTooShort());
    const std::string EditedName = StoredNameOf(Header);
    if (Options.NewStoredName)
        Header = WithStoredName(Header, *Options.NewStoredName);

    TEdited Edited{EditedFolder, EditedName, TNamesInTexts(FileName, EditedFolder).Of(EditedName), {}};
    OpenEdited(Edited);
    const TFileIdentity EditedIdentity = Edited.File.Identity();
    if (EditedIdentity == OriginalIdentity)
        throw EConversionError(RepackText::EditedIsOriginal(Edited.Shown));
    const std::string Backup = BackupNameOf(Place.Leaf);
    if (Options.MakeBackup) {
        const std::optional<TFileIdentity> EarlierBackup = IdentityOfName(Place.Folder, Backup);
        if (EarlierBackup == EditedIdentity)
            throw EConversionError(RepackText::EditedIsBackup(Edited.Shown, Place.Shown(Backup)));
        if (EarlierBackup && Options.KeepOldBackup)
            throw EConversionError(RepackText::BackupKept(Place.Shown(Backup)));
    }
    if (Checks.EditedOpened)
        Checks.EditedOpened(EditedIdentity, Edited.Shown);
    if (Options.Stop.stop_requested())
        return std::nullopt;

    Status(RepackText::RepackingStatus(FileName));
    const std::string TemporaryName = RepackTemporaryName(Place.Leaf);
    TTemporaryFile Temporary(Place.Folder, TemporaryName);
    const auto Writing = [&] { return RepackText::WritingNewResource(Place.Shown(TemporaryName)); };
    if (!About(Writing, [&] { return Temporary.Create(); }))
        throw EConversionError(RepackText::LeftoverTemporary(Place.Shown(TemporaryName)));
    if (Checks.TemporaryMade)
        Checks.TemporaryMade(Temporary.Identity);

    // A pointer, not an optional: GCC's optimiser takes the optional's payload for unset.
    std::unique_ptr<TOriginalTail> Tail;
    if (Options.FromLirra)
        Tail = std::make_unique<TOriginalTail>(Original);
    TBlockWriter Writer(Temporary.File);
    std::int64_t Appended = 0;
    const bool Whole = About(Writing, [&] {
        Writer.Write({Header.Bytes, TResourceHeader::Size});
        const bool Done = Options.FromLirra ? UnwrapEdited(Edited, Writer, Progress, Options.Stop)
                                            : CopyEdited(Edited, Writer, Progress, Options.Stop);
        if (!Done)
            return false;
        if (Tail)
            Appended = Tail->WriteTo(Writer);
        Writer.Flush();
        Temporary.Finish();
        return true;
    });
    if (!Whole || Options.Stop.stop_requested())
        return std::nullopt;
    Edited.File.Close();
    Original.Close();

    if (IdentityOfName(Place.Folder, Place.Leaf) != OriginalIdentity)
        throw EConversionError(RepackText::OriginalSwapped(FileName));
    if (Options.MakeBackup)
        MakeBackup(Place, OriginalIdentity);
    About([&] { return RepackText::ReplacingOriginal(FileName); }, [&] { Temporary.PlaceAs(Place.Leaf); });

    TRepackedFile Repacked{FileName, Writer.Size(), StoredNameOf(Header), {}};
    if (Tail && Tail->MarkOffset() && Appended > 1)
        Repacked.Note = RepackText::NoteTailFromOriginal(*Tail->MarkOffset(), Appended);
    return Repacked;
}
