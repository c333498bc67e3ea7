// Converts decoded video frames to 32-bit ARGB (bytes alpha, red, green, blue),
// at the frame's own size or scaled to another.
#pragma once

#include "platform/ffmpeg/FFmpegPointers.h"

#include <cstdint>

namespace ffmpeg {

class ArgbConverter {
public:
    // Writes frame->height rows of frame->width pixels, `bytesPerRow` apart.
    bool convert(const AVFrame *frame, uint8_t *argb, int bytesPerRow);

    // The same, scaled to `width` x `height`.
    bool convert(const AVFrame *frame, uint8_t *argb, int bytesPerRow, int width, int height);

private:
    bool prepare(const AVFrame *frame, int width, int height);

    SwsPtr scaler;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    int sourceFormat = -1;
    int colorSpace = -1;
    int colorRange = -1;
};

}  // namespace ffmpeg
