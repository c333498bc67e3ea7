// The importer of the session's importer code 2: opens the movie with the
// QuickTime Movie Toolbox, extracts its audio mixed down to the requested
// channels as 16-bit PCM through a movie audio extraction session, and draws
// the movie at time 0 and then at each video sample into an offscreen 32-bit
// ARGB graphics world whose pixels it converts to RGB24.
#pragma once

#include "import/Decoder.h"
#include "platform/quicktime/qt.h"

#include <atomic>
#include <cstdint>
#include <memory>

class DecoderQuickTime : public Decoder {
public:
    static constexpr ErrorLine kNoPathBytesLine{-13000, "Couldn't get utf-8 path (%d).\n"};
    static constexpr ErrorLine kMovieNotOpenedLine{-13001, "Couldn't open movie (%d).\n"};
    static constexpr ErrorLine kGWorldNotMadeLine{-13002, "Couldn't create custom GWorld (%d).\n"};
    static constexpr ErrorLine kExtractionNotBegunLine{-13005, "Couldn't open audio extraction session (%d).\n"};
    static constexpr ErrorLine kMixdownNotSetLine{-13006, "Couldn't enable mixdown (%d).\n"};
    static constexpr ErrorLine kNoAudioTrackLine{-13007, "Couldn't get the audio track (%d).\n"};
    static constexpr ErrorLine kNoAudioTrackMediaLine{-13008, "Couldn't get the audio track media (%d).\n"};
    static constexpr ErrorLine kNoChannelLayoutSizeLine{-13009, "Couldn't get channel layout size (%d).\n"};
    static constexpr ErrorLine kChannelLayoutNotAllocatedLine{-13010, "Couldn't allocate the channel layout (%d).\n"};
    static constexpr ErrorLine kNoChannelLayoutLine{-13011, "Couldn't get channel layout (%d).\n"};
    static constexpr ErrorLine kNoStreamDescriptionLine{-13012, "Couldn't get stream basic description (%d).\n"};
    static constexpr ErrorLine kStreamDescriptionNotSetLine{-13013,
                                                            "Couldn't set revised stream basic description (%d).\n"};
    static constexpr ErrorLine kChannelLayoutNotSetLine{-13014, "Couldn't set revised channel layout (%d).\n"};
    static constexpr ErrorLine kBufferListNotAllocatedLine{-13015, "Couldn't allocate audio buffer list (%d).\n"};
    static constexpr ErrorLine kBufferNotAllocatedLine{-13016, "Couldn't allocate audio buffer (%d).\n"};
    static constexpr ErrorLine kFillFailedLine{-13017, "Couldn't fill audio buffer (%d).\n"};
    static constexpr ErrorLine kNoCurrentTimeLine{-13018, "Couldn't get the current time (%d).\n"};
    static constexpr ErrorLine kPixelsNotLockedLine{-13019, "Couldn't lock pixels (%d).\n"};
    // The movie's video could not be read to its end.
    static constexpr ErrorLine kVideoReadFailedLine{-13020, "Couldn't read the video (%d).\n"};
    // The movie claims a picture larger than the importer holds (PictureMemory.h).
    static constexpr ErrorLine kPictureTooLargeLine{-13021, "Picture too large to hold in memory (%d).\n"};
    // Every line above, the only ones the importer posts, each with a code of
    // its own.
    static constexpr const ErrorLine *kErrorLines[] = {
        &kNoPathBytesLine,         &kMovieNotOpenedLine,         &kGWorldNotMadeLine,
        &kExtractionNotBegunLine,  &kMixdownNotSetLine,          &kNoAudioTrackLine,
        &kNoAudioTrackMediaLine,   &kNoChannelLayoutSizeLine,    &kChannelLayoutNotAllocatedLine,
        &kNoChannelLayoutLine,     &kNoStreamDescriptionLine,    &kStreamDescriptionNotSetLine,
        &kChannelLayoutNotSetLine, &kBufferListNotAllocatedLine, &kBufferNotAllocatedLine,
        &kFillFailedLine,          &kNoCurrentTimeLine,          &kPixelsNotLockedLine,
        &kVideoReadFailedLine,     &kPictureTooLargeLine};

    // Sample frames asked of each fill of the extraction.
    static constexpr qt::UInt32 kFramesPerFill = 1024;

    // Enters the Movie Toolbox for the calling thread, which is the thread
    // that uses and destroys the importer.
    explicit DecoderQuickTime(std::shared_ptr<EventHandler> *eventHandler);
    ~DecoderQuickTime() override;

    int open(const wxString &path, int channels, int sampleRate) override;
    void close() override;
    int decodeAudio(int trackIndex, const std::atomic<bool> &cancel) override;
    int decodeVideo(const std::atomic<bool> &cancel) override;
    bool hasAudio() override;
    // From the times of the first two video samples.
    double videoFrameRate() override;

    int naturalWidth() const;
    int naturalHeight() const;
    // Sets hasAudioTrack to whether the movie has a track with the audio
    // characteristic; returns 0.
    int detectAudio();

private:
    template <const ErrorLine &line, typename... Texts>
    int postError(Texts... texts) const
    {
        static_assert(listsLine(kErrorLines, line), "a line the importer posts is one of kErrorLines");
        return Decoder::postError<line>(texts...);
    }

    struct AudioExtraction;
    int prepareExtraction(AudioExtraction &extraction, int trackIndex);
    int extractAudio(AudioExtraction &extraction, const std::atomic<bool> &cancel);

    bool hasAudioTrack = false;
    qt::Rect naturalBounds{};
    qt::Rect movieBox{};
    std::shared_ptr<uint8_t[]> frameBuffer;
    int stride = 0;
    qt::Movie movie = nullptr;
    qt::GWorldPtr gworld = nullptr;
    qt::CGrafPtr savedPort = nullptr;
    qt::GDHandle savedDevice = nullptr;
    int channels = 0;
    int sampleRate = 0;
};

static_assert(haveDistinctCodes(DecoderQuickTime::kErrorLines), "each failure of the importer has a code of its own");
