// Decodes one stream of a media file into frames, in presentation order.
#pragma once

#include "platform/ffmpeg/MediaFile.h"

#include <memory>
#include <string>

namespace ffmpeg {

class StreamDecoder {
public:
    StreamDecoder(std::unique_ptr<MediaFile> file, int streamIndex);

    // Finds and opens the stream's decoder; false and a reason when there is none.
    bool open(std::string *error);

    // The next decoded frame. 0, AVERROR_EOF after the last frame, or the
    // negative code of a failed read of the file. A packet the decoder rejects
    // is skipped: one damaged sample doesn't end the stream.
    int nextFrame(AVFrame *frame);

    const AVStream *stream() const { return file_->stream(streamIndex_); }
    const MediaFile &file() const { return *file_; }
    const AVCodecContext *codec() const { return codec_.get(); }

private:
    std::unique_ptr<MediaFile> file_;
    int streamIndex_;
    CodecContextPtr codec_;
    PacketPtr packet_;
    bool draining_ = false;
};

}  // namespace ffmpeg
