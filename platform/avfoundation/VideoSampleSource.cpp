#include "platform/avfoundation/VideoSampleSource.h"

namespace avf {

namespace {
constexpr char kReadFailedText[] = "The movie file could not be read: ";
constexpr size_t kFramesDecodedAhead = 2;
// More than the frames a caller holds at once plus the one being filled.
constexpr size_t kPooledPixelBuffers = 4;
}  // namespace

VideoSampleSource::VideoSampleSource(std::unique_ptr<ffmpeg::StreamDecoder> decoder)
    : decoder_(std::move(decoder), kFramesDecodedAhead), frame_(av_frame_alloc())
{
    movieStart_ = decoder_.movieStart();
    width_ = decoder_.naturalWidth();
    height_ = decoder_.naturalHeight();
}

std::shared_ptr<PixelBuffer> VideoSampleSource::pixelBuffer(int width, int height)
{
    for (auto &buffer : pool_)
        if (buffer.use_count() == 1 && int(buffer->width()) == width && int(buffer->height()) == height)
            return buffer;
    auto buffer = std::make_shared<PixelBuffer>(width, height);
    if (pool_.size() < kPooledPixelBuffers) {
        pool_.push_back(buffer);
    } else {
        // Replace a free buffer of another size, if any; else this one isn't pooled.
        for (auto &pooled : pool_)
            if (pooled.use_count() == 1) {
                pooled = buffer;
                break;
            }
    }
    return buffer;
}

Time VideoSampleSource::timeOf(const AVFrame *frame)
{
    const AVRational base = decoder_.timeBase();
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        // No time stamp at all: one frame duration after the previous frame.
        const AVRational rate = decoder_.averageFrameRate();
        const int64_t step = rate.num > 0 ? std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), base)) : 1;
        pts = lastPts_ == AV_NOPTS_VALUE ? 0 : lastPts_ + step;
    }
    lastPts_ = pts;
    return Time{(pts - movieStart_) * base.num, base.den};
}

SampleResult VideoSampleSource::next()
{
    while (!ended_) {
        const int result = decoder_.nextFrame(frame_.get());
        if (result == AVERROR_EOF) {
            ended_ = true;
            break;
        }
        if (result < 0) {
            ended_ = true;
            return SampleResult{nullptr, Error::make(ErrorCode::ReadFailed, kReadFailedText + ffmpeg::errorText(result))};
        }
        const int width = width_ > 0 ? width_ : frame_->width;
        const int height = height_ > 0 ? height_ : frame_->height;
        std::shared_ptr<PixelBuffer> image = pixelBuffer(width, height);
        const bool converted =
            converter_.convert(frame_.get(), image->pixels(), static_cast<int>(image->bytesPerRow()), width, height);
        const Time time = timeOf(frame_.get());
        av_frame_unref(frame_.get());
        if (converted)
            return SampleResult{std::make_shared<SampleBuffer>(time, std::move(image)), nullptr};
        // A picture that can't be converted is skipped like an undecodable one.
    }
    return SampleResult{};
}

}  // namespace avf
