#pragma once

#include <cstddef>

// How many files of a list of Count are converted at a time when the user does not say:
// one for a single file, else as many as the machine has cores, at most eight and never
// more than the files. Files are claimed by name in the list's order and wait only for
// one that writes under the same name, so more jobs never cost small files time, and large
// files go faster with each core up to the disk's speed; past eight the gain is gone and
// the open files and threads would only grow.
unsigned JobsThatFit(std::size_t Count);
