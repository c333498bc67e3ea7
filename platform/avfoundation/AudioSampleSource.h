// Decodes an audio track into 16-bit interleaved little-endian PCM at the
// requested rate and channel count, on the asset's time line: silence first
// when the track starts after the movie does. One sample buffer per decoded
// frame (or piece of silence), and one more with what the resampler held
// back at the end; the first starts at time 0.
#pragma once

#include "platform/avfoundation/SampleSource.h"
#include "platform/ffmpeg/AudioTimeline.h"

#include <memory>

namespace avf {

class AudioSampleSource : public SampleSource {
public:
    AudioSampleSource(std::unique_ptr<ffmpeg::StreamDecoder> decoder, int sampleRate, int channels);
    SampleResult next() override;

private:
    SampleResult emit(std::vector<uint8_t> bytes);

    ffmpeg::AudioTimeline timeline;
    int outputRate;
    int64_t nextSample = 0;  // output time of the next sample, in 1/outputRate
};

}  // namespace avf
