// A movie file opened for demuxing. Local files only: the layers never follow
// a path into the network or another protocol.
#pragma once

#include "platform/ffmpeg/FFmpegPointers.h"

#include <memory>
#include <string>

namespace ffmpeg {

class MediaFile {
public:
    // Opens the file and reads its stream information; null and a reason on failure.
    static std::unique_ptr<MediaFile> open(const std::string &utf8Path, std::string *error);

    AVFormatContext *context() const { return format_.get(); }
    int streamCount() const { return static_cast<int>(format_->nb_streams); }
    const AVStream *stream(int index) const { return format_->streams[index]; }
    static bool isAttachedPicture(const AVStream *stream);

    // The next packet of stream `streamIndex`, skipping those of other
    // streams. 0, AVERROR_EOF at the end of the file, or another negative code
    // when reading the file itself failed (kErrorTruncated: the file ends
    // before samples its index lists).
    int readPacket(int streamIndex, AVPacket *packet);

private:
    bool endsBeforeItsIndex(int streamIndex) const;

    explicit MediaFile(FormatContextPtr format) : format_(std::move(format)) {}
    FormatContextPtr format_;
};

}  // namespace ffmpeg
