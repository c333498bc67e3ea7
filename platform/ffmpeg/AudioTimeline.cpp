/*
 * Lays one decoded track on the movie's time line. The first decoded frame's timestamp, measured
 * from the movie's start, sets either leading silence or a count of leading samples to drop. next
 * gives, in order, silence in pieces, then any held first samples, then freshly decoded and
 * converted samples. Converted bytes pass through dropLeading before they are appended, and a read
 * or conversion error ends the track.
 */
#include "platform/ffmpeg/AudioTimeline.h"

#include "platform/ffmpeg/SaturatingTime.h"

#include <algorithm>

namespace ffmpeg {

AudioTimeline::AudioTimeline(std::unique_ptr<StreamDecoder> streamDecoder, int sampleRate, int channels)
    : decoder(std::move(streamDecoder)), converter(sampleRate, channels), decodedFrame(av_frame_alloc()),
      movieStartInStream(decoder->file().movieStartIn(decoder->stream()->time_base)), outputRate(sampleRate)
{}

void AudioTimeline::placeFirstFrame(const AVFrame *frame)
{
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return;  // nothing says where it starts: at the movie's start
    // Measured from the start in the track's own time base, then turned into
    // sample frames: a time beyond the range from the start is held at its limit.
    const int64_t offset = saturatingRescale(av_sat_sub64(pts, movieStartInStream), decoder->stream()->time_base,
                                             AVRational{1, outputRate}, AV_ROUND_NEAR_INF);
    // Suppose the time base is 1/1000, the start is 0 and the output rate is 48000: a pts of 500
    // gives 24000 frames of silence, and a pts of -20 gives 960 frames to drop.
    if (offset > 0)
        silenceLeft = offset;
    else
        dropLeft = av_sat_sub64(0, offset);
}

void AudioTimeline::dropLeading(std::vector<uint8_t> &bytes)
{
    if (dropLeft <= 0)
        return;
    // Only whole sample frames are dropped; with 4096 stereo bytes (1024 frames) and 1500 to drop,
    // all the bytes go and 476 frames remain to drop.
    const int64_t frames = static_cast<int64_t>(bytes.size()) / bytesPerFrame();
    const int64_t dropped = std::min(frames, dropLeft);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(dropped * bytesPerFrame()));
    dropLeft -= dropped;
}

int AudioTimeline::append(std::vector<uint8_t> &bytes, std::vector<uint8_t> &out)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
    // The returned count is in whole sample frames, not bytes.
    const int frames = static_cast<int>(bytes.size() / static_cast<size_t>(bytesPerFrame()));
    bytes.clear();
    return frames;
}

int AudioTimeline::appendSilence(std::vector<uint8_t> &out)
{
    // Silence is capped per call, so 24000 frames come out as five pieces of 4096 and a last one
    // of 3520.
    const int64_t frames = std::min<int64_t>(silenceLeft, kSilencePiece);
    out.resize(out.size() + static_cast<size_t>(frames) * static_cast<size_t>(bytesPerFrame()), 0);
    silenceLeft -= frames;
    return static_cast<int>(frames);
}

int AudioTimeline::next(std::vector<uint8_t> &out)
{
    // Silence always precedes the held first samples, and both come before anything newly decoded.
    if (silenceLeft > 0)
        return appendSilence(out);
    if (!held.empty())
        return append(held, out);
    std::vector<uint8_t> bytes;
    while (!ended) {
        // A frame that could not be allocated reads as ENOMEM.
        const int result = decodedFrame ? decoder->nextFrame(decodedFrame.get()) : AVERROR(ENOMEM);
        if (result == AVERROR_EOF) {
            ended = true;
            // At the end of the stream, the converter's held-back samples still go through the
            // drop and append steps below; ended makes later calls return 0.
            const int flushed = converter.flush(bytes);
            if (flushed < 0)
                return flushed;
        } else if (result < 0) {
            ended = true;
            return result;
        } else {
            // Only the first decoded frame places the track, and it does so before any of its
            // samples are converted.
            if (!started) {
                started = true;
                placeFirstFrame(decodedFrame.get());
            }
            const int made = converter.convert(decodedFrame.get(), bytes);
            av_frame_unref(decodedFrame.get());
            if (made < 0) {
                ended = true;
                return made;
            }
        }
        dropLeading(bytes);
        // The loop goes on decoding when the converter held everything back or the whole chunk was
        // dropped.
        if (bytes.empty())
            continue;
        // Silence can be pending here only just after placeFirstFrame set it, so these first
        // samples wait in `held` while the silence is handed out piece by piece.
        if (silenceLeft > 0) {
            held = std::move(bytes);
            return appendSilence(out);
        }
        return append(bytes, out);
    }
    // Reached only once the track has ended and nothing is left to give.
    return 0;
}

}  // namespace ffmpeg
