// Decodes a stream on a thread of its own, a few frames ahead of the caller,
// as a platform framework's reader does: the caller's nextFrame finds its
// frame ready while it was busy with the one before. Results and their
// order are those of the StreamDecoder it wraps.
#pragma once

#include "platform/ffmpeg/StreamDecoder.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace ffmpeg {

class DecodeAhead {
public:
    // `streamDecoder` must be open. `depth` frames at most wait decoded.
    DecodeAhead(std::unique_ptr<StreamDecoder> streamDecoder, size_t depth);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead &) = delete;
    DecodeAhead &operator=(const DecodeAhead &) = delete;

    // As StreamDecoder::nextFrame.
    int nextFrame(AVFrame *frame);

    AVRational timeBase() const { return streamTimeBase; }
    AVRational averageFrameRate() const { return streamAverageFrameRate; }
    // Where the movie starts, in the stream's time base (MediaFile::movieStartIn).
    int64_t movieStart() const { return movieStartInStream; }
    // The stream's picture size as its file declares it.
    int naturalWidth() const { return declaredWidth; }
    int naturalHeight() const { return declaredHeight; }

private:
    void run();

    std::unique_ptr<StreamDecoder> decoder;
    const size_t queueDepth;
    const AVRational streamTimeBase;
    const AVRational streamAverageFrameRate;
    const int64_t movieStartInStream;
    const int declaredWidth;
    const int declaredHeight;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<FramePtr> frames;
    int endResult = 0;  // AVERROR_EOF or a read error once the decoder has no more
    bool stopping = false;
    std::thread thread;  // not started if threads can't be made: decode in nextFrame then
};

}  // namespace ffmpeg
