/*
 * Checks ffmpeg::saturatingRescale against a table of values, source and target time bases,
 * rounding modes and expected results.
 */
#include "platform/ffmpeg/SaturatingTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// A rescaled time within the range is FFmpeg's own, rounding and all; one
// beyond it is held at the nearest limit instead of FFmpeg's INT64_MIN.
TEST(SaturatingTimeTest, RescalesWithinTheRangeAndHoldsTheRestAtItsLimits)
{
    // In the first row, 40 in 1/1000 is 40 ms, or 40 × 48 = 1920 in 1/48000. Next, -1 in 1/3 is
    // -2/3 in halves, so DOWN gives -1 and ZERO gives 0. Later, 2^62 × 48 overflows and is held at
    // the maximum, while kInt64Min into 1/2 (halving) is exact.
    const struct {
        int64_t value;
        AVRational from, to;
        AVRounding rounding;
        int64_t expected;
    } cases[] = {
        {40, {1, 1000}, {1, 48000}, AV_ROUND_NEAR_INF, 1920},
        {-1, {1, 3}, {1, 2}, AV_ROUND_DOWN, -1},
        {-1, {1, 3}, {1, 2}, AV_ROUND_ZERO, 0},
        {kInt64Max, {1, 1000}, {1, 1000}, AV_ROUND_DOWN, kInt64Max},
        {int64_t{1} << 62, {1, 1000}, {1, 48000}, AV_ROUND_NEAR_INF, kInt64Max},
        {-(int64_t{1} << 62), {1, 1000}, {1, 48000}, AV_ROUND_NEAR_INF, kInt64Min},
        {kInt64Max, {3, 1}, {1, 1}, AV_ROUND_ZERO, kInt64Max},
        {kInt64Min, {1, 1}, {1, 2}, AV_ROUND_DOWN, kInt64Min},
        {kInt64Min, {2, 1}, {1, 1}, AV_ROUND_DOWN, kInt64Min},
        {kInt64Min, {1, 2}, {1, 1}, AV_ROUND_DOWN, kInt64Min / 2},
    };
    for (const auto &c : cases) {
        // Names the row in a failure message, since the rows share a single EXPECT.
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.from.num << "/" << c.from.den << " into " << c.to.num
                                        << "/" << c.to.den);
        EXPECT_EQ(ffmpeg::saturatingRescale(c.value, c.from, c.to, c.rounding), c.expected);
    }
}

}  // namespace
