#include "engine/ProgressPercentages.h"

#include "engine/EngineTestSupport.h"

#include "tolv_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

struct ProgressCase {
    const char *name;
    int64_t time;
    int64_t duration;
    double scale;
    double base;
    int track;
    int session;
};

class ProgressAt : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressAt, TrackAndSessionPercentages)
{
    const ProgressCase &c = GetParam();
    const ProgressPercentages progress = progressAt(c.time, c.duration, c.scale, c.base);
    EXPECT_EQ(progress.track, c.track);
    EXPECT_EQ(progress.session, c.session);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , ProgressAt,
    testing::Values(
        // One movie of ten seconds: the audio pass spans 0..50, the video pass 50..100.
        ProgressCase{"AudioChunkAtAQuarter", kSecond * 5 / 2, 10 * kSecond, 0.5, 0.0, 25, 12},
        ProgressCase{"VideoFrameAtAQuarter", kSecond * 5 / 2, 10 * kSecond, 0.5, 50.0, 25, 62},
        ProgressCase{"Start", 0, 10 * kSecond, 0.5, 50.0, 0, 50},
        // Third movie of three (scale 1/6, video base 83.33).
        ProgressCase{"ThirdOfThree", 5 * kSecond, 10 * kSecond, 1.0 / 6.0, 500.0 / 6.0, 50, 91},
        // Past the probed duration the percentage goes on, as computed.
        ProgressCase{"PastTheDuration", 15 * kSecond, 10 * kSecond, 0.5, 50.0, 150, 125},
        // A duration of 0 (0/0 and x/0) or times far beyond any duration:
        // held at the limits of int, never converted out of range.
        ProgressCase{"ZeroDurationAtZero", 0, 0, 0.5, 50.0, 0, 0},
        ProgressCase{"ZeroDurationLater", kSecond, 0, 0.5, 50.0, kIntMax, kIntMax},
        ProgressCase{"NegativeTimeOfZeroDuration", -kSecond, 0, 0.5, 0.0, kIntMin, kIntMin},
        ProgressCase{"FarBeyond", std::numeric_limits<int64_t>::max(), 1, 0.5, 0.0, kIntMax, kIntMax},
        // The duration held at INT64_MAX when the probe's could not be represented.
        ProgressCase{"UnrepresentableDuration", kSecond, std::numeric_limits<int64_t>::max(), 0.5, 50.0, 0, 50},
        ProgressCase{"UnknownDurationHeldAtMin", kSecond, std::numeric_limits<int64_t>::min(), 0.5, 0.0, 0, 0}),
    [](const testing::TestParamInfo<ProgressCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(TranscoderPercentage, TruncatesTowardZeroAndHoldsAtTheLimitsOfInt)
{
    EXPECT_EQ(percentageToInt(99.99), 99);
    EXPECT_EQ(percentageToInt(-0.5), 0);
    EXPECT_EQ(percentageToInt(-1.5), -1);
    EXPECT_EQ(percentageToInt(2147483647.9), kIntMax);
    EXPECT_EQ(percentageToInt(2147483648.0), kIntMax);
    EXPECT_EQ(percentageToInt(-2147483648.9), kIntMin);
    EXPECT_EQ(percentageToInt(-2147483649.0), kIntMin);
    EXPECT_EQ(percentageToInt(std::numeric_limits<double>::infinity()), kIntMax);
    EXPECT_EQ(percentageToInt(-std::numeric_limits<double>::infinity()), kIntMin);
    EXPECT_EQ(percentageToInt(std::nan("")), 0);
}

}  // namespace
