// Owning pointers for the FFmpeg objects the platform layers keep.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace ffmpeg {

struct FormatContextDeleter {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct SwrDeleter {
    void operator()(SwrContext *context) const { swr_free(&context); }
};
struct SwsDeleter {
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;

// A picture that av_image_alloc made: its planes lie in one buffer, which
// starts at the first plane and goes with the holder.
class ImageBuffer {
public:
    ImageBuffer() = default;
    ~ImageBuffer() { reset(); }
    ImageBuffer(const ImageBuffer &) = delete;
    ImageBuffer &operator=(const ImageBuffer &) = delete;

    // Makes the picture anew: av_image_alloc's result, the buffer's size or a
    // negative AVERROR code, which leaves the holder empty.
    int allocate(int width, int height, AVPixelFormat format, int alignment)
    {
        reset();
        const int result = av_image_alloc(planes_, lineSizes_, width, height, format, alignment);
        if (result < 0)
            clear();
        return result;
    }

    void reset()
    {
        av_freep(&planes_[0]);
        clear();
    }

    bool empty() const { return planes_[0] == nullptr; }
    uint8_t *const *planes() const { return planes_; }
    const int *lineSizes() const { return lineSizes_; }

private:
    void clear()
    {
        for (int plane = 0; plane < 4; ++plane) {
            planes_[plane] = nullptr;
            lineSizes_[plane] = 0;
        }
    }

    uint8_t *planes_[4] = {};
    int lineSizes_[4] = {};
};

}  // namespace ffmpeg
