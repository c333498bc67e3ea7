/*
 * Wraps one descriptor from openRegularFileToRead, which the object owns and closes when
 * destroyed. Reads use pread at explicit offsets, so readers share no file position. Size queries
 * fstat the open descriptor rather than looking up the path again.
 */
#include "platform/ffmpeg/RegularFile.h"

#include "util/RegularFileReading.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ffmpeg {

int RegularFile::open(const std::string &nativePath, std::shared_ptr<const RegularFile> *file)
{
    file->reset();
    int descriptor = -1;
    off_t length = 0;
    switch (openRegularFileToRead(nativePath, descriptor, length)) {
    case RegularFileOpening::Opened: break;
    case RegularFileOpening::CannotOpen: return AVERROR(errno);
    case RegularFileOpening::NotRegular: return kErrorNotARegularFile;
    }
    file->reset(new RegularFile(descriptor, nativePath, static_cast<int64_t>(length)));
    return 0;
}

RegularFile::RegularFile(int descriptor, std::string nativePath, int64_t length)
    : fd(descriptor), openedPath(std::move(nativePath)), sizeWhenOpened(length)
{}

RegularFile::~RegularFile()
{
    ::close(fd);
}

int RegularFile::readAt(int64_t offset, uint8_t *buffer, int size) const
{
    if (offset < 0 || size < 0)
        return AVERROR(EINVAL);
    // A pread interrupted by a signal is retried; any other failure is returned as an FFmpeg code.
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, static_cast<size_t>(size), static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<int>(got);
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t RegularFile::size() const
{
    struct stat status;
    return ::fstat(fd, &status) == 0 ? static_cast<int64_t>(status.st_size) : AVERROR(errno);
}

bool RegularFile::isShortened() const
{
    const int64_t now = size();
    // A failed fstat gives a negative code, which counts as not shortened.
    return now >= 0 && now < sizeWhenOpened;
}

}  // namespace ffmpeg
