/*
 * Pulls PCM chunks from an audio timeline and wraps each as a sample buffer. Each is stamped with
 * a running count of frames, in units of the output rate, starting at 0.
 */
#include "platform/avfoundation/AudioSampleSource.h"

#include "platform/ffmpeg/Errors.h"
#include "util/FaultPoints.h"

namespace avf {

namespace {
constexpr char kReadFailedText[] = "The movie file could not be read: ";
}

AudioSampleSource::AudioSampleSource(std::unique_ptr<ffmpeg::StreamDecoder> decoder, int sampleRate, int channels)
    : timeline(std::move(decoder), sampleRate, channels), outputRate(sampleRate)
{}

SampleResult AudioSampleSource::emit(std::vector<uint8_t> bytes)
{
    // E.g. 4096 bytes at 4 bytes per frame give 1024 frames, so the next buffer is stamped 1024
    // later.
    const int64_t count = static_cast<int64_t>(bytes.size()) / timeline.bytesPerFrame();
    const Time time{nextSample, outputRate};
    nextSample += count;
    std::shared_ptr<BlockBuffer> data;
    if (bytes.size() > 2 && faults::hit(faultpoint::kSplitBlockBuffer)) {
        // Split inside a sample, as nothing promises pieces end on one.
        const auto middle = bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 2 + 1);
        data = std::make_shared<BlockBuffer>(std::vector<std::vector<uint8_t>>{
            std::vector<uint8_t>(bytes.begin(), middle), std::vector<uint8_t>(middle, bytes.end())});
    } else {
        data = std::make_shared<BlockBuffer>(std::move(bytes));
    }
    return SampleResult{std::make_shared<SampleBuffer>(time, std::move(data)), nullptr};
}

SampleResult AudioSampleSource::next()
{
    std::vector<uint8_t> bytes;
    const int result = timeline.next(bytes);
    // Negative is an FFmpeg error code, zero is the end of the track, positive means bytes were
    // produced.
    if (result < 0)
        return SampleResult{nullptr, Error::make(ErrorCode::ReadFailed, kReadFailedText + ffmpeg::errorText(result))};
    if (result == 0)
        return SampleResult{};
    return emit(std::move(bytes));
}

}  // namespace avf
