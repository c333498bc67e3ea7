// Decodes one stream of a media file into frames, in presentation order.
#pragma once

#include "platform/ffmpeg/MediaFile.h"

#include <memory>
#include <string>

namespace ffmpeg {

class StreamDecoder {
public:
    StreamDecoder(std::unique_ptr<MediaFile> file, int index);

    // Finds and opens the stream's decoder; false and a reason when there is none.
    bool open(std::string *error);

    // The next decoded frame. 0, AVERROR_EOF after the last frame, or the
    // negative code of a failed read of the file, after the frames decoded
    // from the packets read before it. A packet the decoder rejects is
    // skipped: one damaged sample doesn't end the stream.
    int nextFrame(AVFrame *frame);

    const AVStream *stream() const { return mediaFile->stream(streamIndex); }
    const MediaFile &file() const { return *mediaFile; }
    const AVCodecContext *codec() const { return codecContext.get(); }

private:
    std::unique_ptr<MediaFile> mediaFile;
    int streamIndex;
    CodecContextPtr codecContext;
    PacketPtr packet;
    bool draining = false;
    int endResult = AVERROR_EOF;  // once draining: what follows the last frame
};

}  // namespace ffmpeg
