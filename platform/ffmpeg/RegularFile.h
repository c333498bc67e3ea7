// A regular file opened once, as a movie opened from a file is: whatever
// later happens to its path (another file renamed over it, the file
// deleted), what was opened stays readable to the end. Every reader of it
// reads the one open file at a position of its own, so each pass of an
// importer reads the same bytes from its start, and none names the path again.
#pragma once

#include "platform/ffmpeg/Errors.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ffmpeg {

class RegularFile {
public:
    // Opens the file at `nativePath` (the file system's bytes) for reading:
    // 0 and the file in *file, or a negative FFmpeg code: kErrorNotARegularFile
    // for anything that is not a regular file (refused before anything could
    // wait on it), the system's error for a path that can't be opened.
    static int open(const std::string &nativePath, std::shared_ptr<const RegularFile> *file);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    // Reads up to `size` bytes at `offset`: the count read, 0 at the end of
    // the file, or a negative FFmpeg code. Safe from several threads at once.
    int readAt(int64_t offset, uint8_t *buffer, int size) const;
    // The file's size now, or a negative FFmpeg code.
    int64_t size() const;
    // Its size when it was opened: a reader that finds less was cut short.
    int64_t openedSize() const { return sizeWhenOpened; }
    // Whether the file now holds fewer bytes than when it was opened.
    bool isShortened() const;

    // The name it was opened by: the demuxers' hint to its format.
    const std::string &path() const { return openedPath; }

private:
    RegularFile(int descriptor, std::string nativePath, int64_t length);

    int fd;
    std::string openedPath;
    int64_t sizeWhenOpened;
};

}  // namespace ffmpeg
