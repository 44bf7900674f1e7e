#include "conversion/posix/os_error.h"

#include "conversion/in_out_error.h"

#include <cerrno>
#include <system_error>

std::int32_t ErrorCodeFromErrno(int Errno)
{
    // The Windows counterparts. Anything unlisted becomes ERROR_GEN_FAILURE (31): a code
    // that reads as "some device failure", never as one of the table's specific meanings.
    // Laid out by hand: one errno and its code per line.
    // clang-format off
    switch (Errno) {
    case ENOENT:       return InOutCode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EILSEQ:       return InOutCode::BadFileName;
    case EMFILE:
    case ENFILE:       return InOutCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:       return InOutCode::AccessDenied;
    case ETXTBSY:
    case EBUSY:        return InOutCode::SharingViolation;
    case ENOSPC:
    case EDQUOT:       return InOutCode::DiskFull;
    case EBADF:        return 6;     // ERROR_INVALID_HANDLE
    case ENOMEM:       return 8;     // ERROR_NOT_ENOUGH_MEMORY
    case EXDEV:        return 17;    // ERROR_NOT_SAME_DEVICE
    case EEXIST:       return 80;    // ERROR_FILE_EXISTS
    case EINVAL:       return 87;    // ERROR_INVALID_PARAMETER
    case ESPIPE:       return 132;   // ERROR_SEEK_ON_DEVICE
    case EFBIG:        return 223;   // ERROR_FILE_TOO_LARGE
    case EIO:          return 1117;  // ERROR_IO_DEVICE
    case ELOOP:        return 1921;  // ERROR_CANT_RESOLVE_FILENAME
    default:           return 31;    // ERROR_GEN_FAILURE
    }
    // clang-format on
}

void RaiseLastOSError()
{
    int Errno = errno;
    throw EInOutError(ErrorCodeFromErrno(Errno), std::error_code(Errno, std::generic_category()));
}
