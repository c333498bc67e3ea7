#include "platform/ffmpeg/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ffmpeg {

int RegularFile::open(const std::string &utf8Path, std::shared_ptr<const RegularFile> *file)
{
    file->reset();
    struct stat status;
    if (::stat(utf8Path.c_str(), &status) != 0)
        return AVERROR(errno);
    if (!S_ISREG(status.st_mode))
        return kErrorNotARegularFile;
    // Without blocking: a FIFO swapped in since the stat would wait here for a writer.
    const int descriptor = ::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return AVERROR(errno);
    std::shared_ptr<const RegularFile> opened(new RegularFile(descriptor, utf8Path));
    if (::fstat(descriptor, &status) != 0)
        return AVERROR(errno);
    if (!S_ISREG(status.st_mode))
        return kErrorNotARegularFile;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    *file = std::move(opened);
    return 0;
}

RegularFile::RegularFile(int descriptor, std::string utf8Path) : fd(descriptor), openedPath(std::move(utf8Path)) {}

RegularFile::~RegularFile()
{
    ::close(fd);
}

int RegularFile::readAt(int64_t offset, uint8_t *buffer, int size) const
{
    if (offset < 0 || size < 0)
        return AVERROR(EINVAL);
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

}  // namespace ffmpeg
