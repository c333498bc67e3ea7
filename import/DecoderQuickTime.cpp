#include "import/DecoderQuickTime.h"

#include "import/ArgbPictureCopy.h"
#include "import/AudioChunk.h"
#include "import/DecoderListener.h"
#include "import/FrameworkTime.h"
#include "import/PictureMemory.h"
#include "util/FileSystemPath.h"
#include "util/FrameTimes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qt::TimeValue64 kNoMoreSamples = -1;

// Signed 16-bit little-endian interleaved PCM at the requested rate.
qt::AudioStreamBasicDescription extractionFormat(int channels, int sampleRate)
{
    qt::AudioStreamBasicDescription format{};
    format.mSampleRate = static_cast<double>(sampleRate);
    format.mFormatID = qt::kAudioFormatLinearPCM;
    format.mFormatFlags = qt::kAudioFormatFlagIsSignedInteger | qt::kAudioFormatFlagIsPacked;
    format.mBytesPerPacket = static_cast<qt::UInt32>(2 * channels);
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = static_cast<qt::UInt32>(2 * channels);
    format.mChannelsPerFrame = static_cast<qt::UInt32>(channels);
    format.mBitsPerChannel = 16;
    format.mReserved = 0;
    return format;
}

qt::AudioChannelLayout extractionLayout(int channels)
{
    qt::AudioChannelLayout layout;
    std::memset(&layout, 0, sizeof layout);
    layout.mChannelLayoutTag = channels == 1 ? qt::kAudioChannelLayoutTag_Mono : qt::kAudioChannelLayoutTag_Stereo;
    return layout;
}

}  // namespace

// What one audio pass holds; released on every path, in this order.
struct DecoderQuickTime::AudioExtraction {
    ~AudioExtraction()
    {
        if (bufferList != nullptr)
            qt::DisposePtr(static_cast<qt::Ptr>(bufferList->mBuffers[0].mData));
        qt::DisposePtr(reinterpret_cast<qt::Ptr>(bufferList));
        qt::DisposePtr(reinterpret_cast<qt::Ptr>(layout));
        if (description != nullptr)
            qt::DisposeHandle(description);
        if (session != nullptr)
            qt::MovieAudioExtractionEnd(session);
    }

    qt::MovieAudioExtractionRef session = nullptr;
    qt::SoundDescriptionHandle description = nullptr;
    qt::AudioChannelLayout *layout = nullptr;
    qt::AudioBufferList *bufferList = nullptr;
    qt::UInt32 bufferByteSize = 0;
};

DecoderQuickTime::DecoderQuickTime(std::shared_ptr<EventHandler> *eventHandler) : Decoder(eventHandler)
{
    qt::EnterMoviesOnThread(0);
}

DecoderQuickTime::~DecoderQuickTime()
{
    close();
    qt::ExitMoviesOnThread();
    frameBuffer.reset();
}

int DecoderQuickTime::naturalWidth() const
{
    return naturalBounds.right - naturalBounds.left;
}

int DecoderQuickTime::naturalHeight() const
{
    return naturalBounds.bottom - naturalBounds.top;
}

int DecoderQuickTime::detectAudio()
{
    hasAudioTrack =
        qt::GetMovieIndTrackType(movie, 1, qt::AudioMediaCharacteristic, qt::movieTrackCharacteristic) != nullptr;
    return 0;
}

