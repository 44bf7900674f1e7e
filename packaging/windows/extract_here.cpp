// "ここに展開" (extract here) on Explorer's menu for resource files: converts each file named
// on the command line into the folder that holds it. Exit status 0 when all were
// converted, else 1.
#include "packaging/windows/shell_verb.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return RunShellVerb(L"");
}
