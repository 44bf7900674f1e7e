/*
 * Converts names strictly between UTF-8 and UTF-16: each direction measures the result with one
 * call, fills a string of that size with a second, and raises on malformed input.
 */
#include "conversion/win32/wide_names.h"

#include "conversion/in_out_error.h"

#include <windows.h>

#include <climits>

namespace {

int LengthOf(std::size_t Size)
{
    // No system call has failed here, so the error that RaiseLastOSError reads is set by hand.
    if (Size > static_cast<std::size_t>(INT_MAX)) {
        ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
        RaiseLastOSError();
    }
    return static_cast<int>(Size);
}

}  // namespace

std::wstring WideNameOrRaise(const std::string& Name)
{
    // The conversion call fails for a length of 0, so an empty name is answered first.
    if (Name.empty())
        return {};
    const int Length = LengthOf(Name.size());
    int Needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Name.data(), Length, nullptr, 0);
    if (Needed <= 0)
        RaiseLastOSError();
    std::wstring Wide(static_cast<std::size_t>(Needed), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Name.data(), Length, Wide.data(), Needed) != Needed)
        RaiseLastOSError();
    return Wide;
}

std::string NarrowNameOrRaise(const std::wstring& Name)
{
    if (Name.empty())
        return {};
    const int Length = LengthOf(Name.size());
    // Length counts no terminator, so neither does Needed: the single unit U+00E9 gives 2.
    int Needed =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, Name.data(), Length, nullptr, 0, nullptr, nullptr);
    if (Needed <= 0)
        RaiseLastOSError();
    std::string Narrow(static_cast<std::size_t>(Needed), '\0');
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, Name.data(), Length, Narrow.data(), Needed, nullptr,
                              nullptr) != Needed)
        RaiseLastOSError();
    return Narrow;
}
