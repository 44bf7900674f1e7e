/*
 * Tallies the outcomes in one pass and takes given files without an outcome as not begun.
 */
#include "ui/list_counts.h"

TListCounts CountList(const std::vector<TFileOutcome>& Files, std::size_t Given)
{
    TListCounts Counts;
    for (const TFileOutcome& File : Files) {
        Counts.Written += File.Outcome == TOutcome::Converted ? 1 : 0;
        Counts.Repeated += File.Outcome == TOutcome::Repeated ? 1 : 0;
        Counts.NotConverted += WasConverted(File) ? 0 : 1;
    }
    // The sizes are unsigned, so the test keeps a smaller Given from wrapping round.
    Counts.NotBegun = Given > Files.size() ? Given - Files.size() : 0;
    return Counts;
}
