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

ExtractionRecord::ExtractionRecord(std::string path, std::vector<int> streams,
                                   const AudioStreamBasicDescription &sourceFormat)
    : path_(std::move(path)), streams_(std::move(streams))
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
    const int rate = static_cast<int>(format_.mSampleRate);
    const int channels = static_cast<int>(format_.mChannelsPerFrame);
    for (int stream : streams_) {
        std::unique_ptr<ffmpeg::MediaFile> file = ffmpeg::MediaFile::open(path_, nullptr);
        if (!file || stream >= file->streamCount())
            return kReadErr;
        auto decoder = std::make_unique<ffmpeg::StreamDecoder>(std::move(file), stream);
        if (!decoder->open(nullptr))
            return kFormatNotSupportedErr;
        tracks_.push_back(std::make_unique<ffmpeg::AudioTimeline>(std::move(decoder), rate, channels));
    }
    trackEnded_.assign(tracks_.size(), false);
    if (tracks_.size() > 1) {
        mix_ = ffmpeg::AudioMix::create(static_cast<int>(tracks_.size()), rate, channels, nullptr);
        if (!mix_)
            return memFullErr;
    }
    return tracks_.empty() ? kNoAudioErr : noErr;
}

size_t ExtractionRecord::queuedFrames() const
{
    return (queue_.size() - queueStart_) / format_.mBytesPerFrame;
}

OSStatus ExtractionRecord::mixMore()
{
    // Feed the track the mix has had least of, so that none runs far ahead.
    int behind = -1;
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (!trackEnded_[i] && (behind < 0 || mix_->added(int(i)) < mix_->added(behind)))
            behind = static_cast<int>(i);
    if (behind >= 0) {
        std::vector<uint8_t> piece;
        const int frames = tracks_[size_t(behind)]->next(piece);
        if (frames < 0)
            return kReadErr;
        if (frames == 0) {
            trackEnded_[size_t(behind)] = true;
            if (mix_->end(behind) < 0)
                return kReadErr;
        } else if (mix_->add(behind, piece.data(), frames) < 0) {
            return kReadErr;
        }
    }
    const int taken = mix_->take(queue_);
    if (taken == AVERROR_EOF || (taken == 0 && behind < 0))
        ended_ = true;
    else if (taken < 0)
        return kReadErr;
    return noErr;
}

OSStatus ExtractionRecord::decodeUntil(size_t frames)
{
    if (queueStart_ > 0) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<ptrdiff_t>(queueStart_));
        queueStart_ = 0;
    }
    while (!ended_ && queuedFrames() < frames) {
        if (mix_) {
            const OSStatus result = mixMore();
            if (result != noErr)
                return result;
            continue;
        }
        const int made = tracks_.front()->next(queue_);
        if (made < 0)
            return kReadErr;
        if (made == 0)
            ended_ = true;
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
        if (result != noErr) {
            mix_.reset();
            tracks_.clear();
            return result;
        }
    }
    if (tracks_.empty())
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
