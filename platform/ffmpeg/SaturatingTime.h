// Arithmetic on the times a file gives, which may be anything an int64_t
// holds: a hostile file can put one frame near -2^62 and the next near +2^62.
// A result beyond the range is held at its nearest limit, where FFmpeg's own
// rescaling gives INT64_MIN and plain arithmetic overflows. With
// av_sat_add64 and av_sat_sub64 (libavutil/common.h) for sums.
#pragma once

#include <cstdint>  // before FFmpeg's headers, which need its constant macros in C++

extern "C" {
#include <libavutil/common.h>
#include <libavutil/mathematics.h>
}

namespace ffmpeg {

// value * multiplier / divisor, rounded as `rounding` says; both factors
// must be positive.
int64_t saturatingRescale(int64_t value, int64_t multiplier, int64_t divisor, AVRounding rounding);

// `value` in time base `from` expressed in time base `to`, rounded as `rounding` says.
int64_t saturatingRescale(int64_t value, AVRational from, AVRational to, AVRounding rounding);

}  // namespace ffmpeg
