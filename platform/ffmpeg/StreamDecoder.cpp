#include "platform/ffmpeg/StreamDecoder.h"

#include "platform/ffmpeg/ThreadBudget.h"

namespace ffmpeg {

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
    for (;;) {
        if (refused)
            return endResult;
        int result = avcodec_receive_frame(codecContext.get(), frame);
        if (result == 0) {
            if (frame->decode_error_flags != 0)
                concealedPacket = frame->reordered_opaque;
            return 0;
        }
        if (result == AVERROR_EOF)
            return endOfStream();
        if (result != AVERROR(EAGAIN))
            return refuse(result);
        if (draining)
            return endOfStream();
        result = mediaFile->readPacket(streamIndex, packet.get());
        if (result < 0) {
            // The end of the file, or a failed read: either way, the frames
            // the decoder holds back come first.
            draining = true;
            endResult = result;
            avcodec_send_packet(codecContext.get(), nullptr);
            continue;
        }
        // Each frame carries the number of the packet it was decoded from.
        codecContext->reordered_opaque = ++packetsSent;
        result = avcodec_send_packet(codecContext.get(), packet.get());
        av_packet_unref(packet.get());
        if (result < 0 && result != AVERROR(EAGAIN))
            return refuse(result);
    }
}

int StreamDecoder::refuse(int result)
{
    // What the decoder still holds may come from packets after the damage.
    refused = true;
    endResult = result;
    return endResult;
}

int StreamDecoder::endOfStream()
{
    // A picture the decoder had to patch up, decoded from the stream's last
    // packet, is one that the end of the file cuts short.
    if (endResult == AVERROR_EOF && packetsSent > 0 && concealedPacket == packetsSent)
        endResult = kErrorTruncated;
    return endResult;
}

}  // namespace ffmpeg
