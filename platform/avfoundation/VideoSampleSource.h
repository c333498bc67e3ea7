// Decodes a video track into ARGB pixel buffers at the track's natural size
// (a frame whose picture changed size mid-stream is scaled to it), time-
// stamped in the track's time base from the movie's start. A few pixel
// buffers are recycled: one comes back to the pool once nobody holds its
// sample buffer.
#pragma once

#include "platform/avfoundation/SampleSource.h"
#include "platform/ffmpeg/ArgbConverter.h"
#include "platform/ffmpeg/DecodeAhead.h"

#include <memory>
#include <vector>

namespace avf {

class VideoSampleSource : public SampleSource {
public:
    explicit VideoSampleSource(std::unique_ptr<ffmpeg::StreamDecoder> decoder);
    SampleResult next() override;

private:
    std::shared_ptr<PixelBuffer> pixelBuffer(int width, int height);
    Time timeOf(const AVFrame *frame);

    ffmpeg::DecodeAhead decoder_;
    ffmpeg::ArgbConverter converter_;
    ffmpeg::FramePtr frame_;
    std::vector<std::shared_ptr<PixelBuffer>> pool_;
    int64_t lastPts_ = AV_NOPTS_VALUE;
    int64_t movieStart_ = 0;  // in the track's time base
    int width_ = 0;           // the natural size; 0: each frame's own
    int height_ = 0;
    bool ended_ = false;
};

}  // namespace avf
