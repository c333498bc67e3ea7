// Opening a movie for FFmpeg from a regular file only. A FIFO, a device or a
// folder is refused before anything could wait on it (RegularFile). FFmpeg
// then reads through the open file and never opens the path itself.
#pragma once

#include "platform/ffmpeg/FFmpegPointers.h"
#include "platform/ffmpeg/RegularFile.h"

#include <memory>
#include <string>

namespace ffmpeg {

// Holds the open file and the I/O context FFmpeg reads it through, at a
// position of its own; outlives the format context that uses it.
class RegularFileInput {
public:
    RegularFileInput() = default;
    ~RegularFileInput();
    RegularFileInput(const RegularFileInput &) = delete;
    RegularFileInput &operator=(const RegularFileInput &) = delete;

    // Opens the file at the path: 0, or a negative FFmpeg code (RegularFile::open).
    int open(const std::string &nativePath);
    // Reads a file already open, from its start: 0, or AVERROR(ENOMEM).
    int open(std::shared_ptr<const RegularFile> file);

    // For avformat_open_input: the I/O context goes into AVFormatContext::pb.
    AVIOContext *io() const { return ioContext; }
    const std::shared_ptr<const RegularFile> &file() const { return regularFile; }

private:
    static int read(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);

    std::shared_ptr<const RegularFile> regularFile;
    int64_t position = 0;
    AVIOContext *ioContext = nullptr;
};

// avformat_open_input on a regular file, reading through `input`: the
// path's extension still helps to recognise the format. Local files only,
// and no concatenation scripts or playlists that name other files; any other
// file a demuxer opens (a picture of a sequence) must be a regular file too.
int openRegularFileFormat(RegularFileInput &input, const std::string &nativePath, AVFormatContext **format);
// The same on a file already open, read from its start through `input`.
int openRegularFileFormat(RegularFileInput &input, std::shared_ptr<const RegularFile> file, AVFormatContext **format);

}  // namespace ffmpeg
