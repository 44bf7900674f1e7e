#include "conversion/jobs_that_fit.h"

#include <algorithm>
#include <thread>

namespace {

constexpr unsigned MostJobsUnasked = 8;

}  // namespace

unsigned JobsThatFit(std::size_t Count)
{
    const unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t Jobs = std::min<std::size_t>({Cores, MostJobsUnasked, std::max<std::size_t>(Count, 1)});
    return static_cast<unsigned>(Jobs);
}
