// One libswscale conversion, made once for a pair of sizes and formats and
// used for every frame between pictures of those sizes and formats, whichever
// pictures they are. Each scale() is one whole frame of libswscale's frame
// interface, so a context made with the "threads" option converts on several
// threads; the pictures come out exactly as with sws_scale.
#pragma once

#include "platform/ffmpeg/FFmpegPointers.h"

#include <cstdint>
#include <utility>

// A picture that stays in place for many frames (plane pointers and line
// sizes as av_image_alloc fills them), held by its owner and described as a
// frame that libswscale can take references to: each plane is wrapped in a
// buffer that frees nothing, so that no frame copies the picture.
class ScalerPicture {
public:
    // False when the description can't be made (out of memory); the picture
    // is then undescribed, and every scale from or into it fails.
    bool describe(uint8_t *const planes[], const int strides[], int width, int height, AVPixelFormat format);
    void reset() { frame.reset(); }
    bool described() const { return frame != nullptr; }
    AVFrame *get() const { return frame.get(); }

private:
    ffmpeg::FramePtr frame;
};

class PictureScaler {
public:
    // Takes `context` (may be null) in place of an earlier one, which is freed.
    void adopt(ffmpeg::SwsPtr context) { swsContext = std::move(context); }
    SwsContext *context() const { return swsContext.get(); }
    void reset() { adopt(nullptr); }

    // Converts the whole source as it is now into the target, both of the
    // sizes and formats the context was made for: the target's height on
    // success, else a negative AVERROR code (also without a context, or when
    // either picture is undescribed).
    int scale(const ScalerPicture &source, const ScalerPicture &target);

private:
    ffmpeg::SwsPtr swsContext;
};
