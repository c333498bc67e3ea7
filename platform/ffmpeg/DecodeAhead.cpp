#include "platform/ffmpeg/DecodeAhead.h"

#include <system_error>

namespace ffmpeg {

DecodeAhead::DecodeAhead(std::unique_ptr<StreamDecoder> decoder, size_t depth)
    : decoder_(std::move(decoder)), depth_(depth > 0 ? depth : 1), timeBase_(decoder_->stream()->time_base),
      averageFrameRate_(decoder_->stream()->avg_frame_rate),
      movieStart_(decoder_->file().movieStartIn(decoder_->stream()->time_base)),
      naturalWidth_(decoder_->stream()->codecpar->width), naturalHeight_(decoder_->stream()->codecpar->height)
{
    try {
        thread_ = std::thread(&DecodeAhead::run, this);
    } catch (const std::system_error &) {
        // Without a thread, frames are decoded when asked for.
    }
}

DecodeAhead::~DecodeAhead()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void DecodeAhead::run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || frames_.size() < depth_; });
            if (stopping_)
                return;
        }
        FramePtr frame(av_frame_alloc());
        const int result = frame ? decoder_->nextFrame(frame.get()) : AVERROR(ENOMEM);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (result < 0)
                endResult_ = result;
            else
                frames_.push_back(std::move(frame));
        }
        changed_.notify_all();
        if (result < 0)
            return;
    }
}

int DecodeAhead::nextFrame(AVFrame *frame)
{
    if (!thread_.joinable() && !stopping_)
        return endResult_ ? endResult_ : decoder_->nextFrame(frame);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !frames_.empty() || endResult_ != 0; });
    if (frames_.empty())
        return endResult_;
    av_frame_move_ref(frame, frames_.front().get());
    frames_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return 0;
}

}  // namespace ffmpeg
