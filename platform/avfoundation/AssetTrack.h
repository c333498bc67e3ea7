// One audio or video track of an asset.
#pragma once

#include "platform/avfoundation/AvfTypes.h"

#include <string>

namespace avf {

class AssetTrack {
public:
    AssetTrack(std::string mediaType, int streamIndex, Size naturalSize, float framesPerSecond = 0.0f)
        : type(std::move(mediaType)), fileStreamIndex(streamIndex), pictureSize(naturalSize), frameRate(framesPerSecond)
    {}

    const std::string &mediaType() const { return type; }
    // The coded picture size; zero for audio.
    Size naturalSize() const { return pictureSize; }
    // Frames per second: the stream's average rate, or where FFmpeg tells
    // none, the base rate its time stamps step by; zero for audio and where
    // neither is known.
    float nominalFrameRate() const { return frameRate; }

    // Which stream of the file the track is, for the layer's readers.
    int streamIndex() const { return fileStreamIndex; }

private:
    std::string type;
    int fileStreamIndex;
    Size pictureSize;
    float frameRate;
};

}  // namespace avf
