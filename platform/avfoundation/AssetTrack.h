// One audio or video track of an asset.
#pragma once

#include "platform/avfoundation/AvfTypes.h"

#include <string>

namespace avf {

class AssetTrack {
public:
    AssetTrack(std::string mediaType, int trackID, int streamIndex, Size naturalSize)
        : mediaType_(std::move(mediaType)), trackID_(trackID), streamIndex_(streamIndex), naturalSize_(naturalSize)
    {
    }

    const std::string &mediaType() const { return mediaType_; }
    int trackID() const { return trackID_; }
    // The coded picture size; zero for audio.
    Size naturalSize() const { return naturalSize_; }

    // Which stream of the file the track is, for the layer's readers.
    int streamIndex() const { return streamIndex_; }

private:
    std::string mediaType_;
    int trackID_;
    int streamIndex_;
    Size naturalSize_;
};

}  // namespace avf
