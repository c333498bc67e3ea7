/*
 * Implements one movie audio extraction session. Properties set the output PCM format and channel
 * layout until the first fill; that fill runs begin, which opens a demuxer and a StreamDecoder for
 * each sound stream and wraps each in an AudioTimeline at the output rate and channel count,
 * adding an AudioMix when there are two tracks or more. Converted bytes collect in queue, and
 * queueStart marks where the undelivered bytes begin. fill copies as many whole frames as the
 * caller's buffer holds, counts them in framesDelivered (read back as the 'time' property), and
 * reports completion once the source has ended and nothing is left.
 */
#include "platform/quicktime/ExtractionRecord.h"

#include "platform/quicktime/SampleDescription.h"
#include "util/FaultPoints.h"

#include <cstring>

namespace qt {

namespace {

// Upper bounds that setFormat accepts; the constructor also caps a source's channel count at
// kMaxChannels.
constexpr int kMaxChannels = 8;
constexpr double kMaxSampleRate = 768000.0;

// 16-bit interleaved integer PCM, the one format this layer makes.
AudioStreamBasicDescription pcmFormat(double sampleRate, UInt32 channels)
{
    // Value-initialised, so every field not set below is zero when getProperty copies the whole
    // struct out.
    AudioStreamBasicDescription format{};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    // Two bytes a sample and one frame a packet: stereo gives 4 bytes for each frame and each
    // packet.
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
    // Mono and stereo use their named tags; above two channels the tag is a discrete one with the
    // count in its low bits, so 6 channels give DiscreteInOrder | 6.
    layout.mChannelLayoutTag = channels == 1   ? kAudioChannelLayoutTag_Mono
                               : channels == 2 ? kAudioChannelLayoutTag_Stereo
                                               : kAudioChannelLayoutTag_DiscreteInOrder | channels;
    return layout;
}

// Spells the property's four-character code high byte first after the operation, so "Get" with
// 'asbd' gives "qt.MovieAudioExtractionGetProperty.asbd".
std::string faultPoint(const char *operation, QTPropertyID id)
{
    const char name[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
    return std::string("qt.MovieAudioExtraction") + operation + "Property." + name;
}

}  // namespace

ExtractionRecord::ExtractionRecord(std::shared_ptr<const ffmpeg::RegularFile> movieFile, std::vector<int> streams,
                                   const AudioStreamBasicDescription &sourceFormat)
    : file(std::move(movieFile)), soundStreams(std::move(streams))
{
    // The channel count is held to 1..kMaxChannels, so a source reporting 0 channels gets mono and
    // one reporting 12 gets 8; a rate of zero or less falls back to 48000.
    const UInt32 channels = std::min<UInt32>(std::max<UInt32>(sourceFormat.mChannelsPerFrame, 1), kMaxChannels);
    outputFormat = pcmFormat(sourceFormat.mSampleRate > 0 ? sourceFormat.mSampleRate : 48000.0, channels);
    outputLayout = layoutFor(channels);
}

OSStatus ExtractionRecord::setFormat(ByteCount size, const void *value)
{
    // Only the exact struct size is taken.
    if (size != sizeof(AudioStreamBasicDescription))
        return kPropertySizeErr;
    AudioStreamBasicDescription format;
    std::memcpy(&format, value, sizeof format);
    const UInt32 channels = format.mChannelsPerFrame;
    const UInt32 forbidden = kAudioFormatFlagIsFloat | kAudioFormatFlagIsBigEndian | kAudioFormatFlagIsNonInterleaved;
    // Only packed, interleaved, native-endian 16-bit signed integer PCM with 1..8 channels and
    // consistent byte counts passes. The rate must be a whole number from 1 to kMaxSampleRate,
    // because begin and getProperty turn it into an int and a TimeScale; 44100.5 is refused.
    const bool usable = format.mFormatID == kAudioFormatLinearPCM &&
                        (format.mFormatFlags & kAudioFormatFlagIsSignedInteger) && !(format.mFormatFlags & forbidden) &&
                        format.mBitsPerChannel == 16 && channels >= 1 && channels <= kMaxChannels &&
                        format.mBytesPerFrame == 2 * channels && format.mFramesPerPacket == 1 &&
                        format.mBytesPerPacket == format.mBytesPerFrame && format.mSampleRate >= 1.0 &&
                        format.mSampleRate <= kMaxSampleRate && format.mSampleRate == int(format.mSampleRate);
    if (!usable)
        return kFormatNotSupportedErr;
    // Only the format changes here; the layout set before stays as it is.
    outputFormat = format;
    return noErr;
}

OSStatus ExtractionRecord::setLayout(ByteCount size, const void *value)
{
    // A layout may run past the struct with further channel descriptions, so only a lower bound is
    // checked, and channelsOfLayout is given the full size to read them.
    if (size < sizeof(AudioChannelLayout))
        return kPropertySizeErr;
    AudioChannelLayout layout;
    std::memcpy(&layout, value, sizeof layout);
    // The layout must describe as many channels as the format carries.
    if (channelsOfLayout(layout, size) != outputFormat.mChannelsPerFrame)
        return kFormatNotSupportedErr;
    outputLayout = layout;
    return noErr;
}

OSStatus ExtractionRecord::setProperty(QTPropertyClass propertyClass, QTPropertyID id, ByteCount size,
                                       const void *value)
{
    // The fault check runs before any argument check, so a test can fail any property by its code.
    if (faults::hit(faultPoint("Set", id).c_str()))
        return kFaultErr;
    if (!value)
        return paramErr;
    // Once decoding has begun nothing can change; format and layout take effect only at the first
    // fill.
    if (begun)
        return kNotSettableErr;
    if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Movie &&
        id == kQTMovieAudioExtractionMoviePropertyID_AllChannelsDiscrete) {
        if (size != sizeof(Boolean))
            return kPropertySizeErr;
        // Stored as given and only read back by getProperty.
        allChannelsDiscrete = *static_cast<const Boolean *>(value);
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
    // Frames delivered so far, with the output rate as the time scale: 96000 frames at 48000 Hz
    // read as value 96000, scale 48000, which is 2 seconds.
    TimeRecord now{framesDelivered, static_cast<TimeScale>(outputFormat.mSampleRate), 0};
    const void *source = nullptr;
    ByteCount propertySize = 0;
    if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Movie &&
        id == kQTMovieAudioExtractionMoviePropertyID_AllChannelsDiscrete) {
        source = &allChannelsDiscrete;
        propertySize = sizeof allChannelsDiscrete;
    } else if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Movie &&
               id == kQTMovieAudioExtractionMoviePropertyID_CurrentTime) {
        source = &now;
        propertySize = sizeof now;
    } else if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Audio &&
               id == kQTMovieAudioExtractionAudioPropertyID_AudioStreamBasicDescription) {
        source = &outputFormat;
        propertySize = sizeof outputFormat;
    } else if (propertyClass == kQTPropertyClass_MovieAudioExtraction_Audio &&
               id == kQTMovieAudioExtractionAudioPropertyID_AudioChannelLayout) {
        source = &outputLayout;
        propertySize = sizeof outputLayout;
    } else {
        return kPropertyNotSupportedErr;
    }
    // Every property here must be read with exactly its size, the layout included.
    if (size != propertySize)
        return kPropertySizeErr;
    std::memcpy(value, source, propertySize);
    if (sizeUsed)
        *sizeUsed = propertySize;
    return noErr;
}

