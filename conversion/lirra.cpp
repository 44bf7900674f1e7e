#include "conversion/lirra.h"

#include "conversion/conversion_error.h"
#include "conversion/failure_subject.h"
#include "conversion/folder.h"
#include "conversion/in_out_error.h"
#include "conversion/names_in_texts.h"
#include "conversion/refusal_texts.h"
#include "conversion/text_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

std::string LirraTemporaryName(const std::string& StoredName)
{
    return "tmp$$$" + StoredName;
}

namespace {

// A byte 26 as the last byte is the usual end-of-text mark; one before it cuts text off,
// and the user hears how much: Unconverted counts the bytes from the mark on.
std::string NoteOnTheEndMark(std::int64_t EndOffset, std::int64_t Unconverted)
{
    return Unconverted > 1 ? NoteText::TextEndsAtCtrlZ(EndOffset, Unconverted) : std::string();
}

// Copies Source to Target as Lirra text, up to the end of Source's text. The bytes go
// a line's worth at a time, buffer to buffer: the same bytes as one ReadByte and
// WriteByte each, without a call and two buffer checks per byte.
// False when Stop was asked for after a block.
[[nodiscard]] bool WrapText(TTextFile& Source, TTextFile& Target, const ProgressSink& Progress,
                            const std::stop_token& Stop)
{
    TProgress Read{TProgress::TPass::Wrap, 0, Source.Size()};
    if (Progress)
        Progress(Read);
    if (Stop.stop_requested())
        return false;
    TLirraLines Lines;
    for (auto Text = Source.BufferedText(); !Text.empty(); Text = Source.BufferedText()) {
        Lines.Write(Text, Target);
        Source.Skip(Text.size());
        if (Progress) {
            Read.Done = Source.Position();
            Progress(Read);
        }
        if (Stop.stop_requested())
            return false;
    }
    return true;
}

// The file to wrap is opened before it is moved aside and read through that handle, so
// that no file planted under the temporary name afterwards can be read in its place.
// When the caller knows which file it wrote, whatever else lies under the name now is
// another program's and is left alone.
void OpenSource(TTextFile& Source, const TFolder& Folder, const std::string& StoredName,
                const std::optional<TFileIdentity>& Expected, const TNamesInTexts& Names)
{
    Source.OpenForReading(Folder, StoredName);
    if (!Source.IsDiskFile())
        throw EConversionError(RefusalText::OutputNotDiskFile(Names.Of(StoredName)));
    if (Expected && Source.Identity() != *Expected)
        throw EConversionError(RefusalText::OutputSwapped(Names.Of(StoredName)));
}

void MoveAside(const TFolder& Folder, const TFileIdentity& Moved, const std::string& StoredName,
               const std::string& TemporaryName, const TNamesInTexts& Names)
{
    if (!RenameFile(Folder, StoredName, TemporaryName))
        throw EConversionError(RefusalText::LeftoverTemporary(Names.Of(TemporaryName)));
    // The final delete goes by name, so the name must still denote the file being read.
    if (IdentityOfName(Folder, TemporaryName) != Moved)
        throw EConversionError(RefusalText::TemporarySwapped(Names.Of(TemporaryName)));
}

// The name was freed by the move a moment ago: anything under it now was put there by
// another program, and is neither opened nor emptied.
void CreateTarget(TTextFile& Target, const TFolder& Folder, const std::string& StoredName,
                  const std::string& TemporaryName, const TNamesInTexts& Names)
{
    if (!Target.CreateNew(Folder, StoredName))
        throw EConversionError(RefusalText::OutputNameTaken(Names.Of(StoredName), Names.Of(TemporaryName)));
}

// Deletes the temporary file by name, if the name still denotes it. A temporary file
// that cannot be deleted stays, unreported: the text is complete under its own name,
// and the next wrap names the leftover before it writes anything.
void DeleteTemporaryFile(const TFolder& Folder, const TFileIdentity& Moved, const std::string& TemporaryName)
{
    if (IdentityOfName(Folder, TemporaryName) == Moved)
        static_cast<void>(EraseFile(Folder, TemporaryName));
}

std::optional<TWrittenFile> Wrap(const TFolder& Folder, const std::string& StoredName,
                                 const std::optional<TFileIdentity>& Expected, const ProgressSink& Progress,
                                 const TNamesInTexts& Names, const std::stop_token& Stop)
{
    const std::string TemporaryName = LirraTemporaryName(StoredName);
    TTextFile Source;
    TTextFile Target;
    OpenSource(Source, Folder, StoredName, Expected, Names);
    const std::int64_t SizeAtOpen = Source.Size();
    // Asked before the move: not every system tells a renamed file's identity afterwards.
    const TFileIdentity Moved = Source.Identity();
    MoveAside(Folder, Moved, StoredName, TemporaryName, Names);
    // From here on the extracted file lies whole under the temporary name, and a failure
    // says so.
    std::int64_t EndOffset = 0;
    bool EndedAtMark = false;
    std::int64_t Unconverted = 0;
    TWrittenFile Text{StoredName, 0, {}};
    const bool Whole =
        About([&] { return RefusalText::WritingOutputLeavingExtracted(Names.Of(StoredName), Names.Of(TemporaryName)); },
              [&] {
                  CreateTarget(Target, Folder, StoredName, TemporaryName, Names);
                  if (!WrapText(Source, Target, Progress, Stop))
                      return false;
                  // A byte 26 as the last byte is the usual end-of-text mark; one before it
                  // cuts text off.
                  EndOffset = Source.Position();
                  EndedAtMark = Source.AtEndMark();
                  Unconverted = Source.Size() - EndOffset;
                  // A mark that lies at or past the reported size shows the size to be wrong
                  // (FUSE with direct I/O reports 0): what the mark cuts off is then counted
                  // by reading it.
                  if (EndedAtMark && Unconverted < 1)
                      Unconverted = Source.CountToEnd();
                  Text.Size = Target.Position();
                  Target.Close();
                  return true;
              });
    if (!Whole)
        return std::nullopt;
    Source.Close();

    // Another program cut the temporary file short while the pass read it: the text
    // lacks its end, and the temporary file, which may hold more, stays.
    if (!EndedAtMark && EndOffset < SizeAtOpen)
        throw EConversionError(
            RefusalText::TemporaryShrunk(Names.Of(StoredName), Names.Of(TemporaryName), SizeAtOpen, EndOffset));
    DeleteTemporaryFile(Folder, Moved, TemporaryName);
    Text.Note = NoteOnTheEndMark(EndOffset, Unconverted);
    return Text;
}

}  // namespace

