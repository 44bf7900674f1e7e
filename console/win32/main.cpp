#include "console/convert_run.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// The arguments come as UTF-16, so that names outside the ANSI code page arrive whole.
std::string Utf8Of(const wchar_t* Wide)
{
    const int Length = static_cast<int>(std::wcslen(Wide));
    if (Length == 0)
        return {};
    const int Size = ::WideCharToMultiByte(CP_UTF8, 0, Wide, Length, nullptr, 0, nullptr, nullptr);
    std::string Utf8(static_cast<std::size_t>(Size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, Wide, Length, Utf8.data(), Size, nullptr, nullptr);
    return Utf8;
}

}  // namespace

// cmd.exe passes "*.fx" on as it is: the C runtime expands wildcards in the arguments
// before wmain, as a Unix shell would.
extern "C" {
int _dowildcard = -1;
}

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> Arguments;
    for (int Index = 1; Index < argc; ++Index)
        Arguments.push_back(Utf8Of(argv[Index]));
    return RunPellamConvert(Arguments);
}
