// Inside the layer: a movie audio extraction session. It delivers the
// movie's audio from time 0: its enabled sound tracks, each on the movie's
// time line and converted (resampled, mixed down or up) to the session's
// stream description, summed into one as 16-bit interleaved little-endian
// PCM. Decoding is set up at the first fill; the format can't change after it.
#pragma once

#include "platform/ffmpeg/AudioMix.h"
#include "platform/ffmpeg/AudioTimeline.h"
#include "platform/ffmpeg/RegularFile.h"
#include "platform/quicktime/QtTypes.h"

#include <memory>
#include <vector>

namespace qt {

struct ExtractionRecord {
public:
    // `streams`: the tracks to mix, at least one; the session's format starts
    // out as `sourceFormat`, the first track's.
    ExtractionRecord(std::shared_ptr<const ffmpeg::RegularFile> movieFile, std::vector<int> streams,
                     const AudioStreamBasicDescription &sourceFormat);

    OSStatus setProperty(QTPropertyClass propertyClass, QTPropertyID id, ByteCount size, const void *value);
    OSStatus getProperty(QTPropertyClass propertyClass, QTPropertyID id, ByteCount size, void *value,
                         ByteCount *sizeUsed);
    OSStatus fill(UInt32 *frameCount, AudioBufferList *buffers, UInt32 *flags);

private:
    OSStatus setFormat(ByteCount size, const void *value);
    OSStatus setLayout(ByteCount size, const void *value);
    OSStatus begin();
    OSStatus decodeUntil(size_t frames);
    OSStatus mixMore();
    size_t queuedFrames() const;

    std::shared_ptr<const ffmpeg::RegularFile> file;  // the movie's, read by each track's own demuxer
    std::vector<int> soundStreams;
    AudioStreamBasicDescription outputFormat;
    AudioChannelLayout outputLayout;
    Boolean allChannelsDiscrete = false;

    bool begun = false;
    bool ended = false;
    std::vector<std::unique_ptr<ffmpeg::AudioTimeline>> tracks;
    std::vector<bool> trackEnded;
    std::unique_ptr<ffmpeg::AudioMix> mix;  // with two tracks or more
    std::vector<uint8_t> queue;             // converted bytes not yet delivered, from queueStart
    size_t queueStart = 0;
    int64_t framesDelivered = 0;
};

}  // namespace qt
