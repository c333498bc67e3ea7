/*
 * Tests FrameClock, which turns a picture's best-effort stamp into a time in the stream's time
 * base. A missing stamp becomes the previous time plus one frame period, taken from the average
 * rate. Each case starts a new clock and feeds it pictures in order. The next time always follows
 * the previous picture's time, whatever stamps came earlier.
 */
#include "platform/ffmpeg/FrameClock.h"
#include "platform/ffmpeg/FFmpegPointers.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr int64_t kNoStamp = AV_NOPTS_VALUE;

// A picture keeps its own time stamp; one without comes a frame period after
// the picture before it, the first at 0. Both importers' layers time their
// pictures so.
TEST(FrameClockTest, APictureWithoutATimeStampComesAFramePeriodAfterTheOneBefore)
{
    // 25 fps in 1/12800 gives 12800/25 = 512 units. For example, 2000 is followed by 2512, and 500
    // by 1012, not by 1000+512.
    const struct {
        const char *name;
        AVRational timeBase, averageFrameRate;
        std::vector<int64_t> stamps, times;
    } cases[] = {
        {"25 fps in 1/12800", {1, 12800}, {25, 1}, {kNoStamp, kNoStamp, 2000, kNoStamp}, {0, 512, 2000, 2512}},
        {"stamps out of order are kept", {1, 12800}, {25, 1}, {1000, 500, kNoStamp}, {1000, 500, 1012}},
        {"no rate: one unit", {1, 90000}, {0, 1}, {kNoStamp, kNoStamp, 7, kNoStamp}, {0, 1, 7, 8}},
        {"a period below one unit is one", {1, 10}, {30000, 1001}, {5, kNoStamp}, {5, 6}},
        {"held at the limit",
         {1, 25},
         {25, 1},
         {std::numeric_limits<int64_t>::max() - 1, kNoStamp},
         {std::numeric_limits<int64_t>::max() - 1, std::numeric_limits<int64_t>::max()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new clock per case, so the first missing stamp starts at 0.
        ffmpeg::FrameClock clock(c.timeBase, c.averageFrameRate);
        ffmpeg::FramePtr frame(av_frame_alloc());
        for (size_t i = 0; i < c.stamps.size(); ++i) {
            // The same frame is reused, and only its stamp changes, so any carried state lives in
            // the clock alone.
            frame->best_effort_timestamp = c.stamps[i];
            EXPECT_EQ(clock.timeOf(frame.get()), c.times[i]) << "picture " << i;
        }
    }
}

}  // namespace
