#include "platform/ffmpeg/StreamDecoder.h"

#include "platform/ffmpeg/ThreadBudget.h"

namespace ffmpeg {

namespace {
constexpr int kMaxDamagedFramesInARow = 1000;
}

StreamDecoder::StreamDecoder(std::unique_ptr<MediaFile> file, int index)
    : mediaFile(std::move(file)), streamIndex(index), packet(av_packet_alloc())
{}

bool StreamDecoder::open(std::string *error)
{
    const AVCodecParameters *parameters = stream()->codecpar;
    const AVCodec *decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
        if (error)
            *error = "no decoder for the track's format";
        return false;
    }
    CodecContextPtr codec(avcodec_alloc_context3(decoder));
    if (!codec || !packet) {
        if (error)
            *error = errorText(AVERROR(ENOMEM));
        return false;
    }
    int result = avcodec_parameters_to_context(codec.get(), parameters);
    if (result >= 0) {
        codec->pkt_timebase = stream()->time_base;
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            // Pictures come out the same with threads, only sooner. Frame
            // threads hold a few pictures back until the end is drained.
            codec->thread_count = threadBudget().decoderThreads;
            codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        result = avcodec_open2(codec.get(), decoder, nullptr);
    }
    if (result < 0) {
        if (error)
            *error = errorText(result);
        return false;
    }
    codecContext = std::move(codec);
    return true;
}

int StreamDecoder::nextFrame(AVFrame *frame)
{
    int damagedInARow = 0;
    for (;;) {
        int result = avcodec_receive_frame(codecContext.get(), frame);
        if (result == 0)
            return 0;
        if (result == AVERROR_EOF)
            return endResult;
        if (result != AVERROR(EAGAIN)) {
            // A frame the decoder could not make: go on with the rest, unless
            // the decoder never recovers.
            if (++damagedInARow > kMaxDamagedFramesInARow)
                return result;
            continue;
        }
        if (draining)
            return endResult;
        result = mediaFile->readPacket(streamIndex, packet.get());
        if (result < 0) {
            // The end of the file, or a failed read: either way, the frames
            // the decoder holds back come first.
            draining = true;
            endResult = result;
            avcodec_send_packet(codecContext.get(), nullptr);
            continue;
        }
        avcodec_send_packet(codecContext.get(), packet.get());  // a rejected packet is skipped
        av_packet_unref(packet.get());
    }
}

}  // namespace ffmpeg
