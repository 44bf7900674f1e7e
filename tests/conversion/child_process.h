#pragma once

#include <cstddef>
#include <functional>

// Runs Body in a forked child and returns the child's exit status (0 to 255), or -1 when
// it died by a signal. Body returns the exit status; an escaping exception gives 99.
int RunInChild(const std::function<int()>& Body);

// Makes the calling process an unprivileged user (when it is root), so that permission
// bits stop it. Returns false when that is not possible.
bool DropPrivileges();

// Caps the size of any file the calling process writes at Bytes, and makes a write past
// it fail with EFBIG rather than kill the process. Returns false when that is refused.
bool LimitFileSize(std::size_t Bytes);
