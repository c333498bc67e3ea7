// The time of each decoded picture of a stream, in the stream's time base:
// its best-effort time stamp, or, for a picture without one, one frame period
// after the picture before it (0 for the first). The period is that of the
// stream's average frame rate, at least one unit; one unit where the stream
// tells no rate.
#pragma once

#include <cstdint>  // before FFmpeg's headers, which need its constant macros in C++

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

namespace ffmpeg {

class FrameClock {
public:
    FrameClock() = default;
    FrameClock(AVRational timeBase, AVRational averageFrameRate);

    // The time of `frame`, the picture after those asked for before.
    int64_t timeOf(const AVFrame *frame);

private:
    int64_t period = 1;
    int64_t last = AV_NOPTS_VALUE;
};

}  // namespace ffmpeg
