// One unit that a track output hands out: the audio of one decoded frame (a
// block buffer) or one picture (a pixel buffer), with its presentation time.
#pragma once

#include "platform/avfoundation/AvfTypes.h"
#include "platform/avfoundation/BlockBuffer.h"
#include "platform/avfoundation/PixelBuffer.h"

#include <memory>

namespace avf {

class SampleBuffer {
public:
    SampleBuffer(Time presentationTime, std::shared_ptr<BlockBuffer> data, int64_t sampleCount)
        : time_(presentationTime), data_(std::move(data)), sampleCount_(sampleCount)
    {
    }
    SampleBuffer(Time presentationTime, std::shared_ptr<PixelBuffer> image)
        : time_(presentationTime), image_(std::move(image)), sampleCount_(1)
    {
    }

    Time outputPresentationTimeStamp() const { return time_; }
    const std::shared_ptr<BlockBuffer> &dataBuffer() const { return data_; }   // null for video
    const std::shared_ptr<PixelBuffer> &imageBuffer() const { return image_; }  // null for audio
    int64_t numSamples() const { return sampleCount_; }

private:
    Time time_;
    std::shared_ptr<BlockBuffer> data_;
    std::shared_ptr<PixelBuffer> image_;
    int64_t sampleCount_;
};

using SampleBufferPtr = std::shared_ptr<SampleBuffer>;

}  // namespace avf
