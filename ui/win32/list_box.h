#pragma once

#include <windows.h>

#include <string>

// The box after a list whose lines a message box would show taller than the screen: a
// modal dialog owned by Owner and captioned Caption, with the system's Icon (IDI_HAND,
// IDI_WARNING) and Text as a message box shows them, the whole of Details below in a
// read-only field that scrolls and can be copied, and one OK button. It takes the
// system's message font and fits the work area of Owner's screen.
void ShowListBox(HWND Owner, const std::wstring& Caption, LPCWSTR Icon, const std::wstring& Text,
                 const std::wstring& Details);
