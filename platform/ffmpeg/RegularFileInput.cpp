#include "platform/ffmpeg/RegularFileInput.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ffmpeg {

namespace {
constexpr int kBufferSize = 64 * 1024;

bool isRegular(const struct stat &status)
{
    return S_ISREG(status.st_mode);
}
}  // namespace

RegularFileInput::~RegularFileInput()
{
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

int RegularFileInput::open(const std::string &utf8Path)
{
    struct stat status;
    if (::stat(utf8Path.c_str(), &status) != 0)
        return AVERROR(errno);
    if (!isRegular(status))
        return kErrorNotARegularFile;
    // Without blocking: a FIFO swapped in since the stat would wait here for a writer.
    fd_ = ::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        return AVERROR(errno);
    if (::fstat(fd_, &status) != 0)
        return AVERROR(errno);
    if (!isRegular(status))
        return kErrorNotARegularFile;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);

    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    if (!buffer)
        return AVERROR(ENOMEM);
    io_ = avio_alloc_context(buffer, kBufferSize, 0, this, &RegularFileInput::read, nullptr, &RegularFileInput::seek);
    if (!io_) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    return 0;
}

int RegularFileInput::read(void *opaque, uint8_t *buffer, int size)
{
    auto *input = static_cast<RegularFileInput *>(opaque);
    for (;;) {
        const ssize_t got = ::read(input->fd_, buffer, static_cast<size_t>(size));
        if (got > 0)
            return static_cast<int>(got);
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t RegularFileInput::seek(void *opaque, int64_t offset, int whence)
{
    auto *input = static_cast<RegularFileInput *>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat status;
        return ::fstat(input->fd_, &status) == 0 ? static_cast<int64_t>(status.st_size) : AVERROR(errno);
    }
    const off_t position = ::lseek(input->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : static_cast<int64_t>(position);
}

int openRegularFileFormat(RegularFileInput &input, const std::string &utf8Path, AVFormatContext **format)
{
    *format = nullptr;
    int result = input.open(utf8Path);
    if (result < 0)
        return result;
    AVFormatContext *context = avformat_alloc_context();
    if (!context)
        return AVERROR(ENOMEM);
    context->pb = input.io();
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure FFmpeg frees the context (but not our I/O context).
    result = avformat_open_input(&context, utf8Path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return result;
    *format = context;
    return 0;
}

}  // namespace ffmpeg
