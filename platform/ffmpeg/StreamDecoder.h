// Decodes one stream of a media file into frames, in presentation order.
#pragma once

#include "platform/ffmpeg/Errors.h"
#include "platform/ffmpeg/MediaFile.h"

#include <memory>
#include <string>

namespace ffmpeg {

class StreamDecoder {
public:
    StreamDecoder(std::unique_ptr<MediaFile> file, int index);

    // Finds and opens the stream's decoder; false and a reason when there is none.
    bool open(std::string *error);

    // The next decoded frame. 0, AVERROR_EOF after the last frame, or a
    // negative code: that of a failed read of the file (MediaFile::readPacket),
    // after the frames decoded from the packets read before it; the decoder's
    // own when it refuses a packet, after the frames it gave before; or
    // kErrorTruncated after the last frame when that frame, decoded from the
    // stream's last packet, is one the decoder concealed damage in (a picture
    // cut short with the file). Concealment elsewhere is the decoder's affair.
    int nextFrame(AVFrame *frame);

    const AVStream *stream() const { return mediaFile->stream(streamIndex); }
    const MediaFile &file() const { return *mediaFile; }
    const AVCodecContext *codec() const { return codecContext.get(); }

private:
    int refuse(int result);
    int endOfStream();

    std::unique_ptr<MediaFile> mediaFile;
    int streamIndex;
    CodecContextPtr codecContext;
    PacketPtr packet;
    bool draining = false;
    bool refused = false;         // the decoder refused a packet: nothing more comes
    int endResult = AVERROR_EOF;  // once draining or refused: what follows the last frame
    int64_t packetsSent = 0;
    int64_t concealedPacket = 0;  // the packet of the latest frame with concealed damage
};

}  // namespace ffmpeg
