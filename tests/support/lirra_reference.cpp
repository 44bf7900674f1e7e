/*
 * Builds the expected wrapping byte by byte: 56 bytes end in one CR LF, 55 have none.
 */
#include "tests/support/lirra_reference.h"

std::string ReferenceWrap(const std::string& Source)
{
    std::string Text = Source.substr(0, Source.find('\x1a'));
    std::string Wrapped;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        Wrapped += Text[I];
        if ((I + 1) % 56 == 0)
            Wrapped += "\r\n";
    }
    return Wrapped;
}
