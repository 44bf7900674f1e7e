#include "conversion/progress.h"

#include <algorithm>

std::optional<int> ShareDone(const TProgress& Progress)
{
    if (Progress.Total <= 0)
        return std::nullopt;
    if (Progress.Done >= Progress.Total)
        return 100;
    if (Progress.Done <= 0)
        return 0;
    // In floating point, since Done * 100 could overflow for the largest sizes; and never
    // 100 before the end, which rounding would give when Done is just short of a huge Total.
    const double Share = static_cast<double>(Progress.Done) / static_cast<double>(Progress.Total) * 100.0;
    return std::min(99, static_cast<int>(Share));
}

std::string_view PassLabel(TProgress::TPass Pass)
{
    return Pass == TProgress::TPass::Wrap ? "Lirra 形式" : "";
}
