#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

// The failure of a file operation. ErrorCode speaks the codes of the Windows file
// interface (2 = file not found, 5 = access denied, 101 = disk full, ...), so that a
// failure reads the same as on the systems the resource files come from; what() is the
// fixed Japanese text for that code. Cause keeps the system's own error value (an errno
// on POSIX systems), which the code may not tell apart from others.
class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(std::int32_t ErrorCode, std::error_code Cause = {});

    std::int32_t ErrorCode() const noexcept { return Code; }
    std::error_code Cause() const noexcept { return SystemCause; }

    // What the failed operation was about, in the user's words, where the caller knows it
    // and it is not the file the user named (the output, its folder); empty otherwise.
    // what() stays the fixed text, which a caller of one conversion shows alone.
    const std::string& Subject() const noexcept { return About; }
    void SetSubject(std::string Subject) { About = std::move(Subject); }

    // The fixed text shown for a code.
    static std::string MessageFor(std::int32_t ErrorCode);

private:
    std::int32_t Code;
    std::error_code SystemCause;
    std::string About;
};

// The codes that the message table and the file layer speak of.
namespace InOutCode {
inline constexpr std::int32_t FileNotFound = 2;
inline constexpr std::int32_t BadFileName = 3;
inline constexpr std::int32_t TooManyOpenFiles = 4;
inline constexpr std::int32_t AccessDenied = 5;
inline constexpr std::int32_t SharingViolation = 32;
inline constexpr std::int32_t ReadBeyondEnd = 100;
inline constexpr std::int32_t DiskFull = 101;
inline constexpr std::int32_t NotOpen = 103;
inline constexpr std::int32_t NotOpenForInput = 104;
inline constexpr std::int32_t NotOpenForOutput = 105;
inline constexpr std::int32_t NotNumeric = 106;
}  // namespace InOutCode

// Raises EInOutError for the system call that just failed (errno, or GetLastError()).
[[noreturn]] void RaiseLastOSError();
