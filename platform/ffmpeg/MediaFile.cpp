#include "platform/ffmpeg/MediaFile.h"

#include "platform/ffmpeg/DemuxerErrorLog.h"
#include "platform/ffmpeg/FirstSound.h"
#include "platform/ffmpeg/OggPages.h"

#include <cstring>
#include <limits>

namespace ffmpeg {

std::unique_ptr<MediaFile> MediaFile::open(const std::string &nativePath, std::string *error)
{
    auto input = std::make_unique<RegularFileInput>();
    AVFormatContext *opened = nullptr;
    const int result = openRegularFileFormat(*input, nativePath, &opened);
    return withStreamInfo(std::move(input), opened, result, error, SoundStart::FirstSound);
}

std::unique_ptr<MediaFile> MediaFile::open(std::shared_ptr<const RegularFile> file, std::string *error,
                                           SoundStart soundStart)
{
    auto input = std::make_unique<RegularFileInput>();
    AVFormatContext *opened = nullptr;
    const int result = file ? openRegularFileFormat(*input, std::move(file), &opened) : AVERROR(EINVAL);
    return withStreamInfo(std::move(input), opened, result, error, soundStart);
}

std::unique_ptr<MediaFile> MediaFile::withStreamInfo(std::unique_ptr<RegularFileInput> input, AVFormatContext *opened,
                                                     int result, std::string *error, SoundStart soundStart)
{
    if (result < 0) {
        if (error)
            *error = errorText(result);
        return nullptr;
    }
    FormatContextPtr format(opened);
    watchDemuxerErrors(format.get());
    std::unique_ptr<MediaFile> file(new MediaFile(std::move(input), std::move(format)));
    result = avformat_find_stream_info(file->formatContext.get(), nullptr);
    if (result < 0) {
        if (error)
            *error = errorText(result);
        return nullptr;
    }
    file->findMovieStart(soundStart);
    return file;
}

MediaFile::MediaFile(std::unique_ptr<RegularFileInput> input, FormatContextPtr format)
    : fileInput(std::move(input)), formatContext(std::move(format))
{}

MediaFile::~MediaFile()
{
    unwatchDemuxerErrors(formatContext.get());
}

bool MediaFile::isAttachedPicture(const AVStream *stream)
{
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

void MediaFile::findMovieStart(SoundStart soundStart)
{
    bool found = false;
    auto keepIfEarlier = [&](int64_t start, AVRational timeBase) {
        // Kept in the earliest track's own time base: exact for that track.
        if (!found || av_compare_ts(start, timeBase, movieStart, movieStartTimeBase) < 0) {
            movieStart = start;
            movieStartTimeBase = timeBase;
            found = true;
        }
    };
    auto startsOfTracks = [&](AVMediaType kind, auto &&keep) {
        for (int index = 0; index < streamCount(); ++index) {
            const AVStream *track = stream(index);
            if (!isAttachedPicture(track) && track->codecpar->codec_type == kind && track->start_time != AV_NOPTS_VALUE)
                keep(index, track);
        }
    };
    startsOfTracks(AVMEDIA_TYPE_VIDEO,
                   [&](int, const AVStream *track) { keepIfEarlier(track->start_time, track->time_base); });
    // A lead-in that the decoder drops only moves a sound track's start
    // later: it is looked for only where the track's first packet comes
    // before every track seen so far.
    startsOfTracks(AVMEDIA_TYPE_AUDIO, [&](int index, const AVStream *track) {
        int64_t start = track->start_time;
        const bool earliestSoFar = !found || av_compare_ts(start, track->time_base, movieStart, movieStartTimeBase) < 0;
        if (soundStart == SoundStart::FirstSound && earliestSoFar) {
            const int64_t firstSound = firstSoundTime(file(), index);
            if (firstSound != AV_NOPTS_VALUE && firstSound > start)
                start = firstSound;
        }
        keepIfEarlier(start, track->time_base);
    });
    if (!found && formatContext->start_time != AV_NOPTS_VALUE)
        movieStart = formatContext->start_time;
}

int64_t MediaFile::movieStartIn(AVRational timeBase) const
{
    // FFmpeg gives INT64_MIN for a start that the time base can't hold.
    const int64_t start = av_rescale_q_rnd(movieStart, movieStartTimeBase, timeBase, AV_ROUND_DOWN);
    return start == std::numeric_limits<int64_t>::min() ? 0 : start;
}

bool MediaFile::isAudioOrVideo(int streamIndex) const
{
    if (streamIndex < 0 || streamIndex >= streamCount())
        return false;
    const AVMediaType type = formatContext->streams[streamIndex]->codecpar->codec_type;
    return type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO;
}

bool MediaFile::isOgg() const
{
    return std::strcmp(formatContext->iformat->name, "ogg") == 0;
}

bool MediaFile::endsBeforeItsIndex() const
{
    // Demuxers treat a cut-off file as its end; where the index of any track
    // (an mp4 or mov sample table, or the entries an AVI demuxer notes as it
    // reads) reaches beyond the file, samples are lost. Every pass reads the
    // whole file, so every pass fails, as it does for a damaged packet of any
    // track: a damaged last sample may come through a parser unflagged.
    const int64_t fileSize = formatContext->pb ? avio_size(formatContext->pb) : 0;
    if (fileSize <= 0)
        return false;
    for (int index = 0; index < streamCount(); ++index) {
        AVStream *stream = formatContext->streams[index];
        const int entries = avformat_index_get_entries_count(stream);
        if (!isAudioOrVideo(index) || entries <= 0)
            continue;
        const AVIndexEntry *last = avformat_index_get_entry(stream, entries - 1);
        if (last && last->size > 0 && last->pos + last->size > fileSize)
            return true;
    }
    return false;
}

int MediaFile::endOfFile() const
{
    // Some demuxers report a failed read of the file as its end.
    if (formatContext->pb && formatContext->pb->error < 0 && formatContext->pb->error != AVERROR_EOF)
        return formatContext->pb->error;
    // Whatever was read, the file cut short since it was opened is not the movie.
    if (file()->isShortened())
        return kErrorShortened;
    if (demuxerReportedDamage(formatContext.get()))
        return kErrorDamaged;
    if (endsBeforeItsIndex() || (isOgg() && endsInsideAnOggPage(*file())))
        return kErrorTruncated;
    return AVERROR_EOF;
}

int MediaFile::readPacket(int streamIndex, AVPacket *packet)
{
    for (;;) {
        const int result = av_read_frame(formatContext.get(), packet);
        if (result == AVERROR_EOF)
            return endOfFile();
        if (result < 0)
            return result;
        // A cut-off packet of any track shows the file is cut off there.
        if ((packet->flags & AV_PKT_FLAG_CORRUPT) && isAudioOrVideo(packet->stream_index)) {
            av_packet_unref(packet);
            return kErrorDamaged;
        }
        if (packet->stream_index == streamIndex)
            return 0;
        av_packet_unref(packet);
    }
}

}  // namespace ffmpeg
