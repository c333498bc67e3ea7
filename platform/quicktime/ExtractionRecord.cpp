#include "platform/quicktime/ExtractionRecord.h"

#include "platform/common/FaultPoints.h"
#include "platform/quicktime/SampleDescription.h"

#include <cstring>

namespace qt {

namespace {

constexpr int kMaxChannels = 8;
constexpr double kMaxSampleRate = 768000.0;

// 16-bit interleaved integer PCM, the one format this layer makes.
AudioStreamBasicDescription pcmFormat(double sampleRate, UInt32 channels)
{
    AudioStreamBasicDescription format{};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    format.mBytesPerPacket = 2 * channels;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 2 * channels;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 16;
    return format;
}

AudioChannelLayout layoutFor(UInt32 channels)
{
    AudioChannelLayout layout{};
    layout.mChannelLayoutTag = channels == 1   ? kAudioChannelLayoutTag_Mono
                               : channels == 2 ? kAudioChannelLayoutTag_Stereo
                                               : kAudioChannelLayoutTag_DiscreteInOrder | channels;
    return layout;
}

std::string faultPoint(const char *operation, QTPropertyID id)
{
    const char name[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
    return std::string("qt.MovieAudioExtraction") + operation + "Property." + name;
}

}  // namespace

ExtractionRecord::ExtractionRecord(std::string path, int streamIndex, const AudioStreamBasicDescription &sourceFormat)
    : path_(std::move(path)), streamIndex_(streamIndex)
{
    const UInt32 channels = std::min<UInt32>(std::max<UInt32>(sourceFormat.mChannelsPerFrame, 1), kMaxChannels);
    format_ = pcmFormat(sourceFormat.mSampleRate > 0 ? sourceFormat.mSampleRate : 48000.0, channels);
    layout_ = layoutFor(channels);
}

OSStatus ExtractionRecord::setFormat(ByteCount size, const void *value)
{
    if (size != sizeof(AudioStreamBasicDescription))
        return kPropertySizeErr;
    AudioStreamBasicDescription format;
    std::memcpy(&format, value, sizeof format);
    const UInt32 channels = format.mChannelsPerFrame;
    const UInt32 forbidden = kAudioFormatFlagIsFloat | kAudioFormatFlagIsBigEndian | kAudioFormatFlagIsNonInterleaved;
    const bool usable = format.mFormatID == kAudioFormatLinearPCM &&
                        (format.mFormatFlags & kAudioFormatFlagIsSignedInteger) && !(format.mFormatFlags & forbidden) &&
                        format.mBitsPerChannel == 16 && channels >= 1 && channels <= kMaxChannels &&
                        format.mBytesPerFrame == 2 * channels && format.mFramesPerPacket == 1 &&
                        format.mBytesPerPacket == format.mBytesPerFrame && format.mSampleRate >= 1.0 &&
                        format.mSampleRate <= kMaxSampleRate && format.mSampleRate == int(format.mSampleRate);
    if (!usable)
        return kFormatNotSupportedErr;
    format_ = format;
    return noErr;
}

OSStatus ExtractionRecord::setLayout(ByteCount size, const void *value)
{
    if (size < sizeof(AudioChannelLayout))
        return kPropertySizeErr;
    AudioChannelLayout layout;
    std::memcpy(&layout, value, sizeof layout);
    // The layout must describe as many channels as the format carries.
    if (channelsOfLayout(layout, size) != format_.mChannelsPerFrame)
        return kFormatNotSupportedErr;
    layout_ = layout;
    return noErr;
}

OSStatus ExtractionRecord::setProperty(QTPropertyClass propertyClass, QTPropertyID id, ByteCount size,
                                       const void *value)
{
    if (faults::hit(faultPoint("Set", id).c_str()))
        return kFaultErr;
    if (!value)
        return paramErr;
    if (begun_)
        return kNotSettableErr;
    if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Movie &&
        id == kQTMovieAudioExtractionMoviePropertyID_AllChannelsDiscrete) {
        if (size != sizeof(Boolean))
            return kPropertySizeErr;
        allChannelsDiscrete_ = *static_cast<const Boolean *>(value);
        return noErr;
    }
    if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Audio &&
        id == kQTMovieAudioExtractionAudioPropertyID_AudioStreamBasicDescription)
        return setFormat(size, value);
    if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Audio &&
        id == kQTMovieAudioExtractionAudioPropertyID_AudioChannelLayout)
        return setLayout(size, value);
    return kPropertyNotSupportedErr;
}

