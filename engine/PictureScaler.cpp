#include "engine/PictureScaler.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <utility>

namespace {

// The pictures belong to their owners; the frames only point at them.
void keepPicture(void *, uint8_t *) {}

// Points `frame` at the picture. libswscale's frame interface takes references
// to the frame's buffers, so each plane is wrapped in a buffer that frees
// nothing.
bool describe(AVFrame *frame, uint8_t *const planes[], const int strides[], int width, int height, AVPixelFormat format)
{
    av_frame_unref(frame);
    frame->width = width;
    frame->height = height;
    frame->format = format;
    ptrdiff_t lineSizes[4] = {};
    for (int plane = 0; plane < 4; ++plane)
        lineSizes[plane] = strides[plane];
    size_t planeSizes[4] = {};
    if (av_image_fill_plane_sizes(planeSizes, format, height, lineSizes) < 0)
        return false;
    for (int plane = 0; plane < 4 && planes[plane] != nullptr && planeSizes[plane] > 0; ++plane) {
        frame->data[plane] = planes[plane];
        frame->linesize[plane] = strides[plane];
        frame->buf[plane] = av_buffer_create(planes[plane], planeSizes[plane], keepPicture, nullptr, 0);
        if (frame->buf[plane] == nullptr)
            return false;
    }
    return true;
}

}  // namespace

// The context lets go of the pictures before it goes.
PictureScaler::~PictureScaler()
{
    untie();
}

void PictureScaler::untie()
{
    if (tied)
        sws_frame_end(swsContext.get());
    tied = false;
    source.reset();
    target.reset();
}

void PictureScaler::adopt(ffmpeg::SwsPtr context)
{
    untie();
    swsContext = std::move(context);
}

void PictureScaler::reset()
{
    adopt(nullptr);
}

bool PictureScaler::bind(uint8_t *const sourcePlanes[], const int sourceStrides[], int sourceWidth, int sourceHeight,
                         AVPixelFormat sourceFormat, uint8_t *const targetPlanes[], const int targetStrides[],
                         int targetWidth, int targetHeight, AVPixelFormat targetFormat)
{
    untie();
    if (swsContext == nullptr)
        return false;
    source.reset(av_frame_alloc());
    target.reset(av_frame_alloc());
    // The whole source is announced once: every scale() then converts it as
    // it stands, without a new tie or a new announcement.
    if (source != nullptr && target != nullptr &&
        describe(source.get(), sourcePlanes, sourceStrides, sourceWidth, sourceHeight, sourceFormat) &&
        describe(target.get(), targetPlanes, targetStrides, targetWidth, targetHeight, targetFormat) &&
        sws_frame_start(swsContext.get(), target.get(), source.get()) >= 0) {
        tied = true;
        if (sws_send_slice(swsContext.get(), 0, static_cast<unsigned>(sourceHeight)) >= 0)
            return true;
    }
    untie();
    return false;
}

int PictureScaler::scale()
{
    if (!tied)
        return AVERROR(EINVAL);
    const int result = sws_receive_slice(swsContext.get(), 0, static_cast<unsigned>(target->height));
    return result < 0 ? result : target->height;
}
