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
    // `decoder` must be open. `depth` frames at most wait decoded.
    DecodeAhead(std::unique_ptr<StreamDecoder> decoder, size_t depth);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead &) = delete;
    DecodeAhead &operator=(const DecodeAhead &) = delete;

    // As StreamDecoder::nextFrame.
    int nextFrame(AVFrame *frame);

    AVRational timeBase() const { return timeBase_; }
    AVRational averageFrameRate() const { return averageFrameRate_; }
    // Where the movie starts, in the stream's time base (MediaFile::movieStartIn).
    int64_t movieStart() const { return movieStart_; }
    // The stream's picture size as its file declares it.
    int naturalWidth() const { return naturalWidth_; }
    int naturalHeight() const { return naturalHeight_; }

private:
    void run();

    std::unique_ptr<StreamDecoder> decoder_;
    const size_t depth_;
    const AVRational timeBase_;
    const AVRational averageFrameRate_;
    const int64_t movieStart_;
    const int naturalWidth_;
    const int naturalHeight_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FramePtr> frames_;
    int endResult_ = 0;  // AVERROR_EOF or a read error once the decoder has no more
    bool stopping_ = false;
    std::thread thread_;  // not started if threads can't be made: decode in nextFrame then
};

}  // namespace ffmpeg
