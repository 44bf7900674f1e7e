#include "conversion/resource.h"

#include "conversion/block_file.h"
#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
#include "conversion/folder_lock.h"
#include "conversion/in_out_error.h"
#include "conversion/letter_case.h"
#include "conversion/lirra.h"
#include "conversion/stored_name.h"

#include <array>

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

std::size_t NameStart(const std::string& Path)
{
    std::size_t Separator = Path.find_last_of(PathSeparators);
    return Separator == std::string::npos ? 0 : Separator + 1;
}

// The folder part of a path, as a name that opens the folder itself.
std::string FolderOf(const std::string& Path)
{
    std::size_t Start = NameStart(Path);
    if (Start == 0)
        return ".";
    return Path.substr(0, Start);  // the trailing separator keeps "/" and "C:\" whole
}

// Only a plain file on a disk is read: a pipe would hold the conversion, and a device
// such as /dev/urandom never ends.
void RefuseUnlessDiskFile(const TBlockFile& Resource, const std::string& FileName)
{
    if (!Resource.IsDiskFile())
        throw EConversionError("「" + FileName + "」は通常のファイルではありません (パイプ、デバイスまたはフォルダー)。変換できるのはディスク上のファイルだけです");
}

TResourceHeader ReadHeader(TBlockFile& Resource)
{
    TResourceHeader Header;
    if (Resource.ReadBlock(Header.Bytes, TResourceHeader::Size) < TResourceHeader::Size)
        throw EConversionError("リソースファイルが短すぎます (128 バイトのヘッダーがありません)");
    return Header;
}

// The wrap pass moves the output aside to its temporary name and must never find that
// name taken: by the resource file itself, or by a file left by a pass that was stopped.
// Both are refused before anything is written, so that the earlier output stays.
void RefuseTakenTemporaryName(const std::string& StoredName, const TBlockFile& Resource)
{
    const std::string TemporaryName = LirraTemporaryName(StoredName);
    std::optional<TFileIdentity> Taken = IdentityOfName(TemporaryName);
    if (!Taken)
        return;
    if (*Taken == Resource.Identity())
        throw EConversionError("リソースファイルの名前「" + TemporaryName +
                               "」は Lirra 形式への変換が使う一時ファイルの名前と同じです。"
                               "リソースファイルの名前を変えてから変換してください");
    throw EConversionError(LeftoverTemporaryMessage(TemporaryName));
}

// A name that differs from the resource file's own in letter case alone may open the
// resource file itself where the file system folds case, and some of those (FUSE ones)
// give the two spellings different inodes. The folder then lists the resource file under
// its own spelling only, not under the stored one.
bool IsResourceUnderOtherSpelling(const std::string& StoredName, const std::string& FileName)
{
    const std::string ResourceName = FileName.substr(NameStart(FileName));
    if (ResourceName == StoredName || !SameIgnoringCase(ResourceName, StoredName))
        return false;
    if (IdentityOfName(FolderOf(FileName)) != IdentityOfName("."))
        return false;
    return !FolderListsExactly(StoredName);
}

// The open follows no symbolic link; one under the stored name is named as such.
void OpenOutput(TBlockFile& Output, const std::string& StoredName)
{
    try {
        Output.OpenWithoutEmptying(StoredName);
    } catch (const EInOutError& Failure) {
        if (Failure.Cause() == std::errc::too_many_symbolic_link_levels)
            throw EConversionError("出力ファイル「" + StoredName + "」はシンボリックリンクです (リンク先は上書きしません)");
        throw;
    }
}

// What the output's name opened must be a plain file that is not the resource file,
// checked on the open file before it is emptied; the open itself follows no symbolic
// link and does not wait on a pipe.
void RefuseUnsafeOutput(const TBlockFile& Output, const std::string& StoredName, const TBlockFile& Resource,
                        const std::string& FileName)
{
    if (!Output.IsDiskFile())
        throw EConversionError("出力ファイル「" + StoredName + "」は通常のファイルではありません (パイプまたはデバイス)");
    if (Output.Identity() == Resource.Identity() || IsResourceUnderOtherSpelling(StoredName, FileName))
        throw EConversionError("出力ファイル「" + StoredName + "」は変換中のリソースファイルそのものです");
}

// Copies the rest of Source in blocks; returns the number of bytes copied.
std::int64_t CopyRest(TBlockFile& Source, TBlockFile& Target)
{
    std::array<unsigned char, CopyBlockSize> Block;
    std::int64_t Copied = 0;
    while (!Source.AtEnd()) {
        std::size_t Read = Source.ReadBlock(Block.data(), Block.size());
        if (Read == 0)  // the file was cut short meanwhile
            break;
        Target.WriteBlock(Block.data(), Read);
        Copied += static_cast<std::int64_t>(Read);
    }
    return Copied;
}

// Another program cut the resource file short while it was read: the output lacks its
// end, and must not pass for the carried file.
void RefuseShrunkCopy(std::int64_t Copied, std::int64_t Expected, const std::string& StoredName)
{
    if (Copied < Expected)
        throw EConversionError("リソースファイルが読み込み中に短くなりました。出力ファイル「" + StoredName + "」は " +
                               std::to_string(Expected) + " バイトのうち " + std::to_string(Copied) +
                               " バイトしかなく、不完全です");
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

void ConvertResource(const std::string& FileName, bool WrapLines, const StatusSink& Status)
{
    if (FileKindOf(FileName) != fkResource)
        return;

    TFolderLock OutputFolder;
    TBlockFile Resource;
    Resource.OpenForReading(FileName);
    RefuseUnlessDiskFile(Resource, FileName);
    const std::int64_t SizeAtOpen = Resource.Size();
    std::string StoredName = StoredNameOf(ReadHeader(Resource));
    if (WrapLines)
        RefuseTakenTemporaryName(StoredName, Resource);
    Status(StoredName + " 出力中...");

    TBlockFile Output;
    OpenOutput(Output, StoredName);
    RefuseUnsafeOutput(Output, StoredName, Resource, FileName);
    Output.Empty();
    std::int64_t Copied = CopyRest(Resource, Output);
    Output.Close();
    Resource.Close();
    RefuseShrunkCopy(Copied, SizeAtOpen - static_cast<std::int64_t>(TResourceHeader::Size), StoredName);

    if (WrapLines)
        WrapToLirraText(StoredName);
    Status(CreditLine);
}