int DecoderQuickTime::open(const wxString &path, int channels, int sampleRate)
{
    // A path that has no bytes in the file system's encoding gets no string.
    const std::string nativePath = toFileSystem(path);
    qt::CFStringRef moviePath =
        nativePath.empty() && !path.empty()
            ? nullptr
            : qt::CFStringCreateWithFileSystemRepresentation(qt::kCFAllocatorDefault, nativePath.c_str());
    if (moviePath == nullptr)
        return postError<kNoPathBytesLine>();

    qt::Boolean active = true;
    qt::QTNewMoviePropertyElement properties[] = {
        {qt::kQTPropertyClass_DataLocation, qt::kQTDataLocationPropertyID_CFStringNativePath, sizeof moviePath,
         &moviePath, 0},
        {qt::kQTPropertyClass_NewMovieProperty, qt::kQTNewMoviePropertyID_Active, sizeof active, &active, 0},
    };
    const qt::OSErr opened = qt::NewMovieFromProperties(2, properties, 0, nullptr, &movie);
    qt::CFRelease(moviePath);
    if (opened != qt::noErr)
        return postError<kMovieNotOpenedLine>();

    qt::GetMovieNaturalBoundsRect(movie, &naturalBounds);
    qt::GetMovieBox(movie, &movieBox);
    qt::GetMovieGWorld(movie, &savedPort, &savedDevice);

    // A picture too large to hold is refused before any picture is made.
    if (!isPictureHeldInMemory(naturalWidth(), naturalHeight()) ||
        !isPictureHeldInMemory(movieBox.right - movieBox.left, movieBox.bottom - movieBox.top))
        return postError<kPictureTooLargeLine>();
    if (qt::QTNewGWorld(&gworld, qt::k32ARGBPixelFormat, &movieBox, nullptr, nullptr, 0) != qt::noErr)
        return postError<kGWorldNotMadeLine>();
    qt::SetMovieGWorld(movie, gworld, nullptr);

    stride = naturalWidth() * 3;
    const size_t frameBytes = static_cast<size_t>(stride) * static_cast<size_t>(naturalHeight());
    frameBuffer = std::shared_ptr<uint8_t[]>(new uint8_t[frameBytes]());
    detectAudio();
    this->channels = channels;
    this->sampleRate = sampleRate;
    return 0;
}

void DecoderQuickTime::close()
{
    if (gworld != nullptr) {
        qt::SetMovieGWorld(movie, savedPort, savedDevice);
        qt::DisposeGWorld(gworld);
        gworld = nullptr;
    }
    if (movie != nullptr) {
        qt::DisposeMovie(movie);
        movie = nullptr;
    }
}

