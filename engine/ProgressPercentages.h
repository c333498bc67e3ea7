// The track and session percentages of a chunk or frame.
#pragma once

#include <cstdint>

struct ProgressPercentages {
    int track = 0;
    int session = 0;
};

// A percentage computed in double, truncated toward zero. Values beyond what
// int holds are held at its limits and NaN gives 0, so no duration (0, or
// one that could not be represented) and no time makes the conversion
// undefined; everything in range is exactly the truncated value.
int percentageToInt(double percentage);

// d = time / duration x 100; the track percentage is d, the session
// percentage d x scale + base, both truncated. Values above 100 (a time past
// the probed duration) are kept.
ProgressPercentages progressAt(int64_t time, int64_t duration, double scale, double base);
