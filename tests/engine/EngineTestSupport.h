// Small helpers shared by the engine tests.
#pragma once

#include "engine/JobRecords.h"
#include "support/Psnr.h"
#include "support/TestMedia.h"
#include "tolv_format.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int64_t kSecond = TOLV_TICKS_PER_SECOND;

// PSNR of two packed RGB24 pictures of width x height, rows at their strides.
inline double rgbPsnr(const uint8_t *a, int aStride, const uint8_t *b, int bStride, int width, int height)
{
    return planePsnr(a, aStride, b, bStride, width * 3, height);
}

// Frame `index` of the test pattern as packed RGB24.
inline std::vector<uint8_t> patternRgb(int width, int height, int64_t index)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const testmedia::Rgb pixel = testmedia::expectedPixel(x, y, index);
            uint8_t *at = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            at[0] = pixel.r;
            at[1] = pixel.g;
            at[2] = pixel.b;
        }
    }
    return rgb;
}

// A picture of one colour as packed RGB24.
inline std::vector<uint8_t> uniformRgb(int width, int height, testmedia::Rgb colour)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = colour.r;
        rgb[i + 1] = colour.g;
        rgb[i + 2] = colour.b;
    }
    return rgb;
}

inline bool fileExists(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// The job the transcoder tests encode: a one-second 64x48 movie at 25 fps,
// into a small stereo movie file at `output`. Under the realtime deadline of
// the "Fast" mode libvpx would pick its speed from the time each frame took,
// so what it makes of a picture would depend on the machine's load.
inline void describeSmallJob(ffmpegMovieInfo &info, encodeOptions &options, const std::string &moviePath,
                             const std::string &output)
{
    info.path = wxString::FromUTF8(moviePath);
    info.duration = 1.0;
    info.videoTracks.push_back({64, 48, 25, 1, "", ""});

    options.path = wxString::FromUTF8(output);
    options.channels = 2;
    options.sampleRate = 48000;
    options.audioQuality = 0.5f;
    options.bitrate = 5000;
    options.quality = 1;  // good quality: libvpx's output depends on the pictures alone
    options.rescaleAlg = 1;
}
