#include "platform/ffmpeg/AudioTimeline.h"

#include <algorithm>

namespace ffmpeg {

AudioTimeline::AudioTimeline(std::unique_ptr<StreamDecoder> decoder, int sampleRate, int channels)
    : decoder_(std::move(decoder)), converter_(sampleRate, channels), frame_(av_frame_alloc()),
      movieStart_(decoder_->file().movieStart()), sampleRate_(sampleRate)
{
}

void AudioTimeline::placeFirstFrame(const AVFrame *frame)
{
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return;  // nothing says where it starts: at the movie's start
    const AVRational rate{1, sampleRate_};
    const int64_t offset =
        av_rescale_q(pts, decoder_->stream()->time_base, rate) - av_rescale_q(movieStart_, AV_TIME_BASE_Q, rate);
    if (offset > 0)
        silenceLeft_ = offset;
    else
        dropLeft_ = -offset;
}

void AudioTimeline::dropLeading(std::vector<uint8_t> &bytes)
{
    if (dropLeft_ <= 0)
        return;
    const int64_t frames = static_cast<int64_t>(bytes.size()) / bytesPerFrame();
    const int64_t dropped = std::min(frames, dropLeft_);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(dropped * bytesPerFrame()));
    dropLeft_ -= dropped;
}

int AudioTimeline::append(std::vector<uint8_t> &bytes, std::vector<uint8_t> &out)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
    const int frames = static_cast<int>(bytes.size() / static_cast<size_t>(bytesPerFrame()));
    bytes.clear();
    return frames;
}

int AudioTimeline::appendSilence(std::vector<uint8_t> &out)
{
    const int64_t frames = std::min<int64_t>(silenceLeft_, kSilencePiece);
    out.resize(out.size() + static_cast<size_t>(frames) * static_cast<size_t>(bytesPerFrame()), 0);
    silenceLeft_ -= frames;
    return static_cast<int>(frames);
}

int AudioTimeline::next(std::vector<uint8_t> &out)
{
    if (silenceLeft_ > 0)
        return appendSilence(out);
    if (!held_.empty())
        return append(held_, out);
    std::vector<uint8_t> bytes;
    while (!ended_) {
        const int result = frame_ ? decoder_->nextFrame(frame_.get()) : AVERROR(ENOMEM);
        if (result == AVERROR_EOF) {
            ended_ = true;
            const int flushed = converter_.flush(bytes);
            if (flushed < 0)
                return flushed;
        } else if (result < 0) {
            ended_ = true;
            return result;
        } else {
            if (!started_) {
                started_ = true;
                placeFirstFrame(frame_.get());
            }
            const int made = converter_.convert(frame_.get(), bytes);
            av_frame_unref(frame_.get());
            if (made < 0) {
                ended_ = true;
                return made;
            }
        }
        dropLeading(bytes);
        if (bytes.empty())
            continue;
        if (silenceLeft_ > 0) {
            held_ = std::move(bytes);
            return appendSilence(out);
        }
        return append(bytes, out);
    }
    return 0;
}

}  // namespace ffmpeg
