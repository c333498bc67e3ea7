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
    SampleBuffer(Time presentationTime, std::shared_ptr<BlockBuffer> data)
        : time_(presentationTime), data_(std::move(data))
    {
    }
    SampleBuffer(Time presentationTime, std::shared_ptr<PixelBuffer> image)
        : time_(presentationTime), image_(std::move(image))
    {
    }

    Time outputPresentationTimeStamp() const { return time_; }
    const std::shared_ptr<BlockBuffer> &dataBuffer() const { return data_; }   // null for video
    const std::shared_ptr<PixelBuffer> &imageBuffer() const { return image_; }  // null for audio

private:
    Time time_;
    std::shared_ptr<BlockBuffer> data_;
    std::shared_ptr<PixelBuffer> image_;
};

using SampleBufferPtr = std::shared_ptr<SampleBuffer>;

}  // namespace avf