OSStatus ExtractionRecord::begin()
{
    // Set before anything can fail, so even a failed begin leaves the properties fixed.
    begun = true;
    const int rate = static_cast<int>(outputFormat.mSampleRate);
    const int channels = static_cast<int>(outputFormat.mChannelsPerFrame);
    for (int stream : soundStreams) {
        // Each stream gets a demuxer of its own over the shared file, so the tracks read at their
        // own pace.
        std::unique_ptr<ffmpeg::MediaFile> demuxer = ffmpeg::MediaFile::open(file, nullptr);
        // A failure part way returns with the tracks opened so far; fill discards them.
        if (!demuxer || stream >= demuxer->streamCount())
            return kReadErr;
        auto decoder = std::make_unique<ffmpeg::StreamDecoder>(std::move(demuxer), stream);
        if (!decoder->open(nullptr))
            return kFormatNotSupportedErr;
        tracks.push_back(std::make_unique<ffmpeg::AudioTimeline>(std::move(decoder), rate, channels));
    }
    trackEnded.assign(tracks.size(), false);
    // A single track is read straight into the queue; only two tracks or more go through a mix.
    if (tracks.size() > 1) {
        mix = ffmpeg::AudioMix::create(static_cast<int>(tracks.size()), rate, channels, nullptr);
        if (!mix)
            return memFullErr;
    }
    return tracks.empty() ? kNoAudioErr : noErr;
}

// Whole frames waiting from queueStart to the end of the queue.
size_t ExtractionRecord::queuedFrames() const
{
    return (queue.size() - queueStart) / outputFormat.mBytesPerFrame;
}

