// Decodes an audio track into 16-bit interleaved little-endian PCM at the
// requested rate and channel count: one sample buffer per decoded frame, and
// one more with what the resampler held back at the end.
#pragma once

#include "platform/avfoundation/SampleSource.h"
#include "platform/ffmpeg/AudioConverter.h"
#include "platform/ffmpeg/StreamDecoder.h"

#include <memory>

namespace avf {

class AudioSampleSource : public SampleSource {
public:
    AudioSampleSource(std::unique_ptr<ffmpeg::StreamDecoder> decoder, int sampleRate, int channels);
    SampleResult next() override;

private:
    SampleResult emit(std::vector<uint8_t> bytes);

    std::unique_ptr<ffmpeg::StreamDecoder> decoder_;
    ffmpeg::AudioConverter converter_;
    ffmpeg::FramePtr frame_;
    int sampleRate_;
    bool started_ = false;
    bool ended_ = false;
    int64_t nextSample_ = 0;  // output time of the next sample, in 1/sampleRate
};

}  // namespace avf
