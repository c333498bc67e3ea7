/*
 * Checks saturatingInt64 against a table of doubles: fractions drop toward zero, NaN gives 0, and
 * values at or beyond 2^63 in size, and both infinities, hold at the int64 limits.
 */
#include "util/SaturatingInt64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the table: the double that is given and the int64 it must become.
struct SaturatingCase {
    double value;
    int64_t expected;
};

class SaturatingInt64Converts : public testing::TestWithParam<SaturatingCase> {};

TEST_P(SaturatingInt64Converts, TruncatesTowardZeroAndHoldsAtTheLimits)
{
    EXPECT_EQ(saturatingInt64(GetParam().value), GetParam().expected);
}

// -2^63 is exactly kMin, so -9223372036854775808.0 and the next double below it, 2048 further
// down, both end at kMin.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , SaturatingInt64Converts,
    testing::Values(SaturatingCase{1.9, 1}, SaturatingCase{-1.9, -1}, SaturatingCase{0.0, 0},
                    SaturatingCase{std::nan(""), 0},
                    // The largest double below 2^63, and 2^63 itself.
                    SaturatingCase{9223372036854774784.0, 9223372036854774784},
                    SaturatingCase{9223372036854775808.0, kMax}, SaturatingCase{-9223372036854775808.0, kMin},
                    SaturatingCase{-9223372036854777856.0, kMin},
                    SaturatingCase{std::numeric_limits<double>::infinity(), kMax},
                    SaturatingCase{-std::numeric_limits<double>::infinity(), kMin}));
// clang-format on

}  // namespace
