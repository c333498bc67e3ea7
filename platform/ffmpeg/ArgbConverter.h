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

    SwsPtr scaler_;
    int width_ = 0;
    int height_ = 0;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    int format_ = -1;
    int colorSpace_ = -1;
    int colorRange_ = -1;
};

}  // namespace ffmpeg
