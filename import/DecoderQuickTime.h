// The importer of the session's importer code 2: opens the movie with the
// QuickTime Movie Toolbox, extracts its audio mixed down to the requested
// channels as 16-bit PCM through a movie audio extraction session, and draws
// the movie sample by sample into an offscreen 32-bit ARGB graphics world
// whose pixels it converts to RGB24.
#pragma once

#include "import/Decoder.h"
#include "platform/quicktime/qt.h"

#include <atomic>
#include <cstdint>
#include <memory>

class DecoderQuickTime : public Decoder {
public:
    static constexpr int kNoUtf8Path = -13000;
    static constexpr int kMovieNotOpened = -13001;
    static constexpr int kGWorldNotMade = -13002;  // also a picture size the engine can't take
    static constexpr int kExtractionNotBegun = -13005;
    static constexpr int kMixdownNotSet = -13006;
    static constexpr int kNoAudioTrack = -13007;
    static constexpr int kNoAudioTrackMedia = -13008;
    static constexpr int kNoChannelLayoutSize = -13009;
    static constexpr int kChannelLayoutNotAllocated = -13010;
    static constexpr int kNoChannelLayout = -13011;
    static constexpr int kNoStreamDescription = -13012;
    static constexpr int kStreamDescriptionNotSet = -13013;
    static constexpr int kChannelLayoutNotSet = -13014;
    static constexpr int kBufferListNotAllocated = -13015;
    static constexpr int kBufferNotAllocated = -13016;
    static constexpr int kFillFailed = -13017;
    static constexpr int kNoCurrentTime = -13018;
    static constexpr int kPixelsNotLocked = -13019;
    static constexpr int kVideoReadFailed = -13020;  // the movie's video could not be read to its end

    // Picture sizes outside 1 .. kMaxPictureSize are refused by open().
    static constexpr int kMaxPictureSize = 16383;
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

    int naturalWidth() const;
    int naturalHeight() const;
    // Sets hasAudioTrack to whether the movie has a track with the audio
    // characteristic; returns 0.
    int detectAudio();

private:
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
