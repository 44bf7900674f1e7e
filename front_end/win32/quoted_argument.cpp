/*
 * Quotes one argument in a single pass, holding back each run of backslashes until the next
 * character shows whether the run must be doubled.
 */
#include "front_end/win32/quoted_argument.h"

std::wstring QuotedArgument(const std::wstring& Argument)
{
    std::wstring Quoted = L"\"";
    std::size_t Backslashes = 0;
    for (wchar_t Character : Argument) {
        if (Character == L'\\') {
            ++Backslashes;
            continue;
        }
        Quoted.append(Character == L'"' ? Backslashes * 2 + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Quoted += Character;
    }
    Quoted.append(Backslashes * 2, L'\\');
    return Quoted + L"\"";
}
