#include "platform/ffmpeg/SaturatingTime.h"

#include <limits>

namespace ffmpeg {

int64_t saturatingRescale(int64_t value, int64_t multiplier, int64_t divisor, AVRounding rounding)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // FFmpeg takes no INT64_MIN (its own mark of no time) and gives it for
    // every result beyond the range: the nearest value it takes instead.
    const int64_t taken = value == kMin ? -kMax : value;
    const int64_t result = av_rescale_rnd(taken, multiplier, divisor, rounding);
    if (result != kMin)
        return result;
    return taken < 0 ? kMin : kMax;
}

int64_t saturatingRescale(int64_t value, AVRational from, AVRational to, AVRounding rounding)
{
    return saturatingRescale(value, int64_t(from.num) * to.den, int64_t(to.num) * from.den, rounding);
}

}  // namespace ffmpeg
