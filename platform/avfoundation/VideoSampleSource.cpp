#include "platform/avfoundation/VideoSampleSource.h"

#include "platform/ffmpeg/SaturatingTime.h"

namespace avf {

namespace {
constexpr char kReadFailedText[] = "The movie file could not be read: ";
constexpr size_t kFramesDecodedAhead = 2;
// More than the frames a caller holds at once plus the one being filled.
constexpr size_t kPooledPixelBuffers = 4;
constexpr size_t kPooledSampleBuffers = kPooledPixelBuffers;
}  // namespace

VideoSampleSource::VideoSampleSource(std::unique_ptr<ffmpeg::StreamDecoder> streamDecoder)
    : decoder(std::move(streamDecoder), kFramesDecodedAhead),
      frameClock(decoder.timeBase(), decoder.averageFrameRate()), decodedFrame(av_frame_alloc())
{
    movieStart = decoder.movieStart();
    naturalWidth = decoder.naturalWidth();
    naturalHeight = decoder.naturalHeight();
}

// A sample buffer nobody else holds lets go of its picture, so that the
// picture can come back to its own pool.
void VideoSampleSource::releaseFreeSamples()
{
    for (auto &sample : samplePool)
        if (sample.use_count() == 1 && sample->imageBuffer() != nullptr)
            *sample = SampleBuffer(Time{}, std::shared_ptr<PixelBuffer>());
}

SampleBufferPtr VideoSampleSource::sampleBuffer(Time time, std::shared_ptr<PixelBuffer> image)
{
    for (auto &sample : samplePool)
        if (sample.use_count() == 1) {
            *sample = SampleBuffer(time, std::move(image));
            return sample;
        }
    auto sample = std::make_shared<SampleBuffer>(time, std::move(image));
    if (samplePool.size() < kPooledSampleBuffers)
        samplePool.push_back(sample);
    return sample;
}

std::shared_ptr<PixelBuffer> VideoSampleSource::pixelBuffer(int width, int height)
{
    releaseFreeSamples();
    for (auto &buffer : pool)
        if (buffer.use_count() == 1 && int(buffer->width()) == width && int(buffer->height()) == height)
            return buffer;
    auto buffer = std::make_shared<PixelBuffer>(width, height);
    if (pool.size() < kPooledPixelBuffers) {
        pool.push_back(buffer);
    } else {
        // Replace a free buffer of another size, if any; else this one isn't pooled.
        for (auto &pooled : pool)
            if (pooled.use_count() == 1) {
                pooled = buffer;
                break;
            }
    }
    return buffer;
}

Time VideoSampleSource::timeOf(const AVFrame *frame)
{
    const AVRational base = decoder.timeBase();
    const int64_t pts = frameClock.timeOf(frame);
    // A time that lies beyond the range from the start is held at its limit.
    return Time{ffmpeg::saturatingRescale(av_sat_sub64(pts, movieStart), base.num, 1, AV_ROUND_ZERO), base.den};
}

SampleResult VideoSampleSource::next()
{
    while (!ended) {
        const int result = decoder.nextFrame(decodedFrame.get());
        if (result == AVERROR_EOF) {
            ended = true;
            break;
        }
        if (result < 0) {
            ended = true;
            return SampleResult{nullptr,
                                Error::make(ErrorCode::ReadFailed, kReadFailedText + ffmpeg::errorText(result))};
        }
        const int width = naturalWidth > 0 ? naturalWidth : decodedFrame->width;
        const int height = naturalHeight > 0 ? naturalHeight : decodedFrame->height;
        std::shared_ptr<PixelBuffer> image = pixelBuffer(width, height);
        const bool converted = converter.convert(decodedFrame.get(), image->pixels(),
                                                 static_cast<int>(image->bytesPerRow()), width, height);
        const Time time = timeOf(decodedFrame.get());
        av_frame_unref(decodedFrame.get());
        if (converted)
            return SampleResult{sampleBuffer(time, std::move(image)), nullptr};
        // A picture that can't be converted is skipped; the next one follows.
    }
    return SampleResult{};
}

}  // namespace avf
