#include "engine/ProgressPercentages.h"

#include <cmath>
#include <limits>

int percentageToInt(double percentage)
{
    if (std::isnan(percentage))
        return 0;
    // Truncation toward zero keeps every value above INT_MIN - 1 and below
    // INT_MAX + 1 in range; both bounds are exact in double.
    constexpr double kAboveMax = static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
    constexpr double kBelowMin = static_cast<double>(std::numeric_limits<int>::min()) - 1.0;
    if (percentage >= kAboveMax)
        return std::numeric_limits<int>::max();
    if (percentage <= kBelowMin)
        return std::numeric_limits<int>::min();
    return static_cast<int>(percentage);
}

ProgressPercentages progressAt(int64_t time, int64_t duration, double scale, double base)
{
    const double d = static_cast<double>(time) / static_cast<double>(duration) * 100.0;
    return ProgressPercentages{percentageToInt(d), percentageToInt(d * scale + base)};
}
