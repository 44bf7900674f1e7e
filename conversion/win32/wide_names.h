#pragma once

#include <string>

// The file layer's names are UTF-8; the wide Windows calls take UTF-16. Both conversions
// refuse a malformed string by raising EInOutError (1113, no Unicode translation), so no
// name is ever changed on its way to the system.
std::wstring WideNameOrRaise(const std::string& Name);
std::string NarrowNameOrRaise(const std::wstring& Name);
