// The muxer of a movie file that a test writes. FFmpegPointers.h owns what
// the program reads; a file being written also has its own I/O to close.
#pragma once

#include "platform/ffmpeg/FFmpegPointers.h"

#include <memory>

namespace testmedia {

struct OutputContextDeleter {
    void operator()(AVFormatContext *format) const
    {
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;

}  // namespace testmedia
