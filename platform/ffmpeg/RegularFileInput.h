// Opening a movie for FFmpeg from a regular file only. A FIFO, a device or a
// folder is refused before anything could wait on it: the path is examined
// first, then opened without blocking and examined again through the open
// descriptor, so a FIFO put in its place in between is refused too. FFmpeg
// then reads through the descriptor and never opens the path itself.
#pragma once

#include "platform/ffmpeg/FFmpegPointers.h"

#include <string>

namespace ffmpeg {

// Holds the descriptor and the I/O context FFmpeg reads through; outlives
// the format context that uses it.
class RegularFileInput {
public:
    RegularFileInput() = default;
    ~RegularFileInput();
    RegularFileInput(const RegularFileInput &) = delete;
    RegularFileInput &operator=(const RegularFileInput &) = delete;

    // 0, or a negative FFmpeg code: AVERROR(EINVAL) for anything that is not
    // a regular file, the system's error for a path that can't be opened.
    int open(const std::string &utf8Path);

    // For avformat_open_input: the I/O context goes into AVFormatContext::pb.
    AVIOContext *io() const { return ioContext; }

private:
    static int read(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);

    int fd = -1;
    AVIOContext *ioContext = nullptr;
};

// avformat_open_input on a regular file, reading through `input`: the
// path's extension still helps to recognise the format. Local files only,
// and no concatenation scripts or playlists that name other files; any other
// file a demuxer opens (a picture of a sequence) must be a regular file too.
int openRegularFileFormat(RegularFileInput &input, const std::string &utf8Path, AVFormatContext **format);

// The text of the refusal of anything but a regular file.
inline constexpr const char kNotARegularFileText[] = "the path is not a regular file";
inline constexpr int kErrorNotARegularFile = FFERRTAG('N', 'R', 'E', 'G');

}  // namespace ffmpeg
