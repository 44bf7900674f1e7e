#pragma once

#include <string>

// One argument of a Windows command line, quoted so that the C runtime's and
// CommandLineToArgvW's rules read it back as it is: backslashes are literal except before
// a double quote, where they are doubled, and the quote itself is escaped.
std::wstring QuotedArgument(const std::wstring& Argument);
