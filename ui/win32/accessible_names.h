#pragma once

#include <windows.h>

#include <string_view>

// Gives a control the name and the description that screen readers read for it, in place
// of those that Windows would derive from its text or a label beside it. Needs COM on the
// thread. Where the system has no accessibility property service (Wine has none), the
// control keeps what Windows derives; the window works the same either way.
void SetAccessibleName(HWND Control, std::wstring_view Name);
void SetAccessibleDescription(HWND Control, std::wstring_view Description);
