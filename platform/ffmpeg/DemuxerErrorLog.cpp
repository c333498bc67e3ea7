#include "platform/ffmpeg/DemuxerErrorLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>
#include <unordered_map>

namespace ffmpeg {

namespace {

std::mutex watchedMutex;
std::unordered_map<const void *, bool> watched;  // format context -> an error was logged
std::once_flag callbackInstalled;

void noteErrors(void *context, int level, const char *format, va_list arguments)
{
    if (context && level <= AV_LOG_ERROR) {
        std::lock_guard<std::mutex> lock(watchedMutex);
        auto found = watched.find(context);
        if (found != watched.end())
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

bool demuxerReportedError(const AVFormatContext *format)
{
    std::lock_guard<std::mutex> lock(watchedMutex);
    auto found = watched.find(format);
    return found != watched.end() && found->second;
}

}  // namespace ffmpeg
