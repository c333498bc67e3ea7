/*
 * Runs StreamDecoder::nextFrame on a worker thread that keeps at most queueDepth decoded frames in
 * a deque. The worker stops after the first negative result and records it in endResult. nextFrame
 * blocks until a frame or that result is available. The stream's properties are copied at
 * construction so the accessors need no lock. The destructor sets stopping, wakes the worker and
 * joins it.
 */
#include "platform/ffmpeg/DecodeAhead.h"

#include <system_error>

namespace ffmpeg {

DecodeAhead::DecodeAhead(std::unique_ptr<StreamDecoder> streamDecoder, size_t depth)
    : decoder(std::move(streamDecoder)), queueDepth(depth > 0 ? depth : 1),
      streamTimeBase(decoder->stream()->time_base), streamAverageFrameRate(decoder->stream()->avg_frame_rate),
      movieStartInStream(decoder->file().movieStartIn(decoder->stream()->time_base)),
      declaredWidth(decoder->stream()->codecpar->width), declaredHeight(decoder->stream()->codecpar->height)
{
    // std::thread throws std::system_error when no thread can be started.
    try {
        thread = std::thread(&DecodeAhead::run, this);
    } catch (const std::system_error &) {
        // Without a thread, frames are decoded when asked for.
    }
}

DecodeAhead::~DecodeAhead()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // stopping is set under the mutex so that the worker's wait cannot miss it, and the join
        // keeps the worker from outliving the decoder.
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void DecodeAhead::run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Decoding itself happens outside the lock, so the caller can take frames meanwhile.
            changed.wait(lock, [this] { return stopping || frames.size() < queueDepth; });
            if (stopping)
                return;
        }
        FramePtr frame(av_frame_alloc());
        const int result = frame ? decoder->nextFrame(frame.get()) : AVERROR(ENOMEM);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The first negative result, whether EOF or an error, is kept and ends the worker for
            // good.
            if (result < 0)
                endResult = result;
            else
                frames.push_back(std::move(frame));
        }
        changed.notify_all();
        if (result < 0)
            return;
    }
}

int DecodeAhead::nextFrame(AVFrame *frame)
{
    if (!thread.joinable())
        return endResult ? endResult : decoder->nextFrame(frame);
    std::unique_lock<std::mutex> lock(mutex);
    // Queued frames are handed out before endResult, so EOF arrives only after the last frame.
    changed.wait(lock, [this] { return !frames.empty() || endResult != 0; });
    if (frames.empty())
        return endResult;
    av_frame_move_ref(frame, frames.front().get());
    frames.pop_front();
    lock.unlock();
    // Wakes the worker, since the queue now has room.
    changed.notify_all();
    return 0;
}

}  // namespace ffmpeg
