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
        : time(presentationTime), blockBuffer(std::move(data))
    {}
    SampleBuffer(Time presentationTime, std::shared_ptr<PixelBuffer> image)
        : time(presentationTime), pixelBuffer(std::move(image))
    {}

    Time outputPresentationTimeStamp() const { return time; }
    const std::shared_ptr<BlockBuffer> &dataBuffer() const { return blockBuffer; }   // null for video
    const std::shared_ptr<PixelBuffer> &imageBuffer() const { return pixelBuffer; }  // null for audio

private:
    Time time;
    std::shared_ptr<BlockBuffer> blockBuffer;
    std::shared_ptr<PixelBuffer> pixelBuffer;
};

using SampleBufferPtr = std::shared_ptr<SampleBuffer>;

}  // namespace avf
