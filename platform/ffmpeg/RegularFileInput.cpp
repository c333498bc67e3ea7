#include "platform/ffmpeg/RegularFileInput.h"

extern "C" {
#include <libavutil/avstring.h>
}

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace ffmpeg {

namespace {
constexpr int kBufferSize = 64 * 1024;

bool isRegular(const struct stat &status)
{
    return S_ISREG(status.st_mode);
}

using IoOpen = int (*)(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **);

IoOpen defaultIoOpen()
{
    static const IoOpen open = [] {
        AVFormatContext *context = avformat_alloc_context();
        const IoOpen found = context ? context->io_open : nullptr;
        avformat_free_context(context);
        return found;
    }();
    return open;
}

// Every demuxer but those that read other files named in the one they are
// given or named after it (concatenation scripts, playlists, manifests, a
// subtitle index and its subtitles): those open each file with a context of
// their own, which could wait on a FIFO. None of them is a movie.
const std::string &movieFormats()
{
    static const std::string names = [] {
        static const char *const kExcludedDemuxers[] = {"concat", "hls", "dash", "imf", "vobsub"};
        std::string list;
        void *state = nullptr;
        while (const AVInputFormat *format = av_demuxer_iterate(&state)) {
            bool skip = false;
            for (const char *name : kExcludedDemuxers)
                skip = skip || av_match_name(name, format->name);
            if (!skip)
                list += (list.empty() ? "" : ",") + std::string(format->name);
        }
        return list;
    }();
    return names;
}

// Files a demuxer opens besides the movie (the entries of a playlist or a
// concatenation script, the pictures of a sequence): regular files only.
int openRegularOnly(AVFormatContext *format, AVIOContext **io, const char *url, int flags, AVDictionary **options)
{
    const char *path = std::strncmp(url, "file:", 5) == 0 ? url + 5 : url;
    struct stat status;
    if (::stat(path, &status) == 0 && !isRegular(status))
        return kErrorNotARegularFile;
    const IoOpen open = defaultIoOpen();
    return open ? open(format, io, url, flags, options) : AVERROR(ENOSYS);
}
}  // namespace

RegularFileInput::~RegularFileInput()
{
    if (ioContext) {
        av_freep(&ioContext->buffer);
        avio_context_free(&ioContext);
    }
}

int RegularFileInput::open(const std::string &nativePath)
{
    std::shared_ptr<const RegularFile> file;
    const int result = RegularFile::open(nativePath, &file);
    return result < 0 ? result : open(std::move(file));
}

int RegularFileInput::open(std::shared_ptr<const RegularFile> file)
{
    regularFile = std::move(file);
    position = 0;
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    if (!buffer)
        return AVERROR(ENOMEM);
    ioContext =
        avio_alloc_context(buffer, kBufferSize, 0, this, &RegularFileInput::read, nullptr, &RegularFileInput::seek);
    if (!ioContext) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    return 0;
}

int RegularFileInput::read(void *opaque, uint8_t *buffer, int size)
{
    auto *input = static_cast<RegularFileInput *>(opaque);
    const int got = input->regularFile->readAt(input->position, buffer, size);
    // The end comes before the length the file had when opened only when
    // the file was cut short since: a failed read, not the movie's end.
    if (got == 0)
        return input->position < input->regularFile->openedSize() ? kErrorShortened : AVERROR_EOF;
    if (got > 0)
        input->position += got;
    return got;
}

// FFmpeg's avio_seek works out every position itself and asks for SEEK_SET
// only (with AVSEEK_FORCE or not), or for the size: anything else is refused.
int64_t RegularFileInput::seek(void *opaque, int64_t offset, int whence)
{
    auto *input = static_cast<RegularFileInput *>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return input->regularFile->size();
    case SEEK_SET:
        if (offset < 0)
            return AVERROR(EINVAL);
        input->position = offset;
        return offset;
    default: return AVERROR(EINVAL);
    }
}

int openRegularFileFormat(RegularFileInput &input, const std::string &nativePath, AVFormatContext **format)
{
    *format = nullptr;
    std::shared_ptr<const RegularFile> file;
    const int result = RegularFile::open(nativePath, &file);
    return result < 0 ? result : openRegularFileFormat(input, std::move(file), format);
}

int openRegularFileFormat(RegularFileInput &input, std::shared_ptr<const RegularFile> file, AVFormatContext **format)
{
    *format = nullptr;
    const std::string name = file->path();
    int result = input.open(std::move(file));
    if (result < 0)
        return result;
    AVFormatContext *context = avformat_alloc_context();
    if (!context)
        return AVERROR(ENOMEM);
    context->pb = input.io();
    context->io_open = openRegularOnly;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", movieFormats().c_str(), 0);
    // On failure FFmpeg frees the context (but not our I/O context).
    result = avformat_open_input(&context, name.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return result;
    *format = context;
    return 0;
}

}  // namespace ffmpeg
