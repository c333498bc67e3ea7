// Inside the layer: the output settings a track output can meet.
#pragma once

#include "platform/avfoundation/Dictionary.h"

#include <string>

namespace avf {

struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
};

// Empty when the settings ask for 16-bit interleaved little-endian integer
// PCM at a usable rate and channel count; else what is wrong with them.
std::string checkAudioSettings(const Dictionary &settings, PcmFormat &format);

// Empty when the settings ask for 32-bit ARGB pixel buffers.
std::string checkVideoSettings(const Dictionary &settings);

}  // namespace avf
