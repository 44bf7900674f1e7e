// "ここで再梱包" (repack here) on Explorer's menu for resource files: makes each file named
// on the command line again from its edited output, which lies in the same folder under
// the name that its header stores, and keeps the original as FILE.fx~. Exit status 0
// when all were made again, else 1.
#include "packaging/windows/shell_verb.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return RunShellVerb(L"--repack");
}
