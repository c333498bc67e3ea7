/*
 * Scales a framework time to ticks in double arithmetic, checking for a zero time scale before
 * dividing.
 */
#include "import/FrameworkTime.h"

#include "tolv_format.h"
#include "util/SaturatingInt64.h"

int64_t frameworkTimeToTicks(int64_t value, int32_t timeScale)
{
    if (timeScale == 0)
        return 0;
    return saturatingInt64(static_cast<double>(value) / static_cast<double>(timeScale) *
                           static_cast<double>(TOLV_TICKS_PER_SECOND));
}
