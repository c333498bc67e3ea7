// The records that carry a batch from the moment a movie is added until it
// has been encoded. Plain data with no rules of their own: the probe, the
// controller's defaults, the movie options dialog and the batch-list reader
// fill them (the reader checks each value's type, not its range), and the
// Transcoder checks a job with isEncodableJob, and that its output is not
// the movie itself, before it writes any file.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct AudioTrackInfo {
    int channels = 0;
    int sampleRate = 0;
    wxString name;  // "Audio Track 1" from the probe
    wxString type;  // the decoder's name as FFmpeg gives it
};

struct VideoTrackInfo {
    int width = 0;
    int height = 0;
    int frameRateNum = 0;  // frames per second = frameRateNum / frameRateDen
    int frameRateDen = 0;
    wxString name;  // "Video Track 1" from the probe
    wxString type;
};

struct ffmpegMovieInfo {
    double duration = 0.0;  // seconds
    std::vector<AudioTrackInfo> audioTracks;
    std::vector<VideoTrackInfo> videoTracks;
    uint64_t size = 0;  // bytes
    wxString path;
};

struct encodeOptions {
    wxString path;  // the Tolv movie file to write
    int channels = 0;
    int sampleRate = 0;
    float audioQuality = 0.0f;  // Vorbis VBR base quality, -0.1 .. 1.0
    int bitrate = 0;            // video, kbit/s
    int quality = 0;            // 0 "Fast", 1 "Balanced", 2 "Best"
    bool rescale = false;
    int rescaleAlg = 0;  // a libswscale scaling flag
    int rescaleWidth = 0;
    int rescaleHeight = 0;
};

struct BatchJob {
    std::shared_ptr<ffmpegMovieInfo> info = std::make_shared<ffmpegMovieInfo>();
    std::shared_ptr<encodeOptions> options = std::make_shared<encodeOptions>();
};

struct EncodeSession {
    int importer = 0;               // a code of the importer table (import/Importers.h)
    std::vector<BatchJob *> jobs;   // the batch rows' jobs in row order, not owned
    std::atomic<bool> stop{false};  // set by the GUI thread, read by the worker
};

// The share of the session progress bar that belongs to the current movie.
struct ProgressSpan {
    double audioBase = 0.0;
    double videoBase = 0.0;
    double scale = 0.0;
};
