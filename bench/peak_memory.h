#pragma once

#include <string>
#include <vector>

// Runs this program anew with Arguments and returns that process's peak resident set in
// KiB. A fresh process starts from nothing, so the figure is the work's own.
long PeakResidentKiBOfSelf(const std::vector<std::string>& Arguments);
