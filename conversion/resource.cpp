#include "conversion/resource.h"

#include "conversion/block_file.h"
#include "conversion/conversion_error.h"
#include "conversion/file_names.h"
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

TResourceHeader ReadHeader(TBlockFile& Resource)
{
    TResourceHeader Header;
    if (Resource.ReadBlock(Header.Bytes, TResourceHeader::Size) < TResourceHeader::Size)
        throw EConversionError("リソースファイルが短すぎます (128 バイトのヘッダーがありません)");
    return Header;
}

// Creating the output must not empty the resource file being read, write through a
// symbolic link planted under the stored name, or write into a pipe or device there
// (a pipe without a reader would block the conversion for good).
void RefuseUnsafeOutput(const std::string& StoredName, const TBlockFile& Resource)
{
    std::optional<TDirectoryEntry> Existing = LookUpEntry(StoredName);
    if (!Existing)
        return;
    if (Existing->Type == TDirectoryEntry::TType::SymbolicLink)
        throw EConversionError("出力ファイル「" + StoredName + "」はシンボリックリンクです (リンク先は上書きしません)");
    if (Existing->Type == TDirectoryEntry::TType::Special)
        throw EConversionError("出力ファイル「" + StoredName + "」は通常のファイルではありません (パイプまたはデバイス)");
    if (Existing->Identity == Resource.Identity())
        throw EConversionError("出力ファイル「" + StoredName + "」は変換中のリソースファイルそのものです");
}

void CopyRest(TBlockFile& Source, TBlockFile& Target)
{
    std::array<unsigned char, CopyBlockSize> Block;
    while (!Source.AtEnd()) {
        std::size_t Read = Source.ReadBlock(Block.data(), Block.size());
        if (Read == 0)  // a file whose reported size it does not hold, as some special files do
            break;
        Target.WriteBlock(Block.data(), Read);
    }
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

    TBlockFile Resource;
    Resource.OpenForReading(FileName);
    std::string StoredName = StoredNameOf(ReadHeader(Resource));
    RefuseUnsafeOutput(StoredName, Resource);
    Status(StoredName + " 出力中...");

    TBlockFile Output;
    Output.Create(StoredName);
    CopyRest(Resource, Output);
    Output.Close();
    Resource.Close();

    if (WrapLines)
        WrapToLirraText(StoredName);
    Status(CreditLine);
}
