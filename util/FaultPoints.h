// Named places where a test can make the next call fail, to reach error paths
// that no real file reaches. A point asks the fault hook, which only a test
// installs (tests/support/FaultArming.h arms points by name): the program runs
// without one, and a point then costs one load of a null pointer.
#pragma once

#include <atomic>

namespace faults {

// Answers whether this call at `point` is to fail. Called from any thread.
using Hook = bool (*)(const char *point);

// Installs `hook`, asked at every point from then on; null removes it.
void installHook(Hook hook);

namespace detail {
extern std::atomic<Hook> hook;
}

// Asked by a layer at the point: true when this call is to fail.
inline bool hit(const char *point)
{
    const Hook hook = detail::hook.load(std::memory_order_acquire);
    return hook != nullptr && hook(point);
}

}  // namespace faults
