#include "platform/quicktime/VideoRenderer.h"

#include "platform/ffmpeg/SaturatingTime.h"
#include "platform/quicktime/GWorldRecord.h"

#include <cstring>

namespace qt {

namespace {
// Frames looked at ahead of the picture by nextSampleTime before the oldest
// is taken as shown; keeps memory bounded for callers that look far ahead.
constexpr size_t kMaxPendingFrames = 16;
constexpr size_t kFramesDecodedAhead = 2;
}  // namespace

VideoRenderer::VideoRenderer(std::shared_ptr<const ffmpeg::RegularFile> movieFile, int streamIndex, TimeScale timeScale)
    : file(std::move(movieFile)), videoStream(streamIndex), movieTimeScale(timeScale > 0 ? timeScale : kMovieTimeScale)
{
    restart();
}

void VideoRenderer::restart()
{
    decoder.reset();
    pending.clear();
    show(TimedFrame{});
    times = FrameTimes();
    ended = true;
    // The file opened when the movie did: failing now is failing to read it.
    readResult = kReadErr;
    std::unique_ptr<ffmpeg::MediaFile> demuxer = ffmpeg::MediaFile::open(file, nullptr);
    if (!demuxer || videoStream >= demuxer->streamCount())
        return;
    auto streamDecoder = std::make_unique<ffmpeg::StreamDecoder>(std::move(demuxer), videoStream);
    if (!streamDecoder->open(nullptr))
        return;
    decoder = std::make_unique<ffmpeg::DecodeAhead>(std::move(streamDecoder), kFramesDecodedAhead);
    frameClock = ffmpeg::FrameClock(decoder->timeBase(), decoder->averageFrameRate());
    movieStart = decoder->movieStart();
    readResult = noErr;
    ended = false;
}

TimeValue64 VideoRenderer::movieTimeOf(const AVFrame *frame)
{
    const AVRational base = decoder->timeBase();
    const int64_t fromStart = av_sat_sub64(frameClock.timeOf(frame), movieStart);
    // The first frame is the picture at time 0 where it comes less than a
    // frame after the movie's start: where a sound track's lead-in (Opus's
    // pre-skip, AAC's priming) moved the times, muxers lay the first picture
    // of a movie whose tracks start together a few milliseconds after its
    // first sound, and such a movie does not start with a black picture.
    if (!times.started() && lessThanAFrameFromTheStart(frame, fromStart))
        return 0;
    // Exact where the movie's time scale is the stream's; else floor, so a
    // frame is never shown later than its own time. A time that lies beyond
    // the range from the start is held at its limit.
    return ffmpeg::saturatingRescale(fromStart, int64_t(base.num) * movieTimeScale, base.den, AV_ROUND_DOWN);
}

bool VideoRenderer::lessThanAFrameFromTheStart(const AVFrame *frame, int64_t fromStart) const
{
    // A frame lasts a period of the stream's average frame rate; where the
    // stream tells none (MPEG-4 part 2 in a transport stream), as long as its
    // packet says. A frame that tells neither is at the start only at 0.
    const AVRational rate = decoder->averageFrameRate();
    if (rate.num > 0 && rate.den > 0)
        return av_compare_ts(fromStart, decoder->timeBase(), 1, av_inv_q(rate)) < 0;
    if (frame->pkt_duration > 0)
        return fromStart < frame->pkt_duration;
    return fromStart <= 0;
}

bool VideoRenderer::decodeOne()
{
    if (ended)
        return false;
    ffmpeg::FramePtr frame(av_frame_alloc());
    const int result = frame ? decoder->nextFrame(frame.get()) : AVERROR(ENOMEM);
    if (result < 0) {
        // A failed read ends the pictures too, and is kept to be told.
        ended = true;
        if (result != AVERROR_EOF)
            readResult = kReadErr;
        return false;
    }
    const TimeValue64 time = times.next(movieTimeOf(frame.get()));
    pending.push_back(TimedFrame{std::move(frame), time});
    return true;
}

void VideoRenderer::show(TimedFrame frame)
{
    current = std::move(frame);
    ++currentSerial;
}

void VideoRenderer::advanceTo(TimeValue64 time)
{
    if (current.frame && time < current.time)
        restart();
    for (;;) {
        if (pending.empty() && !decodeOne())
            return;
        if (pending.front().time > time)
            return;
        show(std::move(pending.front()));
        pending.pop_front();
    }
}

TimeValue64 VideoRenderer::nextSampleTime(TimeValue64 time, bool orAt)
{
    auto after = [&](TimeValue64 sample) { return sample > time || (orAt && sample == time); };
    if (orAt && current.frame && current.time == time)
        return time;
    for (const TimedFrame &frame : pending)
        if (after(frame.time))
            return frame.time;
    while (decodeOne()) {
        if (after(pending.back().time))
            return pending.back().time;
        if (pending.size() > kMaxPendingFrames) {
            show(std::move(pending.front()));
            pending.pop_front();
        }
    }
    return -1;
}

void VideoRenderer::draw(GWorldRecord &world)
{
    if (drawnSerial == currentSerial && drawnWorld == &world)
        return;
    drawnSerial = currentSerial;
    drawnWorld = &world;
    if (!current.frame || !converter.convert(current.frame.get(), world.pixels, static_cast<int>(world.rowBytes),
                                             world.width, world.height))
        std::memset(world.pixels, 0, static_cast<size_t>(world.rowBytes) * static_cast<size_t>(world.height));
}

}  // namespace qt
