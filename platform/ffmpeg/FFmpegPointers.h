// Owning pointers for the FFmpeg objects the platform layers keep.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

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

inline constexpr int kErrorTruncated = FFERRTAG('T', 'R', 'N', 'C');
// FFmpeg flagged a packet as corrupt, or its demuxer logged an error on the way.
inline constexpr int kErrorDamaged = FFERRTAG('D', 'M', 'G', 'D');

// FFmpeg's text for an error code, e.g. "No such file or directory".
std::string errorText(int code);

}  // namespace ffmpeg
