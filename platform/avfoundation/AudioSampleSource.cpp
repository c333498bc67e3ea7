#include "platform/avfoundation/AudioSampleSource.h"

#include "platform/common/FaultPoints.h"

namespace avf {

namespace {
constexpr char kReadFailedText[] = "The movie file could not be read: ";
}

AudioSampleSource::AudioSampleSource(std::unique_ptr<ffmpeg::StreamDecoder> decoder, int sampleRate, int channels)
    : decoder_(std::move(decoder)), converter_(sampleRate, channels), frame_(av_frame_alloc()), sampleRate_(sampleRate)
{
}

SampleResult AudioSampleSource::emit(std::vector<uint8_t> bytes)
{
    const int64_t count = static_cast<int64_t>(bytes.size()) / converter_.bytesPerFrame();
    const Time time{nextSample_, sampleRate_};
    nextSample_ += count;
    std::shared_ptr<BlockBuffer> data;
    if (bytes.size() > 2 && faults::hit(faultpoint::kSplitBlockBuffer)) {
        // Split inside a sample, as nothing promises pieces end on one.
        const auto middle = bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 2 + 1);
        data = std::make_shared<BlockBuffer>(
            std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(bytes.begin(), middle),
                                              std::vector<uint8_t>(middle, bytes.end())});
    } else {
        data = std::make_shared<BlockBuffer>(std::move(bytes));
    }
    return SampleResult{std::make_shared<SampleBuffer>(time, std::move(data), count), nullptr};
}

SampleResult AudioSampleSource::next()
{
    while (!ended_) {
        const int result = decoder_->nextFrame(frame_.get());
        if (result == AVERROR_EOF) {
            ended_ = true;
            std::vector<uint8_t> rest;
            if (converter_.flush(rest) > 0)
                return emit(std::move(rest));
            break;
        }
        if (result < 0) {
            ended_ = true;
            return SampleResult{nullptr, Error::make(ErrorCode::ReadFailed, kReadFailedText + ffmpeg::errorText(result))};
        }
        if (!started_) {
            // The track's time begins at its first sample, which need not be zero.
            started_ = true;
            const int64_t pts = frame_->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE)
                nextSample_ = av_rescale_q(pts, decoder_->stream()->time_base, AVRational{1, sampleRate_});
        }
        std::vector<uint8_t> bytes;
        const int made = converter_.convert(frame_.get(), bytes);
        av_frame_unref(frame_.get());
        if (made < 0) {
            ended_ = true;
            return SampleResult{nullptr, Error::make(ErrorCode::ReadFailed, kReadFailedText + ffmpeg::errorText(made))};
        }
        if (made > 0)
            return emit(std::move(bytes));
    }
    return SampleResult{};
}

}  // namespace avf
