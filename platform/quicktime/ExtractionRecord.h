// Inside the layer: a movie audio extraction session. It delivers the first
// audio track of the movie, converted (resampled, mixed down or up) to the
// session's stream description, as 16-bit interleaved little-endian PCM.
// Decoding is set up at the first fill; the format can't change after it.
#pragma once

#include "platform/ffmpeg/AudioConverter.h"
#include "platform/ffmpeg/StreamDecoder.h"
#include "platform/quicktime/QtTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace qt {

struct ExtractionRecord {
public:
    ExtractionRecord(std::string path, int streamIndex, const AudioStreamBasicDescription &sourceFormat);

    OSStatus setProperty(QTPropertyClass propertyClass, QTPropertyID id, ByteCount size, const void *value);
    OSStatus getProperty(QTPropertyClass propertyClass, QTPropertyID id, ByteCount size, void *value,
                         ByteCount *sizeUsed);
    OSStatus fill(UInt32 *frameCount, AudioBufferList *buffers, UInt32 *flags);

private:
    OSStatus setFormat(ByteCount size, const void *value);
    OSStatus setLayout(ByteCount size, const void *value);
    OSStatus begin();
    OSStatus decodeUntil(size_t frames);
    size_t queuedFrames() const;

    std::string path_;
    int streamIndex_;
    AudioStreamBasicDescription format_;
    AudioChannelLayout layout_;
    Boolean allChannelsDiscrete_ = false;

    bool begun_ = false;
    bool ended_ = false;
    std::unique_ptr<ffmpeg::StreamDecoder> decoder_;
    std::unique_ptr<ffmpeg::AudioConverter> converter_;
    ffmpeg::FramePtr frame_;
    std::vector<uint8_t> queue_;  // converted bytes not yet delivered, from queueStart_
    size_t queueStart_ = 0;
    int64_t framesDelivered_ = 0;
};

}  // namespace qt
