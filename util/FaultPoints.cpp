/*
 * Holds the one hook that every point asks; it is null until installed.
 */
#include "util/FaultPoints.h"

namespace faults {

namespace detail {
std::atomic<Hook> hook{nullptr};
}

void installHook(Hook hook)
{
    detail::hook.store(hook, std::memory_order_release);
}

}  // namespace faults
