#include "conversion/stored_name.h"

#include "conversion/conversion_error.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// Code page 932 to UTF-8. glibc's CP932 keeps 0x5C as "\" (not the yen sign), so a
// separator in the stored name stays visible after decoding.
class TCodePage932Decoder {
public:
    TCodePage932Decoder() : Handle(iconv_open("UTF-8", "CP932"))
    {
        if (Handle == reinterpret_cast<iconv_t>(-1))
            throw EConversionError("Shift-JIS のファイル名を変換できません (CP932 の変換表がありません)");
    }
    TCodePage932Decoder(const TCodePage932Decoder&) = delete;
    TCodePage932Decoder& operator=(const TCodePage932Decoder&) = delete;
    ~TCodePage932Decoder() { iconv_close(Handle); }

    // Returns false when the bytes are not valid code page 932.
    bool Decode(const std::string& Bytes, std::string& Text)
    {
        // A byte of code page 932 becomes at most three bytes of UTF-8.
        std::string Output(Bytes.size() * 3, '\0');
        std::string Input = Bytes;
        char* In = Input.data();
        std::size_t InLeft = Input.size();
        char* Out = Output.data();
        std::size_t OutLeft = Output.size();
        if (iconv(Handle, &In, &InLeft, &Out, &OutLeft) == static_cast<std::size_t>(-1))
            return false;
        Output.resize(Output.size() - OutLeft);
        Text = std::move(Output);
        return true;
    }

private:
    iconv_t Handle;
};

void Refuse(const std::string& Why)
{
    throw EConversionError(Why);
}

void CheckIsBareName(const std::string& Name)
{
    if (Name.find_first_of("\\/:") != std::string::npos)
        Refuse("格納されたファイル名「" + Name + "」にパスの区切り (\\ / :) が含まれています");
    if (Name == "." || Name == "..")
        Refuse("格納されたファイル名「" + Name + "」はファイル名に使えません");
}

}  // namespace

std::string RawStoredName(const TResourceHeader& Header)
{
    const char* Field = reinterpret_cast<const char*>(Header.Bytes + TResourceHeader::StoredNameOffset);
    return std::string(Field, strnlen(Field, TResourceHeader::StoredNameSize));
}

std::string StoredNameOf(const TResourceHeader& Header)
{
    std::string Raw = RawStoredName(Header);
    if (Raw.empty())
        Refuse("リソースファイルに出力ファイル名が格納されていません");
    std::string Name;
    if (!TCodePage932Decoder().Decode(Raw, Name))
        Refuse("格納されたファイル名が正しい Shift-JIS ではありません");
    // UTF-8 has no ASCII byte inside a multi-byte character, so a byte search here only
    // finds real separators.
    CheckIsBareName(Name);
    return Name;
}
