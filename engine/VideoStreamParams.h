// The parameters with which the Transcoder opens the encoder of one movie.
#pragma once

#include <cstdint>

struct VideoStreamParams {
    int64_t duration = 0;  // of the movie, 100-ns ticks
    int32_t timeBaseNum = 0;
    int32_t timeBaseDen = 0;
    int32_t frameRateDen = 0;  // of the source
    int32_t frameRateNum = 0;
    int32_t bitrate = 0;      // video, kbit/s
    int32_t quality = 0;      // 0 Fast, 1 Balanced, 2 Best
    int32_t channels = 0;     // of the job's audio
    int32_t sampleRate = 0;   // Hz
    int32_t sourceWidth = 0;  // as probed
    int32_t sourceHeight = 0;
    // The size to encode at: the rescale size when rescaling, else the
    // source size. The encoder and the video track header take it as it is.
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    bool rescale = false;    // whether the job asked for the rescale size
    int32_t rescaleAlg = 0;  // a libswscale scaling-algorithm flag
};
