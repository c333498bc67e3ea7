// One audio or video track of an asset.
#pragma once

#include "platform/avfoundation/AvfTypes.h"

#include <string>

namespace avf {

class AssetTrack {
public:
    AssetTrack(std::string mediaType, int trackID, int streamIndex, Size naturalSize)
        : type(std::move(mediaType)), identifier(trackID), fileStreamIndex(streamIndex), pictureSize(naturalSize)
    {}

    const std::string &mediaType() const { return type; }
    int trackID() const { return identifier; }
    // The coded picture size; zero for audio.
    Size naturalSize() const { return pictureSize; }

    // Which stream of the file the track is, for the layer's readers.
    int streamIndex() const { return fileStreamIndex; }

private:
    std::string type;
    int identifier;
    int fileStreamIndex;
    Size pictureSize;
};

}  // namespace avf
