/*
 * Counts the cores in this process's affinity mask.
 */
#include "util/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    // hardware_concurrency() may return 0 when unknown, so one is the floor.
    return std::max(1u, std::thread::hardware_concurrency());
}
