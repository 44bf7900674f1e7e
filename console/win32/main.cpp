#include "console/convert_run.h"

#include "conversion/in_out_error.h"
#include "conversion/win32/wide_names.h"
#include "front_end/win32/wide_text.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// cmd.exe passes "*.fx" on as it is: the C runtime expands wildcards in the arguments
// before wmain, as a Unix shell would.
extern "C" {
int _dowildcard = -1;
}

// The arguments come as UTF-16, so that names outside the ANSI code page arrive whole. One
// that is no text (an unpaired surrogate) would turn into another name, that of a file
// whose name really holds U+FFFD: it goes on in that form to be shown, marked unreadable.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> Arguments;
    std::set<std::size_t> Unreadable;
    for (int Index = 1; Index < argc; ++Index) {
        try {
            Arguments.push_back(NarrowNameOrRaise(argv[Index]));
        } catch (const EInOutError&) {
            Unreadable.insert(Arguments.size());
            Arguments.push_back(Utf8ReplacingInvalid(argv[Index]));
        }
    }
    return RunPellamConvert(Arguments, Unreadable);
}
