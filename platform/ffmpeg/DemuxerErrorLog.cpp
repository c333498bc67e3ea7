#include "platform/ffmpeg/DemuxerErrorLog.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace ffmpeg {

namespace {

std::mutex watchedMutex;
std::unordered_map<const void *, bool> watched;  // format context -> damage was reported
std::once_flag callbackInstalled;

// The warning libavformat gives, for the demuxer's context, about each packet
// the demuxer flagged as corrupt; its first argument is the stream's index.
constexpr char kCorruptPacketWarning[] = "Packet corrupt (stream = %d";

bool isCorruptAudioOrVideoPacket(const AVFormatContext *context, const char *format, va_list arguments)
{
    if (std::strncmp(format, kCorruptPacketWarning, sizeof kCorruptPacketWarning - 1) != 0)
        return false;
    va_list copy;
    va_copy(copy, arguments);
    const int stream = va_arg(copy, int);
    va_end(copy);
    if (stream < 0 || static_cast<unsigned>(stream) >= context->nb_streams)
        return false;
    const AVMediaType type = context->streams[stream]->codecpar->codec_type;
    return type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO;
}

// Runs on the thread that logs, which for a watched context is the one
// reading it: the context may be looked at.
void noteErrors(void *context, int level, const char *format, va_list arguments)
{
    if (context && level <= AV_LOG_WARNING) {
        std::lock_guard<std::mutex> lock(watchedMutex);
        auto found = watched.find(context);
        if (found != watched.end() &&
            (level <= AV_LOG_ERROR ||
             isCorruptAudioOrVideoPacket(static_cast<const AVFormatContext *>(context), format, arguments)))
            found->second = true;
    }
    av_log_default_callback(context, level, format, arguments);
}

}  // namespace

void installDemuxerErrorLog()
{
    std::call_once(callbackInstalled, [] { av_log_set_callback(noteErrors); });
}

void watchDemuxerErrors(const AVFormatContext *format)
{
    installDemuxerErrorLog();
    std::lock_guard<std::mutex> lock(watchedMutex);
    watched[format] = false;
}

void unwatchDemuxerErrors(const AVFormatContext *format)
{
    std::lock_guard<std::mutex> lock(watchedMutex);
    watched.erase(format);
}

bool demuxerReportedDamage(const AVFormatContext *format)
{
    std::lock_guard<std::mutex> lock(watchedMutex);
    auto found = watched.find(format);
    return found != watched.end() && found->second;
}

}  // namespace ffmpeg