OSStatus ExtractionRecord::getProperty(QTPropertyClass propertyClass, QTPropertyID id, ByteCount size, void *value,
                                       ByteCount *sizeUsed)
{
    if (faults::hit(faultPoint("Get", id).c_str()))
        return kFaultErr;
    if (!value)
        return paramErr;
    TimeRecord now{framesDelivered_, static_cast<TimeScale>(format_.mSampleRate), 0};
    const void *source = nullptr;
    ByteCount propertySize = 0;
    if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Movie &&
        id == kQTMovieAudioExtractionMoviePropertyID_AllChannelsDiscrete) {
        source = &allChannelsDiscrete_;
        propertySize = sizeof allChannelsDiscrete_;
    } else if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Movie &&
               id == kQTMovieAudioExtractionMoviePropertyID_CurrentTime) {
        source = &now;
        propertySize = sizeof now;
    } else if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Audio &&
               id == kQTMovieAudioExtractionAudioPropertyID_AudioStreamBasicDescription) {
        source = &format_;
        propertySize = sizeof format_;
    } else if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Audio &&
               id == kQTMovieAudioExtractionAudioPropertyID_AudioChannelLayout) {
        source = &layout_;
        propertySize = sizeof layout_;
    } else {
        return kPropertyNotSupportedErr;
    }
    if (size != propertySize)
        return kPropertySizeErr;
    std::memcpy(value, source, propertySize);
    if (sizeUsed)
        *sizeUsed = propertySize;
    return noErr;
}

OSStatus ExtractionRecord::begin()
{
    begun_ = true;
    std::unique_ptr<ffmpeg::MediaFile> file = ffmpeg::MediaFile::open(path_, nullptr);
    if (!file || streamIndex_ >= file->streamCount())
        return kReadErr;
    auto decoder = std::make_unique<ffmpeg::StreamDecoder>(std::move(file), streamIndex_);
    if (!decoder->open(nullptr))
        return kFormatNotSupportedErr;
    decoder_ = std::move(decoder);
    converter_ = std::make_unique<ffmpeg::AudioConverter>(static_cast<int>(format_.mSampleRate),
                                                          static_cast<int>(format_.mChannelsPerFrame));
    frame_.reset(av_frame_alloc());
    return frame_ ? noErr : memFullErr;
}

size_t ExtractionRecord::queuedFrames() const
{
    return (queue_.size() - queueStart_) / format_.mBytesPerFrame;
}

OSStatus ExtractionRecord::decodeUntil(size_t frames)
{
    if (queueStart_ > 0) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<ptrdiff_t>(queueStart_));
        queueStart_ = 0;
    }
    while (!ended_ && queuedFrames() < frames) {
        const int result = decoder_->nextFrame(frame_.get());
        if (result == AVERROR_EOF) {
            ended_ = true;
            if (converter_->flush(queue_) < 0)
                return kReadErr;
            break;
        }
        if (result < 0)
            return kReadErr;
        const int made = converter_->convert(frame_.get(), queue_);
        av_frame_unref(frame_.get());
        if (made < 0)
            return kReadErr;
    }
    return noErr;
}

OSStatus ExtractionRecord::fill(UInt32 *frameCount, AudioBufferList *buffers, UInt32 *flags)
{
    if (flags)
        *flags = 0;
    if (!frameCount || !buffers || buffers->mNumberBuffers != 1 || !buffers->mBuffers[0].mData)
        return paramErr;
    if (faults::hit(faultpoint::kFillBuffer))
        return kFaultErr;
    if (!begun_) {
        const OSStatus result = begin();
        if (result != noErr)
            return result;
    }
    if (!decoder_)
        return kReadErr;
    AudioBuffer &buffer = buffers->mBuffers[0];
    if (faults::hit(faultpoint::kFillEmpty)) {
        *frameCount = 0;
        buffer.mDataByteSize = 0;
        return noErr;
    }
    const size_t wanted = std::min<size_t>(*frameCount, buffer.mDataByteSize / format_.mBytesPerFrame);
    const OSStatus result = decodeUntil(wanted);
    if (result != noErr)
        return result;
    const size_t frames = std::min(wanted, queuedFrames());
    const size_t bytes = frames * format_.mBytesPerFrame;
    if (bytes > 0)
        std::memcpy(buffer.mData, queue_.data() + queueStart_, bytes);
    queueStart_ += bytes;
    framesDelivered_ += static_cast<int64_t>(frames);
    *frameCount = static_cast<UInt32>(frames);
    buffer.mDataByteSize = static_cast<UInt32>(bytes);
    buffer.mNumberChannels = format_.mChannelsPerFrame;
    const bool lastFrames = frames > 0 && ended_ && queuedFrames() == 0;
    if (flags && ((frames == 0 && ended_) || (lastFrames && faults::hit(faultpoint::kFillCompletesWithFrames))))
        *flags |= kQTMovieAudioExtractionComplete;
    return noErr;
}

}  // namespace qt
