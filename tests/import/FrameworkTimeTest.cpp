/*
 * Checks that frameworkTimeToTicks turns value/timeScale seconds into ticks of 1/10,000,000 s, as
 * 600/600 giving 10000000 shows, dividing before scaling and truncating toward zero.
 */
#include "import/FrameworkTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace {

struct TimeCase {
    int64_t value;
    int32_t timeScale;
    int64_t ticks;
};

void PrintTo(const TimeCase &c, std::ostream *os)
{
    *os << c.value << '/' << c.timeScale;
}

class FrameworkTimeToTicks : public testing::TestWithParam<TimeCase> {};

// For example, 1001/30000 s is 333666.67 ticks, truncated to 333666; -57/100 gives -5699999 and
// not -5700000, because truncation goes toward zero rather than down.
TEST_P(FrameworkTimeToTicks, DividesFirstThenTruncatesTowardZero)
{
    const TimeCase &c = GetParam();
    EXPECT_EQ(frameworkTimeToTicks(c.value, c.timeScale), c.ticks) << c.value << " / " << c.timeScale;
}

// The limits check that a result too large for 64 bits is held at the limit: kMax at scale 1 must
// stay kMax rather than overflow when scaled up to ticks.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// clang-format off
INSTANTIATE_TEST_SUITE_P(, FrameworkTimeToTicks,
                         testing::Values(TimeCase{57, 100, 5699999},  // 0.57 is just below in binary
                                         TimeCase{1, 3, 3333333},
                                         TimeCase{600, 600, 10000000},
                                         TimeCase{1001, 30000, 333666},
                                         TimeCase{1024, 48000, 213333},
                                         TimeCase{0, 600, 0},
                                         TimeCase{-57, 100, -5699999},
                                         TimeCase{100, -100, -10000000},
                                         TimeCase{int64_t{3600} * 90000, 90000, int64_t{36000000000}},
                                         // An invalid time (time scale 0) and results beyond 64 bits
                                         // must not be converted with undefined behaviour.
                                         TimeCase{5, 0, 0},
                                         TimeCase{kMax, 1, kMax},
                                         TimeCase{kMin, 1, kMin}));
// clang-format on

}  // namespace
