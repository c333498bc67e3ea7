#include "util/SaturatingInt64.h"

#include <cmath>
#include <limits>

int64_t saturatingInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exact in double; everything below it truncates into range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (value < -kLimit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}
