#include "engine/JobSettings.h"

#include "engine/FileSystemPath.h"
#include "tolv_format.h"
#include "util/SaturatingInt64.h"

#include <sys/stat.h>

#include <cmath>

namespace {

double frameRateOf(const VideoTrackInfo &video)
{
    return static_cast<double>(video.frameRateNum) / static_cast<double>(video.frameRateDen);
}

}  // namespace

bool isEncodableJob(const ffmpegMovieInfo &info, const encodeOptions &options)
{
    if (info.videoTracks.empty())
        return false;
    const VideoTrackInfo &video = info.videoTracks.front();
    if (video.frameRateDen == 0)
        return false;
    const double rounded = std::round(frameRateOf(video));
    if (!(rounded >= 1.0 && rounded <= kMaxRoundedFrameRate))
        return false;
    // libvpx makes no packet at all of frames with a target below 1 kbit/s.
    return options.bitrate >= 1;
}

bool isEncodableAudio(const encodeOptions &options)
{
    return options.channels == 1 || options.channels == 2;
}

int64_t durationToTicks(double seconds)
{
    return saturatingInt64(seconds * TOLV_TICKS_PER_SECOND);
}

VideoStreamParams makeStreamParams(const ffmpegMovieInfo &info, const encodeOptions &options)
{
    const VideoTrackInfo &video = info.videoTracks.front();
    VideoStreamParams params;
    params.duration = durationToTicks(info.duration);
    params.timeBaseNum = 1;
    params.timeBaseDen = static_cast<int32_t>(std::round(frameRateOf(video)));
    params.frameRateDen = video.frameRateDen;
    params.frameRateNum = video.frameRateNum;
    params.bitrate = options.bitrate;
    params.quality = options.quality;
    params.channels = options.channels;
    params.sampleRate = options.sampleRate;
    params.sourceWidth = video.width;
    params.sourceHeight = video.height;
    params.outputWidth = options.rescale ? options.rescaleWidth : video.width;
    params.outputHeight = options.rescale ? options.rescaleHeight : video.height;
    params.rescale = options.rescale;
    params.rescaleAlg = options.rescaleAlg;
    return params;
}

bool outputWouldReplaceMovie(const wxString &moviePath, const wxString &outputPath)
{
    // An output that doesn't exist yet replaces nothing; one that does is the
    // movie exactly when both names lead to the same file.
    struct stat movie;
    struct stat output;
    if (::stat(toFileSystem(moviePath).c_str(), &movie) != 0 || ::stat(toFileSystem(outputPath).c_str(), &output) != 0)
        return false;
    return movie.st_dev == output.st_dev && movie.st_ino == output.st_ino;
}

bool outputIsNotAFile(const wxString &outputPath)
{
    struct stat output;
    return ::stat(toFileSystem(outputPath).c_str(), &output) == 0 && !S_ISREG(output.st_mode);
}
