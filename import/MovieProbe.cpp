#include "import/MovieProbe.h"

#include "platform/ffmpeg/DemuxerErrorLog.h"
#include "platform/ffmpeg/Errors.h"
#include "platform/ffmpeg/FFmpegPointers.h"
#include "platform/ffmpeg/RegularFileInput.h"
#include "util/FileSystemPath.h"

#include <wx/filename.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

const char *const kAudioTrackName = "Audio Track 1";
const char *const kVideoTrackName = "Video Track 1";

// Index of the first stream of `type`, or -1. Other kinds of stream are skipped.
int firstStreamOf(const AVFormatContext *input, AVMediaType type)
{
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == type)
            return static_cast<int>(i);
    }
    return -1;
}

// A private decoder context made from the stream's parameters and opened, so
// that its values are what opening the decoder leaves there. Null when any
// step fails.
ffmpeg::CodecContextPtr openDecoder(const AVStream *stream, const AVCodec *decoder)
{
    ffmpeg::CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (context == nullptr || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0 ||
        avcodec_open2(context.get(), decoder, nullptr) < 0)
        return nullptr;
    return context;
}

}  // namespace

void initFFmpeg()
{
    // Formats and codecs register themselves since FFmpeg 4. What the
    // importers learn from FFmpeg's log is set up here, before any worker.
    ffmpeg::installDemuxerErrorLog();
}

int probeMovie(const wxString &path, std::shared_ptr<ffmpegMovieInfo> &info)
{
    info->path = path;

    // A path that has no bytes in the file system's encoding names no file,
    // whatever the toolkit's own file functions would make of it.
    const std::string nativePath = toFileSystem(path);
    if (nativePath.empty())
        return kProbeNoFileSize;

    const wxFileName name(path);
    const wxULongLong size = name.GetSize();
    info->size = size.GetValue();
    // The toolkit's "no size" value is also the size of a 4,294,967,295-byte
    // file, so whether there is a file to read is asked on its own.
    if (!name.FileExists())
        return kProbeNoFileSize;

    // Declared before the codec contexts so that the input is closed last,
    // and the file it reads through after it. Only a regular file is opened:
    // a FIFO or a device put in the file's place would make the window wait.
    ffmpeg::RegularFileInput fileInput;
    AVFormatContext *opened = nullptr;
    const int result = ffmpeg::openRegularFileFormat(fileInput, nativePath, &opened);
    const ffmpeg::FormatContextPtr input(opened);
    if (result == ffmpeg::kErrorNotARegularFile)
        return kProbeNoFileSize;
    if (result < 0)
        return kProbeOpenFailed;

    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return kProbeNoStreamInfo;

    const int videoIndex = firstStreamOf(input.get(), AVMEDIA_TYPE_VIDEO);
    if (videoIndex < 0)
        return kProbeNoVideoStream;

    ffmpeg::CodecContextPtr audio;
    const int audioIndex = firstStreamOf(input.get(), AVMEDIA_TYPE_AUDIO);
    if (audioIndex >= 0) {
        const AVStream *stream = input->streams[audioIndex];
        const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (decoder == nullptr)
            return kProbeNoAudioDecoder;
        audio = openDecoder(stream, decoder);
        if (audio == nullptr)
            return kProbeAudioDecoderFailed;

        AudioTrackInfo track;
        track.channels = audio->ch_layout.nb_channels;
        track.sampleRate = audio->sample_rate;
        track.name = kAudioTrackName;
        track.type = wxString::FromUTF8(decoder->name);
        info->audioTracks.push_back(track);
    }

    const AVStream *stream = input->streams[videoIndex];
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr)
        return kProbeNoVideoDecoder;
    const ffmpeg::CodecContextPtr video = openDecoder(stream, decoder);
    if (video == nullptr)
        return kProbeVideoDecoderFailed;

    VideoTrackInfo track;
    track.width = video->width;
    track.height = video->height;
    track.frameRateNum = stream->avg_frame_rate.num;
    track.frameRateDen = stream->avg_frame_rate.den;
    track.name = kVideoTrackName;
    track.type = wxString::FromUTF8(decoder->name);
    info->videoTracks.push_back(track);

    info->duration = static_cast<double>(input->duration) / 1000000.0;
    return 0;
}

wxString getLibavcodecVersion()
{
    return wxString::Format("%d.%d.%d", LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR, LIBAVCODEC_VERSION_MICRO);
}
