#include "platform/quicktime/VideoRenderer.h"

#include "platform/quicktime/GWorldRecord.h"

#include <cstring>

namespace qt {

namespace {
// Frames looked at ahead of the picture by nextSampleTime before the oldest
// is taken as shown; keeps memory bounded for callers that look far ahead.
constexpr size_t kMaxPendingFrames = 16;
constexpr size_t kFramesDecodedAhead = 2;
}  // namespace

VideoRenderer::VideoRenderer(std::string path, int streamIndex, TimeScale timeScale)
    : path_(std::move(path)), streamIndex_(streamIndex), timeScale_(timeScale > 0 ? timeScale : kMovieTimeScale)
{
    restart();
}

void VideoRenderer::restart()
{
    decoder_.reset();
    pending_.clear();
    show(TimedFrame{});
    lastPts_ = AV_NOPTS_VALUE;
    ended_ = true;
    // The file opened when the movie did: failing now is failing to read it.
    readError_ = kReadErr;
    std::unique_ptr<ffmpeg::MediaFile> file = ffmpeg::MediaFile::open(path_, nullptr);
    if (!file || streamIndex_ >= file->streamCount())
        return;
    auto decoder = std::make_unique<ffmpeg::StreamDecoder>(std::move(file), streamIndex_);
    if (!decoder->open(nullptr))
        return;
    decoder_ = std::make_unique<ffmpeg::DecodeAhead>(std::move(decoder), kFramesDecodedAhead);
    movieStart_ = decoder_->movieStart();
    readError_ = noErr;
    ended_ = false;
}

TimeValue64 VideoRenderer::movieTimeOf(const AVFrame *frame)
{
    const AVRational base = decoder_->timeBase();
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        const AVRational rate = decoder_->averageFrameRate();
        const int64_t step = rate.num > 0 ? std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), base)) : 1;
        pts = lastPts_ == AV_NOPTS_VALUE ? 0 : lastPts_ + step;
    }
    lastPts_ = pts;
    // Exact where the movie's time scale is the stream's; else floor, so a
    // frame is never shown later than its own time.
    return av_rescale_rnd(pts - movieStart_, int64_t(base.num) * timeScale_, base.den, AV_ROUND_DOWN);
}

bool VideoRenderer::decodeOne()
{
    if (ended_)
        return false;
    ffmpeg::FramePtr frame(av_frame_alloc());
    const int result = frame ? decoder_->nextFrame(frame.get()) : AVERROR(ENOMEM);
    if (result < 0) {
        // A failed read ends the pictures too, and is kept to be told.
        ended_ = true;
        if (result != AVERROR_EOF)
            readError_ = kReadErr;
        return false;
    }
    const TimeValue64 time = movieTimeOf(frame.get());
    pending_.push_back(TimedFrame{std::move(frame), time});
    return true;
}

void VideoRenderer::show(TimedFrame frame)
{
    current_ = std::move(frame);
    ++currentSerial_;
}

void VideoRenderer::advanceTo(TimeValue64 time)
{
    if (current_.frame && time < current_.time)
        restart();
    for (;;) {
        if (pending_.empty() && !decodeOne())
            return;
        if (pending_.front().time > time)
            return;
        show(std::move(pending_.front()));
        pending_.pop_front();
    }
}

TimeValue64 VideoRenderer::nextSampleTime(TimeValue64 time, bool orAt)
{
    auto after = [&](TimeValue64 sample) { return sample > time || (orAt && sample == time); };
    if (orAt && current_.frame && current_.time == time)
        return time;
    for (const TimedFrame &frame : pending_)
        if (after(frame.time))
            return frame.time;
    while (decodeOne()) {
        if (after(pending_.back().time))
            return pending_.back().time;
        if (pending_.size() > kMaxPendingFrames) {
            show(std::move(pending_.front()));
            pending_.pop_front();
        }
    }
    return -1;
}

void VideoRenderer::draw(GWorldRecord &world)
{
    if (drawnSerial_ == currentSerial_ && drawnWorld_ == &world)
        return;
    drawnSerial_ = currentSerial_;
    drawnWorld_ = &world;
    if (!current_.frame ||
        !converter_.convert(current_.frame.get(), world.pixels, static_cast<int>(world.rowBytes), world.width,
                            world.height))
        std::memset(world.pixels, 0, static_cast<size_t>(world.rowBytes) * static_cast<size_t>(world.height));
}

}  // namespace qt
