#include "engine/NewJobDefaults.h"

#include <wx/string.h>

namespace {

// The movie's path with the extension of its file name replaced by "tvc",
// or "tvc" added when the name has none, so the output lands next to the
// movie. A name that only starts with a dot has no extension.
wxString outputPathFor(const wxString &moviePath)
{
    const size_t slash = moviePath.find_last_of('/');
    const size_t nameStart = slash == wxString::npos ? 0 : slash + 1;
    const size_t dot = moviePath.find_last_of('.');
    if (dot == wxString::npos || dot <= nameStart)
        return moviePath + ".tvc";
    return moviePath.substr(0, dot) + ".tvc";
}

}  // namespace

void setNewJobDefaults(BatchJob &job)
{
    const ffmpegMovieInfo &info = *job.info;
    encodeOptions &options = *job.options;
    options.path = outputPathFor(info.path);
    options.channels = 2;
    options.sampleRate = 48000;
    options.audioQuality = 0.5f;
    options.bitrate = 5000;
    options.rescale = false;
    options.rescaleAlg = 1;
    if (!info.videoTracks.empty()) {
        options.rescaleWidth = info.videoTracks.front().width;
        options.rescaleHeight = info.videoTracks.front().height;
    }
}
