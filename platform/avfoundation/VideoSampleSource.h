// Decodes a video track into ARGB pixel buffers at the track's natural size
// (a frame whose picture changed size mid-stream is scaled to it), time-
// stamped in the track's time base from the movie's start. A few pixel
// buffers and sample buffers are recycled, so that a frame allocates
// nothing: each comes back to its pool once nobody else holds it.
#pragma once

#include "platform/avfoundation/SampleSource.h"
#include "platform/ffmpeg/ArgbConverter.h"
#include "platform/ffmpeg/DecodeAhead.h"
#include "platform/ffmpeg/FrameClock.h"

#include <memory>
#include <vector>

namespace avf {

class VideoSampleSource : public SampleSource {
public:
    explicit VideoSampleSource(std::unique_ptr<ffmpeg::StreamDecoder> streamDecoder);
    SampleResult next() override;

private:
    std::shared_ptr<PixelBuffer> pixelBuffer(int width, int height);
    SampleBufferPtr sampleBuffer(Time time, std::shared_ptr<PixelBuffer> image);
    void releaseFreeSamples();
    Time timeOf(const AVFrame *frame);

    ffmpeg::DecodeAhead decoder;
    ffmpeg::FrameClock frameClock;
    ffmpeg::ArgbConverter converter;
    ffmpeg::FramePtr decodedFrame;
    std::vector<std::shared_ptr<PixelBuffer>> pool;
    std::vector<SampleBufferPtr> samplePool;
    int64_t movieStart = 0;  // in the track's time base
    int naturalWidth = 0;    // the natural size; 0: each frame's own
    int naturalHeight = 0;
    bool ended = false;
};

}  // namespace avf
