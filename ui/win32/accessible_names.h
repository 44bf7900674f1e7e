#pragma once

#include <windows.h>

#include <string_view>

// Gives a control the name that screen readers read for it, in place of the one that
// Windows would derive from its text or a label beside it. Needs COM on the thread.
void SetAccessibleName(HWND Control, std::wstring_view Name);
