// One audio or video track of an asset.
#pragma once

#include "platform/avfoundation/AvfTypes.h"

#include <string>

namespace avf {

class AssetTrack {
public:
    AssetTrack(std::string mediaType, int streamIndex, Size naturalSize)
        : type(std::move(mediaType)), fileStreamIndex(streamIndex), pictureSize(naturalSize)
    {}

    const std::string &mediaType() const { return type; }
    // The coded picture size; zero for audio.
    Size naturalSize() const { return pictureSize; }

    // Which stream of the file the track is, for the layer's readers.
    int streamIndex() const { return fileStreamIndex; }

private:
    std::string type;
    int fileStreamIndex;
    Size pictureSize;
};

}  // namespace avf
