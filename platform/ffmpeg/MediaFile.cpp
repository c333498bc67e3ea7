#include "platform/ffmpeg/MediaFile.h"

namespace ffmpeg {

std::string errorText(int code)
{
    if (code == kErrorTruncated)
        return "the file ends before its last sample";
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::unique_ptr<MediaFile> MediaFile::open(const std::string &utf8Path, std::string *error)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext *raw = nullptr;
    int result = avformat_open_input(&raw, utf8Path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        if (error)
            *error = errorText(result);
        return nullptr;
    }
    FormatContextPtr format(raw);
    result = avformat_find_stream_info(format.get(), nullptr);
    if (result < 0) {
        if (error)
            *error = errorText(result);
        return nullptr;
    }
    return std::unique_ptr<MediaFile>(new MediaFile(std::move(format)));
}

bool MediaFile::isAttachedPicture(const AVStream *stream)
{
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

bool MediaFile::endsBeforeItsIndex(int streamIndex) const
{
    // Demuxers treat a cut-off file as its end; where the stream's index
    // (an mp4 or mov sample table) reaches beyond the file, samples are lost.
    AVStream *stream = format_->streams[streamIndex];
    const int entries = avformat_index_get_entries_count(stream);
    if (entries <= 0 || !format_->pb)
        return false;
    const AVIndexEntry *last = avformat_index_get_entry(stream, entries - 1);
    const int64_t fileSize = avio_size(format_->pb);
    return last && fileSize > 0 && last->size > 0 && last->pos + last->size > fileSize;
}

int MediaFile::readPacket(int streamIndex, AVPacket *packet)
{
    for (;;) {
        const int result = av_read_frame(format_.get(), packet);
        if (result == AVERROR_EOF) {
            // Some demuxers report a failed read of the file as its end.
            if (format_->pb && format_->pb->error < 0 && format_->pb->error != AVERROR_EOF)
                return format_->pb->error;
            return endsBeforeItsIndex(streamIndex) ? kErrorTruncated : AVERROR_EOF;
        }
        if (result < 0)
            return result;
        if (packet->stream_index == streamIndex)
            return 0;
        av_packet_unref(packet);
    }
}

}  // namespace ffmpeg
