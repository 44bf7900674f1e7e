#pragma once

#include <cerrno>

// Runs a system call again for as long as a signal interrupts it (-1 with EINTR).
// Not for close(), whose descriptor is gone even when it reports EINTR.
template <class TCall>
auto RetryOnInterrupt(TCall Call)
{
    decltype(Call()) Result;
    do
        Result = Call();
    while (Result == -1 && errno == EINTR);
    return Result;
}
