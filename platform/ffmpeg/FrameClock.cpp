/*
 * Times pictures in decoding order: timeOf remembers the last time it gave, and the next picture
 * without a stamp follows it by one period.
 */
#include "platform/ffmpeg/FrameClock.h"

#include <algorithm>

extern "C" {
#include <libavutil/common.h>
#include <libavutil/mathematics.h>
}

namespace ffmpeg {

// For 25 frames per second in time base 1/90000, the period is 3600 units.
FrameClock::FrameClock(AVRational timeBase, AVRational averageFrameRate)
    : period(averageFrameRate.num > 0 ? std::max<int64_t>(1, av_rescale_q(1, av_inv_q(averageFrameRate), timeBase)) : 1)
{}

int64_t FrameClock::timeOf(const AVFrame *frame)
{
    int64_t time = frame->best_effort_timestamp;
    if (time == AV_NOPTS_VALUE)
        time = last == AV_NOPTS_VALUE ? 0 : av_sat_add64(last, period);
    last = time;
    return time;
}

}  // namespace ffmpeg
