// Turns decoded audio frames into signed 16-bit interleaved samples at a
// chosen rate and channel count, mixing channels down or up as needed.
#pragma once

#include "platform/ffmpeg/FFmpegPointers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ffmpeg {

class AudioConverter {
public:
    AudioConverter(int rate, int channels);
    ~AudioConverter();
    AudioConverter(const AudioConverter &) = delete;
    AudioConverter &operator=(const AudioConverter &) = delete;

    // Appends the frame's samples, converted, to `out`; the count of sample
    // frames appended (the resampler may hold some back), or a negative code.
    int convert(const AVFrame *frame, std::vector<uint8_t> &out);

    // Appends what the resampler still holds; call once after the last frame.
    int flush(std::vector<uint8_t> &out);

    int bytesPerFrame() const { return 2 * outputChannels; }

private:
    bool matchesInput(const AVFrame *frame) const;
    int configure(const AVFrame *frame);
    int run(const uint8_t *const *input, int inputSamples, std::vector<uint8_t> &out);

    int outputRate;
    int outputChannels;
    SwrPtr resampler;
    AVChannelLayout inputLayout{};
    int inputRate = 0;
    int inputFormat = -1;
};

}  // namespace ffmpeg
