// Movies the importer tests need beyond what the shared generator makes:
// png frames of any size each, at any time, so that a picture can change
// size in the middle of a movie or come days after the one before.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace importmedia {

struct PngFrame {
    int width;
    int height;
    int64_t pts;      // in the stream's time base
    int64_t pattern;  // the frame index of testmedia::expectedPixel it shows
};

// One video stream of png frames; the container follows the extension. The
// stream's size is the first frame's.
testing::AssertionResult writePngFrames(const std::string &path, const std::vector<PngFrame> &frames,
                                        int timeBaseNum, int timeBaseDen);

}  // namespace importmedia
