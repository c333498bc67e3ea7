/*
 * Checks a job before any encoding and turns its probed movie information and options into the
 * encoder's stream parameters. makeStreamParams reads the first video track without looking, so
 * isEncodableJob must hold first. Both path checks convert names to file-system bytes and ask the
 * file system, so links are followed.
 */
#include "engine/JobSettings.h"

#include "tolv_format.h"
#include "util/FileIdentity.h"
#include "util/FileSystemPath.h"
#include "util/SaturatingInt64.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>

bool isEncodableJob(const ffmpegMovieInfo &info, const encodeOptions &options)
{
    return !info.videoTracks.empty() && options.bitrate != 0;
}

int32_t roundedFrameRate(double framesPerSecond)
{
    const double rounded = std::round(framesPerSecond);
    // std::round passes NaN through, and casting NaN to int32 is undefined, so NaN is caught
    // before the casts.
    if (std::isnan(rounded))
        return 0;
    // The limits are compared as doubles: 2147483647 is exact in a double, so it and anything
    // above it, infinity included, clamp to int32 max.
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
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
    // Example: 30000/1001 is about 29.97, which rounds to a time base of 1/30; 25/1 gives 1/25.
    params.timeBaseDen =
        video.frameRateDen == 0
            ? 0
            : roundedFrameRate(static_cast<double>(video.frameRateNum) / static_cast<double>(video.frameRateDen));
    params.frameRateDen = video.frameRateDen;
    params.frameRateNum = video.frameRateNum;
    params.bitrate = options.bitrate;
    params.quality = options.quality;
    params.channels = options.channels;
    params.sampleRate = options.sampleRate;
    params.sourceWidth = video.width;
    params.sourceHeight = video.height;
    // Without rescaling, the source size is used even when the rescale fields hold other numbers.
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
    return nameTheSameFile(toFileSystem(moviePath), toFileSystem(outputPath));
}

bool outputIsNotAFile(const wxString &outputPath)
{
    struct stat output;
    // When stat fails, for example because the output does not exist yet, this returns false.
    return ::stat(toFileSystem(outputPath).c_str(), &output) == 0 && !S_ISREG(output.st_mode);
}