// Feeds one piece to the mix and then moves what the mix has ready into the queue. With tracks
// that have added 4800 and 2400 frames, the second is fed next; on a tie the lower index wins.
// behind stays -1 once every track has ended.
OSStatus ExtractionRecord::mixMore()
{
    // Feed the track the mix has had least of, so that none runs far ahead.
    int behind = -1;
    for (size_t i = 0; i < tracks.size(); ++i)
        if (!trackEnded[i] && (behind < 0 || mix->added(int(i)) < mix->added(behind)))
            behind = static_cast<int>(i);
    if (behind >= 0) {
        std::vector<uint8_t> piece;
        const int frames = tracks[size_t(behind)]->next(piece);
        if (frames < 0)
            return kReadErr;
        // Zero frames from a track marks its end, and the mix is told that no more input comes for
        // it.
        if (frames == 0) {
            trackEnded[size_t(behind)] = true;
            if (mix->end(behind) < 0)
                return kReadErr;
        } else if (mix->add(behind, piece.data(), frames) < 0) {
            return kReadErr;
        }
    }
    // AVERROR_EOF from take ends the session; so does an empty take when no track is left to feed,
    // since nothing more can arrive.
    const int taken = mix->take(queue);
    if (taken == AVERROR_EOF || (taken == 0 && behind < 0))
        ended = true;
    else if (taken < 0)
        return kReadErr;
    return noErr;
}

// Drops the delivered bytes first so the queue holds only what is pending, then decodes until
// `frames` whole frames wait or the source has ended. With a mix each step goes through mixMore; a
// single track's next writes straight into the queue, and zero frames from it ends the session.
OSStatus ExtractionRecord::decodeUntil(size_t frames)
{
    if (queueStart > 0) {
        queue.erase(queue.begin(), queue.begin() + static_cast<ptrdiff_t>(queueStart));
        queueStart = 0;
    }
    while (!ended && queuedFrames() < frames) {
        if (mix) {
            const OSStatus result = mixMore();
            if (result != noErr)
                return result;
            continue;
        }
        const int made = tracks.front()->next(queue);
        if (made < 0)
            return kReadErr;
        if (made == 0)
            ended = true;
    }
    return noErr;
}

OSStatus ExtractionRecord::fill(UInt32 *frameCount, AudioBufferList *buffers, UInt32 *flags)
{
    // Cleared first, so every return, errors included, leaves the flags at 0.
    if (flags)
        *flags = 0;
    // Only a single buffer of interleaved data is accepted.
    if (!frameCount || !buffers || buffers->mNumberBuffers != 1 || !buffers->mBuffers[0].mData)
        return paramErr;
    if (faults::hit(faultpoint::kFillBuffer))
        return kFaultErr;
    // The first fill opens decoding. On failure the tracks and mix made so far are dropped while
    // begun stays set, so later fills stop at the empty-tracks check with kReadErr.
    if (!begun) {
        const OSStatus result = begin();
        if (result != noErr) {
            mix.reset();
            tracks.clear();
            return result;
        }
    }
    if (tracks.empty())
        return kReadErr;
    AudioBuffer &buffer = buffers->mBuffers[0];
    // Test fault: an empty fill without the completion flag.
    if (faults::hit(faultpoint::kFillEmpty)) {
        *frameCount = 0;
        buffer.mDataByteSize = 0;
        return noErr;
    }
    // The lesser of the count asked for and what the buffer holds: 4096 frames asked into 8192
    // bytes of stereo (4 bytes a frame) gives 2048.
    const size_t wanted = std::min<size_t>(*frameCount, buffer.mDataByteSize / outputFormat.mBytesPerFrame);
    const OSStatus result = decodeUntil(wanted);
    if (result != noErr)
        return result;
    // Fewer than wanted only once the source has ended.
    const size_t frames = std::min(wanted, queuedFrames());
    const size_t bytes = frames * outputFormat.mBytesPerFrame;
    if (bytes > 0)
        std::memcpy(buffer.mData, queue.data() + queueStart, bytes);
    // The bytes just copied become delivered; the next decodeUntil erases them.
    queueStart += bytes;
    framesDelivered += static_cast<int64_t>(frames);
    *frameCount = static_cast<UInt32>(frames);
    buffer.mDataByteSize = static_cast<UInt32>(bytes);
    buffer.mNumberChannels = outputFormat.mChannelsPerFrame;
    // Completion is normally flagged on the fill that finds zero frames after the end; a fault
    // point lets a test see it already on the fill carrying the last frames.
    const bool lastFrames = frames > 0 && ended && queuedFrames() == 0;
    if (flags && ((frames == 0 && ended) || (lastFrames && faults::hit(faultpoint::kFillCompletesWithFrames))))
        *flags |= kQTMovieAudioExtractionComplete;
    return noErr;
}

}  // namespace qt
