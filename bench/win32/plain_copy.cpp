/*
 * Copies the rest of a file, from a byte offset on, into a new or emptied one through CreateFileW,
 * ReadFile and WriteFile. PlainCopy opens both files, moves the source's file pointer, then moves
 * one buffer at a time until a read brings nothing. Fail reads the thread's last error, so it must
 * directly follow the call that failed.
 */
#include "plain_copy.h"

#include "conversion/win32/owned_handle.h"
#include "front_end/utf8_paths.h"

#include <windows.h>

#include <stdexcept>

namespace {

[[noreturn]] void Fail(const char* Call)
{
    throw std::runtime_error(std::string(Call) + " failed with error " + std::to_string(::GetLastError()));
}

TOwnedHandle Open(const std::string& Name, DWORD Access, DWORD Disposition)
{
    const std::wstring Wide = Utf8Paths::PathOf(Name).wstring();
    HANDLE Opened = ::CreateFileW(Wide.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  Disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so the test comes before
    // TOwnedHandle takes the handle.
    if (Opened == INVALID_HANDLE_VALUE)
        Fail("CreateFileW");
    return TOwnedHandle(Opened);
}

}  // namespace

void PlainCopy(const std::string& Source, std::size_t Offset, const std::string& Target, std::size_t BlockSize)
{
    TOwnedHandle In = Open(Source, GENERIC_READ, OPEN_EXISTING);
    TOwnedHandle Out = Open(Target, GENERIC_WRITE, CREATE_ALWAYS);
    LARGE_INTEGER Start{};
    Start.QuadPart = static_cast<LONGLONG>(Offset);
    if (!::SetFilePointerEx(In.get(), Start, nullptr, FILE_BEGIN))
        Fail("SetFilePointerEx");
    auto Buffer = std::make_unique<unsigned char[]>(BlockSize);
    for (;;) {
        DWORD Read = 0;
        if (!::ReadFile(In.get(), Buffer.get(), static_cast<DWORD>(BlockSize), &Read, nullptr))
            Fail("ReadFile");
        // A read that succeeds with 0 bytes is the end of the file: 300 bytes from offset 128 in
        // blocks of 100 give 100, 72, then 0.
        if (Read == 0)
            return;
        DWORD Written = 0;
        if (!::WriteFile(Out.get(), Buffer.get(), Read, &Written, nullptr))
            Fail("WriteFile");
        // A short write ends the copy with an error; the remainder is not tried again.
        if (Written != Read)
            throw std::runtime_error("WriteFile wrote " + std::to_string(Written) + " of " + std::to_string(Read) +
                                     " bytes");
    }
}