int DecoderQuickTime::prepareExtraction(AudioExtraction &extraction, int trackIndex)
{
    if (qt::MovieAudioExtractionBegin(movie, 0, &extraction.session) != qt::noErr)
        return postError<kExtractionNotBegunLine>();

    // Not discrete: the extraction mixes the movie's audio down to the format below.
    const qt::Boolean kAllChannelsDiscrete = false;
    if (qt::MovieAudioExtractionSetProperty(extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Movie,
                                            qt::kQTMovieAudioExtractionMoviePropertyID_AllChannelsDiscrete,
                                            sizeof kAllChannelsDiscrete, &kAllChannelsDiscrete) != qt::noErr)
        return postError<kMixdownNotSetLine>();

    // The track serves only to reach a sound description, whose own layout
    // and format are read but do not shape the extraction.
    qt::Track track =
        qt::GetMovieIndTrackType(movie, trackIndex + 1, qt::AudioMediaCharacteristic, qt::movieTrackCharacteristic);
    if (track == nullptr)
        return postError<kNoAudioTrackLine>();
    qt::Media media = qt::GetTrackMedia(track);
    if (media == nullptr)
        return postError<kNoAudioTrackMediaLine>();

    extraction.description = qt::NewHandle(0);
    qt::GetMediaSampleDescription(media, trackIndex + 1, extraction.description);

    qt::ByteCount layoutSize = 0;
    if (qt::QTSoundDescriptionGetPropertyInfo(extraction.description, qt::kQTPropertyClass_SoundDescription,
                                              qt::kQTSoundDescriptionPropertyID_AudioChannelLayout, nullptr,
                                              &layoutSize, nullptr) != qt::noErr)
        return postError<kNoChannelLayoutSizeLine>();
    extraction.layout = reinterpret_cast<qt::AudioChannelLayout *>(qt::NewPtrClear(static_cast<long>(layoutSize)));
    if (extraction.layout == nullptr)
        return postError<kChannelLayoutNotAllocatedLine>();
    if (qt::QTSoundDescriptionGetProperty(extraction.description, qt::kQTPropertyClass_SoundDescription,
                                          qt::kQTSoundDescriptionPropertyID_AudioChannelLayout, layoutSize,
                                          extraction.layout, nullptr) != qt::noErr)
        return postError<kNoChannelLayoutLine>();
    qt::AudioStreamBasicDescription trackFormat;
    if (qt::QTSoundDescriptionGetProperty(extraction.description, qt::kQTPropertyClass_SoundDescription,
                                          qt::kQTSoundDescriptionPropertyID_AudioStreamBasicDescription,
                                          sizeof trackFormat, &trackFormat, nullptr) != qt::noErr)
        return postError<kNoStreamDescriptionLine>();

    const qt::AudioStreamBasicDescription format = extractionFormat(channels, sampleRate);
    if (qt::MovieAudioExtractionSetProperty(extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Audio,
                                            qt::kQTMovieAudioExtractionAudioPropertyID_AudioStreamBasicDescription,
                                            sizeof format, &format) != qt::noErr)
        return postError<kStreamDescriptionNotSetLine>();
    const qt::AudioChannelLayout layout = extractionLayout(channels);
    if (qt::MovieAudioExtractionSetProperty(extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Audio,
                                            qt::kQTMovieAudioExtractionAudioPropertyID_AudioChannelLayout,
                                            sizeof layout, &layout) != qt::noErr)
        return postError<kChannelLayoutNotSetLine>();

    extraction.bufferList = reinterpret_cast<qt::AudioBufferList *>(qt::NewPtrClear(sizeof(qt::AudioBufferList)));
    if (extraction.bufferList == nullptr)
        return postError<kBufferListNotAllocatedLine>();
    extraction.bufferByteSize = kFramesPerFill * format.mBytesPerFrame;
    extraction.bufferList->mNumberBuffers = 1;
    extraction.bufferList->mBuffers[0].mNumberChannels = static_cast<qt::UInt32>(channels);
    extraction.bufferList->mBuffers[0].mDataByteSize = extraction.bufferByteSize;
    extraction.bufferList->mBuffers[0].mData = qt::NewPtrClear(static_cast<long>(extraction.bufferByteSize));
    if (extraction.bufferList->mBuffers[0].mData == nullptr)
        return postError<kBufferNotAllocatedLine>();
    return 0;
}

int DecoderQuickTime::extractAudio(AudioExtraction &extraction, const std::atomic<bool> &cancel)
{
    qt::AudioBuffer &buffer = extraction.bufferList->mBuffers[0];
    while (!cancel.load()) {
        // A fill leaves the count and byte size of what it wrote: ask anew
        // each time, or one short fill would shrink every later one.
        qt::UInt32 frameCount = kFramesPerFill;
        buffer.mDataByteSize = extraction.bufferByteSize;
        qt::UInt32 flags = 0;
        if (qt::MovieAudioExtractionFillBuffer(extraction.session, &frameCount, extraction.bufferList, &flags) !=
            qt::noErr)
            return postError<kFillFailedLine>();

        // The fill that reports completion may still hold the track's last frames.
        const uint32_t size = std::min(buffer.mDataByteSize, extraction.bufferByteSize);
        if (frameCount > 0 && size > 0) {
            qt::TimeRecord currentTime{};
            if (qt::MovieAudioExtractionGetProperty(extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Movie,
                                                    qt::kQTMovieAudioExtractionMoviePropertyID_CurrentTime,
                                                    sizeof currentTime, &currentTime, nullptr) != qt::noErr)
                return postError<kNoCurrentTimeLine>();
            AudioChunk chunk;
            chunk.time = frameworkTimeToTicks(currentTime.value, currentTime.scale);
            chunk.size = size;
            chunk.data = std::shared_ptr<uint8_t[]>(new uint8_t[size]);
            std::memcpy(chunk.data.get(), buffer.mData, size);
            if (listener)
                listener->onAudio(&chunk);
        }
        if (flags & qt::kQTMovieAudioExtractionComplete)
            break;
    }
    return 0;
}

