// The window tests' entry: COM, the common controls and the application's title, as the
// program sets them up before its form.
#include "ui/win32/application.h"

#include <commctrl.h>
#include <objbase.h>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&Controls);
    InitializeApplication();
    const int Result = RUN_ALL_TESTS();
    CoUninitialize();
    return Result;
}
