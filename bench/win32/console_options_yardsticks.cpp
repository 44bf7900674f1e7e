#include "console_options.h"

// Windows has neither tar nor tail nor a POSIX shell, and a Windows program under Wine
// cannot wait for a Unix one: the options are timed against each other alone.
std::vector<TCase> OptionYardsticks(const TOptionSets&, const TManyFiles&, std::size_t, const std::filesystem::path&)
{
    return {};
}
