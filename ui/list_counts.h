#pragma once

#include "conversion/resource_list.h"

#include <cstddef>
#include <vector>

// How a list came out, as its status line and the notification at its end count it.
struct TListCounts {
    // Written under their own names.
    std::size_t Written = 0;
    // Named again, and left alone: they were written under their first name.
    std::size_t Repeated = 0;
    std::size_t NotConverted = 0;
    // Of the files given, those that a stop left unbegun.
    std::size_t NotBegun = 0;
};

// The counts of a list of Given files whose begun ones came out as Files.
TListCounts CountList(const std::vector<TFileOutcome>& Files, std::size_t Given);
