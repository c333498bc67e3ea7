#include "import/FrameworkTime.h"

#include <limits>

int64_t frameworkTimeToTicks(int64_t value, int32_t timeScale)
{
    if (timeScale == 0)
        return 0;
    const double ticks =
        static_cast<double>(value) / static_cast<double>(timeScale) * static_cast<double>(kTicksPerSecond);
    // 2^63 is exactly representable; converting anything at or beyond it would be undefined.
    constexpr double kLimit = 9223372036854775808.0;
    if (ticks >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (ticks < -kLimit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(ticks);
}
