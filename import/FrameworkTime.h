// Converts a platform framework's time (a count in units of 1/timeScale s)
// into the 100-ns ticks that the importers deliver.
#pragma once

#include <cstdint>

// value / timeScale in double, times 10,000,000, truncated toward zero: the
// division comes first, so 57 in time scale 100 gives 5,699,999 ticks. A time
// scale of 0 (an invalid time) gives 0, and a result beyond the 64-bit range
// is held at its limit.
int64_t frameworkTimeToTicks(int64_t value, int32_t timeScale);
