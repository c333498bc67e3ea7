// One libswscale conversion between two pictures that stay in place for many
// frames (the encoder's own images and the codec's pictures). Going through
// libswscale's frame interface lets a context made with its "threads" option
// convert on several threads; the pictures come out exactly as with
// sws_scale. The pictures are described once, not per frame.
#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>

struct SwsContext;

class PictureScaler {
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // Describes the source and target pictures (plane pointers and line
    // sizes as av_image_alloc fills them). False when the descriptions
    // cannot be made (out of memory); then scale() fails until the next bind.
    bool bind(uint8_t *const sourcePlanes[], const int sourceStrides[], int sourceWidth, int sourceHeight,
              AVPixelFormat sourceFormat, uint8_t *const targetPlanes[], const int targetStrides[], int targetWidth,
              int targetHeight, AVPixelFormat targetFormat);
    void reset();

    // Converts the whole source into the target with `context`, which must
    // have been made for these sizes and formats: the target's height on
    // success, else a negative AVERROR code.
    int scale(SwsContext *context);

private:
    AVFrame *source_ = nullptr;
    AVFrame *target_ = nullptr;
};
