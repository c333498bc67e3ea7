/*
 * Wraps pictures that their owners keep in place as frames for libswscale, and runs one
 * whole-frame conversion between two such frames. describe() builds a new frame over the caller's
 * planes, each plane in a buffer whose free function does nothing, and only swaps it in once every
 * plane is wrapped. scale() hands both frames to sws_scale_frame.
 */
#include "engine/PictureScaler.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstddef>

namespace {

// The pictures belong to their owners; the frames only point at them.
void keepPicture(void *, uint8_t *) {}

}  // namespace

bool ScalerPicture::describe(uint8_t *const planes[], const int strides[], int width, int height, AVPixelFormat format)
{
    // Dropped first, so that every failure below leaves the picture undescribed.
    frame.reset();
    if (planes[0] == nullptr)
        return false;
    ffmpeg::FramePtr described(av_frame_alloc());
    if (described == nullptr)
        return false;
    described->width = width;
    described->height = height;
    described->format = format;
    // av_image_fill_plane_sizes takes line sizes as ptrdiff_t, so the int strides are widened
    // here.
    ptrdiff_t lineSizes[4] = {};
    for (int plane = 0; plane < 4; ++plane)
        lineSizes[plane] = strides[plane];
    size_t planeSizes[4] = {};
    if (av_image_fill_plane_sizes(planeSizes, format, height, lineSizes) < 0)
        return false;
    // Wrapping stops at the first null plane or plane of size 0, so a packed format gets only
    // plane 0.
    for (int plane = 0; plane < 4 && planes[plane] != nullptr && planeSizes[plane] > 0; ++plane) {
        described->data[plane] = planes[plane];
        described->linesize[plane] = strides[plane];
        described->buf[plane] = av_buffer_create(planes[plane], planeSizes[plane], keepPicture, nullptr, 0);
        if (described->buf[plane] == nullptr)
            return false;
    }
    frame = std::move(described);
    return true;
}

// libswscale takes references to both frames for the conversion and lets go
// of them before it returns.
int PictureScaler::scale(const ScalerPicture &source, const ScalerPicture &target)
{
    if (swsContext == nullptr || !source.described() || !target.described())
        return AVERROR(EINVAL);
    const int result = sws_scale_frame(swsContext.get(), target.get(), source.get());
    // Only an error code is passed on; on success the caller gets the target's height instead.
    return result < 0 ? result : target.get()->height;
}
