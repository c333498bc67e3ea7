/*
 * Tests tolv_time_scale, which computes value times multiplier divided by divisor into an int64_t
 * and reports success through its return value. The parameterised cases check rounding to nearest
 * with halves away from zero, for both signs, and results whose intermediate product exceeds 64
 * bits. The limits test checks that overflowing results and a zero divisor are refused and that
 * the output is then left untouched.
 */
#include "tolv_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct ScaleCase {
    int64_t value;
    uint64_t multiplier;
    uint64_t divisor;
    int64_t expected;
};

void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.value << " x " << c.multiplier << " / " << c.divisor;
}

class TimeScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(TimeScale, RoundsToNearestWithHalvesAwayFromZero)
{
    const ScaleCase &c = GetParam();
    // 12345 is set first so that a call which returns true without writing its output cannot match
    // any expected value.
    int64_t result = 12345;
    ASSERT_TRUE(tolv_time_scale(c.value, c.multiplier, c.divisor, &result));
    EXPECT_EQ(result, c.expected);
}

// Ticks per second in these cases. For example, 166'833'334 times 30 divided by 10'000'000 is
// 500.500002 and rounds to 501, while one tick less gives 500.4999999 and rounds to 500.
constexpr int64_t kTicks = 10'000'000;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeScale,
    testing::Values(
        // ticks to a 1/60 time base
        ScaleCase{0, 60, kTicks, 0}, ScaleCase{166'667, 60, kTicks, 1}, ScaleCase{kTicks, 60, kTicks, 60},
        // 29.97 frames per second in a 1/30 time base: frame 500 lies near a half
        ScaleCase{166'833'333, 30, kTicks, 500}, ScaleCase{166'833'334, 30, kTicks, 501},
        ScaleCase{5'000'000, 1, kTicks, 1}, ScaleCase{4'999'999, 1, kTicks, 0},
        ScaleCase{-5'000'000, 1, kTicks, -1}, ScaleCase{-4'999'999, 1, kTicks, 0},
        // products far beyond 64 bits: 9.2e18 ticks x 1e9 / 1e16
        ScaleCase{std::numeric_limits<int64_t>::max(), 1'000'000'000, 10'000'000'000'000'000,
                  922'337'203'685},
        ScaleCase{std::numeric_limits<int64_t>::max(), 3, 7, 3'952'873'730'080'618'203},
        ScaleCase{std::numeric_limits<int64_t>::min(), 1, 2, -4'611'686'018'427'387'904},
        ScaleCase{std::numeric_limits<int64_t>::min(), 1, 1, std::numeric_limits<int64_t>::min()}));
// clang-format on

TEST(TimeScaleLimits, RefusesResultsBeyond64BitsAndDivisorZero)
{
    int64_t result = 7;
    EXPECT_FALSE(tolv_time_scale(std::numeric_limits<int64_t>::max(), 2, 1, &result));
    EXPECT_FALSE(tolv_time_scale(std::numeric_limits<int64_t>::max() / 10, 1'000'000'000, kTicks, &result));
    EXPECT_FALSE(tolv_time_scale(std::numeric_limits<int64_t>::min(), 2, 1, &result));
    EXPECT_FALSE(tolv_time_scale(1, 1, 0, &result));
    // None of the refused calls may write the output, so it still holds 7.
    EXPECT_EQ(result, 7);
}

}  // namespace
