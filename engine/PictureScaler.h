// One libswscale conversion between two pictures that stay in place for many
// frames (the encoder's own images and the codec's pictures). The context is
// tied to both pictures once, through libswscale's frame interface, and each
// scale() converts whatever they hold by then: a context made with the
// "threads" option converts on several threads, the pictures come out exactly
// as with sws_scale, and no frame allocates anything.
#pragma once

#include "platform/ffmpeg/FFmpegPointers.h"

#include <cstdint>

class PictureScaler {
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // Takes `context` (may be null) in place of an earlier one, which is
    // untied and freed.
    void adopt(ffmpeg::SwsPtr context);
    SwsContext *context() const { return context_.get(); }

    // Ties the context to the source and target pictures (plane pointers and
    // line sizes as av_image_alloc fills them), which must stay in place
    // until the next bind or reset; the context must have been made for
    // these sizes and formats. False when there is no context or the tie
    // can't be made (out of memory); then scale() fails until the next bind.
    bool bind(uint8_t *const sourcePlanes[], const int sourceStrides[], int sourceWidth, int sourceHeight,
              AVPixelFormat sourceFormat, uint8_t *const targetPlanes[], const int targetStrides[], int targetWidth,
              int targetHeight, AVPixelFormat targetFormat);
    // Unties and frees the context.
    void reset();

    // Converts the whole source as it is now into the target: the target's
    // height on success, else a negative AVERROR code.
    int scale();

private:
    void untie();

    ffmpeg::SwsPtr context_;
    ffmpeg::FramePtr source_;
    ffmpeg::FramePtr target_;
    bool tied_ = false;
};
