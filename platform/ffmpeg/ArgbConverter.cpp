/*
 * Turns decoded frames of any pixel format into packed ARGB through one cached libswscale context.
 * prepare rebuilds that context only when the source size, format, color space or range changes,
 * or the output size does. For YUV sources it also sets the matrix and range from the frame.
 * convert then runs one scaling pass into the caller's buffer.
 */
#include "platform/ffmpeg/ArgbConverter.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace ffmpeg {

namespace {

// The YUVJ formats are full range by definition; any other format counts as full range only when
// the frame declares it.
bool isFullRangeYuv(const AVFrame *frame)
{
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P: return true;
    default: return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

}  // namespace

bool ArgbConverter::prepare(const AVFrame *frame, int width, int height)
{
    // Every field that shaped the context must match; otherwise a frame whose color space tag
    // changes mid-stream would keep the old matrix.
    if (scaler && frame->width == sourceWidth && frame->height == sourceHeight && frame->format == sourceFormat &&
        frame->colorspace == colorSpace && frame->color_range == colorRange && width == outputWidth &&
        height == outputHeight)
        return true;
    scaler.reset(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width, height,
                                AV_PIX_FMT_ARGB, SWS_BILINEAR, nullptr, nullptr, nullptr));
    // A failed context leaves scaler null, so the check above can't match and the next frame tries
    // again.
    if (!scaler)
        return false;
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB)) {
        // Take the matrix and range the stream declares, not libswscale's defaults.
        const int space = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
        const int *coefficients = sws_getCoefficients(space);
        int *inverse = nullptr, *table = nullptr;
        int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
        // Only the source matrix and range are changed. The destination range and picture
        // adjustments stay as the context reported them, and if they can't be read the defaults
        // remain.
        if (sws_getColorspaceDetails(scaler.get(), &inverse, &sourceRange, &table, &destinationRange, &brightness,
                                     &contrast, &saturation) >= 0)
            sws_setColorspaceDetails(scaler.get(), coefficients, isFullRangeYuv(frame) ? 1 : 0, table, destinationRange,
                                     brightness, contrast, saturation);
    }
    // These are recorded only after a context exists, so the cached fields never describe a
    // missing one.
    sourceWidth = frame->width;
    sourceHeight = frame->height;
    outputWidth = width;
    outputHeight = height;
    sourceFormat = frame->format;
    colorSpace = frame->colorspace;
    colorRange = frame->color_range;
    return true;
}

bool ArgbConverter::convert(const AVFrame *frame, uint8_t *argb, int bytesPerRow)
{
    return convert(frame, argb, bytesPerRow, frame->width, frame->height);
}

bool ArgbConverter::convert(const AVFrame *frame, uint8_t *argb, int bytesPerRow, int width, int height)
{
    if (frame->width <= 0 || frame->height <= 0 || width <= 0 || height <= 0 || !prepare(frame, width, height))
        return false;
    // ARGB is a single packed plane, so the other planes stay unused.
    uint8_t *planes[4] = {argb, nullptr, nullptr, nullptr};
    const int strides[4] = {bytesPerRow, 0, 0, 0};
    // Success means every output row was written: scaling a 1920x1080 frame to 1280x720 must
    // report 720.
    return sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) == height;
}

}  // namespace ffmpeg
