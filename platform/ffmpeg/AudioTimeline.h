// The audio of one track laid on the movie's time line: decoded, converted to
// 16-bit interleaved PCM at a chosen rate and channel count, with silence
// from the movie's start up to a first sample that comes later, and without
// samples that come before it. The movie starts where its earliest track
// does (MediaFile::movieStartIn), the same start its video is measured from,
// so every track read this way starts at movie time 0, as a movie's own
// audio does, and keeps its place beside the pictures.
#pragma once

#include "platform/ffmpeg/AudioConverter.h"
#include "platform/ffmpeg/StreamDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ffmpeg {

class AudioTimeline {
public:
    // Leading silence is handed out in pieces of at most this many sample frames.
    static constexpr int kSilencePiece = 4096;

    // `streamDecoder` must be open.
    AudioTimeline(std::unique_ptr<StreamDecoder> streamDecoder, int sampleRate, int channels);

    // Appends the next samples to `out`: the count of sample frames appended,
    // 0 once the track has ended and everything has been given, or the
    // negative code of a failed read or conversion.
    int next(std::vector<uint8_t> &out);

    int bytesPerFrame() const { return converter.bytesPerFrame(); }

private:
    void placeFirstFrame(const AVFrame *frame);
    void dropLeading(std::vector<uint8_t> &bytes);
    int append(std::vector<uint8_t> &bytes, std::vector<uint8_t> &out);
    int appendSilence(std::vector<uint8_t> &out);

    std::unique_ptr<StreamDecoder> decoder;
    AudioConverter converter;
    FramePtr decodedFrame;
    int64_t movieStartInStream;  // in the track's time base
    int outputRate;
    bool started = false;
    bool ended = false;
    int64_t silenceLeft = 0;    // sample frames of silence still to give before the track
    int64_t dropLeft = 0;       // sample frames from before the movie's start still to drop
    std::vector<uint8_t> held;  // the track's first samples, given after the silence
};

}  // namespace ffmpeg
