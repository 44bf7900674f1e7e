// Reads back what Explorer shows of an installed program, for the installer's test under
// Wine. Prints as UTF-8 on standard output:
//   shell_probe text "@FILE,-ID"   the indirect string, as Explorer resolves it
//   shell_probe version FILE       the version resource: the fixed file and product
//                                  versions, then the strings of its first translation
// Exit status 1 when the system cannot give it.
#include "front_end/win32/wide_text.h"

#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <vector>

namespace {

void Print(const std::wstring& Text)
{
    const std::string Bytes = Utf8ReplacingInvalid(Text) + '\n';
    DWORD Written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr);
}

int PrintIndirectText(const wchar_t* Reference)
{
    wchar_t Text[1024];
    if (FAILED(SHLoadIndirectString(Reference, Text, ARRAYSIZE(Text), nullptr)))
        return 1;
    Print(Text);
    return 0;
}

std::wstring Dotted(DWORD High, DWORD Low)
{
    return std::to_wstring(HIWORD(High)) + L"." + std::to_wstring(LOWORD(High)) + L"." + std::to_wstring(HIWORD(Low)) +
           L"." + std::to_wstring(LOWORD(Low));
}

int PrintVersion(const wchar_t* File)
{
    DWORD Ignored = 0;
    const DWORD Size = GetFileVersionInfoSizeW(File, &Ignored);
    if (Size == 0)
        return 1;
    std::vector<char> Block(Size);
    if (!GetFileVersionInfoW(File, 0, Size, Block.data()))
        return 1;
    VS_FIXEDFILEINFO* Fixed = nullptr;
    UINT Length = 0;
    if (!VerQueryValueW(Block.data(), L"\\", reinterpret_cast<void**>(&Fixed), &Length) || Length < sizeof *Fixed)
        return 1;
    Print(L"FILEVERSION=" + Dotted(Fixed->dwFileVersionMS, Fixed->dwFileVersionLS));
    Print(L"PRODUCTVERSION=" + Dotted(Fixed->dwProductVersionMS, Fixed->dwProductVersionLS));
    struct TTranslation {
        WORD Language;
        WORD CodePage;
    }* Translation = nullptr;
    if (!VerQueryValueW(Block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&Translation), &Length) ||
        Length < sizeof *Translation)
        return 1;
    wchar_t Prefix[64];
    wsprintfW(Prefix, L"\\StringFileInfo\\%04x%04x\\", Translation->Language, Translation->CodePage);
    for (const wchar_t* Name :
         {L"FileDescription", L"FileVersion", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t* Value = nullptr;
        if (VerQueryValueW(Block.data(), (std::wstring(Prefix) + Name).c_str(), reinterpret_cast<void**>(&Value),
                           &Length))
            Print(std::wstring(Name) + L"=" + Value);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc == 3 && std::wstring(argv[1]) == L"text")
        return PrintIndirectText(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"version")
        return PrintVersion(argv[2]);
    Print(L"usage: shell_probe text @FILE,-ID | version FILE");
    return 2;
}
