#include "console/convert_run.h"
#include "console/win32/wildcard_arguments.h"

#include <string>
#include <vector>

// The C runtime's own expansion of wildcards stays off: the program expands them itself
// (wildcard_arguments.h), so that it knows which names came from a pattern.
extern "C" {
int _dowildcard = 0;
}

// The arguments come as UTF-16, so that names outside the ANSI code page arrive whole. One
// that is no text (an unpaired surrogate) would turn into another name, that of a file
// whose name really holds U+FFFD: it goes on in that form to be shown, marked unreadable.
int wmain(int argc, wchar_t** argv)
{
    const TWildcardArguments Expanded = ExpandWildcardArguments(std::vector<std::wstring>(argv + 1, argv + argc));
    return RunPellamConvert(Expanded.Arguments, Expanded.Unreadable, Expanded.Expanded);
}