void TLirraStream::TTarget::WriteBytes(const unsigned char* Bytes, std::size_t Count)
{
    Stream.Write(Bytes, Count);
    Written += static_cast<std::int64_t>(Count);
}

void TLirraStream::TTarget::WriteLineEnd()
{
    static constexpr unsigned char LineEnd[] = {13, 10};
    WriteBytes(LineEnd, sizeof LineEnd);
}

void TLirraStream::Take(const unsigned char* Bytes, std::size_t Count)
{
    if (!EndMark) {
        const std::span<const unsigned char> Text = TextPartOf({Bytes, Count});
        Lines.Write(Text, Out);
        if (Text.size() < Count)
            EndMark = Read + static_cast<std::int64_t>(Text.size());
    }
    Read += static_cast<std::int64_t>(Count);
}

TWrittenFile TLirraStream::Written(const std::string& Name) const
{
    TWrittenFile Text{Name, Out.Written, {}};
    if (EndMark)
        Text.Note = NoteOnTheEndMark(*EndMark, Read - *EndMark);
    return Text;
}

TWrittenFile WrapToLirraText(const std::string& StoredName)
{
    // With no stop token, the pass always comes to its end.
    return *Wrap(TFolder::Current(), StoredName, std::nullopt, {}, {}, {});
}

std::optional<TWrittenFile> WrapToLirraText(const TFolder& Folder, const std::string& StoredName,
                                            const TFileIdentity& Extracted, const ProgressSink& Progress,
                                            const TNamesInTexts& Names, const std::stop_token& Stop)
{
    return Wrap(Folder, StoredName, Extracted, Progress, Names, Stop);
}
