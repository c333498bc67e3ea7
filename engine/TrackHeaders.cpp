/*
 * Fills the two track headers of a movie file from the stream parameters. Each header starts out
 * zeroed and named by its format with index 0.
 */
#include "engine/TrackHeaders.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr const char *kAudioTrackName = "Tolv Audio Track %d";
constexpr const char *kVideoTrackName = "Tolv Video Track %d";
constexpr int kBitsPerSample = 16;

tolv_track_header emptyHeader(const char *nameFormat)
{
    tolv_track_header header;
    // Zeroed whole, so every field left unset, the name's padding included, is 0.
    std::memset(&header, 0, sizeof header);
    header.index = 0;
    std::snprintf(header.name, sizeof header.name, nameFormat, header.index);
    return header;
}

}  // namespace

bool makeAudioTrackHeader(const VideoStreamParams &params, size_t dataSize, tolv_track_header &header)
{
    // Checked before the header is touched, so on false it keeps what it held.
    if (dataSize > std::numeric_limits<uint32_t>::max())
        return false;
    header = emptyHeader(kAudioTrackName);
    header.audio.channels = params.channels;
    header.audio.sample_rate = params.sampleRate;
    // The sample size is fixed at 16 bits whatever the parameters hold.
    header.audio.bits_per_sample = kBitsPerSample;
    header.audio.data_size = static_cast<uint32_t>(dataSize);
    return true;
}

tolv_track_header makeVideoTrackHeader(const VideoStreamParams &params)
{
    tolv_track_header header = emptyHeader(kVideoTrackName);
    header.video.width = params.outputWidth;
    header.video.height = params.outputHeight;
    header.video.time_base_num = params.timeBaseNum;
    header.video.time_base_den = params.timeBaseDen;
    header.video.bitrate = params.bitrate;
    return header;
}
