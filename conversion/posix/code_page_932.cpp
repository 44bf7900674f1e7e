#include "conversion/code_page_932.h"

#include "conversion/conversion_error.h"
#include "conversion/in_out_error.h"
#include "conversion/refusal_texts.h"

#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

namespace {

// iconv_open() reports every failure as EINVAL, also when it could not open the files
// of its tables for want of descriptors. A descriptor of one's own tells which.
[[noreturn]] void RaiseCodePageOpenFailure()
{
    const int Probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (Probe < 0 && (errno == EMFILE || errno == ENFILE))
        RaiseLastOSError();
    if (Probe >= 0)
        ::close(Probe);
    throw EConversionError(RefusalText::NoCodePage932Table());
}

// glibc's CP932 keeps 0x5C as "\" (not the yen sign), so a separator in a name stays
// visible after decoding, and it refuses byte 0x80 as Windows' own table does not.
class TCodePage932Converter {
public:
    TCodePage932Converter(const char* To, const char* From) : Handle(iconv_open(To, From))
    {
        if (Handle == reinterpret_cast<iconv_t>(-1))
            RaiseCodePageOpenFailure();
    }
    TCodePage932Converter(const TCodePage932Converter&) = delete;
    TCodePage932Converter& operator=(const TCodePage932Converter&) = delete;
    ~TCodePage932Converter() { iconv_close(Handle); }

    // Either way a byte becomes at most three bytes.
    std::optional<std::string> Convert(const std::string& Bytes)
    {
        std::string Output(Bytes.size() * 3, '\0');
        std::string Input = Bytes;
        char* In = Input.data();
        std::size_t InLeft = Input.size();
        char* Out = Output.data();
        std::size_t OutLeft = Output.size();
        if (iconv(Handle, &In, &InLeft, &Out, &OutLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        Output.resize(Output.size() - OutLeft);
        return Output;
    }

private:
    iconv_t Handle;
};

}  // namespace

std::optional<std::string> DecodeCodePage932(const std::string& Bytes)
{
    return TCodePage932Converter("UTF-8", "CP932").Convert(Bytes);
}

std::optional<std::string> EncodeCodePage932(const std::string& Text)
{
    return TCodePage932Converter("CP932", "UTF-8").Convert(Text);
}
