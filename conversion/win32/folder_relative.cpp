#include "conversion/win32/folder_relative.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/wide_names.h"

#include <winternl.h>

std::wstring BareWideNameOrRaise(const std::string& Name)
{
    if (Name.empty() || Name == "." || Name == ".." || Name.find_first_of("\\/:") != std::string::npos)
        throw EInOutError(ERROR_INVALID_NAME);
    return WideNameOrRaise(Name);
}

HANDLE OpenRelative(HANDLE Folder, const std::wstring& Name, ACCESS_MASK Access, ULONG Disposition, ULONG Options,
                    DWORD& Error)
{
    if (Name.size() * sizeof(wchar_t) > 0xFFFE) {  // more than a UNICODE_STRING holds
        Error = ERROR_FILENAME_EXCED_RANGE;
        return INVALID_HANDLE_VALUE;
    }
    const auto Bytes = static_cast<USHORT>(Name.size() * sizeof(wchar_t));
    UNICODE_STRING Unicode{Bytes, Bytes, const_cast<wchar_t*>(Name.data())};
    OBJECT_ATTRIBUTES Attributes;
    InitializeObjectAttributes(&Attributes, &Unicode, OBJ_CASE_INSENSITIVE, Folder, nullptr);
    IO_STATUS_BLOCK Status{};
    HANDLE Opened = INVALID_HANDLE_VALUE;
    // CreateFileW asks for these two rights with any other, and so does this: the handle
    // is waited on by synchronous calls, and its information is read.
    const NTSTATUS Outcome = ::NtCreateFile(&Opened, Access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &Attributes, &Status,
                                            nullptr, FILE_ATTRIBUTE_NORMAL, ShareAll, Disposition,
                                            Options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (!NT_SUCCESS(Outcome)) {
        Error = ::RtlNtStatusToDosError(Outcome);
        return INVALID_HANDLE_VALUE;
    }
    return Opened;
}
