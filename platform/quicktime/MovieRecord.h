// Inside the layer: what a Movie, its tracks and their media are.
#pragma once

#include "platform/ffmpeg/RegularFile.h"
#include "platform/quicktime/QtTypes.h"
#include "platform/quicktime/VideoRenderer.h"

#include <memory>
#include <vector>

namespace qt {

struct MediaRecord {
    TrackRecord *track = nullptr;
    std::vector<uint8_t> sampleDescription;  // the one description of the media
};

struct TrackRecord {
    OSType mediaType = 0;  // SoundMediaType or VideoMediaType
    int streamIndex = 0;
    bool enabled = true;  // heard in the movie's audio (sound tracks the file marks as default)
    MediaRecord media;
};

struct MovieRecord {
    // Opened once: every pass over the movie reads this file, whatever
    // becomes of its path.
    std::shared_ptr<const ffmpeg::RegularFile> file;
    std::vector<std::unique_ptr<TrackRecord>> tracks;  // in file order
    int videoStream = -1;                              // the first video track's stream; -1 without video
    Rect naturalBounds{};
    Rect box{};
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    TimeScale timeScale = kMovieTimeScale;  // the first video track's own, where it has one
    TimeValue64 time = 0;
    std::unique_ptr<VideoRenderer> renderer;  // made when first needed
};

}  // namespace qt