int DecoderQuickTime::decodeAudio(int trackIndex, const std::atomic<bool> &cancel)
{
    AudioExtraction extraction;
    const int prepared = prepareExtraction(extraction, trackIndex);
    if (prepared != 0)
        return prepared;
    return extractAudio(extraction, cancel);
}

int DecoderQuickTime::decodeVideo(const std::atomic<bool> &cancel)
{
    const qt::TimeScale timeScale = qt::GetMovieTimeScale(movie);
    const int width = naturalWidth();
    const int height = naturalHeight();
    // The offscreen world has the movie box's size, which may be smaller
    // than the picture: only what it holds is copied.
    const int worldWidth = movieBox.right - movieBox.left;
    const int worldHeight = movieBox.bottom - movieBox.top;
    const qt::OSType kVideoMediaType = qt::VideoMediaType;
    // The first frame is the picture at time 0, whether or not a video sample
    // starts there: the movie shows its first sample from 0 where that comes
    // less than a frame later; in a movie whose video starts a frame or more
    // after its sound, nothing has been drawn yet, and the picture is the
    // cleared offscreen world.
    // Movie times kept in 64 bits: a 32-bit count ends after 41 days at 1/600 s, sooner in finer time scales.
    qt::TimeValue64 time = 0;
    FrameTimes times;
    for (;;) {
        if (cancel.load())
            return 0;
        qt::SetMovieTimeValue64(movie, time);
        qt::UpdateMovie(movie);
        qt::MoviesTask(movie, 0);
        if (qt::GetMoviesError() != qt::noErr)
            return postError<kVideoReadFailedLine>();

        qt::PixMapHandle pixMap = qt::GetGWorldPixMap(gworld);
        if (!qt::LockPixels(pixMap))
            return postError<kPixelsNotLockedLine>();
        copyArgbPicture(reinterpret_cast<const uint8_t *>(qt::GetPixBaseAddr(pixMap)),
                        static_cast<size_t>(qt::QTGetPixMapHandleRowBytes(pixMap)), worldWidth, worldHeight,
                        frameBuffer.get(), width, height);
        qt::UnlockPixels(pixMap);

        // Later movie times may still fall within one tick in a time scale finer than ticks.
        const int64_t ticks = times.next(frameworkTimeToTicks(time, timeScale));
        if (listener)
            listener->onVideoFrame(frameBuffer.get(), width, height, stride, ticks);

        qt::TimeValue64 next = kNoMoreSamples;
        qt::GetMovieNextInterestingTime64(movie, qt::nextTimeMediaSample, 1, &kVideoMediaType, time, 0, &next, nullptr);
        // A read that failed is not the end of the movie.
        if (qt::GetMoviesError() != qt::noErr)
            return postError<kVideoReadFailedLine>();
        // A next time that is not later would draw the same picture for ever.
        if (next == kNoMoreSamples || next <= time)
            return 0;
        time = next;
    }
}

bool DecoderQuickTime::hasAudio()
{
    return hasAudioTrack;
}

// The movie tells no rate of its own: the time from its first video sample to
// the next tells it.
double DecoderQuickTime::videoFrameRate()
{
    if (movie == nullptr)
        return 0.0;
    const qt::TimeScale timeScale = qt::GetMovieTimeScale(movie);
    const qt::OSType kVideoMediaType = qt::VideoMediaType;
    qt::TimeValue64 first = kNoMoreSamples;
    qt::TimeValue64 second = kNoMoreSamples;
    const auto atOrAfter = static_cast<short>(qt::nextTimeMediaSample | qt::nextTimeEdgeOK);
    qt::GetMovieNextInterestingTime64(movie, atOrAfter, 1, &kVideoMediaType, 0, 0, &first, nullptr);
    if (first != kNoMoreSamples)
        qt::GetMovieNextInterestingTime64(movie, qt::nextTimeMediaSample, 1, &kVideoMediaType, first, 0, &second,
                                          nullptr);
    if (timeScale <= 0 || first == kNoMoreSamples || second == kNoMoreSamples || second <= first)
        return 0.0;
    return static_cast<double>(timeScale) / static_cast<double>(second - first);
}
